/*
 * Provides the history tests' shared pieces: synthetic linearity records with a known scale error
 * and a bump at the middle face, a helper that records many of them into one history (used by
 * forked recorders), and the parameterised fixture that gives each test a fresh history. On SQLite
 * that history is a file in a folder made per process and per test. On PostgreSQL it is a new
 * database on the shared test server. SetUp must run before Raw, Open or AnotherLocation, since
 * they all go by location_.
 */
#include "history_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "test_postgres.h"

namespace history::testing {

quillon::LinearityRecord MakeMeasurement(const std::string& machine, const std::string& axis,
                                         const std::string& date_time, double scale_um_per_m,
                                         double bump_um, int runs) {
  quillon::LinearityRecord m;
  m.quillon_version = "6.50";
  m.machine_key = machine;
  m.machine_model = "B-1206 \"QVX\", lab 3";
  m.date_time = date_time;
  m.axis = axis;
  m.axis_length_mm = 1200;
  m.bar_maker = "KOBA";
  m.data_file = "/data/bars/koba 1020.dat";
  m.header_entry_a = "Interim check";
  m.header_entry_b = "J. M\xc3\xbcller";
  m.temperature_command = "IT 20.1,20.3";
  m.metric_units = axis != "Z";
  m.step_increment = 1;
  m.step_pitch_mm = 40;
  m.run_count = runs;
  // Faces are 40 mm apart plus 0.13 µm per face, so face 10 is certified at 400.0013 mm rather
  // than exactly 400.
  for (int f = 0; f <= 10; ++f) m.certified_positions_mm.push_back(40.0 * f + f * 0.00013);
  m.passes.push_back({0, 10});
  for (int i = 0; i <= 10; ++i) {
    quillon::LinearityPoint p;
    p.number = i + 1;
    p.face = i;
    p.nominal_mm = m.certified_positions_mm[static_cast<std::size_t>(i)];
    // With the default 1.5 µm/m, face 10 gets 400.0013 × 1.5 / 1000 ≈ 0.6 µm. Face 5 (200.00065
    // mm) gets 0.3 µm plus the 0.4 µm bump, so 0.7 µm.
    const double base = scale_um_per_m * p.nominal_mm / 1000 + (i == 5 ? bump_um : 0.0);
    double sum = 0;
    for (int r = 0; r < runs; ++r) {
      // Each run is offset by a further 1/30 µm so the runs differ; with the default two runs the
      // mean is base + 1/60 µm.
      p.deviations_um.push_back(base + 0.1 / 3 * r);
      sum += p.deviations_um.back();
    }
    p.mean_um = sum / runs;
    m.points.push_back(p);
  }
  return m;
}

results::Evaluation EvaluateWithMpe(const quillon::LinearityRecord& m, const std::string& mpe) {
  std::string error;
  return results::Evaluate(m, mpe.empty() ? std::nullopt : results::ParseMpe(mpe, error));
}

std::string RecordMany(const std::string& location, int recorder, int count,
                       const std::string& axis) {
  try {
    auto store = OpenStore(location);
    for (int i = 0; i < count; ++i) {
      // The day is recorder + 1 and the minute is the index, so every measurement of every
      // recorder has its own date and machine and should be added as new.
      char date[48];  // room for any int, so that no warning doubts it
      std::snprintf(date, sizeof date, "2026-04-%02dT10:%02d:00", recorder + 1, i);
      const auto m = MakeMeasurement("cmm-" + std::to_string(recorder), axis, date);
      if (!store->Record(m, EvaluateWithMpe(m, "1+L/300"), "{}").added)
        return std::string("not added: ") + date;
    }
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

std::int64_t Count(Database& db, const std::string& table) {
  // COUNT(*) yields one row with one column.
  return AsInt(db.Query("SELECT COUNT(*) FROM " + table)[0][0]);
}

void HistoryTest::SetUp() {
  if (GetParam() == Backend::kPostgres) {
    std::string why;
    TestPostgres* server = TestPostgres::Get(why);
    // With no server, a reason means the environment lacks PostgreSQL, so the test is skipped; no
    // reason means startup itself failed, which is reported as a failure.
    if (!server) {
      if (!why.empty()) GTEST_SKIP() << why;
      FAIL() << "the test PostgreSQL server did not start";
    }
    location_ = server->NewDatabase();
    return;
  }
  // For TEST_P the test name holds a '/', as in "Name/SQLite". Only slashes past the TempDir
  // prefix are turned into '_', so the folder stays one level deep.
  folder_ = ::testing::TempDir() + "quillon_history_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
  for (char& c : folder_)
    if (c == '/' && &c > folder_.data() + ::testing::TempDir().size()) c = '_';
  std::filesystem::remove_all(folder_);
  std::filesystem::create_directories(folder_);
  location_ = folder_ + "/history.db";
}

std::string HistoryTest::AnotherLocation(const std::string& name) const {
  if (GetParam() == Backend::kPostgres) {
    std::string why;
    TestPostgres* server = TestPostgres::Get(why);  // SetUp found it running
    // Each call makes a separate database; an empty location means the server is no longer
    // reachable.
    return server ? server->NewDatabase() : "";
  }
  return folder_ + "/" + name + ".db";
}

void HistoryTest::TearDown() {
  // folder_ is set only for SQLite, so PostgreSQL databases are left on the server.
  if (!folder_.empty()) std::filesystem::remove_all(folder_);
}

std::unique_ptr<Database> HistoryTest::Raw() const {
  return GetParam() == Backend::kPostgres ? OpenPostgres(location_) : OpenSqlite(location_);
}

// Becomes the suffix of each parameterised test's name.
std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::kPostgres ? "PostgreSQL" : "SQLite";
}

}  // namespace history::testing
