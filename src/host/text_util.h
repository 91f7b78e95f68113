// Small text helpers of the host link, with the runtime's rules: upper-casing
// is ASCII, and trimming removes blanks (character 32) only.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

namespace host {

inline std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

inline std::string TrimBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace host
