// Importing results files on both backends: measurements of one axis in the
// same second stay apart, one file that cannot be recorded stops no other,
// an MPE written with an exponent is read, and a history of an older Quillon
// keeps every row when its schema is brought up to date.
#include <gmock/gmock.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "history/recording.h"
#include "history/schema.h"
#include "history_fixture.h"
#include "results/results_json.h"

namespace history::testing {
namespace {

using ::testing::HasSubstr;

class ImportTest : public HistoryTest {
 protected:
  void SetUp() override {
    HistoryTest::SetUp();
    folder_ = ::testing::TempDir() + "quillon_import_test_" + std::to_string(getpid()) + "/";
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    HistoryTest::TearDown();
  }
  // Records a measurement in a history of schema version `from`, as an
  // older Quillon wrote it, and opens it with this one.
  void MigrateKeepingEveryRow(int from);
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(folder_ + name, std::ios::binary) << text;
    return folder_ + name;
  }
  std::string Write(const std::string& name, const quillon::LinearityRecord& m,
                    const std::string& mpe = "") {
    return Write(name, results::ResultsJson(m, EvaluateWithMpe(m, mpe)));
  }
  std::int64_t Count(const std::string& table) {
    return AsInt(Raw()->Query("SELECT COUNT(*) FROM " + table)[0][0]);
  }
  std::string folder_;
};

TEST_P(ImportTest, MeasurementsInTheSameSecondAreKeptApart) {
  auto a = MakeMeasurement("cmm-7", "X", "2026-05-04T10:00:00", 1.0);
  auto b = MakeMeasurement("cmm-7", "X", "2026-05-04T10:00:00", 2.0);
  a.measurement_id = "6f1c0a0e2b3d4c5e8f9a0b1c2d3e4f50";
  b.measurement_id = "0d9e8f7a6b5c4d3e2f1a0b9c8d7e6f51";
  const auto older = MakeMeasurement("cmm-7", "X", "2026-05-04T10:00:00", 3.0);  // no identifier
  const std::string files[] = {Write("a.json", a), Write("b.json", b), Write("old.json", older)};
  auto store = Open();
  for (int pass = 0; pass < 2; ++pass) {
    const auto report = ImportFiles(*store, {std::begin(files), std::end(files)});
    EXPECT_EQ(report.added, pass == 0 ? 3 : 0);
    EXPECT_EQ(report.already, pass == 0 ? 0 : 3);
    EXPECT_TRUE(report.refused.empty());
  }
  EXPECT_EQ(store->List({}).size(), 3u);
  EXPECT_EQ(Count("points"), 33);
  // The file of an older Quillon is known by machine, axis and time, as before.
  EXPECT_FALSE(store->Record(older, EvaluateWithMpe(older, "1+L/300"), "{}").added);
  // Recorded after the measurement and imported from its file: one row.
  auto c = MakeMeasurement("cmm-7", "Y", "2026-05-04T11:00:00");
  c.measurement_id = "aa";
  const auto first =
      store->Record(c, EvaluateWithMpe(c, ""), results::ResultsJson(c, EvaluateWithMpe(c, "")));
  EXPECT_EQ(ImportResultsFile(*store, Write("c.json", c)).id, first.id);
}

TEST_P(ImportTest, AFileThatCannotBeRecordedStopsNoOther) {
  auto bad_time = MakeMeasurement("cmm-7", "X", "2026-01-01 11:00");
  Write("1-good.json", MakeMeasurement("cmm-7", "X", "2026-01-01T09:00:00"));
  Write("2-bad-time.json", bad_time);
  Write("3-notes.json", "{\"format\": \"something else\"}");
  Write("4-nested.json", std::string(100000, '[') + std::string(100000, ']'));
  // An MPE as an older Quillon wrote it, with an exponent.
  std::string exponent = results::ResultsJson(
      MakeMeasurement("cmm-7", "Y", "2026-01-01T10:00:00"),
      EvaluateWithMpe(MakeMeasurement("cmm-7", "Y", "2026-01-01T10:00:00"), "0.00001+L/300"));
  exponent.replace(exponent.find("0.00001+L/300"), 13, "1e-05+L/300");
  Write("5-exponent.json", exponent);
  Write("6-good.json", MakeMeasurement("cmm-7", "Z", "2026-01-01T12:00:00"));

  auto store = Open();
  const auto report = ImportFolder(*store, folder_);
  EXPECT_EQ(report.added, 3);
  ASSERT_EQ(report.refused.size(), 3u);
  const struct {
    const char* file;
    const char* reason;
  } expected[] = {
      {"2-bad-time.json", "\"2026-01-01 11:00\" is not YYYY-MM-DDTHH:MM:SS"},
      {"3-notes.json", "not a Quillon linearity results file"},
      {"4-nested.json", "not a JSON results file"},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(report.refused[i].path, folder_ + expected[i].file);
    EXPECT_THAT(report.refused[i].reason, HasSubstr(expected[i].reason));
  }
  const auto listed = store->List({.machine = "", .axis = "Y", .since = ""});
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].mpe, "0.00001+L/300");
}

