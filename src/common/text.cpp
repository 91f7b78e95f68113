/*
 * Implements the ASCII-only case helpers and the set-based trims. Each trim finds the first or
 * last character that is not in `trimmed`, and returns an empty string when every character is in
 * it.
 */
#include "common/text.h"

namespace common {

std::string Trim(std::string_view text, std::string_view trimmed) {
  const auto first = text.find_first_not_of(trimmed);
  if (first == std::string_view::npos) return "";
  // Here the last kept character is at least `first`: "  ab " gives first 2, last 3, length 2.
  return std::string(text.substr(first, text.find_last_not_of(trimmed) - first + 1));
}

std::string TrimTrailing(std::string_view text, std::string_view trimmed) {
  const auto last = text.find_last_not_of(trimmed);
  if (last == std::string_view::npos) return "";
  return std::string(text.substr(0, last + 1));
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(std::string text) {
  for (char& c : text) c = LowerChar(c);
  return text;
}

}  // namespace common
