// Small pieces for drawing plots as SVG text by hand: numbers, escaped
// text, nice axis scales, lines and labels. The deviation plot and the
// history's trend plot share them, so both look alike.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace results::svg {

// `v` with `decimals` decimals; never "-0".
std::string Num(double v, int decimals = 2);
// Text for XML content or an attribute value.
std::string Escaped(const std::string& text);

// Tick step of about `count` intervals over `span`: 1, 2 or 5 times a power
// of ten; and the decimals its labels need.
double TickStep(double span, int count);
int Decimals(double step);

// A linear axis from `lo` to `hi` (whole ticks) onto pixels `at_lo` to `at_hi`.
struct Scale {
  double lo, hi, step;
  double at_lo, at_hi;  // pixel positions
  double operator()(double v) const { return at_lo + (v - lo) / (hi - lo) * (at_hi - at_lo); }
};
// About `ticks` intervals; an empty span is widened around its value.
Scale MakeScale(double lo, double hi, double at_lo, double at_hi, int ticks);

// The document's start: the XML declaration, the <svg> element of that size
// with the plots' font, the title, and a white background.
std::string Header(double width, double height, const std::string& title);

std::string Polyline(const std::vector<std::pair<double, double>>& xy, const std::string& style);
std::string Text(double x, double y, const std::string& text, const std::string& extra = "");

}  // namespace results::svg
