/*
 * Parses, prints and applies an MPE of the form A+L/K in micrometres with L in millimetres; Text
 * writes a form that ParseMpe reads back.
 */
#include "results/mpe.h"

#include <charconv>
#include <cmath>

#include "common/exact_number.h"

namespace results {

namespace {

std::string Stripped(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t') out += c;
  return out;
}

// A number without a sign; an exponent ("1e-05", as older files hold) is
// read too.
std::optional<double> Decimal(const std::string& text) {
  // A sign is refused, so a negative A or K never parses.
  if (text.empty() || !((text[0] >= '0' && text[0] <= '9') || text[0] == '.')) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// The shortest text that reads back as `value`, never with an exponent.
std::string Plain(double value) {
  char buffer[400];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  // Fixed notation without a precision gives the shortest digits that read back, so 0.00001 is
  // written and not 1e-05.
  return ec == std::errc() ? std::string(buffer, end) : common::ExactNumber(value);
}

}  // namespace

// For example, 2.5+L/300 at 600 mm gives 2.5 + 2 = 4.5 um; the sign of L is dropped.
double Mpe::LimitUm(double length_mm) const { return a_um + std::fabs(length_mm) / k; }

std::string Mpe::Text() const { return Plain(a_um) + "+L/" + Plain(k); }

std::optional<Mpe> ParseMpe(const std::string& text, std::string& error) {
  const std::string s = Stripped(text);
  const auto plus = s.find("+L/");
  const std::string usage =
      "the MPE must read A+L/K (micrometres, L in mm), e.g. 2.5+L/300: '" + text + "'";
  if (plus == std::string::npos) {
    error = usage;
    return std::nullopt;
  }
  const auto a = Decimal(s.substr(0, plus));
  const auto k = Decimal(s.substr(plus + 3));
  if (!a || !k) {
    error = usage;
    return std::nullopt;
  }
  // K divides in LimitUm, so 0 is refused; A may be 0.
  if (*k <= 0) {
    error = "the K of an MPE A+L/K must be greater than 0: '" + text + "'";
    return std::nullopt;
  }
  return Mpe{*a, *k};
}

}  // namespace results
