// The calibration history on both backends: a measurement comes back whole,
// is stored once however often it is recorded or imported, the lists and
// trends select what they say, the schema is migrated at open, and recorders
// on several connections at once lose nothing. (Several recording processes
// at once: history_process_test.cpp.)
#include <gmock/gmock.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "history/date_time.h"
#include "history/recording.h"
#include "history/schema.h"
#include "history_fixture.h"
#include "results/results_json.h"
#include "support/odd_files.h"

namespace history::testing {
namespace {

void ExpectSameMeasurement(const quillon::LinearityRecord& a, const quillon::LinearityRecord& b) {
  EXPECT_EQ(a.quillon_version, b.quillon_version);
  EXPECT_EQ(a.machine_key, b.machine_key);
  EXPECT_EQ(a.machine_model, b.machine_model);
  EXPECT_EQ(a.date_time, b.date_time);
  EXPECT_EQ(a.axis, b.axis);
  EXPECT_EQ(a.axis_length_mm, b.axis_length_mm);
  EXPECT_EQ(a.bar_maker, b.bar_maker);
  EXPECT_EQ(a.data_file, b.data_file);
  EXPECT_EQ(a.certified_positions_mm, b.certified_positions_mm);
  EXPECT_EQ(a.header_entry_a, b.header_entry_a);
  EXPECT_EQ(a.header_entry_b, b.header_entry_b);
  EXPECT_EQ(a.temperature_command, b.temperature_command);
  EXPECT_EQ(a.metric_units, b.metric_units);
  EXPECT_EQ(a.step_increment, b.step_increment);
  EXPECT_EQ(a.step_pitch_mm, b.step_pitch_mm);
  EXPECT_EQ(a.run_count, b.run_count);
  ASSERT_EQ(a.passes.size(), b.passes.size());
  for (std::size_t i = 0; i < a.passes.size(); ++i) {
    EXPECT_EQ(a.passes[i].StartFace, b.passes[i].StartFace);
    EXPECT_EQ(a.passes[i].Span, b.passes[i].Span);
  }
  ASSERT_EQ(a.points.size(), b.points.size());
  for (std::size_t i = 0; i < a.points.size(); ++i) {
    EXPECT_EQ(a.points[i].number, b.points[i].number);
    EXPECT_EQ(a.points[i].face, b.points[i].face);
    EXPECT_EQ(a.points[i].nominal_mm, b.points[i].nominal_mm);  // exactly: no rounding
    EXPECT_EQ(a.points[i].deviations_um, b.points[i].deviations_um);
    EXPECT_EQ(a.points[i].mean_um, b.points[i].mean_um);
  }
}

std::string WriteFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST_P(HistoryTest, AMeasurementComesBackWhole) {
  const auto m = MakeMeasurement("cmm-7", "X", "2026-03-01T09:15:00");
  const auto e = EvaluateWithMpe(m, "1.5+L/400");
  const std::string json = results::ResultsJson(m, e);
  auto store = Open();
  EXPECT_EQ(store->SchemaVersion(), kSchemaVersion);
  const Recorded recorded = store->Record(m, e, json);
  EXPECT_TRUE(recorded.added);

  const auto shown = store->Show(recorded.id);
  ASSERT_TRUE(shown);
  ExpectSameMeasurement(shown->measurement, m);
  EXPECT_EQ(shown->results_json, json);
  const results::Evaluation& back = shown->evaluation;
  EXPECT_EQ(back.range_um, e.range_um);
  EXPECT_EQ(back.scale_error_um_per_m, e.scale_error_um_per_m);
  EXPECT_EQ(back.intercept_um, e.intercept_um);
  EXPECT_EQ(back.max_residual_um, e.max_residual_um);
  EXPECT_EQ(back.repeatability_um, e.repeatability_um);
  ASSERT_TRUE(back.mpe);
  EXPECT_EQ(back.mpe->Text(), "1.5+L/400");
  EXPECT_EQ(back.pass, e.pass);
  EXPECT_EQ(back.worst_point, e.worst_point);
  EXPECT_EQ(shown->summary.verdict, e.pass ? "PASS" : "FAIL");
  EXPECT_EQ(shown->recorded_at.size(), 20u);

  EXPECT_FALSE(store->Show(recorded.id + 1000));
}

TEST_P(HistoryTest, AMeasurementIsStoredOnceHoweverOftenItComes) {
  const auto m = MakeMeasurement("cmm-7", "Y", "2026-03-01T10:00:00");
  const auto e = EvaluateWithMpe(m, "");
  auto store = Open();
  const Recorded first = store->Record(m, e, results::ResultsJson(m, e));
  // The results file of the same measurement, even re-evaluated with an MPE.
  const auto with_mpe = EvaluateWithMpe(m, "1+L/300");
  const std::string file =
      WriteFile(::testing::TempDir() + "quillon_hist_" + std::to_string(getpid()) + "/a.json",
                results::ResultsJson(m, with_mpe));
  for (int i = 0; i < 2; ++i) {
    const Recorded again = ImportResultsFile(*store, file);
    EXPECT_FALSE(again.added);
    EXPECT_EQ(again.id, first.id);
  }
  EXPECT_FALSE(store->Record(m, e, "{}").added);
  auto raw = Raw();
  EXPECT_EQ(Count(*raw, "measurements"), 1);
  EXPECT_EQ(Count(*raw, "points"), 11);
  EXPECT_EQ(Count(*raw, "deviations"), 22);

  // Another axis at the same time is another measurement.
  EXPECT_TRUE(store->Record(MakeMeasurement("cmm-7", "Z", m.date_time), e, "{}").added);
  std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}

TEST_P(HistoryTest, InvalidAndExcludedMeasurementsStayRecordedButOutOfTheTrend) {
  auto store = Open();
  std::vector<std::int64_t> ids;
  for (const char* at : {"2026-01-01T09:00:00", "2026-02-01T09:00:00", "2026-03-01T09:00:00"}) {
    const auto m = MakeMeasurement("cmm-7", "X", at);
    ids.push_back(store->Record(m, EvaluateWithMpe(m, ""), "{}").id);
  }
  // A touch on the wrong face: a deviation of 304 mm.
  auto wrong = MakeMeasurement("cmm-7", "X", "2026-04-01T09:00:00");
  wrong.points[3].deviations_um[0] = -304397;
  const auto invalid = EvaluateWithMpe(wrong, "");
  ASSERT_FALSE(invalid.valid());
  const std::int64_t bad = store->Record(wrong, invalid, "{}").id;

  auto trend_ids = [&] {
    std::vector<std::int64_t> out;
    for (const Summary& s : store->Trend("cmm-7", "X")) out.push_back(s.id);
    return out;
  };
  EXPECT_EQ(trend_ids(), ids);
  EXPECT_EQ(store->List({}).size(), 4u);
  EXPECT_THAT(store->List({})[3].excluded, ::testing::StartsWith("invalid: run 1, point 4"));

  EXPECT_TRUE(store->Exclude(ids[1], "probe changed mid-run"));
  EXPECT_FALSE(store->Exclude(ids[1], "twice"));
  EXPECT_EQ(trend_ids(), (std::vector<std::int64_t>{ids[0], ids[2]}));
  EXPECT_TRUE(store->Include(ids[1], "the probe was fine"));
  EXPECT_TRUE(store->Include(bad, "checked by hand"));
  EXPECT_FALSE(store->Include(bad, "again"));
  EXPECT_EQ(trend_ids(), (std::vector<std::int64_t>{ids[0], ids[1], ids[2], bad}));

  const auto shown = store->Show(ids[1]);
  ASSERT_TRUE(shown);
  ASSERT_EQ(shown->exclusion_log.size(), 2u);
  EXPECT_EQ(shown->exclusion_log[0].action, "exclude");
  EXPECT_EQ(shown->exclusion_log[0].reason, "probe changed mid-run");
  EXPECT_EQ(shown->exclusion_log[1].action, "include");
  EXPECT_TRUE(IsDateTime(shown->exclusion_log[1].at.substr(0, 19)));
  EXPECT_EQ(store->Show(bad)->exclusion_log.front().action, "invalid");

  EXPECT_THROW(store->Exclude(999999, "no such"), HistoryError);
  EXPECT_THROW(store->Exclude(ids[0], "  "), HistoryError);
}

TEST_P(HistoryTest, ListSelectsByMachineAxisAndDateOldestFirst) {
  auto store = Open();
  const struct {
    const char *machine, *axis, *date_time;
  } recorded[] = {
      {"cmm-7", "X", "2026-05-02T08:00:00"},
      {"cmm-7", "X", "2025-11-20T16:30:00"},
      {"cmm-7", "Y", "2026-01-15T12:00:00"},
      {"cmm-9", "X", "2026-02-01T07:45:00"},
  };
  for (const auto& r : recorded) {
    const auto m = MakeMeasurement(r.machine, r.axis, r.date_time);
    store->Record(m, EvaluateWithMpe(m, ""), "{}");
  }
  const struct {
    Filter filter;
    std::vector<std::string> dates;
  } cases[] = {
      {{},
       {"2025-11-20T16:30:00", "2026-01-15T12:00:00", "2026-02-01T07:45:00",
        "2026-05-02T08:00:00"}},
      {{"cmm-7", "", ""}, {"2025-11-20T16:30:00", "2026-01-15T12:00:00", "2026-05-02T08:00:00"}},
      {{"cmm-7", "X", ""}, {"2025-11-20T16:30:00", "2026-05-02T08:00:00"}},
      {{"", "X", "2026-01-01"}, {"2026-02-01T07:45:00", "2026-05-02T08:00:00"}},
      {{"", "", "2026-02-01T07:45:00"}, {"2026-02-01T07:45:00", "2026-05-02T08:00:00"}},
      {{"cmm-8", "", ""}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> dates;
    for (const Summary& s : store->List(c.filter)) dates.push_back(s.date_time);
    EXPECT_EQ(dates, c.dates) << c.filter.machine << " " << c.filter.axis << " " << c.filter.since;
  }
  const auto trend = store->Trend("cmm-7", "X");
  ASSERT_EQ(trend.size(), 2u);
  EXPECT_EQ(trend[0].date_time, "2025-11-20T16:30:00");
  EXPECT_EQ(trend[0].machine_key, "cmm-7");
  EXPECT_EQ(trend[0].axis, "X");
}

TEST_P(HistoryTest, SchemaIsMigratedAtOpenAndANewerOneRefused) {
  {
    auto raw = Raw();
    EXPECT_EQ(SchemaVersionOf(*raw), 0);
    EXPECT_EQ(Migrate(*raw), 0);
    EXPECT_EQ(SchemaVersionOf(*raw), kSchemaVersion);
    EXPECT_EQ(Migrate(*raw), kSchemaVersion);  // a second open changes nothing
  }
  const auto m = MakeMeasurement("cmm-7", "X", "2026-03-01T09:15:00");
  Open()->Record(m, EvaluateWithMpe(m, ""), "{}");
  Raw()->Execute("UPDATE schema_version SET version = $1", {std::int64_t{kSchemaVersion + 1}});
  try {
    Open();
    ADD_FAILURE() << "a newer schema was opened";
  } catch (const HistoryError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("newer than this Quillon knows"));
  }
}

TEST_P(HistoryTest, ConcurrentConnectionsLoseNothing) {
  // Recorders on connections of their own open the fresh history together
  // (so they also migrate it together) and record at the same time. Each
  // connection takes the database's locks as a separate process would: on
  // Windows through its own file handle, the system's locks and the
  // write-ahead log's shared memory.
  constexpr int kRecorders = 3, kEach = 10;
  std::promise<void> go;
  const std::shared_future<void> start = go.get_future().share();
  std::vector<std::future<std::string>> recorders;
  for (int c = 0; c < kRecorders; ++c) {
    recorders.push_back(std::async(std::launch::async, [this, c, start] {
      start.wait();
      return RecordMany(location_, c, kEach, "Y");
    }));
  }
  go.set_value();
  for (int c = 0; c < kRecorders; ++c) EXPECT_EQ(recorders[c].get(), "") << "recorder " << c;
  EXPECT_EQ(Open()->List({}).size(), static_cast<std::size_t>(kRecorders * kEach));
  EXPECT_EQ(Count(*Raw(), "points"), kRecorders * kEach * 11);
}

TEST_P(HistoryTest, ImportTakesResultsFilesAndRefusesOthersClearly) {
  const std::string folder =
      ::testing::TempDir() + "quillon_import_" + std::to_string(getpid()) + "/";
  std::filesystem::remove_all(folder);
  const auto a = MakeMeasurement("cmm-7", "X", "2026-07-01T08:00:00");
  const auto b = MakeMeasurement("cmm-7", "Y", "2026-07-01T09:00:00");
  WriteFile(folder + "a.json", results::ResultsJson(a, EvaluateWithMpe(a, "1+L/300")));
  WriteFile(folder + "b.json", results::ResultsJson(b, EvaluateWithMpe(b, "")));
  WriteFile(folder + "notes.json", "{\"format\": \"something else\"}");
  WriteFile(folder + "broken.json", "{\"format\": \"quillon-linearity\", \"vers");
  WriteFile(folder + "a.csv", "nominal_mm\r\n");

  auto store = Open();
  EXPECT_EQ(ImportFolder(*store, folder).added, 2);
  EXPECT_EQ(ImportFolder(*store, folder).added, 0);  // all there already
  const auto listed = store->List({});
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].verdict, "PASS");
  EXPECT_EQ(listed[0].mpe, "1+L/300");
  EXPECT_EQ(listed[1].verdict, "");

