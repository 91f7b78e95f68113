/*
 * Renders a computed trend in three forms: a fixed-width text table, a CSV file and an SVG plot.
 * The plot stacks two panels, range and scale error, on one shared time scale that TimeScale
 * builds from the measurements' dates in days since the epoch. Each panel scales its own values
 * and bands, then draws the band, the measurement line and the marked outliers. The time labels
 * appear once, under the lower panel. Series tells Panel which value, band and outside flag of a
 * TrendPoint to use.
 */
#include "history/trend_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/exact_number.h"
#include "history/date_time.h"
#include "results/results_csv.h"
#include "results/svg_writer.h"

namespace history {

namespace {

using results::svg::Escaped;
using results::svg::MakeScale;
using results::svg::Num;
using results::svg::Polyline;
using results::svg::Scale;
using results::svg::Text;

// Right-aligned in a field of width characters; for example, Fixed(1.5, 9) gives "    1.500".
std::string Fixed(double v, int width, int decimals = 3) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, v);
  return buffer;
}

std::string BandText(const std::optional<Band>& band) {
  // 22 spaces equal two 9-wide numbers plus " .. ", so the later columns stay aligned when a
  // measurement has no band yet.
  if (!band) return std::string(22, ' ');
  return Fixed(band->low, 9) + " .. " + Fixed(band->high, 9);
}

// Quotes a field only when it holds a comma, a quote, CR or LF, and doubles each quote inside: a"b
// becomes "a""b".
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string CsvBand(const std::optional<Band>& band, bool outside) {
  // Without a band, the low, high and outside fields are all empty, so each row keeps the header's
  // column count.
  if (!band) return ",,";
  return common::ExactNumber(band->low) + "," + common::ExactNumber(band->high) + "," +
         (outside ? "1" : "0");
}

// --- The plot --------------------------------------------------------------

constexpr double kWidth = 900, kHeight = 660;
// The plot area runs from x 90 to 685, leaving 215 units on the right for the legend; the second
// panel starts at 80 + 215 + 60 = 355.
constexpr double kLeft = 90, kRight = 215, kTop = 80;
constexpr double kPanelHeight = 215, kPanelGap = 60;
constexpr char kLineColour[] = "#1f77b4";
constexpr char kOutsideColour[] = "#cf222e";
constexpr char kBandColour[] = "#1a7f37";

// Lets one Panel draw either quantity: a plain function pointer picks the value from a Summary,
// and two pointers to member pick the matching band and outside flag of a TrendPoint.
struct Series {
  std::string title;
  double (*value)(const Summary&);
  const std::optional<Band> TrendPoint::*band;
  bool TrendPoint::*outside;
};

// The time axis. Measurements days apart get a date at each tick. Within a
// day or two the ticks fall on whole minutes or hours and show the time
// alone, with the date written once below the first tick of each day, so
// that measurements sharing a day never crowd their labels together.
constexpr double kMinutesPerDay = 24 * 60;

// Times are in days, and a single instant is widened to an hour either side. Spans of two days or
// more use MakeScale's date ticks. Shorter spans take the smallest step in the list that gives at
// most 8 intervals, with the ends rounded out to whole steps. For example, one measurement at
// 10:00 gives 09:00 to 11:00, which is 120 minutes; 15 minutes is the first step giving 8
// intervals, so the ticks fall every quarter hour.
Scale TimeScale(double first, double last) {
  if (!(last > first)) {  // one instant: an hour either side
    first -= 1 / 24.0;
    last += 1 / 24.0;
  }
  if (last - first >= 2) return MakeScale(first, last, kLeft, kWidth - kRight, 6);
  double step = 1;  // days
  for (double minutes : {1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 180.0, 360.0, 720.0}) {
    if ((last - first) / (minutes / kMinutesPerDay) <= 8) {
      step = minutes / kMinutesPerDay;
      break;
    }
  }
  return {std::floor(first / step) * step, std::ceil(last / step) * step, step, kLeft,
          kWidth - kRight};
}

