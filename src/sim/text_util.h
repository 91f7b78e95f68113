// Text helpers of the simulator: trimming, case, strict number reading.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sim {

std::string Trim(const std::string& s);
std::string Upper(std::string s);
// Splits at every `separator`; pieces are not trimmed.
std::vector<std::string> Split(const std::string& s, char separator);
// A decimal number that fills the whole text (blanks around it allowed), with
// "." as the decimal point: "12", "-0", ".5", "1.5e3". nullopt otherwise.
std::optional<double> ParseNumber(const std::string& s);
// An optionally signed whole number that fills the whole text.
std::optional<long long> ParseInteger(const std::string& s);
// The shortest text that reads back as `value` ("12.5", "-0.25").
std::string FormatNumber(double value);

}  // namespace sim
