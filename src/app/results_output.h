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
#include "results/result_texts.h"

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
// for a malformed --mpe. A registry value that Quillon cannot use is one
// warning line on `console` and is not used: a malformed MPE gives no
// verdict, a bad folder the default one.
bool ResolveResultsSettings(const CommandLine& cl, platform::Registry& registry,
                            ResultsSettings& settings, std::string& error, std::ostream& console);

// Evaluates the measurement, writes its files (JSON, CSV, SVG and the report
// page in the operator's language) and tells `console` in one line the
// verdict and the paths, or why they could not be written; then records it
// in the history (one more line) either way. A measurement the history did
// not take is marked pending in the results folder. A record without a date
// and time is stamped with the local time now, and each measurement is given
// an identifier of its own.
void KeepResults(platform::Platform& platform, const ResultsSettings& settings,
                 const quillon::LinearityRecord& measurement, std::ostream& console,
                 const results::ResultTexts& texts = results::ResultTexts{});

// Imports into the history the results files of the results folder that a
// failed recording marked pending (every results file, once, in a folder of
// an older Quillon). Says nothing and opens no history when there are none;
// one line when some were imported or the history cannot be reached, and
// one line for each file refused, with its reason.
void CatchUpHistory(const ResultsSettings& settings, std::ostream& console);

}  // namespace app
