// What a start and the end of a measurement do with the history: the
// measurement is recorded even when its results folder cannot be written
// (and the console says which of the two failed); a recording that fails
// marks the results file pending, and only marked files are tried at the
// next start; a folder of an older Quillon is gone through once; a history
// given as a connection string never shows its password.
#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/results_output.h"
#include "history/connection_string.h"
#include "history/pending.h"
#include "history/recording.h"
#include "history_fixture.h"
#include "platform/fake/fake_platform.h"
#include "platform/hive/hive_registry.h"
#include "results/results_json.h"

namespace history::testing {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

class KeepResultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty registry: the report page looks there for its string tables.
    platform_.installed_registry = &registry_;
    folder_ = ::testing::TempDir() + "quillon_keep_" + std::to_string(getpid()) + "/";
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ + "a-file") << "not a folder";
    settings_.folder = folder_ + "results";
    settings_.history = folder_ + "history.db";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Keep(const quillon::LinearityRecord& m) {
    std::ostringstream console;
    app::KeepResults(platform_, settings_, m, console);
    return console.str();
  }
  std::string CatchUp() {
    std::ostringstream console;
    app::CatchUpHistory(settings_, console);
    return console.str();
  }
  std::size_t Recorded() { return OpenStore(folder_ + "history.db")->List({}).size(); }

  platform::FakePlatform platform_;
  platform::HiveRegistry registry_{""};
  app::ResultsSettings settings_;
  std::string folder_;
};

TEST_F(KeepResultsTest, AFolderThatCannotBeWrittenKeepsNothingFromTheHistory) {
  settings_.folder = folder_ + "a-file/results";
  const std::string said = Keep(MakeMeasurement("cmm-7", "X", "2026-02-02T10:00:00"));
  EXPECT_THAT(said, HasSubstr("the results files were not written: results folder"));
  EXPECT_THAT(said, HasSubstr("History: measurement 1 recorded in SQLite"));
  EXPECT_EQ(Recorded(), 1u);

  // Neither: both say so, and nothing claims the files keep it.
  settings_.history = folder_ + "a-file/history.db";
  const std::string neither = Keep(MakeMeasurement("cmm-7", "X", "2026-02-02T11:00:00"));
  EXPECT_THAT(neither, AllOf(HasSubstr("the results files were not written"),
                             HasSubstr("is not in the history either"),
                             Not(HasSubstr("results files keep it"))));
}

TEST_F(KeepResultsTest, OnlyFilesWhoseRecordingFailedAreTriedAgain) {
  const std::string good_history = settings_.history;
  settings_.history = folder_ + "a-file/history.db";  // cannot be opened
  EXPECT_THAT(Keep(MakeMeasurement("cmm-7", "X", "2026-02-02T10:00:00")),
              HasSubstr("results files keep it"));
  EXPECT_THAT(Keep(MakeMeasurement("cmm-7", "X", "2026-02-02T10:00:00")),
              HasSubstr("results files keep it"));  // a second one in the same second
  EXPECT_EQ(PendingFiles(settings_.folder).size(), 2u);
  // While the history is away, a start says so once and keeps the marks.
  EXPECT_THAT(CatchUp(), HasSubstr("the results files wait for the next start"));
  EXPECT_EQ(PendingFiles(settings_.folder).size(), 2u);

  settings_.history = good_history;
  EXPECT_EQ(CatchUp(), "History: 2 earlier results files of " + settings_.folder + " recorded\n");
  EXPECT_TRUE(PendingFiles(settings_.folder).empty());
  EXPECT_EQ(Recorded(), 2u);

  // With nothing marked, a start does not open the history at all: one
  // that cannot be opened costs nothing and says nothing.
  settings_.history = folder_ + "a-file/history.db";
  EXPECT_EQ(CatchUp(), "");

  // A marked file that cannot be recorded is named, with its reason, at
  // every start until it is mended; the others are recorded.
  settings_.history = good_history;
  const std::string bad = settings_.folder + "/bad.json";
  auto m = MakeMeasurement("cmm-7", "Y", "2026-02-03 10:00");
  std::ofstream(bad) << results::ResultsJson(m, EvaluateWithMpe(m, ""));
  std::string error;
  ASSERT_TRUE(MarkPending(bad, error)) << error;
  for (int start = 0; start < 2; ++start)
    EXPECT_EQ(
        CatchUp(),
        "quillon: " + bad +
            " is not in the history: the measurement's date and time \"2026-02-03 10:00\" is not "
            "YYYY-MM-DDTHH:MM:SS\n");
}

