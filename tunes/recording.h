// What the stream music backend and the tool that records its tunes agree on.
// The tunes are recorded ahead of time from the MIDI files by the same
// synthesizer, soundfont and level as the live FluidSynth backend, so a tune
// sounds the same however it reaches the mixer.
#pragma once

#include <string>

// The recording of "<folder>/<name>.mid" is "<folder>/<name>.ogg".
constexpr const char* kRecordingExtension = ".ogg";

// "Data/Sound/A'.mid" -> "Data/Sound/A'.ogg": the extension of the last part
// of the path is replaced, or added where it has none.
inline std::string RecordingPath(const std::string& tune) {
  const size_t slash = tune.find_last_of("/\\");
  const size_t name = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = tune.find_last_of('.');
  return (dot != std::string::npos && dot > name ? tune.substr(0, dot) : tune) +
         kRecordingExtension;
}
// The reference soundfont the levels are set with.
constexpr const char* kRecordingSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// The mixer's rate, so that nothing resamples the recording on its way out.
constexpr int kRecordingRate = 44100;
