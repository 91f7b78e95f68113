// The calibration history: every recorded measurement with its evaluation,
// per machine and axis, in an SQLite file or a lab's PostgreSQL database.
// Every write is one transaction; recording the same measurement (the same
// identifier, or for a results file without one the same machine, axis, date
// and time) again stores nothing new.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "history/connection_string.h"
#include "history/database.h"
#include "results/evaluation.h"
#include "results/measurement.h"

namespace history {

// What `quillon history list` selects; an empty field selects everything.
struct Filter {
  std::string machine;  // the machine key
  std::string axis;     // "X", "Y" or "Z"
  std::string since;    // "YYYY-MM-DD" or a full date and time: at or after it
};

// One measurement's line in the history.
struct Summary {
  std::int64_t id = 0;
  std::string date_time;
  std::string machine_key;
  std::string machine_model;
  std::string axis;
  double range_um = 0;
  double scale_error_um_per_m = 0;
  double max_residual_um = 0;
  std::optional<double> repeatability_um;
  std::string mpe;      // "" without one
  std::string verdict;  // "PASS", "FAIL", or "" without an MPE
};

// One measurement whole, as recorded.
struct Stored {
  Summary summary;
  quillon::LinearityRecord measurement;
  results::Evaluation evaluation;
  std::string results_json;  // the results file's text
  std::string recorded_at;   // UTC, "YYYY-MM-DDTHH:MM:SSZ"
};

struct Recorded {
  std::int64_t id = 0;
  bool added = false;  // false: it was in the history already
};

class Store {
 public:
  // Takes an open database and applies the migrations it lacks.
  explicit Store(std::unique_ptr<Database> db);

  // "SQLite /home/op/.local/share/quillon/history.db", for messages.
  std::string Description() const;
  int SchemaVersion();

  Recorded Record(const quillon::LinearityRecord& m, const results::Evaluation& e,
                  const std::string& results_json);

  struct Entry {
    const quillon::LinearityRecord* measurement;
    results::Evaluation evaluation;
    std::string results_json;
  };
  struct Outcome {
    std::optional<Recorded> recorded;
    std::string error;  // why it was not recorded
  };
  // Records a batch in one transaction. A measurement that cannot be
  // recorded stops no other: its outcome says why. HistoryUnavailable when
  // the database cannot be reached or waited for (nothing is recorded then).
  std::vector<Outcome> RecordAll(const std::vector<Entry>& entries);
  // Oldest first.
  std::vector<Summary> List(const Filter& filter);
  // One machine's axis, oldest first.
  std::vector<Summary> Trend(const std::string& machine, const std::string& axis);
  std::optional<Stored> Show(std::int64_t id);

 private:
  Recorded Insert(const quillon::LinearityRecord& m, const results::Evaluation& e,
                  const std::string& results_json);

  std::unique_ptr<Database> db_;
};

// The default history: history.db in Quillon's data folder
// (platform::DataFolder, ~/.local/share/quillon on POSIX). HistoryError when
// the system names no data folder.
std::string DefaultHistoryLocation();

// Opens the history at `location`: a PostgreSQL connection string, else an
// SQLite file (its folder created when missing); "" is the default history.
// A text that is plainly a connection string of another kind is refused.
std::unique_ptr<Store> OpenStore(const std::string& location);

}  // namespace history
