#include "results/evaluation.h"

#include <algorithm>
#include <cmath>

namespace results {

Evaluation Evaluate(const LinearityRecord& m, const std::optional<Mpe>& mpe) {
  Evaluation e;
  e.mpe = mpe;
  const auto& points = m.points;
  if (points.empty()) return e;

  double low = points[0].mean_um, high = points[0].mean_um;
  double sum_l = 0, sum_d = 0;
  for (const LinearityPoint& p : points) {
    low = std::min(low, p.mean_um);
    high = std::max(high, p.mean_um);
    sum_l += p.nominal_mm;
    sum_d += p.mean_um;
  }
  e.range_um = high - low;

  // Least squares of the mean deviation (um) on the nominal length (mm).
  const double n = static_cast<double>(points.size());
  const double mean_l = sum_l / n, mean_d = sum_d / n;
  double sxx = 0, sxy = 0;
  for (const LinearityPoint& p : points) {
    sxx += (p.nominal_mm - mean_l) * (p.nominal_mm - mean_l);
    sxy += (p.nominal_mm - mean_l) * (p.mean_um - mean_d);
  }
  const double slope = sxx > 0 ? sxy / sxx : 0;  // um per mm
  e.scale_error_um_per_m = slope * 1000;
  e.intercept_um = mean_d - slope * mean_l;
  for (const LinearityPoint& p : points)
    e.max_residual_um =
        std::max(e.max_residual_um, std::fabs(p.mean_um - (e.intercept_um + slope * p.nominal_mm)));

  if (m.run_count > 1) {
    double spread = 0;
    for (const LinearityPoint& p : points) {
      if (p.deviations_um.empty()) continue;
      const auto [lo, hi] = std::minmax_element(p.deviations_um.begin(), p.deviations_um.end());
      spread = std::max(spread, *hi - *lo);
    }
    e.repeatability_um = spread;
  }

  if (mpe) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      PointVerdict v;
      v.limit_um = mpe->LimitUm(points[i].nominal_mm);
      v.share = v.limit_um > 0 ? std::fabs(points[i].mean_um) / v.limit_um
                               : (points[i].mean_um == 0 ? 0 : INFINITY);
      v.pass = std::fabs(points[i].mean_um) <= v.limit_um;
      e.pass = e.pass && v.pass;
      if (e.worst_point < 0 || v.share > e.worst_share) {
        e.worst_point = static_cast<int>(i);
        e.worst_share = v.share;
      }
      e.verdicts.push_back(v);
    }
  }
  return e;
}

const char* VerdictText(const Evaluation& e) {
  if (!e.mpe) return "no MPE";
  return e.pass ? "PASS" : "FAIL";
}

}  // namespace results
