// Drives the game through the fake platform one whole frame at a time.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "game/playfield.h"
#include "platform/fake/fake_platform.h"

// Every record of the game and the fake back to program start.
void ResetGame();
// ResetGame, then the program's startup (platform, assets, title tune).
// Returns what startup returned.
int32_t StartFreshGame();
// One pass of the frame loop as the real loop runs it: the wait, the event
// pump, then keys, rules, picture and present. The recorded calls are cleared
// first, so afterwards they hold exactly this pass's, beginning with its wait
// and pump. false when the loop would have ended.
bool StepFrame();
// Holds exactly these keys (scan codes) for the next frames.
void HoldKeys(std::initializer_list<int32_t> codes);
void ReleaseAllKeys();
// Holds `codes` for one frame, then releases everything and runs one more
// frame with nothing held. Returns false if the loop ended.
bool TapKeys(std::initializer_list<int32_t> codes);
// The operation's name, for the failure messages of tests that compare calls.
void PrintTo(FakeOp op, std::ostream* os);
// Counts recorded calls of one kind in this frame.
int32_t CountCalls(FakeOp op);
// The texts drawn this frame, in order.
std::vector<std::string> DrawnTexts();

// One PlaySoundEffect call: which sound, in which mode.
struct SoundPlay {
  int32_t handle;
  int32_t mode;
  bool operator==(const SoundPlay&) const = default;
};
void PrintTo(const SoundPlay& play, std::ostream* os);
// The sounds played this frame, in order. Every play must start from the
// beginning; a test fails otherwise.
std::vector<SoundPlay> SoundsPlayed();
// The modes of this frame's plays of one sound, in order.
std::vector<int32_t> PlayModes(int32_t sound);

// The three records of play (run, game, piece) together, for before-and-after
// comparisons.
struct PlayRecords {
  RunRecord run;
  GameRecord game;
  PieceRecord current;
};
PlayRecords SavePlay();
void RestorePlay(const PlayRecords& saved);
// Every record of play all zero, as a value-initialised record is.
void ClearPlay();
// Byte for byte the same; the records hold only 32-bit integers, so no padding.
bool SamePlay(const PlayRecords& a, const PlayRecords& b);

// Sets the limit on the size of a file this process writes (ulimit -f), in
// bytes, or lifts it again with -1. false where the system has none
// (Windows).
bool LimitFileSize(int64_t bytes);