// The loop runs to hi plus half a step so that floating-point drift does not lose the last tick.
// With day-sized steps, each tick shows its date. Otherwise each tick shows HH:MM, and the date is
// added 15 units lower only at the first tick of each new day, which labelled_day tracks.
std::string TimeAxisLabels(const Scale& sx, double y) {
  std::string out;
  long long labelled_day = -1;
  for (double v = sx.lo; v <= sx.hi + sx.step / 2; v += sx.step) {
    // Ticks sit on whole minutes; rounding keeps 23:59.99 from reading as
    // the day before.
    const double at = std::round(v * kMinutesPerDay) / kMinutesPerDay;
    const auto day = static_cast<long long>(std::floor(at));
    if (sx.step >= 1) {
      out += Text(sx(v), y, DateOfDay(day), "text-anchor=\"middle\"");
      continue;
    }
    const int minutes =
        static_cast<int>(std::lround((at - static_cast<double>(day)) * kMinutesPerDay));
    char time[16];
    // The % 24 and % 60 keep the printed hour and minute within a clock's range.
    std::snprintf(time, sizeof time, "%02d:%02d", minutes / 60 % 24, minutes % 60);
    out += Text(sx(v), y, time, "text-anchor=\"middle\"");
    if (day != labelled_day) {
      out += Text(sx(v), y + 15, DateOfDay(day), "text-anchor=\"middle\" fill=\"#444444\"");
      labelled_day = day;
    }
  }
  return out;
}

// Draws one panel between top and top plus kPanelHeight. The vertical range covers every finite
// value and every band limit, so bands are never clipped, and the y scale maps values from bottom
// up to top. Grid lines, frame, value labels and the rotated title come first, then the band, then
// the line with its points on top.
std::string Panel(const Series& series, const std::vector<TrendPoint>& trend,
                  const std::vector<double>& days, const Scale& sx, double top) {
  const double bottom = top + kPanelHeight;
  double lo = 0, hi = 0;
  bool first = true;
  auto include = [&](double v) {
    if (!std::isfinite(v)) return;
    // The first finite value sets both ends. Non-finite values are skipped so that they cannot
    // stretch the scale.
    lo = first ? v : std::min(lo, v);
    hi = first ? v : std::max(hi, v);
    first = false;
  };
  for (const TrendPoint& p : trend) {
    include(series.value(p.summary));
    if (const auto& band = p.*series.band) {
      include(band->low);
      include(band->high);
    }
  }
  const Scale sy = MakeScale(lo, hi, bottom, top, 5);
  std::string svg = "<g stroke=\"#dddddd\" stroke-width=\"1\">\n";
  for (double v = sy.lo; v <= sy.hi + sy.step / 2; v += sy.step)
    svg += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(sy(v)) + "\" x2=\"" +
           Num(kWidth - kRight) + "\" y2=\"" + Num(sy(v)) + "\"/>\n";
  for (double v = sx.lo; v <= sx.hi + sx.step / 2; v += sx.step)
    svg += "<line x1=\"" + Num(sx(v)) + "\" y1=\"" + Num(top) + "\" x2=\"" + Num(sx(v)) +
           "\" y2=\"" + Num(bottom) + "\"/>\n";
  svg += "</g>\n";
  svg += "<rect x=\"" + Num(kLeft) + "\" y=\"" + Num(top) + "\" width=\"" +
         Num(kWidth - kRight - kLeft) + "\" height=\"" + Num(kPanelHeight) +
         "\" fill=\"none\" stroke=\"#333333\"/>\n";
  for (double v = sy.lo; v <= sy.hi + sy.step / 2; v += sy.step)
    svg +=
        Text(kLeft - 8, sy(v) + 4, Num(v, results::svg::Decimals(sy.step)), "text-anchor=\"end\"");
  const double mid = (top + bottom) / 2;
  svg +=
      Text(24, mid, series.title,
           "text-anchor=\"middle\" font-size=\"13\" transform=\"rotate(-90 24 " + Num(mid) + ")\"");

  // The band: shaded between its limits, its mean dashed, from the first
  // measurement that has one.
  std::vector<std::pair<double, double>> upper, lower, mean;
  for (std::size_t i = 0; i < trend.size(); ++i)
    if (const auto& band = trend[i].*series.band) {
      upper.emplace_back(sx(days[i]), sy(band->high));
      lower.emplace_back(sx(days[i]), sy(band->low));
      mean.emplace_back(sx(days[i]), sy(band->mean));
    }
  // The polygon runs along the upper limits from left to right and back along the lower limits
  // from right to left, closing one shaded shape; pop_back drops the final space. Measurements
  // before the first band lie outside the shape.
  if (!upper.empty()) {
    std::string points;
    for (const auto& [x, y] : upper) points += Num(x) + "," + Num(y) + " ";
    for (auto it = lower.rbegin(); it != lower.rend(); ++it)
      points += Num(it->first) + "," + Num(it->second) + " ";
    points.pop_back();
    svg += std::string("<polygon fill=\"") + kBandColour +
           "\" fill-opacity=\"0.12\" stroke=\"none\" points=\"" + points + "\"/>\n";
    const std::string limit_style =
        std::string("stroke=\"") + kBandColour + "\" stroke-width=\"1\"";
    svg += Polyline(upper, limit_style) + Polyline(lower, limit_style);
    svg += Polyline(mean, std::string("stroke=\"") + kBandColour +
                              "\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"");
  }

  std::vector<std::pair<double, double>> line;
  for (std::size_t i = 0; i < trend.size(); ++i)
    line.emplace_back(sx(days[i]), sy(series.value(trend[i].summary)));
  svg += Polyline(line, std::string("stroke=\"") + kLineColour + "\" stroke-width=\"1.5\"");
  // A measurement outside its band gets a red ring around a larger red dot; every other
  // measurement gets a small dot in the line colour.
  for (std::size_t i = 0; i < trend.size(); ++i) {
    const auto& [x, y] = line[i];
    if (trend[i].*series.outside) {
      svg += "<circle cx=\"" + Num(x) + "\" cy=\"" + Num(y) + "\" r=\"8\" fill=\"none\" stroke=\"" +
             kOutsideColour + "\" stroke-width=\"2\"/>\n";
      svg += "<circle cx=\"" + Num(x) + "\" cy=\"" + Num(y) + "\" r=\"4\" fill=\"" +
             kOutsideColour + "\"/>\n";
    } else {
      svg += "<circle cx=\"" + Num(x) + "\" cy=\"" + Num(y) + "\" r=\"3.5\" fill=\"" + kLineColour +
             "\"/>\n";
    }
  }
  return svg;
}

}  // namespace

