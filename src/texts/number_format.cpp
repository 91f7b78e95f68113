// The format-pattern engine and the number-text form. Both work on the
// decimal digits that std::to_chars gives for a double.
#include "texts/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace texts {
namespace {

// A finite, non-negative value as decimal digits: value = 0.digits x
// 10^point (point = number of integer digits; may be 0 or negative).
struct Decimal {
  // An empty digit string stands for zero. Otherwise the last digit is non-zero, because ToDecimal
  // strips trailing zeros.
  std::string digits;
  int point = 0;
};

// The digits of `magnitude` from to_chars in scientific form: shortest
// round-trip digits, or `precision` + 1 significant digits when given.
Decimal ToDecimal(double magnitude, int precision = -1) {
  char buffer[64];
  const auto result = precision < 0 ? std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                                    std::chars_format::scientific)
                                    : std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                                    std::chars_format::scientific, precision);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e = text.find('e');
  Decimal d;
  // to_chars gives a text such as "1.2345e+02". This loop gathers the digits before 'e' without
  // the point, giving "12345". The exponent 2 plus one gives point 3, that is 0.12345 x 10^3 =
  // 123.45.
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] != '.') d.digits += text[i];
  }
  d.point = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  // Zero comes out as "0e+00"; clearing its digits makes the empty string the only form of zero.
  if (d.digits == "0") d.digits.clear();
  return d;
}

// Rounds to `decimals` places, halves away from zero.
void RoundTo(Decimal& d, int decimals) {
  // keep is the number of digits that survive. For 123.45 (point 3) rounded to 1 decimal, keep is
  // 3 + 1 = 4, and digit 4 (the '5') decides to round up.
  const long keep = static_cast<long>(d.point) + decimals;
  if (keep >= static_cast<long>(d.digits.size())) return;
  // keep < 0 means that the first digit lies beyond the place after the last kept decimal, so the
  // value rounds to zero. keep == 0 still rounds: 0.6 rounded to 0 decimals keeps no digits,
  // rounds up and becomes "1" with point 1.
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.digits.resize(static_cast<std::size_t>(keep));
  if (!up) return;
  std::size_t i = d.digits.size();
  while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
  // A carry through all nines adds a new leading 1 and one more integer digit. For 9.96 rounded to
  // one decimal, "99" rounds up to "00", then becomes "100" with point 2, which is 10.0.
  if (i == 0) {
    d.digits.insert(d.digits.begin(), '1');
    ++d.point;
  } else {
    ++d.digits[i - 1];
  }
}

// Digit i of the value's decimal expansion counted from the point: i = 0
// is the first decimal, i = -1 the units digit.
char DigitAt(const Decimal& d, long i) {
  const long index = static_cast<long>(d.point) + i;
  if (index < 0 || index >= static_cast<long>(d.digits.size())) return '0';
  return d.digits[static_cast<std::size_t>(index)];
}

std::string NonFinite(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Inf" : "Inf";
}

}  // namespace

std::string FormatNumber(double value, std::string_view pattern, char decimal_separator) {
  if (!std::isfinite(value)) return NonFinite(value);
  const std::size_t dot = pattern.find('.');
  int min_integer = 0, min_decimals = 0, decimals = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c != '0' && c != '#') continue;
    // Without a '.', every '0' or '#' belongs to the integer part. After the '.', each one adds a
    // decimal, and min_decimals marks the last '0'. So "#0.0##" gives min_integer 1, decimals 3
    // and min_decimals 1.
    if (dot == std::string_view::npos || i < dot) {
      if (c == '0') ++min_integer;
    } else {
      ++decimals;
      if (c == '0') min_decimals = decimals;
    }
  }
  Decimal d = ToDecimal(std::fabs(value));
  RoundTo(d, decimals);
  // Rounding can clear every digit, as for 0.004 with two decimals. The value then counts as zero
  // and gets no "-".
  const bool zero = d.digits.empty();

  std::string text;
  if (std::signbit(value) && !zero) text += '-';
  // Zero writes only the integer zeros the pattern forces, so 0 with "#.00" gives ".00". Otherwise
  // the point gives the integer digit count: 123.45 has point 3.
  const int integer_digits = std::max(zero ? 0 : d.point, min_integer);
  for (long i = -integer_digits; i < 0; ++i) text += DigitAt(d, i);
  int shown = decimals;
  while (shown > min_decimals && DigitAt(d, shown - 1) == '0') --shown;
  if (shown > 0) {
    text += decimal_separator;
    for (long i = 0; i < shown; ++i) text += DigitAt(d, i);
  }
  return text;
}

std::string FormatField(double value, std::string_view pattern, char decimal_separator) {
  const std::string text = FormatNumber(value, pattern, decimal_separator);
  const std::size_t width = pattern.size();
  if (text.size() >= width) return text.substr(text.size() - width);
  return std::string(width - text.size(), ' ') + text;
}

std::string FormatFieldLong(std::int32_t value, std::string_view pattern) {
  return FormatField(static_cast<double>(value), pattern, '.');
}

std::string NumberText(double value) {
  if (!std::isfinite(value)) return NonFinite(value);
  // The sign position holds either "-" or a blank. Zero, including -0, gets the blank, because -0
  // < 0 is false.
  std::string text = value < 0 ? "-" : " ";
  if (value == 0) return text + "0";
  // Precision 14 in scientific form gives 15 significant digits, which ToDecimal then strips of
  // trailing zeros.
  const Decimal d = ToDecimal(std::fabs(value), 14);
  const int exponent = d.point - 1;
  // exponent is the power of ten of the leading digit, so 1.5E+20 has exponent 20. Rounding to 15
  // digits can push a value just under 1E15 up to exponent 15, and that value then uses the
  // exponent form.
  if (exponent >= 15 || exponent < -9) {
    text += d.digits[0];
    if (d.digits.size() > 1) text += "." + d.digits.substr(1);
    text += exponent < 0 ? "E-" : "E+";
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) text += '0';
    text += std::to_string(magnitude);
    return text;
  }
  // A value below 1 has point 0 or less. For example, 0.0025 has digits "25" and point -2, so it
  // is written " ." then two zeros then "25".
  if (d.point <= 0) {
    text += '.';
    text.append(static_cast<std::size_t>(-d.point), '0');
    return text + d.digits;
  }
  // Integer places past the stored digits come out as '0' from DigitAt. For example, 1500 has
  // digits "15" and point 4, and is written " 1500".
  for (long i = -d.point; i < 0; ++i) text += DigitAt(d, i);
  if (static_cast<int>(d.digits.size()) > d.point) text += "." + d.digits.substr(d.point);
  return text;
}

std::string NumToText(double value) {
  std::string text = NumberText(value);
  const std::size_t first = text.find_first_not_of(' ');
  const std::size_t last = text.find_last_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

std::string LongToText(std::int32_t value) { return std::to_string(value); }

}  // namespace texts
