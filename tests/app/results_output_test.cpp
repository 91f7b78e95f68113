// What the user is told when Quillon cannot keep a measurement beyond the
// host's report: a bad MPE in the registry, results files that cannot be
// written (the history records the measurement all the same), a history that
// cannot be reached to catch up on the files marked for it.
#include "app/results_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config/reg_entry.h"
#include "platform/fake/fake_platform.h"
#include "platform/hive/hive_registry.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// A folder of this test process's own, removed again at the end.
class ResultsOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = ::testing::TempDir() + "quillon_" + std::to_string(::getpid()) + "_results_output";
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A regular file, in whose place no folder can be made.
  std::string PlainFile() {
    const std::string path = folder_ + "/plain";
    std::ofstream(path) << "not a folder";
    return path;
  }

  std::string folder_;
};

// A platform with an empty registry: the report page looks there for its
// string tables' install folder.
struct PlatformWithRegistry : platform::FakePlatform {
  PlatformWithRegistry() { installed_registry = &registry; }
  platform::HiveRegistry registry{""};
};

quillon::LinearityRecord SmallMeasurement() {
  quillon::LinearityRecord m;
  m.machine_key = "demo";
  m.machine_model = "B-1206";
  m.date_time = "2026-12-13T10:00:00";
  m.axis = "X";
  m.run_count = 1;
  m.step_pitch_mm = 25.4;
  for (int i = 0; i < 3; ++i)
    m.points.push_back({i + 1, 2 * i, 50.8 * i, {0.01 * 50.8 * i}, 0.01 * 50.8 * i});
  return m;
}

TEST_F(ResultsOutputTest, ABadLinearityMpeInTheRegistryIsOneLineAndTheRunGoesOnWithoutAVerdict) {
  const struct {
    const char* registry_mpe;
    const char* command_line_mpe;
    const char* said;  // "" when nothing is said
  } cases[] = {
      {"fast", "",
       "quillon: the registry value Common\\LinearityMpe is not used (the MPE must read A+L/K "
       "(micrometres, L in mm), e.g. 2.5+L/300: 'fast'); the measurement goes on without a "
       "verdict\n"},
      {"2.5+L/0", "", "the K of an MPE A+L/K must be greater than 0: '2.5+L/0'"},
      // --mpe stands in front of the registry: its bad value is not read.
      {"fast", "2.5+L/300", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.registry_mpe) + " / " + c.command_line_mpe);
    platform::HiveRegistry registry("");
    config::RegEntry entry(registry);
    entry.CreateKey("Common");
    entry.SetString("LinearityMpe", c.registry_mpe);
    CommandLine cl;
    cl.results = folder_;
    cl.history = folder_ + "/history.db";
    cl.mpe = c.command_line_mpe;
    ResultsSettings settings;
    std::string error;
    std::ostringstream console;
    ASSERT_TRUE(ResolveResultsSettings(cl, registry, settings, error, console)) << error;
    EXPECT_EQ(settings.mpe.has_value(), *c.command_line_mpe != '\0');
    const std::string said = console.str();
    if (*c.said == '\0') {
      EXPECT_EQ(said, "");
    } else {
      EXPECT_NE(said.find(c.said), std::string::npos) << said;
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    }
  }
}

TEST_F(ResultsOutputTest, ResultsFilesThatCannotBeWrittenAreSaidAndTheHistoryStillRecords) {
  const std::string blocked = PlainFile();
  const struct {
    const char* what;
    std::string folder;
    std::string write_error;
    std::string said;
  } cases[] = {
      {"the folder is a file", blocked + "/results", "",
       "; the results files were not written: results folder " + blocked +
           "/results cannot be made: "},
      {"the disk refuses the file", folder_ + "/results", "No space left on device",
       "; the results files were not written: No space left on device\n"},
  };
  int recorded = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlatformWithRegistry platform;
    platform.file_write_error = c.write_error;
    ResultsSettings settings;
    settings.folder = c.folder;
    settings.history = folder_ + "/history.db";
    std::ostringstream console;
    KeepResults(platform, settings, SmallMeasurement(), console);
    // The verdict with why the files are missing, the uncertainty and the
    // suggested correction, then the history's line: it recorded the
    // measurement all the same.
    const std::string said = console.str();
    EXPECT_EQ(said.rfind("quillon: X axis ", 0), 0u) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_NE(said.find("\nHistory: measurement " + std::to_string(++recorded) + " recorded in"),
              std::string::npos)
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 4) << said;
  }
}

TEST_F(ResultsOutputTest, AHistoryThatCannotBeReachedIsSaidInOneLineAndTheFilesStay) {
  // The history lies below a regular file, where no folder can be made:
  // the measurement's results file waits in the folder, marked pending.
  PlatformWithRegistry platform;
  ResultsSettings settings;
  settings.folder = folder_ + "/results";
  settings.history = PlainFile() + "/history.db";
  std::ostringstream first;
  KeepResults(platform, settings, SmallMeasurement(), first);
  ASSERT_NE(first.str().find("; results in "), std::string::npos) << first.str();
  ASSERT_NE(first.str().find("its results files keep it"), std::string::npos) << first.str();

  std::ostringstream console;
  CatchUpHistory(settings, console);
  const std::string said = console.str();
  EXPECT_EQ(said.rfind("quillon: the history cannot be brought up to date: ", 0), 0u) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(settings.folder))
    files += entry.is_regular_file();
  EXPECT_EQ(files, 4);  // the JSON file, the CSV file, the plot and the report page
}

}  // namespace
}  // namespace app
