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

#include "history/store.h"
#include "platform/registry.h"
#include "results/evaluation.h"
#include "results/measurement.h"

namespace history {

// The registry value naming a shared history: Common\HistoryDatabase.
inline constexpr char kRegistryKey[] = "Common";
inline constexpr char kRegistryValue[] = "HistoryDatabase";

// The history to use: `option` (--history) when given, else the registry
// value, else "" (the default SQLite file).
std::string HistoryLocation(const std::string& option, platform::Registry& registry);

// Records `m` with its evaluation. Writes one line to `console`: where it
// was recorded, or why it was not. Never throws; nullopt when not recorded.
std::optional<std::int64_t> RecordMeasurement(const std::string& location,
                                              const quillon::LinearityRecord& m,
                                              const results::Evaluation& e, std::ostream& console);

// Reads a results file (JSON) and records it, evaluated with the MPE it
// names. HistoryError naming the file when it cannot be read or is not a
// results file.
Recorded ImportResultsFile(Store& store, const std::string& path);

// Imports every results file (*.json) in `folder` that is not in the
// history yet, for example those a failed recording left behind. Returns
// how many were added; files that are not results files are passed over.
// HistoryError when the folder cannot be listed.
int ImportFolder(Store& store, const std::string& folder);

}  // namespace history