// Each row holds the id right-aligned in 7 places, the date and time, the range and scale error in
// fixed columns with a * after a value outside its band, and the band limits. Trailing spaces are
// trimmed from each line, including a blank scale band at the end.
std::string TrendTable(const std::string& machine, const std::string& axis,
                       const std::vector<TrendPoint>& trend) {
  std::string out = "Trend of the " + axis + " axis of machine " + machine + ": " +
                    std::to_string(trend.size()) + " measurement" + (trend.size() == 1 ? "" : "s") +
                    ", oldest first\n";
  out += "Control band: mean +/- 3 sigma of the measurements before each one; * outside the band\n";
  out +=
      "     ID  Date and time          Range um  Band um                 "
      "Scale um/m  Band um/m\n";
  for (const TrendPoint& p : trend) {
    char id[16];
    std::snprintf(id, sizeof id, "%7lld", static_cast<long long>(p.summary.id));
    out += std::string(id) + "  " + p.summary.date_time + Fixed(p.summary.range_um, 11) +
           (p.range_outside ? "* " : "  ") + BandText(p.range_band) +
           Fixed(p.summary.scale_error_um_per_m, 12) + (p.scale_outside ? "* " : "  ") +
           BandText(p.scale_band);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += "\n";
  }
  return out;
}

// One row per measurement, with CRLF line endings. Numbers go through common::ExactNumber and text
// fields through CsvField, and a missing band leaves three empty fields.
std::string TrendCsv(const std::vector<TrendPoint>& trend) {
  std::string out =
      "id,date_time,machine_key,machine_model,axis,range_um,range_band_low_um,"
      "range_band_high_um,range_outside,scale_error_um_per_m,scale_band_low_um_per_m,"
      "scale_band_high_um_per_m,scale_outside,verdict\r\n";
  for (const TrendPoint& p : trend) {
    const Summary& s = p.summary;
    out += std::to_string(s.id) + "," + CsvField(s.date_time) + "," + CsvField(s.machine_key) +
           "," + CsvField(s.machine_model) + "," + CsvField(s.axis) + "," +
           common::ExactNumber(s.range_um) + "," + CsvBand(p.range_band, p.range_outside) + "," +
           common::ExactNumber(s.scale_error_um_per_m) + "," +
           CsvBand(p.scale_band, p.scale_outside) + "," + CsvField(s.verdict) + "\r\n";
  }
  return out;
}

