// What every screen does the same way: playing its sounds, stepping a cursor
// round its menu and going back to the title.
#pragma once

#include <cstdint>

// Starts a sound from its beginning and returns at once.
void PlayBackground(int32_t sound);
// Plays a sound from its beginning and returns when it has ended: the whole
// game stands still meanwhile.
void PlayWaiting(int32_t sound);

// value + step, wrapping round within first..last: past `last` to `first`,
// below `first` to `last`. Menu cursors and the setup choices step with it.
inline int32_t StepRound(int32_t value, int32_t step, int32_t first, int32_t last) {
  const int32_t next = value + step;
  return next > last ? first : next < first ? last : next;
}

// Moves a menu cursor one item (step 1 down, -1 up) round a menu of `items`,
// with the cursor sound.
void StepCursor(int32_t& cursor, int32_t step, int32_t items);

// Whether going back to the title starts the title tune again.
enum class TitleTune : int32_t {
  kRestart,  // from a screen with its own tune
  kKeep,     // from a screen that the title tune played on through
};
// Switches to the title screen; it opens on whatever phase it was left in.
void LeaveForTitle(TitleTune tune);

// Flips `windowed`, asks the platform for that mode and reloads the fonts and
// pictures that its rebuild invalidated. Called by the frame loop on Tab and
// by the title's WINDOW MODE item, which goes on drawing its frame with the
// new handles.
void ToggleWindowMode();
