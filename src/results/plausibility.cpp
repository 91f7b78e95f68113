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

double BarPositionToleranceMm(const LinearityRecord& m) {
  double pitch = std::fabs(m.step_pitch_mm);
  if (!(pitch > 0) && m.certified_positions_mm.size() > 1)
    pitch = std::fabs(m.certified_positions_mm[1] - m.certified_positions_mm[0]);
  return pitch / 2;
}

namespace {

// Millimetres as the reasons show them, to the micrometre, without "-0.000".
double Shown(double mm) { return std::round(mm * 1000) / 1000 + 0.0; }

// A continuation pass whose start face does not stand where the last face of
// the pass before stood measures some other part of the axis than the one
// its nominal distances say: most often the bar was not moved at all. The
// first pass of a later run must find the bar back in its first position.
void CheckBarPositions(const LinearityRecord& m, int run, std::vector<std::string>& reasons) {
  const double tolerance = BarPositionToleranceMm(m);
  for (const BarPosition& b : m.bar_positions) {
    if (b.run != run) continue;
    const double off = b.found_mm - b.expected_mm;
    if (std::isfinite(off) && std::fabs(off) <= tolerance) continue;
    char text[300];
    if (b.pass > 1) {
      std::snprintf(text, sizeof text,
                    "run %d, pass %d: the bar was not moved as asked: its start face %d stands at "
                    "%.3f mm, not where the last face of pass %d stood (%.3f mm, within %.3f mm)",
                    run, b.pass, b.start_face, Shown(b.found_mm), b.pass - 1, Shown(b.expected_mm),
                    tolerance);
    } else {
      std::snprintf(text, sizeof text,
                    "run %d, pass 1: the bar was not moved back as asked: its start face %d "
                    "stands at %.3f mm, not where it stood in run 1 (%.3f mm, within %.3f mm)",
                    run, b.start_face, Shown(b.found_mm), Shown(b.expected_mm), tolerance);
    }
    reasons.push_back(text);
  }
}

}  // namespace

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
  CheckBarPositions(m, run, reasons);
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
