// Recording into the history from the rest of Quillon: where the history
// is, one measurement recorded after it is taken, and results files
// imported. Recording never endangers a measurement: a history that cannot
// be opened or written costs one line on Quillon's console, and the results
// files stay the record until they are imported.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "history/store.h"
#include "platform/registry.h"
#include "results/evaluation.h"
#include "results/measurement.h"
#include "results/result_texts.h"

namespace history {

// The registry value naming a shared history: Common\HistoryDatabase.
inline constexpr char kRegistryKey[] = "Common";
inline constexpr char kRegistryValue[] = "HistoryDatabase";

// The history to use: `option` (--history) when given, else the registry
// value, else "" (the default SQLite file).
std::string HistoryLocation(const std::string& option, platform::Registry& registry);

// Records `m` with its evaluation. Writes one line to `console`: where it
// was recorded, or why it was not (and, with `files_kept`, that its results
// files keep it), in the words of `texts`. Never throws; nullopt when not
// recorded.
std::optional<std::int64_t> RecordMeasurement(const std::string& location,
                                              const quillon::LinearityRecord& m,
                                              const results::Evaluation& e, std::ostream& console,
                                              bool files_kept = true,
                                              const results::ResultTexts& texts = {});

// Reads a results file (JSON) and records it, evaluated with the MPE it
// names. HistoryError naming the file when it cannot be read or is not a
// results file.
Recorded ImportResultsFile(Store& store, const std::string& path);

struct Refused {
  std::string path;
  std::string reason;
};

struct ImportReport {
  int added = 0;
  int already = 0;  // in the history before
  std::vector<Refused> refused;
};

// Imports results files, one transaction per batch of them; a file that is
// recorded (or was already) loses its pending mark. A file that cannot be
// read or recorded is refused with its reason and stops no other.
// HistoryUnavailable when the history cannot be reached or waited for: the
// batches before stay recorded.
ImportReport ImportFiles(Store& store, const std::vector<std::string>& paths);

// The results files (*.json) of `folder`, sorted. HistoryError when the
// folder cannot be listed.
std::vector<std::string> ResultsFilesIn(const std::string& folder);

// ImportFiles of every results file in `folder`.
ImportReport ImportFolder(Store& store, const std::string& folder);

}  // namespace history
