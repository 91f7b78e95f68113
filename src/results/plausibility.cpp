#include "results/plausibility.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace results {

double DerivedPlausibilityLimitUm(double step_pitch_mm, double axis_length_mm) {
  const double machine = 100 + 0.1 * std::fabs(axis_length_mm);
  const double pitch = std::fabs(step_pitch_mm) * 1000 / 4;
  return pitch > 0 ? std::min(machine, pitch) : machine;
}

double PlausibilityLimitUm(const LinearityRecord& m, std::optional<double> limit_um) {
  return limit_um ? *limit_um : DerivedPlausibilityLimitUm(m.step_pitch_mm, m.axis_length_mm);
}

std::vector<std::string> CheckRun(const LinearityRecord& m, int run, double limit_um) {
  std::vector<std::string> reasons;
  if (run < 1) return reasons;
  const auto index = static_cast<std::size_t>(run - 1);
  for (const LinearityPoint& p : m.points) {
    if (index >= p.deviations_um.size()) continue;
    const double d = p.deviations_um[index];
    if (std::isfinite(d) && std::fabs(d) <= limit_um) continue;
    char text[200];
    std::snprintf(text, sizeof text,
                  "run %d, point %d (face %d): deviation %.1f um beyond the plausible %.1f um: "
                  "a touch on the wrong face?",
                  run, p.number, p.face, d, limit_um);
    reasons.push_back(text);
  }
  return reasons;
}

std::vector<std::string> CheckMeasurement(const LinearityRecord& m, double limit_um) {
  std::vector<std::string> reasons;
  for (int run = 1; run <= m.run_count; ++run) {
    const auto more = CheckRun(m, run, limit_um);
    reasons.insert(reasons.end(), more.begin(), more.end());
  }
  return reasons;
}

}  // namespace results
