// What Quillon keeps of a measurement beyond the host's report: where the
// results files go, the MPE they are judged against, and writing them with
// one line on Quillon's own console.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "program/linearity_record.h"
#include "results/mpe.h"

namespace platform {
class Platform;
class Registry;
}  // namespace platform

namespace app {

struct ResultsSettings {
  std::string folder;
  std::optional<results::Mpe> mpe;
  std::string history;             // where the history is; "" for the default
  std::int32_t language = 1033;    // the report page's language (0: the registry's)
  bool csv_decimal_comma = false;  // also so when the regional settings use a comma
};

// The folder: --results, else the registry value Common\ResultsDirectory,
// else results in Quillon's data folder (platform::DataFolder;
// ~/.local/share/quillon/results on POSIX).
// The MPE: --mpe, else Common\LinearityMpe, else none. False with `error`
// for a malformed MPE.
bool ResolveResultsSettings(const CommandLine& cl, platform::Registry& registry,
                            ResultsSettings& settings, std::string& error);

// Evaluates the measurement, writes its files (JSON, CSV, SVG and the report
// page in the operator's language) and tells `console` in
// one line the verdict and the paths, or why nothing could be written; then
// records it in the history (one more line). A record without a date and
// time is stamped with the local time now.
void KeepResults(platform::Platform& platform, const ResultsSettings& settings,
                 const quillon::LinearityRecord& measurement, std::ostream& console);

// Imports into the history the results files of the results folder that a
// failed recording left out. Says nothing when there were none; one line
// when some were imported or the history cannot be reached.
void CatchUpHistory(const ResultsSettings& settings, std::ostream& console);

}  // namespace app
