// Text helpers of the simulator: trimming, case, strict number reading.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/text.h"

namespace sim {

// The text without the white space around it (blanks, tabs, line ends).
inline std::string Trim(const std::string& s) { return common::Trim(s, common::kWhiteSpace); }
using common::Upper;
// Splits at every `separator`; pieces are not trimmed.
std::vector<std::string> Split(const std::string& s, char separator);
// A decimal number that fills the whole text (blanks around it allowed), with
// "." as the decimal point: "12", "-0", ".5", "1.5e3". nullopt otherwise.
std::optional<double> ParseNumber(const std::string& s);
// An optionally signed whole number that fills the whole text.
std::optional<long long> ParseInteger(const std::string& s);

}  // namespace sim
