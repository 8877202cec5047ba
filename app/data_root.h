// Where the game's Data/ folder is found. The game loads every file by a path
// relative to the working directory ("Data/Graphic/bg02.jpg"); a desktop menu
// starts it in the home folder and an installed copy keeps its data under
// <prefix>/share, so at start the program moves into the folder that holds
// the data instead of changing any of those paths.
#pragma once

#include <cstdint>

constexpr int32_t kDataPlaceCount = 4;
// Room for the longest path Linux hands out, with "/share/skorvel-blimet" added.
constexpr int32_t kDataPathSize = 4160;

// One search for the data. Roots are the folders expected to hold Data/, in
// the order they are tried; an empty root was not tried (its path was too
// long, or the executable's folder is unknown).
struct DataSearch {
  char roots[kDataPlaceCount][kDataPathSize];
  int32_t found;  // index of the first root whose Data/ holds Graphic and Sound, -1 for none
};

// Tries, in order: the working directory (as the game always did), the
// installed layout <prefix>/share/skorvel-blimet beside <prefix>/bin, the
// executable's own folder, and its parent (a build folder inside the source
// tree). `exeDir` is the absolute folder of the executable, or empty when
// unknown. Paths are joined as given; nothing is read from the environment.
void SearchData(const char* workingDir, const char* exeDir, DataSearch* search);

// Program start, before the platform: searches from the real working
// directory and the executable's folder, then makes the chosen root the
// working directory (left alone when it already is). When no root holds the
// data it prints one line on stderr naming the Data/ folders looked in and
// leaves the working directory, so every load fails and yields an invalid
// handle.
// Returns true when the data was found.
bool EnterDataRoot();
// EnterDataRoot once it knows where it runs: the working directory and the
// executable's folder (empty when unknown), as SearchData takes them.
bool EnterDataRootFrom(const char* workingDir, const char* exeDir);
// Makes `root`, where the data was found, the working directory. When that
// fails (the folder was removed after the search found it) it says so on
// stderr, leaves the working directory and returns false.
bool EnterFoundRoot(const char* root);
