// Reading and writing the hive file: the Windows registry export format
// ("Windows Registry Editor Version 5.00", [key] lines, "name"="text",
// @= for the default value, dword:, hex: and hex(N): data, ";" comments).
#pragma once

#include <string>
#include <string_view>

#include "platform/hive/hive_tree.h"

namespace platform::hive {

inline constexpr std::string_view kHiveHeader = "Windows Registry Editor Version 5.00";

struct ParseError {
  int line = 0;  // 1-based line of the file
  std::string reason;
};

// Parses `text` into `tree` (which should start empty). Any byte sequence
// is safe; a text that is not a hive gives false and `error`. An empty or
// blank text is an empty hive. A UTF-16 text (byte order mark FF FE, as the
// Windows registry editor writes it) is read as well, its text-typed hex
// data (hex(1), hex(2), hex(7)) as text; tree.encoding tells which encoding
// the text had.
bool ParseHive(std::string_view text, Tree& tree, ParseError& error);

// The hive as text that ParseHive reads back to the same tree, in the
// encoding of tree.encoding. A tree whose texts are not all proper UTF-8
// cannot be written as UTF-16: it is written as UTF-8 instead, byte for
// byte.
std::string WriteHive(const Tree& tree);

}  // namespace platform::hive
