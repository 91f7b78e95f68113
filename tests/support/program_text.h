// The program's byte strings in tests: UTF-8 on POSIX, the ANSI code page on
// Windows. A test writes its expected texts in UTF-8 and converts them here.
#pragma once

#include <cstddef>
#include <string>

namespace test_support {

// `utf8` in the program's encoding.
std::string ProgramText(const std::string& utf8);

// The number of characters of a text in the program's encoding.
std::size_t CharacterCount(const std::string& text);

}  // namespace test_support
