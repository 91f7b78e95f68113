// The locale ID that a text setting such as Common\DefaultLanguage stands
// for, converted as a text is converted to a 32-bit whole number: blanks
// around it allowed, a sign, decimals rounded to the nearest whole number
// (a half to the even one: "1031.0" is 1031, "1030.5" is 1030), and an
// exponent ("1.031E3"). Anything else is not a number.
#pragma once

#include <cstdint>
#include <string_view>

namespace config {

enum class NumberStatus { kNumber, kNotANumber, kOverflow };

NumberStatus ParseWholeNumber(std::string_view text, std::int32_t& value);

}  // namespace config
