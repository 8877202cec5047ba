// A recording played through without a window, sound or data, as fast as
// the machine goes, and held against what it recorded.
#pragma once

#include <cstdint>
#include <cstdio>

// Prints one line: the frames, the final screen, score, lines, level and best, the
// version that made the recording, and "matches" or "differs at frame N"
// with what differs there. 0 when it matches, 1 when it differs, 2 when the
// file cannot be used (then one line on stderr says why).
int32_t VerifyRecording(const char* path);
// The same over an open file, which it closes; `name` names it in errors.
int32_t VerifyRecordingFile(std::FILE* file, const char* name);
