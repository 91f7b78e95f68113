/*
 * Splits a path into its folder and file name, treating either separator and a leading drive
 * letter alike, and asks the filesystem whether a folder exists.
 */
#include "ui/paths.h"

#include <filesystem>
#include <system_error>

namespace ui {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// True when the text starts with a drive, so that index 1 holds its ":".
bool HasDrive(const std::string& text) {
  return text.size() >= 2 && IsLetter(text[0]) && text[1] == ':';
}

}  // namespace

std::string ExtractPath(const std::string& text) {
  bool name_seen = false;
  // Scans from the end: "C:\data\x.dat" meets its first separator after a name at index 7 and
  // keeps "C:\data\"; "C:x.dat" reaches index 1, the ":", and gives "C:\".
  for (std::size_t i = text.size(); i-- > 0;) {
    const char c = text[i];
    if (IsSeparator(c)) {
      if (name_seen) return text.substr(0, i + 1);
      continue;
    }
    name_seen = true;
    if (i == 1 && HasDrive(text)) return text.substr(0, 2) + "\\";
  }
  return "";
}

std::string ExtractFileName(const std::string& text) {
  const auto last = text.find_last_of("/\\");
  if (last != std::string::npos) return text.substr(last + 1);
  if (HasDrive(text)) return text.substr(2);
  return text;
}

bool FolderExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code error;
  // The error_code overload turns a path that cannot be examined into false instead of an
  // exception.
  return std::filesystem::is_directory(path, error) && !error;
}

}  // namespace ui
