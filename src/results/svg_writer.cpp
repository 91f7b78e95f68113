/*
 * Formats numbers, escapes text and builds SVG fragments as plain strings, keeping no state
 * between calls. MakeScale uses TickStep to round a data range outward to whole ticks, and the
 * Scale it returns maps values onto pixels. Polyline, Text and Header format every coordinate
 * through Num and every text through Escaped, so the plots share one number format.
 */
#include "results/svg_writer.h"

#include <cmath>
#include <cstdio>

namespace results::svg {

// snprintf rounds, so a small negative such as -0.001 at two decimals prints as "-0.00". The sign
// is dropped only when nothing but minus, zero and point remains, so "-0.05" keeps its sign.
std::string Num(double v, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  std::string s = buffer;
  if (s == "-0" || s.rfind("-0.", 0) == 0) {
    bool zero = s.find_first_not_of("-0.") == std::string::npos;
    if (zero) s.erase(0, 1);
  }
  return s;
}

// Only the four characters below are replaced. Bytes of 0x80 and above count as at least 0x20 once
// taken as unsigned, so UTF-8 sequences pass unchanged. Tab is the only control character kept.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // Control characters have no place in XML text.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
    }
  }
  return out;
}

// Picks the first of 1, 2 or 5 times the power of ten at or below raw that reaches raw. For
// example, span 7 over 5 intervals gives raw 1.4 and power 1, so the step is 2; raw 6 passes 5 and
// gets 10. The span must be positive for log10, which MakeScale ensures.
double TickStep(double span, int count) {
  const double raw = span / count;
  const double power = std::pow(10, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0})
    if (m * power >= raw) return m * power;
  return 10 * power;
}

// A step of 0.2 gives ceil(0.699) = 1 decimal, a step of 0.05 gives 2, and any step of 1 or more
// gives 0.
int Decimals(double step) { return step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step))); }

Scale MakeScale(double lo, double hi, double at_lo, double at_hi, int ticks) {
  // The negated test also catches NaN bounds. For example, lo = hi = 50 gets a pad of 5 (45 to
  // 55), and lo = hi = 0 gets the minimum pad of 1.
  if (!(hi > lo)) {
    const double pad = std::max(std::fabs(lo) * 0.1, 1.0);
    lo -= pad;
    hi += pad;
  }
  const double step = TickStep(hi - lo, ticks);
  // The ends are rounded outward to multiples of step. For example, 45 to 55 with 5 ticks gives
  // step 2 and an axis from 44 to 56.
  return {std::floor(lo / step) * step, std::ceil(hi / step) * step, step, at_lo, at_hi};
}

std::string Polyline(const std::vector<std::pair<double, double>>& xy, const std::string& style) {
  std::string points;
  for (const auto& [x, y] : xy) points += Num(x) + "," + Num(y) + " ";
  if (!points.empty()) points.pop_back();
  return "<polyline fill=\"none\" " + style + " points=\"" + points + "\"/>\n";
}

std::string Text(double x, double y, const std::string& text, const std::string& extra) {
  return "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\"" + (extra.empty() ? "" : " " + extra) +
         ">" + Escaped(text) + "</text>\n";
}

std::string Header(double width, double height, const std::string& title) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         Num(width, 0) + "\" height=\"" + Num(height, 0) + "\" viewBox=\"0 0 " + Num(width, 0) +
         " " + Num(height, 0) +
         "\" font-family=\"DejaVu Sans, Arial, sans-serif\" font-size=\"12\">\n<title>" +
         Escaped(title) + "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
}

}  // namespace results::svg
