/*
 * Turns a measurement's per-point mean deviations into an Evaluation. Evaluate first sets the
 * plausibility limit and the reasons the measurement is invalid. It then computes the range, the
 * least-squares line on the means, the largest residual, the spread between runs and each point's
 * expanded uncertainty. Judge runs last and only with an MPE, because guarded acceptance reads the
 * uncertainties just filled in.
 */
#include "results/evaluation.h"

#include <algorithm>
#include <cmath>

namespace results {

namespace {

double Share(double value_um, double limit_um) {
  // With a zero limit a zero value keeps share 0 and any other value gets infinity, so no division
  // by zero occurs.
  if (limit_um > 0) return std::fabs(value_um) / limit_um;
  return value_um == 0 ? 0 : INFINITY;
}

void Judge(const LinearityRecord& m, Evaluation& e) {
  const Mpe& mpe = *e.mpe;
  for (std::size_t i = 0; i < m.points.size(); ++i) {
    const LinearityPoint& p = m.points[i];
    PointVerdict v;
    v.limit_um = mpe.LimitUm(p.nominal_mm);
    // Guarded acceptance narrows the limit by the point's U but never below 0: an MPE of 4.5 um
    // with U 1.3 um accepts up to 3.2 um, and with U 5 um only an exact 0.
    v.acceptance_um = e.rule == DecisionRule::kGuarded
                          ? std::max(0.0, v.limit_um - e.uncertainty_um[i])
                          : v.limit_um;
    v.share = Share(p.mean_um, v.limit_um);
    v.mean_pass = std::fabs(p.mean_um) <= v.acceptance_um;
    // A point without single values (never written by Quillon) is judged
    // by its mean.
    const std::vector<double> values =
        p.deviations_um.empty() ? std::vector<double>{p.mean_um} : p.deviations_um;
    for (std::size_t r = 0; r < values.size(); ++r) {
      const double share = Share(values[r], v.limit_um);
      // worst_run 0 means no value seen yet, so the first value always counts; on a tie the
      // earlier run stays.
      if (v.worst_run == 0 || share > v.value_share) {
        v.value_share = share;
        v.worst_run = static_cast<int>(r) + 1;
      }
      v.pass = v.pass && std::fabs(values[r]) <= v.acceptance_um;
    }
    e.pass = e.pass && v.pass;
    e.mean_pass = e.mean_pass && v.mean_pass;
    // The worst point is the one whose worst single value takes the largest share of its limit,
    // the first one on ties.
    if (e.worst_point < 0 || v.value_share > e.worst_share) {
      e.worst_point = static_cast<int>(i);
      e.worst_run = v.worst_run;
      e.worst_share = v.value_share;
    }
    if (e.worst_mean_point < 0 || v.share > e.worst_mean_share) {
      e.worst_mean_point = static_cast<int>(i);
      e.worst_mean_share = v.share;
    }
    e.verdicts.push_back(v);
  }
}

}  // namespace

std::optional<DecisionRule> ParseDecisionRule(const std::string& text) {
  if (text == "simple") return DecisionRule::kSimple;
  if (text == "guarded") return DecisionRule::kGuarded;
  return std::nullopt;
}

const char* DecisionRuleName(DecisionRule rule) {
  return rule == DecisionRule::kGuarded ? "guarded" : "simple";
}

Evaluation Evaluate(const LinearityRecord& m, const std::optional<Mpe>& mpe) {
  EvaluationOptions options;
  options.mpe = mpe;
  return Evaluate(m, options);
}

Evaluation Evaluate(const LinearityRecord& m, const EvaluationOptions& options) {
  Evaluation e;
  e.mpe = options.mpe;
  e.rule = options.rule;
  e.uncertainty = options.uncertainty;
  e.plausibility_limit_um = PlausibilityLimitUm(m, options.plausibility_limit_um);
  // Set before the empty check, so a measurement without points still gets its reasons.
  e.invalid_reasons = CheckMeasurement(m, e.plausibility_limit_um);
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
  // Means of 0 and 6.524 um at 0 and 1000 mm give sxx 500000 and sxy 3262, so a slope of 0.006524
  // um/mm, 6.524 um/m, with intercept 0; equal nominals give sxx 0 and a flat line through the
  // mean.
  const double slope = sxx > 0 ? sxy / sxx : 0;  // um per mm
  e.scale_error_um_per_m = slope * 1000;
  e.intercept_um = mean_d - slope * mean_l;
  for (const LinearityPoint& p : points)
    e.max_residual_um =
        std::max(e.max_residual_um, std::fabs(p.mean_um - (e.intercept_um + slope * p.nominal_mm)));

  // With one run repeatability_um stays empty rather than 0; points without single values are
  // skipped.
  if (m.run_count > 1) {
    double spread = 0;
    for (const LinearityPoint& p : points) {
      if (p.deviations_um.empty()) continue;
      const auto [lo, hi] = std::minmax_element(p.deviations_um.begin(), p.deviations_um.end());
      spread = std::max(spread, *hi - *lo);
    }
    e.repeatability_um = spread;
  }

  e.repeatability_sd_um = PooledRepeatabilityUm(m);
  for (const LinearityPoint& p : points)
    e.uncertainty_um.push_back(
        PointBudget(e.uncertainty, p.nominal_mm, e.repeatability_sd_um).Expanded());

  if (e.mpe) Judge(m, e);
  return e;
}

const char* VerdictText(const Evaluation& e) {
  if (!e.mpe) return "no MPE";
  return e.pass ? "PASS" : "FAIL";
}

// For example, 6.524 um/m gives 1 / 1.000006524, about 0.99999348.
double CorrectionFactor(const Evaluation& e) { return 1 / (1 + e.scale_error_um_per_m * 1e-6); }

bool SuggestsCorrection(const LinearityRecord& m, const Evaluation& e) {
  return m.points.size() >= 2 && e.valid();
}

}  // namespace results
