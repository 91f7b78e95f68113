// The INI reader reads regular files only: a pipe, a device or a folder
// reads as a missing file at once, instead of blocking or spinning.
#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(IniFileTest, OnlyARegularFileIsRead) {
  const fs::path folder = fs::temp_directory_path() / ("quillon-ini-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::ofstream(folder / "program.ini") << "[Skip]\nSkipFile = blocks.txt\n";
  ASSERT_EQ(::mkfifo((folder / "fifo.ini").c_str(), 0600), 0);

  EXPECT_EQ(
      ReadPrivateProfileString((folder / "program.ini").string(), "Skip", "SkipFile", "none", 256),
      "blocks.txt");
  // A FIFO with no writer would block in open; /dev/zero would never end.
  for (const fs::path& file : {folder / "fifo.ini", fs::path("/dev/zero"), folder}) {
    EXPECT_EQ(ReadPrivateProfileString(file.string(), "Skip", "SkipFile", "none", 256), "none")
        << file;
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace platform
