// The few things the program asks of the operating system itself. Paths are
// UTF-8 with '/' between folders on every system: Windows takes '/' as well
// as '\', and its UTF-16 names are converted at this boundary only, so a
// folder named "Spieler ü" or "ゲーム" is found and entered like any other.
#pragma once

#include <cstdio>

#include "app/data_root.h"

// Whether `path` names a folder.
bool IsDirectory(const char* path);
// The working directory; false (and `out` empty) when it is unknown or too long.
bool WorkingDirectory(char (&out)[kDataPathSize]);
// The running program's own file; false (and `out` empty) when unknown.
bool ProgramPath(char (&out)[kDataPathSize]);
#ifndef _WIN32
// Where the symbolic link `link` points, as ProgramPath reads /proc/self/exe;
// false (and `out` empty) when `link` is missing or no link.
bool LinkTarget(const char* link, char (&out)[kDataPathSize]);
#endif
// Makes `path` the working directory; false with errno set when it cannot.
bool EnterDirectory(const char* path);
// std::fopen for a UTF-8 path; null with errno set when it cannot.
std::FILE* OpenFile(const char* path, const char* mode);

// Lets --help and --version be read where the program was started from a
// console. The Windows game is a windowed program, which gets no console of
// its own: where its output goes nowhere it writes into its parent's console.
// Elsewhere, and where the output is redirected, it changes nothing.
void UseParentConsole();
// A write past the file-size limit (ulimit -f) then fails with EFBIG instead
// of SIGXFSZ ending the program. Windows has no such signal.
void IgnoreFileSizeSignal();
// Standard output writes '\n' as it is, where Windows would write "\r\n": for
// output that must be the same bytes on every system.
void UsePlainLineEnds();
