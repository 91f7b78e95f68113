// What Quillon keeps of a measurement beyond the host's report: where the
// results files go, the MPE they are judged against, and writing them with
// one line on Quillon's own console.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "program/linearity_record.h"
#include "results/evaluation.h"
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
  results::DecisionRule rule = results::DecisionRule::kSimple;
  // The uncertainty inputs of the registry key Uncertainty over the
  // defaults; a file beside the bar's data file may set them again.
  results::UncertaintyInputs uncertainty;
  std::string history;  // where the history is; "" for the default
  // Common\PlausibilityLimit: the largest plausible deviation in um; unset
  // for the one derived from the step pitch and the axis length.
  std::optional<double> plausibility_limit_um;
  std::int32_t language = 1033;    // the report page's language (0: the registry's)
  bool csv_decimal_comma = false;  // also so when the regional settings use a comma
};

// The folder: --results, else the registry value Common\ResultsDirectory,
// else results in Quillon's data folder (platform::DataFolder;
// ~/.local/share/quillon/results on POSIX).
// The MPE: --mpe, else Common\LinearityMpe, else none. The decision rule:
// --decision, else Common\DecisionRule, else simple. The uncertainty inputs:
// the values of the registry key Uncertainty. False with `error` for a
// malformed --mpe, rule or input. A registry MPE or folder that Quillon
// cannot use is one warning line on `console` and is not used: a malformed
// MPE gives no verdict, a bad folder the default one.
bool ResolveResultsSettings(const CommandLine& cl, platform::Registry& registry,
                            ResultsSettings& settings, std::string& error, std::ostream& console);

// The correction factors suggested by the measurements of this run, the
// latest for each axis, shown again when menu choice 3 reads the record.
// Nothing is ever written by itself: the technician types the value.
class CorrectionSuggestions {
 public:
  void Add(const quillon::LinearityRecord& m, const results::Evaluation& e);
  // One line per suggested axis: the current value, the factor and the
  // value that would remove the scale error; nothing without a suggestion.
  void Show(const std::array<double, 3>& current, std::ostream& console,
            const results::ResultTexts& texts = {}) const;

 private:
  struct Suggestion {
    double factor = 1;
    // The measurement it came from.
    double scale_error_um_per_m = 0;
    std::string date_time;
  };
  std::map<std::string, Suggestion> by_axis_;
};

// Evaluates the measurement (with the uncertainty inputs of the file beside
// the bar's data file, when there is one), writes its files (JSON, CSV,
// SVG and the report page in the operator's language) and tells
// `console` the verdict, the uncertainty, the suggested correction factor
// and the paths, or why they could not be written; then records it in the
// history (one more line) either way. A measurement the history did not
// take is marked pending in the results folder. A record without a date
// and time is stamped with the local time now, and each measurement is
// given an identifier of its own.
void KeepResults(platform::Platform& platform, const ResultsSettings& settings,
                 const quillon::LinearityRecord& measurement, std::ostream& console,
                 const results::ResultTexts& texts = results::ResultTexts{},
                 CorrectionSuggestions* suggestions = nullptr);

// After run `run` of a measurement: tells `console` at once, one line per
// reason, when the run cannot be a measurement of the bar; nothing else.
void CheckRunAtOnce(const ResultsSettings& settings, const quillon::LinearityRecord& so_far,
                    std::int32_t run, std::ostream& console,
                    const results::ResultTexts& texts = {});

// Imports into the history the results files of the results folder that a
// failed recording marked pending (every results file, once, in a folder of
// an older Quillon). Says nothing and opens no history when there are none;
// one line when some were imported or the history cannot be reached, and
// one line for each file refused, with its reason.
void CatchUpHistory(const ResultsSettings& settings, std::ostream& console);

}  // namespace app
