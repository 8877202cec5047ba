#include "app/data_root.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A fresh folder per case, removed afterwards.
struct TempTree {
  fs::path top;
  TempTree() {
    char pattern[] = "/tmp/skorvel-data-root.XXXXXX";
    top = mkdtemp(pattern);
  }
  ~TempTree() { fs::remove_all(top); }
  void Folder(const std::string& path) const { fs::create_directories(top / path); }
  void File(const std::string& path) const {
    fs::create_directories((top / path).parent_path());
    std::ofstream(top / path) << "x";
  }
  std::string operator/(const std::string& path) const { return (top / path).string(); }
};

struct Case {
  const char* name;
  std::vector<const char*> folders;  // under the temp tree
  std::vector<const char*> files;
  const char* workingDir;
  const char* exeDir;
  int32_t expected;  // index of the root taken, -1 for none
};

}  // namespace

// Every case has the same places on offer: the working directory `run`, the
// installed layout of `prefix/bin`, or a build folder `repo/build`.
TEST(DataRoot, TakesTheFirstPlaceWhoseDataHoldsGraphicAndSound) {
  const Case cases[] = {
      {"the working directory comes first",
       {"run/Data/Graphic", "run/Data/Sound", "prefix/share/skorvel-blimet/Data/Graphic",
        "prefix/share/skorvel-blimet/Data/Sound"},
       {},
       "run",
       "prefix/bin",
       0},
      {"installed data before Data beside the binary",
       {"prefix/share/skorvel-blimet/Data/Graphic", "prefix/share/skorvel-blimet/Data/Sound",
        "prefix/bin/Data/Graphic", "prefix/bin/Data/Sound", "run"},
       {},
       "run",
       "prefix/bin",
       1},
      {"Data beside the binary before its parent's",
       {"repo/build/Data/Graphic", "repo/build/Data/Sound", "repo/Data/Graphic", "repo/Data/Sound",
        "run"},
       {},
       "run",
       "repo/build",
       2},
      {"a build folder inside the source tree",
       {"repo/build", "repo/Data/Graphic", "repo/Data/Sound", "run"},
       {},
       "run",
       "repo/build",
       3},
      {"a Data without Sound is passed over",
       {"run/Data/Graphic", "repo/build", "repo/Data/Graphic", "repo/Data/Sound"},
       {},
       "run",
       "repo/build",
       3},
      {"files named like the folders are not folders",
       {"run/Data", "repo/build"},
       {"run/Data/Graphic", "run/Data/Sound"},
       "run",
       "repo/build",
       -1},
      {"nothing anywhere", {"run", "prefix/bin"}, {}, "run", "prefix/bin", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempTree tree;
    for (const char* folder : c.folders) tree.Folder(folder);
    for (const char* file : c.files) tree.File(file);
    DataSearch search;
    SearchData((tree / c.workingDir).c_str(), (tree / c.exeDir).c_str(), &search);
    EXPECT_EQ(search.found, c.expected);
  }
}

TEST(DataRoot, NamesEveryPlaceInOrder) {
  const TempTree tree;
  DataSearch search;
  SearchData((tree / "run").c_str(), (tree / "prefix/bin").c_str(), &search);
  EXPECT_EQ(search.found, -1);
  EXPECT_STREQ(search.roots[0], (tree / "run").c_str());
  EXPECT_STREQ(search.roots[1], (tree / "prefix/share/skorvel-blimet").c_str());
  EXPECT_STREQ(search.roots[2], (tree / "prefix/bin").c_str());
  EXPECT_STREQ(search.roots[3], (tree / "prefix").c_str());

  // At the top of the file system, and with the executable's folder unknown.
  SearchData("/", "/bin", &search);
  EXPECT_STREQ(search.roots[0], "/");
  EXPECT_STREQ(search.roots[1], "/share/skorvel-blimet");
  EXPECT_STREQ(search.roots[2], "/bin");
  EXPECT_STREQ(search.roots[3], "/");
  SearchData("/home/player", "", &search);
  EXPECT_STREQ(search.roots[0], "/home/player");
  for (int32_t i = 1; i < kDataPlaceCount; ++i) EXPECT_STREQ(search.roots[i], "") << i;
}

TEST(DataRoot, APathTooLongIsNotTried) {
  const TempTree tree;
  tree.Folder("Data/Graphic");
  tree.Folder("Data/Sound");
  // A working directory longer than any buffer: truncated, it would name
  // another folder, so it is left out rather than cut.
  const std::string longDir = tree / std::string(kDataPathSize, 'a');
  DataSearch search;
  SearchData(longDir.c_str(), tree.top.c_str(), &search);
  EXPECT_STREQ(search.roots[0], "");
  EXPECT_EQ(search.found, 2);
}
