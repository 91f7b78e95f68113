// What every system's hive file handling shares: reading the hive, where a
// write goes, and the clean-up of temporary files that an interrupted write
// left. The lock and the write itself are each system's own (hive_file.cpp
// on POSIX, win32/win32_files.cpp on Windows).
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/hive/hive_file.h"
#include "platform/regular_file.h"

namespace platform::hive {

ReadStatus ReadHiveFile(const std::string& path, std::string& content, std::string& error) {
  int error_number = 0;
  // ReadRegularFile reads under the size cap, and kMissing is passed on without setting `error`,
  // kept apart from real failures.
  switch (ReadRegularFile(path, kMaxHiveBytes, content, error_number)) {
    case FileRead::kRead:
      return ReadStatus::kRead;
    case FileRead::kMissing:
      return ReadStatus::kMissing;
    case FileRead::kNotRegular:
      error = "cannot read " + path + ": not a regular file";
      break;
    case FileRead::kTooLarge:
      // With the 16 MiB cap the message ends "larger than 16777216 bytes".
      error = "cannot read " + path + ": larger than " + std::to_string(kMaxHiveBytes) + " bytes";
      break;
    case FileRead::kFailed:
      error = "cannot read " + path + ": " + std::strerror(error_number);
      break;
  }
  return ReadStatus::kFailed;
}

std::string ResolveLink(const std::string& path) {
  std::error_code ec;
  // Only a path that is itself a symbolic link is resolved; any other path is returned exactly as
  // given, not made absolute.
  if (std::filesystem::is_symlink(path, ec)) {
    // weakly_canonical follows the link chain and still works when the final target does not exist
    // yet; on any error the link path itself is returned.
    std::filesystem::path target = std::filesystem::weakly_canonical(path, ec);
    if (!ec) return target.string();
  }
  return path;
}

void RemoveStaleTemporaryFiles(const std::string& path) {
  std::filesystem::path target = ResolveLink(path);
  // For "hive.reg" the prefix is "hive.reg.tmp-", so only 19-character names that start with it
  // and end in six letters or digits qualify.
  const std::string prefix = target.filename().string() + kTemporaryMark;
  std::filesystem::path folder = target.parent_path();
  std::error_code ec;
  std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec);
  // Any error opening or advancing the listing ends the sweep quietly, since the function reports
  // nothing to its caller.
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + kTemporaryLetters ||
        name.compare(0, prefix.size(), prefix)) {
      continue;
    }
    const bool letters =
        std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                    [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
    std::error_code type_error;
    // symlink_status does not follow links, so a link or folder with a matching name is left
    // alone; only regular files are deleted, and deletion errors are ignored.
    if (letters && it->symlink_status(type_error).type() == std::filesystem::file_type::regular) {
      std::error_code ignored;
      std::filesystem::remove(it->path(), ignored);
    }
  }
}

}  // namespace platform::hive
