#include "platform/ini_file.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/regular_file.h"

namespace platform {
namespace {

// Lines longer than this are not meaningful in a profile; the rest of such a
// line is skipped so that a huge or binary file cannot exhaust memory.
constexpr std::size_t kMaxLine = 64 * 1024;

// A profile larger than this reads as missing.
constexpr std::size_t kMaxFile = 16 * 1024 * 1024;

std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Takes the next line of `rest` (without its "\n") into `line`, cut to
// kMaxLine characters; false when nothing is left.
bool NextLine(std::string_view& rest, std::string_view& line) {
  if (rest.empty()) return false;
  const std::size_t end = rest.find('\n');
  line = rest.substr(0, std::min(end, kMaxLine));
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  return true;
}

std::string Cut(std::string value, std::size_t buffer_size) {
  const std::size_t limit = buffer_size == 0 ? 0 : buffer_size - 1;
  if (value.size() > limit) value.resize(limit);
  return value;
}

}  // namespace

std::string ReadPrivateProfileString(const std::string& file, const std::string& section,
                                     const std::string& key, const std::string& default_value,
                                     std::size_t buffer_size) {
  // Only a regular file is read: a pipe, a device or a folder (which could
  // block in open or never end) reads as a missing file.
  std::string content;
  int error_number = 0;
  if (ReadRegularFile(file, kMaxFile, content, error_number) != FileRead::kRead) {
    return Cut(default_value, buffer_size);
  }

  const std::string_view wanted_section = Trim(section);
  const std::string_view wanted_key = Trim(key);
  bool in_section = false;
  std::string_view rest = content;
  std::string_view line;
  while (NextLine(rest, line)) {
    const std::string_view text = Trim(line);
    if (text.empty() || text.front() == ';') continue;
    if (text.front() == '[') {
      const auto close = text.find(']');
      const std::string_view name = Trim(
          text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
      in_section = EqualNoCase(name, wanted_section);
      continue;
    }
    if (!in_section) continue;
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    if (!EqualNoCase(Trim(text.substr(0, equals)), wanted_key)) continue;
    std::string_view value = Trim(text.substr(equals + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    return Cut(std::string(value), buffer_size);
  }
  return Cut(default_value, buffer_size);
}

}  // namespace platform
