// Numbers as text: format patterns made of "#", "0" and at most one "."
// ("####0.000", "00000"), right-aligned fixed-width fields, and the compact
// number-text form that goes into controller command lines.
//
// Rounding: a pattern with n decimals rounds the value to n decimals with
// halves rounded away from zero (2.5 with "0" is 3, -0.125 with "0.00" is
// -0.13). The decision is taken on the shortest decimal text that reads
// back as the same double, so 1.005 with "0.00" gives 1.01 as written,
// although the double stored for 1.005 lies a little below it. A value
// that rounds to zero is written without a sign.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace texts {

// The value written with the pattern: "0" is a digit always written, "#" a
// digit written only when significant, the count of "0" and "#" after the
// "." fixes the decimals (trailing "#" decimals are dropped when zero).
// Integer digits beyond the pattern are written in full; a negative value
// (after rounding) gets a leading "-".
//
// The caller chooses the decimal separator: the regional one of the
// platform (Platform::DecimalSeparator) for numbers the operator reads on
// the screen or in the report, "." where a file format or a command line
// needs the period whatever the regional settings.
std::string FormatNumber(double value, std::string_view pattern, char decimal_separator);

// FormatNumber right-aligned in a field exactly as wide as the pattern: a
// shorter result is padded with blanks on the left, a longer one keeps only
// its rightmost characters (losing leading digits and the sign).
std::string FormatField(double value, std::string_view pattern, char decimal_separator);
// An integer pattern has no decimals: no separator to choose.
std::string FormatFieldLong(std::int32_t value, std::string_view pattern);

// The number-text form: "." as separator, at most 15 significant digits, no
// trailing zeros, no leading zero before the point (.5, -.25), "-" before a
// negative value and one blank before any other. Magnitudes of 1E15 and
// more, or below 1E-9 (other than zero), use the exponent form: mantissa,
// "E", sign and at least two exponent digits (1E-14, -1.5E+20).
std::string NumberText(double value);

// NumberText without its leading blank: 12, -3.5, .125.
std::string NumToText(double value);
std::string LongToText(std::int32_t value);

}  // namespace texts
