// Text to a 32-bit whole number, with decimals and exponent.
#include "config/locale_setting.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace config {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Moves `pos` past a run of digits; returns how many there were.
std::size_t SkipDigits(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos - start;
}

// Whether `text` is a decimal number: sign, digits with an optional
// fraction (at least one digit in all), an optional exponent.
bool IsDecimalNumber(std::string_view text) {
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  std::size_t digits = SkipDigits(text, pos);
  if (pos < text.size() && text[pos] == '.') digits += SkipDigits(text, ++pos);
  if (digits == 0) return false;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    if (SkipDigits(text, pos) == 0) return false;
  }
  return pos == text.size();
}

}  // namespace

NumberStatus ParseWholeNumber(std::string_view text, std::int32_t& value) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return NumberStatus::kNotANumber;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (!IsDecimalNumber(text)) return NumberStatus::kNotANumber;
  if (text.front() == '+') text.remove_prefix(1);  // from_chars takes no "+"
  double number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error == std::errc::result_out_of_range) {
    // Too small a magnitude is zero; too large a one is an overflow.
    const std::size_t e = text.find_first_of("eE");
    if (e != std::string_view::npos && text.find('-', e) != std::string_view::npos) {
      value = 0;
      return NumberStatus::kNumber;
    }
    return NumberStatus::kOverflow;
  }
  if (error != std::errc() || end != text.data() + text.size()) return NumberStatus::kNotANumber;
  const double whole = std::nearbyint(number);  // a half goes to the even neighbour
  if (whole < std::numeric_limits<std::int32_t>::min() ||
      whole > std::numeric_limits<std::int32_t>::max()) {
    return NumberStatus::kOverflow;
  }
  value = static_cast<std::int32_t>(whole);
  return NumberStatus::kNumber;
}

}  // namespace config
