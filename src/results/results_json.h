// The results file in JSON: format "quillon-linearity", version 3 (version
// 1 and 2 files are still read). Lengths are millimetres, deviations
// micrometres and temperatures degrees Celsius (the unit ends every field
// name); the README documents every field.
#pragma once

#include <optional>
#include <string>

#include "results/evaluation.h"
#include "results/measurement.h"

namespace results {

inline constexpr char kFormatName[] = "quillon-linearity";
inline constexpr int kFormatVersion = 3;
inline constexpr int kOldestFormatVersion = 1;

// The whole file's text: the measurement and its evaluation.
std::string ResultsJson(const LinearityRecord& m, const Evaluation& e);

// A results file read back: the measurement and the MPE, decision rule,
// uncertainty inputs and plausibility limit it was evaluated with. nullopt
// with `error` for text that is not JSON, another format or version, or a
// field missing or of the wrong kind.
struct ReadResults {
  LinearityRecord measurement;
  std::optional<Mpe> mpe;
  DecisionRule rule = DecisionRule::kSimple;
  UncertaintyInputs uncertainty;
  std::optional<double> plausibility_limit_um;
  // How to evaluate the measurement again as it was.
  EvaluationOptions Options() const { return {mpe, rule, uncertainty, plausibility_limit_um}; }
};
std::optional<ReadResults> ParseResultsJson(const std::string& text, std::string& error);

}  // namespace results
