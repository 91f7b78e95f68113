/*
 * Formats an Evaluation as console text. EvaluationText writes a heading and label lines that Line
 * pads to a common column, then a table with one row per point. UncertaintyLine and CorrectionLine
 * fill templates from ResultTexts and are also used on their own.
 */
#include "results/evaluation_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "results/svg_plot.h"
#include "texts/message_format.h"

namespace results {

namespace {

std::string Fixed(double v, int width, int decimals = 3) {
  char buffer[64];
  // A width of 0 gives the number without padding, as the one-line texts use it; the table passes
  // widths so its columns line up.
  std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, v);
  return buffer;
}

std::string Line(const std::string& label, const std::string& value) {
  std::string out = label + ":";
  // Pads label and colon to 20 characters but always leaves one blank: 'Bar:' gets 16 blanks, and
  // a label of 19 characters or more gets one.
  out.resize(std::max<std::size_t>(out.size() + 1, 20), ' ');
  return out + value + "\n";
}

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

}  // namespace

std::string UncertaintyLine(const LinearityRecord& m, const Evaluation& e,
                            const ResultTexts& words) {
  // The uncertainties must pair one to one with the points; otherwise the fixed no-points text is
  // returned instead of indexing past the vector.
  if (m.points.empty() || e.uncertainty_um.size() != m.points.size())
    return words.uncertainty_no_points;
  // Picks the points nearest to and farthest from 0 by |nominal|; on ties minmax_element gives the
  // first smallest and the last largest.
  const auto [lo, hi] = std::minmax_element(
      m.points.begin(), m.points.end(), [](const LinearityPoint& a, const LinearityPoint& b) {
        return std::fabs(a.nominal_mm) < std::fabs(b.nominal_mm);
      });
  const double u_lo = e.uncertainty_um[static_cast<std::size_t>(lo - m.points.begin())];
  const double u_hi = e.uncertainty_um[static_cast<std::size_t>(hi - m.points.begin())];
  std::string line = texts::FillText(words.uncertainty_line, Fixed(u_lo, 0, 2),
                                     Fixed(std::fabs(lo->nominal_mm), 0, 1), Fixed(u_hi, 0, 2),
                                     Fixed(std::fabs(hi->nominal_mm), 0, 1), "");
  if (!e.uncertainty.defaults.empty())
    line += texts::FillText1(words.uncertainty_defaults, Joined(e.uncertainty.defaults));
  return line;
}

std::string CorrectionLine(const LinearityRecord& m, const Evaluation& e,
                           const ResultTexts& words) {
  // Its scale error would be typed into the controller.
  if (!e.valid()) return words.no_correction;
  return texts::FillText(words.correction_line, m.axis, Fixed(CorrectionFactor(e), 0, 8),
                         Fixed(e.scale_error_um_per_m, 0), m.date_time, "");
}

std::string EvaluationText(const LinearityRecord& m, const Evaluation& e) {
  std::string out = m.axis + " axis of " + m.machine_model + " (" + m.machine_key + "), " +
                    m.date_time + ", " + std::to_string(m.run_count) +
                    (m.run_count == 1 ? " run, " : " runs, ") + std::to_string(m.points.size()) +
                    " points\n";
  out += Line("Bar", m.bar_maker + ", " + m.data_file);
  out += Line("Range", Fixed(e.range_um, 0) + " um");
  out += Line("Scale error", Fixed(e.scale_error_um_per_m, 0) + " um/m (intercept " +
                                 Fixed(e.intercept_um, 0) + " um)");
  out += Line("Largest residual", Fixed(e.max_residual_um, 0) + " um");
  if (e.repeatability_um) out += Line("Repeatability", Fixed(*e.repeatability_um, 0) + " um");
  out += Line("Verdict", VerdictLine(m, e));
  out += Line("Uncertainty", UncertaintyLine(m, e));
  out += Line("Correction", CorrectionLine(m, e));

  out += "\nPoint  Face  Nominal mm";
  for (int r = 1; r <= m.run_count; ++r) out += "   Run " + std::to_string(r) + " um";
  out += "    Mean um";
  out += "    U um";
  if (e.mpe) out += "   Limit um  Share";
  out += "\n";
  for (std::size_t i = 0; i < m.points.size(); ++i) {
    const LinearityPoint& p = m.points[i];
    char lead[32];
    std::snprintf(lead, sizeof lead, "%5d %5d", p.number, p.face);
    out += lead + Fixed(p.nominal_mm, 12);
    for (double d : p.deviations_um) out += Fixed(d, 11);
    out += Fixed(p.mean_um, 11);
    // A missing uncertainty leaves 8 blanks so the columns after it stay aligned.
    out += i < e.uncertainty_um.size() ? Fixed(e.uncertainty_um[i], 8) : std::string(8, ' ');
    if (e.mpe && i < e.verdicts.size()) {
      const PointVerdict& v = e.verdicts[i];
      // The Share column shows the worst single value's share, not the mean's; a zero limit with a
      // nonzero value prints 'inf'.
      out += Fixed(v.limit_um, 11) + (std::isfinite(v.value_share)
                                          ? Fixed(v.value_share * 100, 6, 1) + " %"
                                          : std::string("   inf"));
      // FAIL marks a point where any single value lies outside its acceptance limit.
      if (!v.pass) out += "  FAIL";
    }
    out += "\n";
  }
  return out;
}

}  // namespace results
