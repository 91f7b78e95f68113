// The evaluation of a measurement from the mean deviation of each point
// against its nominal distance L: the range of the means, the least-squares
// line (its slope is the axis's scale error), the largest residual from that
// line, the repeatability between runs, the expanded uncertainty U(L) of
// each point and, with an MPE, the verdict on every single value under the
// chosen decision rule.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "results/measurement.h"
#include "results/mpe.h"
#include "results/plausibility.h"
#include "results/uncertainty.h"

namespace results {

// Simple acceptance: a value passes within the MPE. Guarded acceptance: a
// value passes only within the MPE less its U, so a pass holds whatever the
// uncertainty of the measurement; a value between MPE - U and MPE fails.
enum class DecisionRule { kSimple, kGuarded };

// "simple" or "guarded"; nullopt for anything else.
std::optional<DecisionRule> ParseDecisionRule(const std::string& text);
// "simple" or "guarded".
const char* DecisionRuleName(DecisionRule rule);

struct PointVerdict {
  double limit_um = 0;       // the MPE at the point's length
  double acceptance_um = 0;  // the limit a value must keep: the MPE, or MPE - U
  double share = 0;          // |mean| / limit
  double value_share = 0;    // largest |single value| / limit
  int worst_run = 0;         // the run of that value, 1-based
  bool mean_pass = true;     // the mean within the acceptance limit
  bool pass = true;          // every single value within the acceptance limit
};

struct EvaluationOptions {
  std::optional<Mpe> mpe;
  DecisionRule rule = DecisionRule::kSimple;
  UncertaintyInputs uncertainty;
  // The largest plausible deviation; nullopt for the one derived from the
  // step pitch and the axis length.
  std::optional<double> plausibility_limit_um;
};

struct Evaluation {
  double range_um = 0;
  double scale_error_um_per_m = 0;  // slope of the least-squares line
  double intercept_um = 0;
  double max_residual_um = 0;              // largest |mean - line| (nonlinearity left)
  std::optional<double> repeatability_um;  // largest spread between runs at one point
  // The expanded uncertainty (k = 2) of a single value at each point, and
  // the inputs and pooled repeatability it came from.
  std::vector<double> uncertainty_um;
  double repeatability_sd_um = 0;
  UncertaintyInputs uncertainty;
  std::optional<Mpe> mpe;
  DecisionRule rule = DecisionRule::kSimple;
  // With an MPE: per point, the verdict; the verdict on every single value
  // and its worst value (point index, run and share of the limit); the
  // verdict on the means and their worst point.
  std::vector<PointVerdict> verdicts;
  bool pass = true;
  int worst_point = -1;
  int worst_run = 0;
  double worst_share = 0;
  bool mean_pass = true;
  int worst_mean_point = -1;
  double worst_mean_share = 0;
  // Why the measurement cannot be one of the bar; empty when it is valid.
  // An invalid measurement is kept, but left out of trends.
  double plausibility_limit_um = 0;
  std::vector<std::string> invalid_reasons;
  bool valid() const { return invalid_reasons.empty(); }
};

// Evaluates `m`'s points. With fewer than two distinct nominal distances
// the line is flat through the mean (scale error 0).
Evaluation Evaluate(const LinearityRecord& m, const EvaluationOptions& options);
// With the default uncertainty inputs and simple acceptance.
Evaluation Evaluate(const LinearityRecord& m, const std::optional<Mpe>& mpe);

// "PASS", "FAIL", or "no MPE".
const char* VerdictText(const Evaluation& e);

// The factor that removes the scale error from an axis's correction value:
// 1 / (1 + e), e the scale error as a ratio.
double CorrectionFactor(const Evaluation& e);

// Whether `m` suggests a correction at all: it needs a scale error (two
// points or more), and an invalid measurement suggests none, since its scale
// error would be typed into the controller.
bool SuggestsCorrection(const LinearityRecord& m, const Evaluation& e);

}  // namespace results
