// A recording played through without a window, sound or data, as fast as
// the machine goes, and held against what it recorded.
#pragma once

#include <cstdint>
#include <cstdio>

// Prints one line: the frames, the version that made the recording, whether
// it is cut short, the final screen, score, lines, level and best, and
// "matches" or where it differs and what differs there: "differs between
// frames A and N", A the frame after the last check that agreed and N the
// first that did not, or "differs at frame N" where it is known exactly. 0
// when it matches, 1 when it differs, 2 when the file cannot be used (then
// one line on stderr says why).
int32_t VerifyRecording(const char* path);
// The same over an open file, which it closes; `name` names it in errors.
int32_t VerifyRecordingFile(std::FILE* file, const char* name);
// Plays the recording as --verify does and prints one line a frame: the
// frame, its held bits, and a digest of each part of the rules' state
// (RulesPart's order), as decimal integers between single spaces. The bytes
// are the same from every build, so that a diff of two builds' traces names
// the first frame and the part where they part. 0, or 2 as VerifyRecording.
int32_t TraceRecording(const char* path);