// A history of every older schema version, with the rows an older Quillon
// wrote (a version 2 one knows the measurement by its legacy identity).
TEST_P(ImportTest, AnOlderHistoryKeepsEveryRowWhenItsSchemaIsBroughtUpToDate) {
  for (const int from : {1, 2}) {
    SCOPED_TRACE("schema version " + std::to_string(from));
    if (from > 1) location_ = AnotherLocation("v" + std::to_string(from));
    MigrateKeepingEveryRow(from);
  }
}

void ImportTest::MigrateKeepingEveryRow(int from) {
  {
    auto raw = Raw();
    ASSERT_EQ(Migrate(*raw, from), 0);
    raw->Execute(
        std::string("INSERT INTO measurements (") + (from >= 2 ? "identity, " : "") +
        "machine_key, machine_model, axis, date_time, quillon_version, "
        "axis_length_mm, bar_maker, data_file, header_entry_a, header_entry_b, "
        "temperature_command, units, step_increment, step_pitch_mm, run_count, range_um, "
        "scale_error_um_per_m, intercept_um, max_residual_um, recorded_at) VALUES (" +
        (from >= 2 ? "'legacy:cmm-7|X|2025-02-03T04:05:06', " : "") +
        "'cmm-7', "
        "'B-1206', 'X', '2025-02-03T04:05:06', '6.50', 1200, 'KOBA', 'k.dat', '', '', '', 'mm', "
        "1, 40, 1, 1.5, 0.5, 0, 0.25, '2025-02-03T05:00:00Z')");
    const std::int64_t id = AsInt(raw->Query("SELECT id FROM measurements")[0][0]);
    raw->Execute("INSERT INTO results_files (measurement_id, results_json) VALUES ($1, '{}')",
                 {id});
    raw->Execute(
        "INSERT INTO points (measurement_id, ordinal, number, face, nominal_mm, mean_um) "
        "VALUES ($1, 0, 1, 0, 0, 0.5)",
        {id});
    raw->Execute(
        "INSERT INTO deviations (measurement_id, ordinal, run, deviation_um) "
        "VALUES ($1, 0, 1, 0.5)",
        {id});
  }
  auto store = Open();
  EXPECT_EQ(store->SchemaVersion(), kSchemaVersion);
  for (const char* table : {"measurements", "results_files", "points", "deviations"})
    EXPECT_EQ(Count(table), 1) << table;
  if (GetParam() == Backend::kSqlite) {
    EXPECT_TRUE(Raw()->Query("PRAGMA foreign_key_check").empty());
  }
  // The newest step's exclusions stand on the migrated measurements.
  const std::int64_t old_id = AsInt(Raw()->Query("SELECT id FROM measurements")[0][0]);
  EXPECT_TRUE(store->Exclude(old_id, "bar not moved"));
  EXPECT_TRUE(store->Trend("cmm-7", "X").empty());
  // Its results file, without an identifier, is the same measurement.
  const auto again = MakeMeasurement("cmm-7", "X", "2025-02-03T04:05:06");
  EXPECT_FALSE(store->Record(again, EvaluateWithMpe(again, ""), "{}").added);
  auto other = again;
  other.measurement_id = "5e5e5e";
  EXPECT_TRUE(store->Record(other, EvaluateWithMpe(other, ""), "{}").added);
  // Deleting a measurement still takes its rows along.
  Raw()->Execute("DELETE FROM measurements WHERE machine_model = 'B-1206'");
  EXPECT_EQ(Count("deviations"), 2 * 11);
}

// Another connection holding the history's tables costs a recording a few
// seconds and one line, never a hang; the measurement goes in afterwards.
TEST_P(ImportTest, ALockHeldElsewhereIsWaitedForOnlySoLong) {
  if (GetParam() == Backend::kSqlite) GTEST_SKIP() << "SQLite waits through its busy timeout";
  Open();
  auto holder = Raw();
  holder->Begin();
  holder->Execute("LOCK TABLE measurements IN ACCESS EXCLUSIVE MODE");
  const auto m = MakeMeasurement("cmm-7", "X", "2026-05-04T10:00:00");
  std::ostringstream console;
  EXPECT_FALSE(RecordMeasurement(location_, m, EvaluateWithMpe(m, ""), console));
  const std::string line = console.str();
  EXPECT_THAT(line, HasSubstr("lock timeout"));
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
  holder->Rollback();
  console.str("");
  EXPECT_TRUE(RecordMeasurement(location_, m, EvaluateWithMpe(m, ""), console)) << console.str();
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ImportTest, ::testing::Values(Backend::kSqlite), BackendName);
INSTANTIATE_TEST_SUITE_P(Postgres, ImportTest, ::testing::Values(Backend::kPostgres), BackendName);

}  // namespace
}  // namespace history::testing
