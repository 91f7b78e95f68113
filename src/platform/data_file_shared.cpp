// What every system's data file writing shares: recognising temporary files
// and clearing away those that a killed write left behind.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/data_file.h"

namespace platform {

namespace {

constexpr char kTemporaryMark[] = ".tmp-";
constexpr std::size_t kTemporaryLetters = 6;

}  // namespace

bool IsTemporaryFileName(const std::string& name) {
  const std::size_t mark = sizeof kTemporaryMark - 1;
  if (name.size() <= mark + kTemporaryLetters) return false;
  const std::size_t letters = name.size() - kTemporaryLetters;
  return name.compare(letters - mark, mark, kTemporaryMark) == 0 &&
         std::all_of(name.begin() + static_cast<std::ptrdiff_t>(letters), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

void RemoveStaleTemporaryFilesIn(const std::string& folder) {
  namespace fs = std::filesystem;
  const auto now = fs::file_time_type::clock::now();
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!IsTemporaryFileName(it->path().filename().string())) continue;
    std::error_code type_error, time_error;
    // Only regular files: a link of that name is not Quillon's, and is
    // never followed.
    if (it->symlink_status(type_error).type() != fs::file_type::regular) continue;
    const auto written = fs::last_write_time(it->path(), time_error);
    if (time_error || now - written < kStaleTemporaryAge) continue;
    std::error_code ignored;
    fs::remove(it->path(), ignored);
  }
}

}  // namespace platform
