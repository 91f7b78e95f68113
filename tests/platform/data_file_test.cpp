// Writing data files: a new name is claimed exclusively (nothing there is
// ever replaced, a link is never followed), a replacement replaces a link
// rather than writing through it, and temporary files a killed write left
// are cleared away by the next write in the folder.
#include "platform/data_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes so contents compare exactly.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each run uses a folder named after the process id, cleared first. victim_ sits in a subfolder
// holding "keep me", so tests can check that no link in the folder was written through.
class DataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) / ("quillon_data_file_" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "elsewhere");
    victim_ = folder_ / "elsewhere" / "victim.txt";
    std::ofstream(victim_) << "keep me";
  }
  void TearDown() override { fs::remove_all(folder_); }
  // Sorted, so comparisons do not depend on directory order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path folder_, victim_;
};

TEST_F(DataFileTest, ANewNameIsClaimedExclusivelyAndNoLinkIsFollowed) {
  std::string error;
  const fs::path file = folder_ / "a.json";
  EXPECT_EQ(CreateDataFile(file.string(), "first", error), NewFile::kCreated) << error;
  // The second create finds the name taken and leaves the first contents.
  EXPECT_EQ(CreateDataFile(file.string(), "second", error), NewFile::kTaken);
  EXPECT_EQ(ReadText(file), "first");

  // A link planted at the name, to a file or to a name not made yet.
  fs::create_symlink(victim_, folder_ / "linked.svg");
  // The link points at a name that does not exist yet; claiming through it would create that file.
  fs::create_symlink(folder_ / "elsewhere" / "new.txt", folder_ / "dangling.svg");
  EXPECT_EQ(CreateDataFile((folder_ / "linked.svg").string(), "<svg/>", error), NewFile::kTaken);
  EXPECT_EQ(CreateDataFile((folder_ / "dangling.svg").string(), "<svg/>", error), NewFile::kTaken);
  EXPECT_EQ(ReadText(victim_), "keep me");
  EXPECT_FALSE(fs::exists(folder_ / "elsewhere" / "new.txt"));

  // A replacement replaces the link itself.
  ASSERT_TRUE(ReplaceDataFile((folder_ / "linked.svg").string(), "<svg/>", error)) << error;
  // The link itself is replaced by a regular file, and its former target is untouched.
  EXPECT_FALSE(fs::is_symlink(folder_ / "linked.svg"));
  EXPECT_EQ(ReadText(folder_ / "linked.svg"), "<svg/>");
  EXPECT_EQ(ReadText(victim_), "keep me");

  // A missing parent folder gives kFailed with a message, not kTaken.
  EXPECT_EQ(CreateDataFile((folder_ / "none" / "x.json").string(), "x", error), NewFile::kFailed);
  EXPECT_FALSE(error.empty());
  // No temporary file stays behind.
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"a.json", "dangling.svg", "elsewhere", "linked.svg"}));
}

// Eight threads claim one name at once. Exactly one gets kCreated and the rest kTaken, and the
// file holds the winner's text, so the writers' data never mixes.
TEST_F(DataFileTest, OfWritersRacingForOneNameExactlyOneWins) {
  const fs::path file = folder_ / "race.json";
  constexpr int kWriters = 8;
  std::vector<NewFile> results(kWriters);
  std::vector<std::thread> writers;
  for (int i = 0; i < kWriters; ++i)
    writers.emplace_back([&, i] {
      std::string error;
      results[i] = CreateDataFile(file.string(), "writer " + std::to_string(i), error);
    });
  for (auto& w : writers) w.join();
  int winner = -1;
  for (int i = 0; i < kWriters; ++i) {
    if (results[i] == NewFile::kCreated) {
      EXPECT_EQ(winner, -1) << "two writers claimed the name";
      winner = i;
    } else {
      EXPECT_EQ(results[i], NewFile::kTaken);
    }
  }
  ASSERT_NE(winner, -1);
  EXPECT_EQ(ReadText(file), "writer " + std::to_string(winner));
}

TEST_F(DataFileTest, StaleTemporaryFilesAreClearedByTheNextWrite) {
  // One minute beyond kStaleTemporaryAge, so files given this time count as stale.
  const auto old_time =
      fs::file_time_type::clock::now() - kStaleTemporaryAge - std::chrono::minutes(1);
  const auto make = [&](const std::string& name, bool stale) {
    std::ofstream(folder_ / name) << "{\"format\": \"quillon-linearity\"}";
    if (stale) fs::last_write_time(folder_ / name, old_time);
  };
  make("m.json.tmp-a1B2c3", true);   // a killed results write
  make("bar.dat.tmp-XyZ789", true);  // a killed bar file write
  make("m.csv.tmp-q1w2e3", false);   // a write going on now
  make("notes.tmp-1234567", true);   // not Quillon's naming
  make("notes.tmp-12_456", true);
  // A link with a temporary-shaped name; it was never aged, and its target must survive the
  // cleanup.
  fs::create_symlink(victim_, folder_ / "v.json.tmp-abcdef");

  std::string error;
  ASSERT_TRUE(ReplaceDataFile((folder_ / "bar.dat").string(), "bar", error)) << error;
  // The stale temporary files matching the naming are gone, while the fresh one, the two with
  // other suffixes and the link remain.
  EXPECT_EQ(Names(), (std::vector<std::string>{"bar.dat", "elsewhere", "m.csv.tmp-q1w2e3",
                                               "notes.tmp-1234567", "notes.tmp-12_456",
                                               "v.json.tmp-abcdef"}));
  EXPECT_EQ(ReadText(victim_), "keep me");
  // Planting the stale file again shows that CreateDataFile clears stale temporaries too, not only
  // ReplaceDataFile.
  make("m.json.tmp-a1B2c3", true);
  EXPECT_EQ(CreateDataFile((folder_ / "m.json").string(), "{}", error), NewFile::kCreated);
  EXPECT_FALSE(fs::exists(folder_ / "m.json.tmp-a1B2c3"));

  // The suffix after ".tmp-" must be exactly six letters or digits and follow a non-empty name.
  // Five or seven characters, a bare ".tmp-" and a plain name fail, and so do "notes.tmp-1234567"
  // (seven) and "notes.tmp-12_456" (underscore).
  for (const auto& [name, temporary] : {std::pair<std::string, bool>{"a.json.tmp-abc123", true},
                                        {"a.json.tmp-abc12", false},
                                        {"a.json.tmp-abc1234", false},
                                        {".tmp-abcdef", false},
                                        {"a.json", false}})
    EXPECT_EQ(IsTemporaryFileName(name), temporary) << name;
}

}  // namespace
}  // namespace platform
