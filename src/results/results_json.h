// The results file in JSON: format "quillon-linearity", version 2 (version
// 1 files are still read). Lengths are millimetres, deviations micrometres
// and temperatures degrees Celsius (the unit ends every field name); the
// README documents every field.
#pragma once

#include <optional>
#include <string>

#include "results/evaluation.h"
#include "results/measurement.h"

namespace results {

inline constexpr char kFormatName[] = "quillon-linearity";
inline constexpr int kFormatVersion = 2;
inline constexpr int kOldestFormatVersion = 1;

// The whole file's text: the measurement and its evaluation.
std::string ResultsJson(const LinearityRecord& m, const Evaluation& e);

// A results file read back: the measurement and the MPE it was evaluated
// with. nullopt with `error` for text that is not JSON, another format or
// version, or a field missing or of the wrong kind.
struct ReadResults {
  LinearityRecord measurement;
  std::optional<Mpe> mpe;
};
std::optional<ReadResults> ParseResultsJson(const std::string& text, std::string& error);

}  // namespace results
