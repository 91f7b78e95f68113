// The evaluation of a measurement from the mean deviation of each point
// against its nominal distance L: the range of the means, the least-squares
// line (its slope is the axis's scale error), the largest residual from that
// line, the repeatability between runs, and with an MPE the verdict.
#pragma once

#include <optional>
#include <vector>

#include "results/measurement.h"
#include "results/mpe.h"

namespace results {

struct PointVerdict {
  double limit_um = 0;
  double share = 0;  // |mean| / limit
  bool pass = true;
};

struct Evaluation {
  double range_um = 0;
  double scale_error_um_per_m = 0;  // slope of the least-squares line
  double intercept_um = 0;
  double max_residual_um = 0;              // largest |mean - line| (nonlinearity left)
  std::optional<double> repeatability_um;  // largest spread between runs at one point
  std::optional<Mpe> mpe;
  // With an MPE: per point, the verdict, and the worst point (index into
  // the points) with its share of the limit.
  std::vector<PointVerdict> verdicts;
  bool pass = true;
  int worst_point = -1;
  double worst_share = 0;
};

// Evaluates `m`'s points. With fewer than two distinct nominal distances
// the line is flat through the mean (scale error 0).
Evaluation Evaluate(const LinearityRecord& m, const std::optional<Mpe>& mpe);

// "PASS", "FAIL", or "no MPE".
const char* VerdictText(const Evaluation& e);

}  // namespace results
