/*
 * On POSIX the program's text is already UTF-8, so it passes through unchanged, and characters are
 * counted by skipping continuation bytes.
 */
#include "support/program_text.h"

namespace test_support {

std::string ProgramText(const std::string& utf8) { return utf8; }

std::size_t CharacterCount(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;  // no continuation byte
  return n;
}

}  // namespace test_support
