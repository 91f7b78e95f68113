/*
 * Checks the number syntax of prompt input and converts accepted texts to values. The checks walk
 * a 1-based cursor that MatchCharClass moves one character at a time, and they only test the shape
 * of the text. ToInteger and ToReal run those checks first, then strip blanks and the sign with
 * Normalize. A value beyond the type's range is either rejected or saturated, as the four public
 * wrappers choose. Real texts go to std::from_chars, so "." is always the decimal point.
 */
#include "texts/number_syntax.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace quillon {

namespace {

constexpr std::string_view kBlank = " ";
constexpr std::string_view kDigits = "0123456789";

int TakeAll(std::string_view set, std::string_view text, std::int16_t& position) {
  int taken = 0;
  while (MatchCharClass(set, text, position)) ++taken;
  return taken;
}

// Blanks, one "+" or failing that one "-", blanks.
void TakeSign(std::string_view text, std::int16_t& position) {
  TakeAll(kBlank, text, position);
  // At most one sign is consumed. In "+-5" the "-" is left unmatched, so the digit scan that
  // follows finds nothing.
  if (!MatchCharClass("+", text, position)) MatchCharClass("-", text, position);
  TakeAll(kBlank, text, position);
}

bool AtEnd(std::string_view text, std::int16_t position) {
  // The cursor is 1-based and points past the last consumed character. The whole text was consumed
  // when it exceeds the length: for "12" it ends at 3.
  return static_cast<std::size_t>(position) > text.size();
}

// The text without blanks, with a "d" exponent written as "e" and without a
// leading "+": the form std::from_chars reads.
struct Normalized {
  bool negative = false;
  std::string mantissa;  // digits and at most one "."
  std::string exponent;  // optional sign and digits, or ""
};

Normalized Normalize(std::string_view text) {
  Normalized n;
  bool in_exponent = false;
  bool sign_seen = false;
  for (const char c : text) {
    // Blanks can be dropped anywhere, because the checked syntax allows them only at the ends and
    // around signs. For example, "1e - 5" gives the exponent "-5".
    if (c == ' ') continue;
    if (in_exponent) {
      n.exponent += c;
    } else if (c == 'e' || c == 'E' || c == 'd' || c == 'D') {
      in_exponent = true;
    } else if ((c == '+' || c == '-') && !sign_seen && n.mantissa.empty()) {
      sign_seen = true;
      n.negative = c == '-';
    } else {
      n.mantissa += c;
    }
  }
  return n;
}

// The decimal exponent of the leading non-zero digit, saturated; used only
// to tell an overflow from an underflow.
long long LeadingExponent(const Normalized& n) {
  long long exponent = 0;
  bool exponent_negative = false;
  for (const char c : n.exponent) {
    if (c == '-') exponent_negative = true;
    // Accumulation stops growing at a billion, which keeps a very long exponent from overflowing
    // long long. That limit still lies far beyond any double's range.
    if (c >= '0' && c <= '9' && exponent < 1'000'000'000) exponent = exponent * 10 + (c - '0');
  }
  if (exponent_negative) exponent = -exponent;
  const std::size_t point = n.mantissa.find('.');
  const long long integer_digits =
      static_cast<long long>(point == std::string::npos ? n.mantissa.size() : point);
  long long index = 0;  // position among the digits, the point left out
  for (const char c : n.mantissa) {
    if (c == '.') continue;
    if (c != '0') break;
    ++index;
  }
  // For "0.00123e-5": integer_digits is 1, there are three leading zeros and the exponent is -5.
  // That gives 1 - 1 - 3 - 5 = -8, the power of the leading digit in 1.23e-8.
  return integer_digits - 1 - index + exponent;
}

enum class Overflow { kReject, kSaturate };

std::optional<std::int32_t> ToInteger(std::string_view text, Overflow overflow) {
  if (!IsIntegerText(text)) return std::nullopt;
  const Normalized n = Normalize(text);
  const std::size_t first = n.mantissa.find_first_not_of('0');
  const std::string_view digits =
      first == std::string::npos ? std::string_view() : std::string_view(n.mantissa).substr(first);
  long long value = 0;
  // More than ten significant digits always exceed 32 bits, and ten digits fit in long long, so
  // the loop cannot overflow. Leading zeros were stripped first, so "000000000012" still converts.
  bool too_big = digits.size() > 10;
  if (!too_big) {
    for (const char c : digits) value = value * 10 + (c - '0');
    // The value is negated before the range check, so "-2147483648" passes even though it is one
    // beyond the positive limit.
    if (n.negative) value = -value;
    too_big = value < std::numeric_limits<std::int32_t>::min() ||
              value > std::numeric_limits<std::int32_t>::max();
  }
  if (!too_big) return static_cast<std::int32_t>(value);
  if (overflow == Overflow::kReject) return std::nullopt;
  return n.negative ? std::numeric_limits<std::int32_t>::min()
                    : std::numeric_limits<std::int32_t>::max();
}

std::optional<double> ToReal(std::string_view text, Overflow overflow) {
  if (!IsRealText(text)) return std::nullopt;
  const Normalized n = Normalize(text);
  std::string plain = n.mantissa;
  if (!n.exponent.empty()) plain += "e" + n.exponent;
  double value = 0;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  // from_chars reports both overflow and underflow as result_out_of_range, and the leading
  // exponent tells them apart. An underflow such as 1e-400 becomes 0 in both modes.
  if (error == std::errc::result_out_of_range) {
    if (LeadingExponent(n) < 0) {
      value = 0;  // too small for a double: as good as zero
    } else if (overflow == Overflow::kReject) {
      return std::nullopt;
    } else {
      value = std::numeric_limits<double>::infinity();
    }
  } else if (error != std::errc() || end != plain.data() + plain.size()) {
    return std::nullopt;
  }
  // The sign is applied last because from_chars only saw the unsigned mantissa. A saturated
  // negative value therefore becomes minus infinity.
  return n.negative ? -value : value;
}

}  // namespace

bool MatchCharClass(std::string_view set, std::string_view text, std::int16_t& position) {
  if (position < 1 || static_cast<std::size_t>(position) > text.size()) return false;
  // As a result, a text of 32767 characters or more can never be consumed to its end, and so it
  // fails AtEnd.
  if (position == std::numeric_limits<std::int16_t>::max()) return false;
  if (set.find(text[static_cast<std::size_t>(position) - 1]) == std::string_view::npos) {
    return false;
  }
  ++position;
  return true;
}

bool IsIntegerText(std::string_view text) {
  std::int16_t position = 1;
  TakeSign(text, position);
  const int digits = TakeAll(kDigits, text, position);
  TakeAll(kBlank, text, position);
  // digits > 0 rejects a bare sign or a text of blanks only.
  return digits > 0 && AtEnd(text, position);
}

bool IsRealText(std::string_view text) {
  std::int16_t position = 1;
  TakeSign(text, position);
  int digits = TakeAll(kDigits, text, position);
  // The point is optional and may lead or trail: ".5", "5." and "5.5" pass. "." alone fails the
  // digit count below.
  MatchCharClass(".", text, position);
  digits += TakeAll(kDigits, text, position);
  if (digits == 0) return false;
  // The exponent letter must follow the number directly, because no blanks are taken before it.
  // Blanks are taken after it, around the exponent's sign.
  if (MatchCharClass("eEdD", text, position)) {
    TakeSign(text, position);
    if (TakeAll(kDigits, text, position) == 0) return false;
  }
  TakeAll(kBlank, text, position);
  return AtEnd(text, position);
}

std::optional<std::int32_t> IntegerValue(std::string_view text) {
  return ToInteger(text, Overflow::kReject);
}

std::optional<double> RealValue(std::string_view text) { return ToReal(text, Overflow::kReject); }

std::optional<std::int32_t> IntegerBound(std::string_view text) {
  return ToInteger(text, Overflow::kSaturate);
}

std::optional<double> RealBound(std::string_view text) { return ToReal(text, Overflow::kSaturate); }

}  // namespace quillon
