// What the history's tests share: measurements to record, and the two
// backends behind one fixture, so that every behaviour is tested on SQLite
// and on a real PostgreSQL server alike.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "history/database.h"
#include "history/store.h"
#include "results/evaluation.h"
#include "results/measurement.h"

namespace history::testing {

// A measurement of `axis` on `machine` at `date_time` whose points carry a
// scale error of `scale_um_per_m` and a bump of `bump_um` in the middle.
quillon::LinearityRecord MakeMeasurement(const std::string& machine, const std::string& axis,
                                         const std::string& date_time, double scale_um_per_m = 1.5,
                                         double bump_um = 0.4, int runs = 2);
results::Evaluation EvaluateWithMpe(const quillon::LinearityRecord& m, const std::string& mpe);
// Opens the history at `location` and records `count` measurements of
// `axis` on machine "cmm-<recorder>", each one new. Returns "" when all were
// added, else what went wrong.
std::string RecordMany(const std::string& location, int recorder, int count,
                       const std::string& axis);
// The number of rows in `table`.
std::int64_t Count(Database& db, const std::string& table);

enum class Backend { kSqlite, kPostgres };

class HistoryTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A fresh, empty history (an SQLite file, or a PostgreSQL database).
  std::string location_;
  std::unique_ptr<Database> Raw() const;
  std::unique_ptr<Store> Open() const { return OpenStore(location_); }
  // Another fresh, empty history of the same backend, for a test that needs
  // more than one; `name` tells it from the others.
  std::string AnotherLocation(const std::string& name) const;

 private:
  std::string folder_;
};

std::string BackendName(const ::testing::TestParamInfo<Backend>& info);

}  // namespace history::testing
