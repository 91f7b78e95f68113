/*
 * Splits text at a separator and reads numbers strictly: a number must fill the whole text once
 * the blanks around it are trimmed. Both number readers drop one leading "+" before calling
 * std::from_chars, which does not accept it. Any trailing character makes the reading fail, as
 * does a lone sign.
 */
#include "sim/text_util.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace sim {

std::vector<std::string> Split(const std::string& s, char separator) {
  std::vector<std::string> pieces;
  std::string::size_type start = 0;
  for (;;) {
    const auto end = s.find(separator, start);
    // When no separator is left, npos makes substr take the rest of the text. So "a,,b" gives
    // three pieces with an empty middle one, and an empty text gives one empty piece.
    pieces.push_back(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return pieces;
    start = end + 1;
  }
}

std::optional<double> ParseNumber(const std::string& s) {
  std::string t = Trim(s);
  if (t.empty()) return std::nullopt;
  // from_chars takes no leading "+"; a lone sign or point is no number.
  if (t[0] == '+') t.erase(0, 1);
  // For example ".5" and "-3" pass this check, while "-.", "e5" and "x1" fail before from_chars is
  // called.
  const std::string digits = t.substr(t[0] == '-' ? 1 : 0);
  if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits[0])) ||
                          (digits[0] == '.' && digits.size() > 1 &&
                           std::isdigit(static_cast<unsigned char>(digits[1])))))
    return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // If from_chars stops early, as on "12abc", `end` falls short of the text's end and the text is
  // rejected.
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<long long> ParseInteger(const std::string& s) {
  std::string t = Trim(s);
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  // A lone "-" is rejected here because from_chars would find no digits after it.
  if (t.empty() || t == "-") return std::nullopt;
  long long value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

}  // namespace sim