TEST_F(KeepResultsTest, AFolderOfAnOlderQuillonIsGoneThroughOnce) {
  std::filesystem::create_directories(settings_.folder);
  for (const char* time : {"2025-01-01T10:00:00", "2025-01-02T10:00:00"}) {
    const auto m = MakeMeasurement("cmm-7", "X", time);
    std::ofstream(settings_.folder + "/" + time + ".json")
        << results::ResultsJson(m, EvaluateWithMpe(m, ""));
  }
  std::ofstream(settings_.folder + "/notes.json") << "[]";
  const std::string said = CatchUp();
  EXPECT_THAT(said, HasSubstr("History: 2 earlier results files"));
  EXPECT_THAT(said, HasSubstr("notes.json is not in the history: not a JSON results file"));
  EXPECT_TRUE(KeepsPendingList(settings_.folder));
  settings_.history = folder_ + "a-file/history.db";
  EXPECT_EQ(CatchUp(), "");
}

TEST(ConnectionStringTest, APasswordIsNeverShown) {
  const struct {
    const char *location, *shown;
  } cases[] = {
      {"postgresql://quillon:s3cret@lab-db/q", "postgresql://quillon:***@lab-db/q"},
      {"postgresql://quillon:s3@cret@lab-db:5433/q", "postgresql://quillon:***@lab-db:5433/q"},
      {"postgresql://lab-db/q?user=u&password=s3cret", "postgresql://lab-db/q?user=u&password=***"},
      {"postgres://lab-db/q?password=s3cret&sslmode=require",
       "postgres://lab-db/q?password=***&sslmode=require"},
      {"host=lab-db dbname=q password=s3cret", "host=lab-db dbname=q password=***"},
      {"host = lab-db  password = 's3 \\'cret'", "host=lab-db password=***"},
      {"/var/lib/quillon/history.db", "/var/lib/quillon/history.db"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownLocation(c.location), c.shown) << c.location;
  EXPECT_TRUE(IsPostgresLocation("host=lab-db dbname=q"));
  EXPECT_FALSE(IsPostgresLocation("hots=lab-db dbname=q"));
  EXPECT_EQ(WithoutPassword("FATAL: \"s3cret\" and s3@cret", "postgresql://u:s3@cret@h/q"),
            "FATAL: \"s3cret\" and ***");
}

TEST_F(KeepResultsTest, AConnectionStringIsNeverAFileAndItsPasswordNeverShows) {
  const auto m = MakeMeasurement("cmm-7", "X", "2026-02-02T10:00:00");
  const std::string nowhere = folder_ + "no-server";
  const auto saved = std::filesystem::current_path();
  std::filesystem::current_path(folder_);
  for (const std::string& location :
       {"postgresql://lab-db/q?host=" + nowhere + "&user=u&password=s3cret",
        "postgresql://u:s3@cret@/q?host=" + nowhere,
        "host=" + nowhere + " dbname=q user=u password=s3cret",
        std::string("mysql://u:s3cret@lab-db/q"), std::string("hots=lab-db password=s3cret")}) {
    std::ostringstream console;
    EXPECT_FALSE(RecordMeasurement(location, m, EvaluateWithMpe(m, ""), console)) << location;
    EXPECT_THAT(console.str(), AllOf(Not(HasSubstr("s3cret")), Not(HasSubstr("cret@"))))
        << location;
  }
  std::filesystem::current_path(saved);
  std::vector<std::string> made;
  for (const auto& entry : std::filesystem::directory_iterator(folder_))
    made.push_back(entry.path().filename().string());
  EXPECT_EQ(made, std::vector<std::string>{"a-file"});  // no database file was made
}

}  // namespace
}  // namespace history::testing
