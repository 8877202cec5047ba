#include "app/data_root.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/system.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder per case, removed afterwards. Paths are handed out with '/'
// between folders, as the game writes them on every system.
struct TempTree {
  fs::path top;
  TempTree() {
    std::random_device seed;
    do {
      top = fs::temp_directory_path() / ("skorvel-data-root." + std::to_string(seed()));
    } while (!fs::create_directory(top));
  }
  ~TempTree() { fs::remove_all(top); }
  void Folder(const std::string& path) const { fs::create_directories(top / path); }
  void File(const std::string& path) const {
    fs::create_directories((top / path).parent_path());
    std::ofstream(top / path) << "x";
  }
  std::string operator/(const std::string& path) const { return (top / path).generic_string(); }
  std::string Top() const { return top.generic_string(); }
};

// Puts the working directory back when a test has moved it.
struct KeepWorkingDir {
  fs::path saved = fs::current_path();
  ~KeepWorkingDir() { fs::current_path(saved); }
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

  // At the top of the file system, oddly named, too long or unknown. The long
  // parent is exactly the buffer's size, one too many with its NUL.
  const std::string longParent = "/" + std::string(kDataPathSize - 1, 'p');
  struct Places {
    const char* name;
    std::string workingDir;
    std::string exeDir;
    std::string roots[kDataPlaceCount];
  };
  const Places cases[] = {
      {"a program in /", "/home/player", "/", {"/home/player", "/share/skorvel-blimet", "/", "/"}},
      {"a program in /bin", "/", "/bin", {"/", "/share/skorvel-blimet", "/bin", "/"}},
      {"a folder without a slash has no parent",
       "/home/player",
       "bin",
       {"/home/player", "", "bin", ""}},
      {"a parent too long to keep is not tried, rather than cut",
       "/home/player",
       longParent + "/bin",
       {"/home/player", "", "", ""}},
      {"the program's folder unknown", "/home/player", "", {"/home/player", "", "", ""}},
  };
  for (const Places& c : cases) {
    SCOPED_TRACE(c.name);
    SearchData(c.workingDir.c_str(), c.exeDir.c_str(), &search);
    for (int32_t i = 0; i < kDataPlaceCount; ++i) {
      EXPECT_EQ(search.roots[i], c.roots[i]) << i;
    }
  }
}

TEST(DataRoot, APathTooLongIsNotTried) {
  const TempTree tree;
  tree.Folder("Data/Graphic");
  tree.Folder("Data/Sound");
  // A working directory longer than any buffer: truncated, it would name
  // another folder, so it is left out rather than cut.
  const std::string longDir = tree / std::string(kDataPathSize, 'a');
  DataSearch search;
  SearchData(longDir.c_str(), tree.Top().c_str(), &search);
  EXPECT_STREQ(search.roots[0], "");
  EXPECT_EQ(search.found, 2);

  // The buffer's own size, with its NUL, is one too many; one less fits.
  for (const size_t length : {size_t{kDataPathSize}, size_t{kDataPathSize} - 1}) {
    const size_t prefix = tree.Top().size() + 1;
    const std::string edgeDir = tree / std::string(length - prefix, 'b');
    ASSERT_EQ(edgeDir.size(), length);
    SearchData(edgeDir.c_str(), "", &search);
    EXPECT_EQ(std::string(search.roots[0]), length < kDataPathSize ? edgeDir : "") << length;
  }
}

// "." stands for a working directory whose path could not be read.
TEST(DataRoot, ARelativeWorkingDirectoryIsTried) {
  const TempTree tree;
  const KeepWorkingDir keep;  // back out of the tree before it is removed
  tree.Folder("Data/Graphic");
  tree.Folder("Data/Sound");
  fs::current_path(tree.top);
  DataSearch search;
  SearchData(".", "", &search);
  EXPECT_EQ(search.found, 0);
}

TEST(DataRoot, EntersTheFoundRootOrSaysWhereItLooked) {
  struct EnterCase {
    const char* name;
    std::vector<const char*> folders;
    bool found;
    const char* workingDirAfter;  // under the tree
    const char* message;          // on stderr; @ stands for the tree
  };
  const EnterCase cases[] = {
      {"data in the working directory: no move",
       {"run/Data/Graphic", "run/Data/Sound", "prefix/share/skorvel-blimet/Data/Graphic",
        "prefix/share/skorvel-blimet/Data/Sound"},
       true,
       "run",
       ""},
      {"installed data: moves there",
       {"run", "prefix/share/skorvel-blimet/Data/Graphic",
        "prefix/share/skorvel-blimet/Data/Sound"},
       true,
       "prefix/share/skorvel-blimet",
       ""},
      {"no data: stays and names every place",
       {"run", "prefix/bin"},
       false,
       "run",
       "skorvel-blimet: no game data (a Data folder with Graphic and Sound) in @/run/Data, "
       "@/prefix/share/skorvel-blimet/Data, @/prefix/bin/Data, @/prefix/Data; running without "
       "pictures and sounds\n"},
  };
  for (const EnterCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TempTree tree;
    const KeepWorkingDir keep;  // back out of the tree before it is removed
    for (const char* folder : c.folders) tree.Folder(folder);
    fs::current_path(tree / "run");
    testing::internal::CaptureStderr();
    const bool found = EnterDataRootFrom((tree / "run").c_str(), (tree / "prefix/bin").c_str());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(fs::current_path(), fs::path(tree / c.workingDirAfter));
    std::string want = c.message;
    for (size_t at = want.find('@'); at != std::string::npos; at = want.find('@', at)) {
      want.replace(at, 1, tree.Top());
    }
    EXPECT_EQ(said, want);
  }

  // A root gone between the search and the move: said, and nowhere entered.
  {
    const TempTree tree;
    const KeepWorkingDir keep;
    fs::current_path(tree.top);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(EnterFoundRoot((tree / "gone").c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "skorvel-blimet: cannot enter " + (tree / "gone") + ": " + std::strerror(ENOENT) +
                  "; running without pictures and sounds\n");
    EXPECT_EQ(fs::current_path(), tree.top);
  }

  // The top of the file system is named as "/Data", not "//Data"; unknown
  // places are left out.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(EnterDataRootFrom("/", ""));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "skorvel-blimet: no game data (a Data folder with Graphic and Sound) in /Data; "
            "running without pictures and sounds\n");
}

