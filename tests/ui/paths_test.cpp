// Path routines: the folder and file-name parts of Windows and POSIX paths,
// and the folder-exists test.
#include "ui/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ui {
namespace {

// One input path with the folder and file name it is expected to split into.
struct PathCase {
  const char* text;
  const char* path;
  const char* file_name;
};

// Either separator splits, at the last one present. A trailing separator is dropped first, so a
// folder path yields its parent and no file name. "C:" followed by a name yields "C:\", but a
// digit before ":" or a POSIX path is no drive.
TEST(Paths, SplitFolderAndFileName) {
  for (const PathCase& c : {
           PathCase{R"(C:\data\bar1.dat)", R"(C:\data\)", "bar1.dat"},
           PathCase{R"(C:\data\)", R"(C:\)", ""},
           PathCase{"bar1.dat", "", "bar1.dat"},
           PathCase{"C:bar1.dat", R"(C:\)", "bar1.dat"},
           PathCase{R"(\\server\share\bar1.dat)", R"(\\server\share\)", "bar1.dat"},
           PathCase{R"(C:\)", R"(C:\)", ""},
           PathCase{"", "", ""},
           // POSIX paths split at "/"; a ":" inside a name is no drive.
           PathCase{"/home/op/bars/bar1.dat", "/home/op/bars/", "bar1.dat"},
           PathCase{"/home/op/bars/", "/home/op/", ""},
           PathCase{"/home/op/bars//", "/home/op/", ""},
           PathCase{"/bar1.dat", "/", "bar1.dat"},
           PathCase{"/", "", ""},
           PathCase{"/data/run:2.dat", "/data/", "run:2.dat"},
           PathCase{"run:2.dat", "", "run:2.dat"},
           PathCase{"1:bar.dat", "", "1:bar.dat"},
           PathCase{"bars/bar1.dat", "bars/", "bar1.dat"},
           PathCase{R"(C:\data/bar1.dat)", R"(C:\data/)", "bar1.dat"},
       }) {
    EXPECT_EQ(ExtractPath(c.text), c.path) << c.text;
    EXPECT_EQ(ExtractFileName(c.text), c.file_name) << c.text;
  }
}

// Only an existing directory counts, with or without a trailing slash. A file, a missing path,
// empty text and a path below a file all fail. The folder is removed at the end.
TEST(FolderExists, IsTrueOnlyForAnExistingFolder) {
  const auto folder = std::filesystem::temp_directory_path() / "quillon_paths_test";
  std::filesystem::create_directories(folder);
  const auto file = folder / "bar.dat";
  std::ofstream(file) << "MOORE\n";

  EXPECT_TRUE(FolderExists(folder.string()));
  EXPECT_TRUE(FolderExists(folder.string() + "/"));
  EXPECT_FALSE(FolderExists(file.string()));
  EXPECT_FALSE(FolderExists((folder / "missing").string()));
  EXPECT_FALSE(FolderExists(""));
  EXPECT_FALSE(FolderExists((file / "below").string()));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace ui
