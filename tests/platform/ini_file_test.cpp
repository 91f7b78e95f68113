// The INI reader reads regular files only: a pipe, a device or a folder
// reads as a missing file at once, instead of blocking or spinning.
#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "support/odd_files.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(IniFileTest, OnlyARegularFileIsRead) {
  const fs::path folder = fs::temp_directory_path() / ("quillon-ini-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::ofstream(folder / "program.ini") << "[Skip]\nSkipFile = blocks.txt\n";
  std::vector<fs::path> refused = {fs::path(test_support::Device()), folder};
  if (test_support::MakeNamedPipe((folder / "fifo.ini").string())) {
    refused.push_back(folder / "fifo.ini");
  }

  EXPECT_EQ(
      ReadPrivateProfileString((folder / "program.ini").string(), "Skip", "SkipFile", "none", 256),
      "blocks.txt");
  // A FIFO with no writer would block in open; /dev/zero would never end.
  for (const fs::path& file : refused) {
    EXPECT_EQ(ReadPrivateProfileString(file.string(), "Skip", "SkipFile", "none", 256), "none")
        << file;
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace platform