// From a folder without data, the program's own start either finds the data
// from where this test program lies, or names that folder and the working
// directory, read as absolute paths.
TEST(DataRoot, ProgramStartSearchesFromTheWorkingDirectoryAndTheProgram) {
  const fs::path exeDir = fs::read_symlink("/proc/self/exe").parent_path();
  // An ordinary folder without data, and one removed while it is the working
  // directory, whose path cannot be read: it is tried as ".".
  for (const bool removed : {false, true}) {
    SCOPED_TRACE(removed ? "removed" : "ordinary");
    const TempTree tree;
    const KeepWorkingDir keep;  // back out of the tree before it is removed
    tree.Folder("gone");
    fs::current_path(removed ? tree.top / "gone" : tree.top);
    if (removed) {
      fs::remove(tree.top / "gone");
    }
    const std::string named = removed ? "." : tree.Top();
    testing::internal::CaptureStderr();
    const bool found = EnterDataRoot();
    const std::string said = testing::internal::GetCapturedStderr();
    if (found) {
      EXPECT_EQ(said, "");
      EXPECT_TRUE(fs::is_directory("Data/Graphic") && fs::is_directory("Data/Sound"))
          << fs::current_path();
    } else {
      if (!removed) {
        EXPECT_EQ(fs::current_path(), tree.top);
      }
      EXPECT_EQ(said.find(" in " + named + "/Data, "), said.find(" in ")) << said;
      EXPECT_NE(said.find(", " + exeDir.string() + "/Data, "), std::string::npos) << said;
    }
  }
}

// Names beyond ASCII: the game's paths are UTF-8 on every system and must
// reach it as the same folders (on Windows, through UTF-16 and back).
TEST(SystemPaths, NamesBeyondAsciiAreFoundEnteredAndReadBack) {
  const auto native = [](const std::string& utf8) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.c_str())));
  };
  const TempTree tree;
  const KeepWorkingDir keep;  // back out of the tree before it is removed
  for (const char* name : {"Spieler \xc3\xbc", "\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0", "plain"}) {
    SCOPED_TRACE(name);
    const std::string utf8 = tree.Top() + "/" + name;
    fs::create_directories(native(utf8) / "Data");
    EXPECT_TRUE(IsDirectory((utf8 + "/Data").c_str()));
    EXPECT_FALSE(IsDirectory((utf8 + "/Sound").c_str()));
    ASSERT_TRUE(EnterDirectory(utf8.c_str()));
    EXPECT_TRUE(fs::equivalent(fs::current_path(), native(utf8)));
    char here[kDataPathSize];
    std::memset(here, 'x', sizeof here);  // what was there must not show through
    ASSERT_TRUE(WorkingDirectory(here));
    EXPECT_EQ(here, utf8);
  }
#ifndef _WIN32
  // A working directory that is gone is not known: nothing is handed back.
  fs::create_directory(tree / "gone");
  ASSERT_TRUE(EnterDirectory((tree / "gone").c_str()));
  fs::remove(tree / "gone");
  char gone[kDataPathSize];
  std::memset(gone, 'x', sizeof gone);
  EXPECT_FALSE(WorkingDirectory(gone));
  EXPECT_STREQ(gone, "");
#endif
  // A folder that is not there, and a name that is not UTF-8, are not entered.
  EXPECT_FALSE(EnterDirectory((tree / "missing").c_str()));
  EXPECT_FALSE(EnterDirectory((tree.Top() + "/\xff").c_str()));
  EXPECT_NE(errno, 0);

  char program[kDataPathSize];
  std::memset(program, 'x', sizeof program);
  ASSERT_TRUE(ProgramPath(program));
  EXPECT_EQ(native(program).stem(), "skorvel-tests");
  EXPECT_TRUE(fs::is_regular_file(native(program)));
}

#ifndef _WIN32
// The program path is read from a link: its whole target, however short, and
// nothing at all where there is no link to read.
TEST(SystemPaths, ALinkIsReadWholeOrNotAtAll) {
  const TempTree tree;
  tree.File("file");
  fs::create_symlink("a", tree.top / "short");
  const std::string longName = std::string(250, 'n') + "/" + std::string(250, 'm');
  fs::create_symlink(longName, tree.top / "long");
  struct LinkCase {
    const char* link;
    bool read;
    std::string target;
  };
  const LinkCase cases[] = {
      {"short", true, "a"},
      {"long", true, longName},
      {"missing", false, ""},
      {"file", false, ""},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.link);
    char out[kDataPathSize];
    std::memset(out, 'x', sizeof out);  // what was there must not show through
    EXPECT_EQ(LinkTarget((tree / c.link).c_str(), out), c.read);
    EXPECT_EQ(out, c.target);
  }
}
#endif
