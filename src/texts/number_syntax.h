// The number syntax of the local prompts: what an operator may type as an
// integer or a real number (blanks around signs allowed, "d" or "e" before
// an exponent), and the conversion of such a text to its value, which always
// reads "." as the decimal point whatever the regional settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// If `text` has a character at the 1-based `position` and that character
// occurs in `set`, advances `position` by one and returns true; otherwise
// returns false and leaves `position` alone. A position that cannot advance
// any further within 16 bits never matches.
bool MatchCharClass(std::string_view set, std::string_view text, std::int16_t& position);

// Blanks, an optional sign, blanks, at least one digit, blanks.
bool IsIntegerText(std::string_view text);
// Blanks, an optional sign, blanks, digits with an optional point (at least
// one digit), then optionally an exponent letter (e, E, d, D) right after
// the number, blanks, a sign, blanks and at least one digit; then blanks.
bool IsRealText(std::string_view text);

// The value of a text that passes IsIntegerText, or nullopt when it does not
// pass or the value lies beyond the 32-bit range (never wrapped).
std::optional<std::int32_t> IntegerValue(std::string_view text);
// The same for IsRealText; nullopt also for a value too large for a double.
std::optional<double> RealValue(std::string_view text);

// Bounds of a range written in a prompt take the text's value saturated to
// the type's range: a bound beyond it covers every value on that side.
std::optional<std::int32_t> IntegerBound(std::string_view text);
std::optional<double> RealBound(std::string_view text);

}  // namespace quillon
