/*
 * Draws the deviation plot as SVG text and builds the verdict line shown in it. DeviationPlotSvg
 * first scans every point to find the value range. That range covers the deviations, the
 * uncertainty bars, the least-squares line and the MPE envelope. From it the y scale is built, the
 * left margin is sized from the widest tick label, and the right margin from the legend labels and
 * the verdict's width. Only then is the x scale fixed. Elements are emitted in paint order (grid,
 * axes, envelope, lines, error bars, run markers, rings, legend), so later ones are drawn on top.
 * Conversion to inches and micro-inches happens only where values are scaled.
 */
#include "results/svg_plot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "results/svg_writer.h"
#include "texts/message_format.h"

namespace results {

namespace {

// The plot area is always as wide; the margins grow with the longest tick
// label on the left and the longest legend entry on the right, so that no
// text is ever cut off at the picture's edge.
constexpr double kPlotWidth = 595, kHeight = 520;
constexpr double kMinLeft = 90, kMinRight = 215, kTop = 80, kBottom = 70;
// Text is never measured by a renderer; widths are estimated as characters times this value.
constexpr double kCharWidth = 7.6;  // at the plots' 12 px font, digits and capitals
constexpr char kOverColour[] = "#cf222e";
// Runs take their colour from this list by run number modulo 3.
const char* const kRunColours[] = {"#1f77b4", "#ff7f0e", "#2ca02c"};

using svg::Decimals;
using svg::Escaped;
using svg::MakeScale;
using svg::Num;
using svg::Polyline;
using svg::Scale;
using svg::Text;

// The shape also follows run modulo 3 (circle, square, triangle), so runs stay distinguishable
// without colour.
std::string Marker(int run, double x, double y, const char* colour) {
  const std::string fill = std::string("fill=\"") + colour + "\"";
  switch (run % 3) {
    case 0:
      return "<circle cx=\"" + Num(x) + "\" cy=\"" + Num(y) + "\" r=\"4\" " + fill + "/>\n";
    case 1:
      return "<rect x=\"" + Num(x - 3.5) + "\" y=\"" + Num(y - 3.5) +
             "\" width=\"7\" height=\"7\" " + fill + "/>\n";
    default:
      return "<polygon points=\"" + Num(x) + "," + Num(y - 5) + " " + Num(x - 4.5) + "," +
             Num(y + 3.5) + " " + Num(x + 4.5) + "," + Num(y + 3.5) + "\" " + fill + "/>\n";
  }
}

// Width of `text` at the plots' font: UTF-8 continuation bytes take none.
double TextWidth(const std::string& text) {
  double chars = 0;
  // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. For example, "µm"
  // is three bytes but counts as two characters, giving 15.2 px.
  for (unsigned char c : text) chars += (c & 0xC0) == 0x80 ? 0 : 1;
  return chars * kCharWidth;
}

// The envelope's label in the plot's units. In inches the limit A + L/K
// (um, L in mm) becomes A/0.0254 + (1000/K) L in micro-inches, L in inches.
std::string EnvelopeLabel(const Mpe& mpe, bool metric) {
  if (metric) return "\u00b1MPE " + mpe.Text() + " \u00b5m";
  // For example, with A of 2.5 and K of 300, the terms are about 98.4 µin and 3.333 µin per inch.
  return "\u00b1MPE " + Num(mpe.a_um / 0.0254, 1) + "+" + Num(1000 / mpe.k, 3) +
         "\u00b7L \u00b5in (L in in)";
}

}  // namespace

std::string VerdictLine(const LinearityRecord& m, const Evaluation& e, const ResultTexts& texts) {
  // Without an MPE there is no judgement, only the no_verdict text.
  if (!e.mpe) return texts.no_verdict;
  auto share = [&](double s) {
    // A share is the fraction of the limit shown as a percent with one decimal. A non-finite
    // share, as with a zero limit, uses the infinite_share text instead.
    return std::isfinite(s) ? Num(s * 100, 1) + " %" : texts.infinite_share;
  };
  std::string line = e.pass ? texts.pass : texts.fail;
  if (e.worst_point >= 0) {
    const LinearityPoint& worst = m.points[static_cast<std::size_t>(e.worst_point)];
    // The worst_point template is filled, in order, with the point number, face, share, MPE text
    // and run.
    line += ": " + texts::FillText(texts.worst_point, std::to_string(worst.number),
                                   std::to_string(worst.face), share(e.worst_share), e.mpe->Text(),
                                   std::to_string(e.worst_run));
  }
  line += " (" + (e.rule == DecisionRule::kGuarded ? texts.guarded_rule : texts.simple_rule) +
          ", " + texts.every_value;
  // The verdict on the means is added only when there are several runs and a worst mean point
  // exists.
  if (m.run_count > 1 && e.worst_mean_point >= 0)
    line += "; " + texts::FillText(texts.means_verdict, e.mean_pass ? texts.pass : texts.fail,
                                   share(e.worst_mean_share), "", "", "");
  return line + ")";
}

std::string DeviationPlotSvg(const LinearityRecord& m, const Evaluation& e,
                             const ResultTexts& texts) {
  // The report's units: mm and um, or inch and micro-inch.
  const double length_factor = m.metric_units ? 1 : 1 / 25.4;
  const double deviation_factor = m.metric_units ? 1 : 1 / 0.0254;
  const std::string length_unit = m.metric_units ? "mm" : "in";
  const std::string deviation_unit = m.metric_units ? "\u00b5m" : "\u00b5in";

  // The ranges start at zero, so both scales always include the origin.
  double x_lo = 0, x_hi = 0, y_lo = 0, y_hi = 0;
  auto limit = [&](double nominal) { return e.mpe ? e.mpe->LimitUm(nominal) : 0.0; };
  auto u_at = [&](std::size_t i) {
    // A point without an uncertainty value gets a bar of zero height.
    return i < e.uncertainty_um.size() ? e.uncertainty_um[i] : 0.0;
  };
  for (std::size_t i = 0; i < m.points.size(); ++i) {
    const LinearityPoint& p = m.points[i];
    x_lo = std::min(x_lo, p.nominal_mm * length_factor);
    x_hi = std::max(x_hi, p.nominal_mm * length_factor);
    std::vector<double> ys = p.deviations_um;
    ys.push_back(p.mean_um + u_at(i));
    ys.push_back(p.mean_um - u_at(i));
    // This is the least-squares line at the point: scale error per metre × mm / 1000 + intercept.
    // For example, 5 µm/m at 500 mm adds 2.5 µm.
    ys.push_back(e.intercept_um + e.scale_error_um_per_m / 1000 * p.nominal_mm);
    if (e.mpe) {
      ys.push_back(limit(p.nominal_mm));
      ys.push_back(-limit(p.nominal_mm));
    }
    for (double y : ys) {
      y_lo = std::min(y_lo, y * deviation_factor);
      y_hi = std::max(y_hi, y * deviation_factor);
    }
  }
  // The bottom pixel row (450) is given as the start and the top row (80) as the end, so larger
  // deviations sit higher.
  const Scale sy = MakeScale(y_lo, y_hi, kHeight - kBottom, kTop, 6);
  double widest_tick = 0;
  // Adding half a step lets the last tick survive rounding drift from the repeated additions.
  for (double v = sy.lo; v <= sy.hi + sy.step / 2; v += sy.step)
    widest_tick = std::max(widest_tick, TextWidth(Num(v, Decimals(sy.step))));
  // The 44 px beyond the widest tick label leave room for the rotated axis title at x 24.
  const double left = std::max(kMinLeft, widest_tick + 44);

  // The legend's entries, to size the right margin.
  bool any_over = false;
  for (const PointVerdict& v : e.verdicts) any_over = any_over || !v.pass;
  const std::string least_squares_label =
      texts::FillText1(texts.least_squares, Num(e.scale_error_um_per_m, 2) + " \u00b5m/m");
  const std::string envelope_label = e.mpe ? EnvelopeLabel(*e.mpe, m.metric_units) : "";
  const std::string& over_label = texts.over_limit;
  // The run label is measured with "3", the highest run number.
  double widest_label = std::max({TextWidth(least_squares_label), TextWidth(envelope_label),
                                  TextWidth(texts.uncertainty_bar), TextWidth(texts.mean),
                                  TextWidth(texts::FillText1(texts.run, "3"))});
  if (any_over) widest_label = std::max(widest_label, TextWidth(over_label));
  // An invalid measurement is never shown as a pass, whatever its values give.
  const std::string verdict = e.valid()
                                  ? VerdictLine(m, e, texts)
                                  : texts::FillText1(texts.invalid, e.invalid_reasons.front());
  // The verdict, centred at 13 px, fits the picture too: one line too long
  // for it is split before its last parenthesis, and the picture widens for
  // what is still too long.
  auto verdict_width = [](const std::string& line) { return TextWidth(line) * 13 / 12 + 40; };
  // A legend label starts 46 px past the plot's right edge (20 + 26), so 56 leaves a 10 px spare.
  double right = std::max(kMinRight, widest_label + 56);
  std::vector<std::string> verdict_lines{verdict};
  const std::size_t split = verdict.rfind(" (");
  // The line is split only if it is too wide and holds a " (" that is not at its start. The second
  // part then begins with "(".
  if (verdict_width(verdict) > left + kPlotWidth + right && split != std::string::npos && split > 0)
    verdict_lines = {verdict.substr(0, split), verdict.substr(split + 1)};
  // Any line that is still too wide widens the right margin, while the plot area itself stays 595
  // px.
  for (const std::string& line : verdict_lines)
    right = std::max(right, verdict_width(line) - left - kPlotWidth);
  const double width = left + kPlotWidth + right;
  const Scale sx = MakeScale(x_lo, x_hi, left, width - right, 8);
  auto px = [&](double nominal_mm) { return sx(nominal_mm * length_factor); };
  auto py = [&](double um) { return sy(um * deviation_factor); };

  const std::string title = texts::FillText1(texts.plot_title, m.axis) + " \u2014 " +
                            m.machine_model + " (" + m.machine_key + ") \u2014 " + m.date_time;
  // The width is rounded up to keep the declared picture size whole without cutting anything off.
  std::string svg = svg::Header(std::ceil(width), kHeight, title);
  svg += Text(width / 2, 28, title, "text-anchor=\"middle\" font-size=\"16\" font-weight=\"bold\"");
  const std::string verdict_colour =
      !e.valid() ? "#cf222e" : (!e.mpe ? "#444444" : (e.pass ? "#1a7f37" : "#cf222e"));
  // Two lines start higher (at 46 and 62) so that they fit above the plot at 80. A single line
  // sits at 52.
  double verdict_y = verdict_lines.size() > 1 ? 46 : 52;
  for (const std::string& line : verdict_lines) {
    svg += Text(width / 2, verdict_y, line,
                "text-anchor=\"middle\" font-size=\"13\" fill=\"" + verdict_colour + "\"");
    verdict_y += 16;
  }

  // Grid, ticks and axis titles.
  svg += "<g stroke=\"#dddddd\" stroke-width=\"1\">\n";
  for (double v = sx.lo; v <= sx.hi + sx.step / 2; v += sx.step)
    svg += "<line x1=\"" + Num(sx(v)) + "\" y1=\"" + Num(kTop) + "\" x2=\"" + Num(sx(v)) +
           "\" y2=\"" + Num(kHeight - kBottom) + "\"/>\n";
  for (double v = sy.lo; v <= sy.hi + sy.step / 2; v += sy.step)
    svg += "<line x1=\"" + Num(left) + "\" y1=\"" + Num(sy(v)) + "\" x2=\"" + Num(width - right) +
           "\" y2=\"" + Num(sy(v)) + "\"/>\n";
  svg += "</g>\n";
  svg += "<rect x=\"" + Num(left) + "\" y=\"" + Num(kTop) + "\" width=\"" +
         Num(width - right - left) + "\" height=\"" + Num(kHeight - kBottom - kTop) +
         "\" fill=\"none\" stroke=\"#333333\"/>\n";
  for (double v = sx.lo; v <= sx.hi + sx.step / 2; v += sx.step)
    svg += Text(sx(v), kHeight - kBottom + 18, Num(v, Decimals(sx.step)), "text-anchor=\"middle\"");
  for (double v = sy.lo; v <= sy.hi + sy.step / 2; v += sy.step)
    svg += Text(left - 8, sy(v) + 4, Num(v, Decimals(sy.step)), "text-anchor=\"end\"");
  svg += Text((left + width - right) / 2, kHeight - 22,
              texts::FillText1(texts.nominal_axis, length_unit),
              "text-anchor=\"middle\" font-size=\"13\"");
  const double mid_y = (kTop + kHeight - kBottom) / 2;
  svg += Text(
      24, mid_y, texts::FillText1(texts.deviation_axis, deviation_unit),
      "text-anchor=\"middle\" font-size=\"13\" transform=\"rotate(-90 24 " + Num(mid_y) + ")\"");
  // The zero line is drawn only when zero lies strictly inside the y scale, never on its border.
  if (sy.lo < 0 && sy.hi > 0)
    svg += "<line x1=\"" + Num(left) + "\" y1=\"" + Num(sy(0)) + "\" x2=\"" + Num(width - right) +
           "\" y2=\"" + Num(sy(0)) + "\" stroke=\"#888888\"/>\n";

  // The MPE envelope, the least-squares line, the mean, the runs.
  if (e.mpe && !m.points.empty()) {
    std::vector<std::pair<double, double>> upper, lower;
    for (const LinearityPoint& p : m.points) {
      // The envelope joins each point's limit in point order, drawn as two dashed polylines, one
      // above and one below.
      upper.emplace_back(px(p.nominal_mm), py(limit(p.nominal_mm)));
      lower.emplace_back(px(p.nominal_mm), py(-limit(p.nominal_mm)));
    }
    const std::string style = "stroke=\"#cf222e\" stroke-width=\"1.5\" stroke-dasharray=\"8 4\"";
    svg += Polyline(upper, style) + Polyline(lower, style);
  }
  if (!m.points.empty()) {
    // The line is straight, so its values at the first and last points are enough to draw it.
    const double first = m.points.front().nominal_mm, last = m.points.back().nominal_mm;
    auto line = [&](double l) { return e.intercept_um + e.scale_error_um_per_m / 1000 * l; };
    svg += Polyline({{px(first), py(line(first))}, {px(last), py(line(last))}},
                    "stroke=\"#6e40c9\" stroke-width=\"1.5\" stroke-dasharray=\"3 3\"");
    std::vector<std::pair<double, double>> mean;
    for (const LinearityPoint& p : m.points) mean.emplace_back(px(p.nominal_mm), py(p.mean_um));
    svg += Polyline(mean, "stroke=\"#222222\" stroke-width=\"2\"");
    // The expanded uncertainty of a single value as an error bar about the mean.
    svg += "<g stroke=\"#555555\" stroke-width=\"1\">\n";
    for (std::size_t i = 0; i < m.points.size(); ++i) {
      const LinearityPoint& p = m.points[i];
      const double x = px(p.nominal_mm);
      const double top = py(p.mean_um + u_at(i)), bottom = py(p.mean_um - u_at(i));
      svg += "<line x1=\"" + Num(x) + "\" y1=\"" + Num(top) + "\" x2=\"" + Num(x) + "\" y2=\"" +
             Num(bottom) + "\"/>\n";
      for (double y : {top, bottom})
        svg += "<line x1=\"" + Num(x - 4) + "\" y1=\"" + Num(y) + "\" x2=\"" + Num(x + 4) +
               "\" y2=\"" + Num(y) + "\"/>\n";
    }
    svg += "</g>\n";
  }
  for (int r = 0; r < m.run_count; ++r)
    for (const LinearityPoint& p : m.points)
      if (static_cast<std::size_t>(r) < p.deviations_um.size())
        svg += Marker(r, px(p.nominal_mm), py(p.deviations_um[r]), kRunColours[r % 3]);
  // A point over its limit: a ring around its worst single value, the one
  // the verdict judged.
  auto ring = [&](double x, double y) {
    return "<circle cx=\"" + Num(x) + "\" cy=\"" + Num(y) + "\" r=\"8\" fill=\"none\" stroke=\"" +
           kOverColour + "\" stroke-width=\"2.5\"/>\n";
  };
  for (std::size_t i = 0; i < m.points.size() && i < e.verdicts.size(); ++i) {
    const LinearityPoint& p = m.points[i];
    // worst_run counts from 1. Clamping it at 1 makes zero or a negative value map to index 0. For
    // example, a worst_run of 2 selects deviations_um[1].
    const auto run = static_cast<std::size_t>(std::max(e.verdicts[i].worst_run, 1) - 1);
    if (!e.verdicts[i].pass && run < p.deviations_um.size())
      svg +=
          "<g class=\"over-limit\">" + ring(px(p.nominal_mm), py(p.deviations_um[run])) + "</g>\n";
  }

  // Legend.
  double ly = kTop + 10;
  const double lx = width - right + 20;
  for (int r = 0; r < m.run_count; ++r, ly += 22) {
    svg += Marker(r, lx + 10, ly, kRunColours[r % 3]);
    svg += Text(lx + 26, ly + 4, texts::FillText1(texts.run, std::to_string(r + 1)));
  }
  auto legend_line = [&](const std::string& style, const std::string& label) {
    svg += "<line x1=\"" + Num(lx) + "\" y1=\"" + Num(ly) + "\" x2=\"" + Num(lx + 20) + "\" y2=\"" +
           Num(ly) + "\" " + style + "/>\n";
    svg += Text(lx + 26, ly + 4, label);
    ly += 22;
  };
  legend_line("stroke=\"#222222\" stroke-width=\"2\"", texts.mean);
  legend_line("stroke=\"#555555\" stroke-width=\"1\"", texts.uncertainty_bar);
  legend_line("stroke=\"#6e40c9\" stroke-width=\"1.5\" stroke-dasharray=\"3 3\"",
              least_squares_label);
  if (e.mpe)
    legend_line("stroke=\"#cf222e\" stroke-width=\"1.5\" stroke-dasharray=\"8 4\"", envelope_label);
  // This legend entry appears only when some point failed, matching the margin sizing done
  // earlier.
  if (any_over) {
    svg += ring(lx + 10, ly);
    svg += Text(lx + 26, ly + 4, over_label);
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace results
