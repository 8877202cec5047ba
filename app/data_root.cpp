#include "app/data_root.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/system.h"

namespace {

// base + suffix into out, without doubling the slash after "/". An empty
// result means it did not fit (plain strings cannot fail otherwise).
void Join(char (&out)[kDataPathSize], const char* base, const char* suffix) {
  const bool slashBoth = suffix[0] == '/' && std::strcmp(base, "/") == 0;
  const int written = std::snprintf(out, sizeof out, "%s%s", slashBoth ? "" : base, suffix);
  if (written >= kDataPathSize) {
    out[0] = '\0';
  }
}

// Copies `path` without its last component; "/" for a folder at the top,
// empty for a path without a slash or a parent too long to keep.
void Parent(char (&out)[kDataPathSize], const char* path) {
  const char* slash = std::strrchr(path, '/');
  const size_t length = slash == nullptr ? 0
                        : slash == path  ? 1
                                         : static_cast<size_t>(slash - path);
  const size_t kept = length < sizeof out ? length : 0;
  std::memcpy(out, path, kept);
  out[kept] = '\0';
}

bool HoldsData(const char* root) {
  char graphic[kDataPathSize];
  char sound[kDataPathSize];
  Join(graphic, root, "/Data/Graphic");
  Join(sound, root, "/Data/Sound");
  // A path that did not fit is empty, and no folder.
  return IsDirectory(graphic) && IsDirectory(sound);
}

void PrintNotFound(const DataSearch& search) {
  std::fputs("skorvel-blimet: no game data (a Data folder with Graphic and Sound) in", stderr);
  const char* separator = " ";
  for (const auto& root : search.roots) {
    if (root[0] != '\0') {
      std::fprintf(stderr, "%s%s%s", separator, std::strcmp(root, "/") == 0 ? "" : root, "/Data");
      separator = ", ";
    }
  }
  std::fputs("; running without pictures and sounds\n", stderr);
}

}  // namespace

void SearchData(const char* workingDir, const char* exeDir, DataSearch* search) {
  char exeParent[kDataPathSize];
  Parent(exeParent, exeDir);
  Join(search->roots[0], workingDir, "");
  search->roots[1][0] = '\0';
  if (exeParent[0] != '\0') {
    Join(search->roots[1], exeParent, "/share/skorvel-blimet");
  }
  Join(search->roots[2], exeDir, "");
  Join(search->roots[3], exeParent, "");
  search->found = -1;
  for (int32_t i = 0; i < kDataPlaceCount; ++i) {
    if (search->roots[i][0] != '\0' && HoldsData(search->roots[i])) {
      search->found = i;
      return;
    }
  }
}

bool EnterDataRootFrom(const char* workingDir, const char* exeDir) {
  DataSearch startSearch;
  SearchData(workingDir, exeDir, &startSearch);
  if (startSearch.found < 0) {
    PrintNotFound(startSearch);
    return false;
  }
  // The working directory's own Data/ is used where it is, without a move.
  if (startSearch.found == 0) {
    return true;
  }
  return EnterFoundRoot(startSearch.roots[startSearch.found]);
}

bool EnterFoundRoot(const char* root) {
  if (!EnterDirectory(root)) {
    std::fprintf(stderr,
                 "skorvel-blimet: cannot enter %s: %s; running without pictures and sounds\n", root,
                 std::strerror(errno));
    return false;
  }
  return true;
}

bool EnterDataRoot() {
  char workingDir[kDataPathSize];
  if (!WorkingDirectory(workingDir)) {
    std::strcpy(workingDir, ".");
  }
  char exePath[kDataPathSize];
  char exeDir[kDataPathSize] = "";
  if (ProgramPath(exePath)) {
    Parent(exeDir, exePath);
  }
  return EnterDataRootFrom(workingDir, exeDir);
}
