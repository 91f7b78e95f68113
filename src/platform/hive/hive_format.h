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
// Windows registry editor writes it) is read as well.
bool ParseHive(std::string_view text, Tree& tree, ParseError& error);

// The hive as text that ParseHive reads back to the same tree.
std::string WriteHive(const Tree& tree);

}  // namespace platform::hive