std::string TrendPlotSvg(const std::string& machine, const std::string& axis,
                         const std::vector<TrendPoint>& trend) {
  std::vector<double> days;
  // A date_time that DaysSinceEpoch cannot read is placed at day 0.
  for (const TrendPoint& p : trend) days.push_back(DaysSinceEpoch(p.summary.date_time).value_or(0));
  double first = days.empty() ? 0 : *std::min_element(days.begin(), days.end());
  double last = days.empty() ? 0 : *std::max_element(days.begin(), days.end());
  const Scale sx = TimeScale(first, last);

  std::string model;
  // The title shows the model of the newest measurement.
  if (!trend.empty()) model = trend.back().summary.machine_model + " ";
  const std::string title = axis + " axis trend \u2014 " + model + "(" + machine + ")";
  std::string svg = results::svg::Header(kWidth, kHeight, title);
  svg +=
      Text(kWidth / 2, 28, title, "text-anchor=\"middle\" font-size=\"16\" font-weight=\"bold\"");
  int outside = 0;
  // A measurement counts once when it is outside either band; the subtitle turns red when any
  // measurement does.
  for (const TrendPoint& p : trend) outside += (p.range_outside || p.scale_outside) ? 1 : 0;
  std::string subtitle = std::to_string(trend.size()) + " measurements";
  // The first ten characters are the date part of the YYYY-MM-DDTHH:MM:SS text.
  if (!trend.empty())
    subtitle += ", " + trend.front().summary.date_time.substr(0, 10) + " to " +
                trend.back().summary.date_time.substr(0, 10);
  subtitle += "; " + std::to_string(outside) + " outside the control band";
  svg += Text(kWidth / 2, 52, subtitle,
              std::string("text-anchor=\"middle\" font-size=\"13\" fill=\"") +
                  (outside ? kOutsideColour : "#444444") + "\"");

  const Series range{"Range (\u00b5m)", [](const Summary& s) { return s.range_um; },
                     &TrendPoint::range_band, &TrendPoint::range_outside};
  const Series scale{"Scale error (\u00b5m/m)",
                     [](const Summary& s) { return s.scale_error_um_per_m; },
                     &TrendPoint::scale_band, &TrendPoint::scale_outside};
  // The range panel spans y 80 to 295 and the scale panel 355 to 570; the time labels sit 18 units
  // below it and the axis title 58 below. Both panels share sx, so their points line up
  // vertically.
  svg += Panel(range, trend, days, sx, kTop);
  const double second_top = kTop + kPanelHeight + kPanelGap;
  svg += Panel(scale, trend, days, sx, second_top);
  const double axis_y = second_top + kPanelHeight;
  svg += TimeAxisLabels(sx, axis_y + 18);
  svg += Text((kLeft + kWidth - kRight) / 2, axis_y + 58, "Date of measurement",
              "text-anchor=\"middle\" font-size=\"13\"");

  // Legend.
  const double lx = kWidth - kRight + 20;
  // Legend entries stack 22 units apart from kTop + 10, right of the plot area, in the same styles
  // the panels use.
  double ly = kTop + 10;
  svg += "<circle cx=\"" + Num(lx + 10) + "\" cy=\"" + Num(ly) + "\" r=\"3.5\" fill=\"" +
         kLineColour + "\"/>\n" + Text(lx + 26, ly + 4, "Measurement");
  ly += 22;
  svg += "<circle cx=\"" + Num(lx + 10) + "\" cy=\"" + Num(ly) +
         "\" r=\"8\" fill=\"none\" stroke=\"" + kOutsideColour +
         "\" stroke-width=\"2\"/>\n<circle cx=\"" + Num(lx + 10) + "\" cy=\"" + Num(ly) +
         "\" r=\"4\" fill=\"" + kOutsideColour + "\"/>\n" +
         Text(lx + 26, ly + 4, "Outside the band");
  ly += 22;
  svg += "<line x1=\"" + Num(lx) + "\" y1=\"" + Num(ly) + "\" x2=\"" + Num(lx + 20) + "\" y2=\"" +
         Num(ly) + "\" stroke=\"" + kBandColour +
         "\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"/>\n" +
         Text(lx + 26, ly + 4, "Mean so far");
  ly += 22;
  svg += "<rect x=\"" + Num(lx) + "\" y=\"" + Num(ly - 6) +
         "\" width=\"20\" height=\"12\" fill=\"" + kBandColour +
         "\" fill-opacity=\"0.12\" stroke=\"" + kBandColour + "\"/>\n" +
         Text(lx + 26, ly + 4, "Mean \u00b1 3\u03c3 so far");
  svg += "</svg>\n";
  return svg;
}

}  // namespace history
