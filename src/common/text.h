// Small text helpers shared by every part of Quillon. Case is changed for
// ASCII letters only, whatever the locale, so that a command word or a key
// name compares the same on every system; trimming removes the characters
// the caller names (blanks only, by default, as operator answers are read).
#pragma once

#include <string>
#include <string_view>

namespace common {

// Blanks (character 32): what the operator dialogue trims.
inline constexpr std::string_view kBlanks = " ";
// Blanks and tabs: what a person may type around an answer at the terminal.
inline constexpr std::string_view kBlanksAndTabs = " \t";
// Any white space of a line of a text file.
inline constexpr std::string_view kWhiteSpace = " \t\r\n";

// `text` without the leading and trailing characters that occur in `trimmed`.
std::string Trim(std::string_view text, std::string_view trimmed = kBlanks);
// `text` without the trailing characters that occur in `trimmed`.
std::string TrimTrailing(std::string_view text, std::string_view trimmed = kBlanks);

// ASCII letters to upper or lower case; every other byte unchanged.
std::string Upper(std::string text);
std::string Lower(std::string text);
char LowerChar(char c);

}  // namespace common