  // A pipe with no writer is refused at once, never waited on.
  const bool have_pipe = test_support::MakeNamedPipe(folder + "pipe.json");
  const struct {
    std::string file, message;
  } refused[] = {
      {"notes.json", "not a Quillon linearity results file"},
      {"broken.json", "not a JSON results file"},
      {"missing.json", "not a file that can be read"},
      {"", "not a file that can be read"},  // the folder itself
      {"pipe.json", "not a file that can be read"},
  };
  for (const auto& r : refused) {
    if (r.file == "pipe.json" && !have_pipe) continue;
    try {
      ImportResultsFile(*store, folder + r.file);
      ADD_FAILURE() << r.file << " was imported";
    } catch (const HistoryError& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr(r.message)) << r.file;
      EXPECT_THAT(e.what(), ::testing::StartsWith(folder + r.file)) << r.file;
    }
  }
  std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, HistoryTest, ::testing::Values(Backend::kSqlite), BackendName);
INSTANTIATE_TEST_SUITE_P(Postgres, HistoryTest, ::testing::Values(Backend::kPostgres), BackendName);

// Recording after a measurement: one line on the console either way, never
// an exception.
TEST(RecordMeasurementTest, SaysWhereItRecordedOrWhyNot) {
  const std::string folder =
      ::testing::TempDir() + "quillon_record_" + std::to_string(getpid()) + "/";
  std::filesystem::remove_all(folder);
  WriteFile(folder + "a-file", "not a folder");
  WriteFile(folder + "not-a-database.db", std::string(4096, 'x'));
  const auto m = MakeMeasurement("cmm-7", "X", "2026-08-01T08:00:00");
  const auto e = EvaluateWithMpe(m, "");

  std::ostringstream console;
  const auto id = RecordMeasurement(folder + "history.db", m, e, console);
  ASSERT_TRUE(id);
  EXPECT_EQ(console.str(), "History: measurement " + std::to_string(*id) + " recorded in SQLite " +
                               folder + "history.db\n");
  console.str("");
  EXPECT_EQ(RecordMeasurement(folder + "history.db", m, e, console), id);
  EXPECT_THAT(console.str(), ::testing::HasSubstr("was already recorded"));

  for (const std::string& location :
       {folder + "a-file/history.db", folder + "not-a-database.db",
        std::string("postgresql://quillon:s3cret@/none?host=") + folder + "no-server"}) {
    console.str("");
    EXPECT_FALSE(RecordMeasurement(location, m, e, console)) << location;
    const std::string line = console.str();
    EXPECT_THAT(line, ::testing::StartsWith("quillon: the measurement is not in the history ("));
    EXPECT_THAT(line, ::testing::EndsWith("quillon history import FILE\n"));
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("s3cret")));
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace history::testing
