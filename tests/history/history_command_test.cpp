// "quillon history" from the command line: the registry value or --history
// chooses the history, import, list, trend and show do what they print, and
// a wrong command line is refused with status 2.
#include "app/history_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/reg_entry.h"
#include "history_fixture.h"
#include "platform/hive/hive_registry.h"
#include "platform/system_platform.h"
#include "results/results_json.h"

namespace history::testing {
namespace {

using ::testing::HasSubstr;

// What one history command produced: its exit status and everything it wrote to standard output
// and standard error.
struct Result {
  int status;
  std::string out, err;
};

// Read in binary so two files can be compared byte for byte, as the round trip through show --json
// needs.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class HistoryCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is per process and is emptied first, so files from an earlier run cannot count as
    // imported.
    folder_ = ::testing::TempDir() + "quillon_history_command_" + std::to_string(getpid()) + "/";
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    // Commands given without --history use this registry value, so by default they work on lab.db
    // in the test folder.
    config::RegEntry entry(registry_);
    entry.CreateKey("Common");
    entry.SetString("HistoryDatabase", folder_ + "lab.db");
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  Result Run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    // Output goes to string streams, and the history is replaced through
    // platform::ReplaceFileAtomically as in the real program.
    const int status =
        app::RunHistoryCommand(args, registry_, platform::ReplaceFileAtomically, out, err);
    return {status, out.str(), err.str()};
  }

  std::string WriteResults(const std::string& name, const quillon::LinearityRecord& m) {
    const std::string path = folder_ + name;
    // Each results file carries an evaluation against the MPE "1+L/300", the same one the show
    // command's PASS verdict rests on.
    std::ofstream(path) << results::ResultsJson(m, EvaluateWithMpe(m, "1+L/300"));
    return path;
  }

  // An empty registry created per test, which SetUp fills with the one value the command reads.
  platform::HiveRegistry registry_{""};
  std::string folder_;
};

TEST_F(HistoryCommandTest, ImportListTrendAndShow) {
  const char* dates[] = {"2025-01-10T09:00:00", "2025-04-02T09:00:00", "2025-07-20T14:30:00",
                         "2025-10-01T08:00:00"};
  // The first three scale errors lie close together and form the control band; 3.0 lies well
  // outside it, which trend marks with '*' and the SVG counts.
  const double scales[] = {1.0, 1.1, 0.9, 3.0};
  std::vector<std::string> files;
  for (int i = 0; i < 4; ++i)
    files.push_back(WriteResults("m" + std::to_string(i) + ".json",
                                 MakeMeasurement("cmm-7", "X", dates[i], scales[i])));
  // Not imported directly, but found when the whole folder is imported.
  WriteResults("y.json", MakeMeasurement("cmm-7", "Y", "2025-05-05T05:05:05"));

  auto r = Run({"import", files[0], files[1]});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, files[0] + ": recorded as measurement 1\n" + files[1] +
                       ": recorded as measurement 2\n");
  // Importing the folder adds m2, m3 and y.json (m0 and m1 are already recorded), hence 3. The
  // missing file makes the status 1 even though the others succeed.
  r = Run({"import", folder_, folder_ + "missing.json"});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.out, HasSubstr(": 3 results files added"));
  EXPECT_THAT(r.err, HasSubstr("missing.json: not a file that can be read"));
  EXPECT_TRUE(std::filesystem::exists(folder_ + "lab.db"));  // the registry's history

  // Lower-case "x" is accepted. From 2025-04-01 on, the X measurements are 04-02, 07-20 and 10-01;
  // the Y one is filtered out by axis.
  r = Run({"list", "--axis", "x", "--since", "2025-04-01"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("2025-04-02T09:00:00  cmm-7    X"));
  EXPECT_THAT(r.out, ::testing::Not(HasSubstr("2025-01-10")));
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4);  // a header and three lines

  r = Run({"trend", "--machine", "cmm-7", "--axis", "X", "--svg", folder_ + "t.svg", "--csv",
           folder_ + "t.csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("4 measurements"));
  EXPECT_THAT(r.out, HasSubstr("3.000* "));  // the last scale error is outside the band
  EXPECT_THAT(ReadText(folder_ + "t.svg"), HasSubstr("1 outside the control band"));
  EXPECT_EQ(ReadText(folder_ + "t.csv").substr(0, 3), "id,");

  // Measurement 2 is files[1], so the JSON written back must match that file exactly.
  r = Run({"show", "2", "--json", folder_ + "again.json"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("X axis of B-1206"));
  EXPECT_THAT(r.out, HasSubstr("Scale error:"));
  EXPECT_THAT(r.out, HasSubstr("PASS"));
  EXPECT_EQ(ReadText(folder_ + "again.json"), ReadText(files[1]));

  // --history names another history.
  r = Run({"--history", folder_ + "other.db", "list"});
  // A history that does not exist yet lists as empty with status 0 rather than failing.
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.out, HasSubstr("No measurements in SQLite " + folder_ + "other.db"));
}

TEST_F(HistoryCommandTest, AWrongCommandLineIsRefused) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{}, 2, "subcommand is required"},
      {{"purge"}, 2, "purge"},
      {{"trend", "--machine", "cmm-7"}, 2, "--axis is required"},
      {{"list", "--axis", "W"}, 2, "the axis must be X, Y or Z"},
      {{"list", "--since", "2025-02-30"}, 2, "--since takes YYYY-MM-DD"},
      {{"show", "first"}, 2, "first"},
      {{"show", "99"}, 1, "no measurement 99 in SQLite"},
      {{"trend", "--machine", "cmm-7", "--axis", "Z"}, 1, "no measurements of the Z axis"},
      {{"import"}, 2, "files is required"},
      {{"--history", "/dev/null/history.db", "list"}, 1, "cannot create the history's folder"},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args);
    // The arguments are printed so a failure shows which case broke.
    EXPECT_EQ(r.status, c.status) << ::testing::PrintToString(c.args);
    EXPECT_THAT(r.err, HasSubstr(c.message)) << ::testing::PrintToString(c.args);
  }
}

}  // namespace
}  // namespace history::testing
