/*
 * Implements the same small set of system calls twice, chosen by _WIN32. The Windows half turns
 * each incoming path into UTF-16 with ToWide and brings paths from the system back through
 * FromSystemPath and FromWide, while the other half passes the bytes straight to POSIX calls.
 */
#include "app/system.h"

#ifdef _WIN32
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#endif

#include <cerrno>
#include <cstdio>

#ifdef _WIN32

namespace {

// UTF-16 from the system into UTF-8 with '/' separators; false when it does
// not fit or is not valid UTF-16.
bool FromWide(const wchar_t* wide, char (&out)[kDataPathSize]) {
  // The length -1 converts the terminator as well, so success means a complete string. The flag
  // makes an unpaired surrogate fail instead of being replaced.
  const int written = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, -1, out,
                                          kDataPathSize, nullptr, nullptr);
  if (written <= 0) {
    out[0] = '\0';
    return false;
  }
  // Going byte by byte cannot split a character, since UTF-8 uses only bytes from 0x80 up in its
  // longer sequences.
  for (char* c = out; *c != '\0'; ++c) {
    if (*c == '\\') *c = '/';
  }
  return true;
}

// A path the system wrote into `wide`, reporting `length` characters: 0 when
// it failed, the buffer's size or more when it did not fit.
bool FromSystemPath(DWORD length, const wchar_t* wide, char (&out)[kDataPathSize]) {
  // On success the length leaves out the terminator, so it is at most kDataPathSize - 1.
  if (length == 0 || length >= static_cast<DWORD>(kDataPathSize)) {
    out[0] = '\0';
    return false;
  }
  return FromWide(wide, out);
}

bool ToWide(const char* path, wchar_t (&out)[kDataPathSize]) {
  const int written =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, out, kDataPathSize);
  if (written <= 0) {
    out[0] = L'\0';
    // The conversion does not set errno, which callers of EnterDirectory and OpenFile read after a
    // failure.
    errno = ENAMETOOLONG;
    return false;
  }
  return true;
}

}  // namespace

bool IsDirectory(const char* path) {
  wchar_t wide[kDataPathSize];
  struct _stat64 info;
  return ToWide(path, wide) && _wstat64(wide, &info) == 0 && (info.st_mode & _S_IFDIR) != 0;
}

bool WorkingDirectory(char (&out)[kDataPathSize]) {
  wchar_t wide[kDataPathSize];
  return FromSystemPath(GetCurrentDirectoryW(kDataPathSize, wide), wide, out);
}

bool ProgramPath(char (&out)[kDataPathSize]) {
  wchar_t wide[kDataPathSize];
  return FromSystemPath(GetModuleFileNameW(nullptr, wide, kDataPathSize), wide, out);
}

bool EnterDirectory(const char* path) {
  wchar_t wide[kDataPathSize];
  return ToWide(path, wide) && _wchdir(wide) == 0;
}

std::FILE* OpenFile(const char* path, const char* mode) {
  wchar_t wide[kDataPathSize];
  wchar_t wideMode[kDataPathSize];
  if (!ToWide(path, wide) || !ToWide(mode, wideMode)) return nullptr;
  return _wfopen(wide, wideMode);
}

void UseParentConsole() {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  // A usable handle means the output already goes somewhere, and reopening the streams would undo
  // a redirection.
  if (out != nullptr && out != INVALID_HANDLE_VALUE) return;
  if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
  }
}

void IgnoreFileSizeSignal() {}

void UsePlainLineEnds() {
  // Text still in the buffer has to go out under the old mode before the switch.
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
}

#else

bool IsDirectory(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool WorkingDirectory(char (&out)[kDataPathSize]) {
  if (getcwd(out, sizeof out) == nullptr) {
    out[0] = '\0';
    return false;
  }
  return true;
}

bool LinkTarget(const char* link, char (&out)[kDataPathSize]) {
  // readlink does not end what it writes.
  const ssize_t length = readlink(link, out, sizeof out - 1);
  // readlink returns -1 on failure, which must not become an index; out then ends up empty. The
  // byte held back above leaves room for the terminator.
  out[length > 0 ? length : 0] = '\0';
  return length > 0;
}

bool ProgramPath(char (&out)[kDataPathSize]) { return LinkTarget("/proc/self/exe", out); }

bool EnterDirectory(const char* path) { return chdir(path) == 0; }

std::FILE* OpenFile(const char* path, const char* mode) { return std::fopen(path, mode); }

void UseParentConsole() {}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

void UsePlainLineEnds() {}

#endif
