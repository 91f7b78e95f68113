/*
 * Keeps, beside a folder's JSON files, a list of those still pending: an empty mark file of the
 * same name inside the kPendingFolder subfolder. MarkPending makes the subfolder and the mark,
 * ClearPending removes the mark, and PendingFiles reads the marks back as paths of the JSON files
 * themselves. Filesystem calls use error_code overloads. Failures come back as text or are
 * ignored.
 */
#include "history/pending.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/data_file.h"

namespace history {

namespace {

namespace fs = std::filesystem;

// For example, "d/a.json" maps to "d/<kPendingFolder>/a.json".
fs::path MarkOf(const std::string& json_path) {
  const fs::path path(json_path);
  return path.parent_path() / kPendingFolder / path.filename();
}

}  // namespace

bool StartPendingList(const std::string& folder, std::string& error) {
  std::error_code ec;
  const fs::path list = fs::path(folder) / kPendingFolder;
  fs::create_directory(list, ec);
  // symlink_status checks the entry itself, so a symbolic link or a plain file in the subfolder's
  // place is reported as not a folder.
  if (ec || !fs::is_directory(fs::symlink_status(list, ec))) {
    error = "cannot make " + list.string() + (ec ? ": " + ec.message() : ": it is not a folder");
    return false;
  }
  return true;
}

bool KeepsPendingList(const std::string& folder) {
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(fs::path(folder) / kPendingFolder, ec));
}

bool MarkPending(const std::string& json_path, std::string& error) {
  const fs::path folder = fs::path(json_path).parent_path();
  // A bare file name has no parent, so the list goes under the current folder.
  if (!StartPendingList(folder.empty() ? "." : folder.string(), error)) return false;
  // A mark that is there already is as good as a new one.
  return platform::CreateDataFile(MarkOf(json_path).string(), "", error) !=
         platform::NewFile::kFailed;
}

void ClearPending(const std::string& json_path) {
  std::error_code ec;
  const fs::path mark = MarkOf(json_path);
  // Only a regular file is removed. A missing mark or a failed removal is ignored.
  if (fs::symlink_status(mark, ec).type() == fs::file_type::regular) fs::remove(mark, ec);
}

std::vector<std::string> PendingFiles(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  // A missing subfolder or the first read error simply ends the list.
  for (fs::directory_iterator it(fs::path(folder) / kPendingFolder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const fs::path name = it->path().filename();
    // Temporary files are skipped, and each result names the JSON beside the subfolder rather than
    // the mark itself. Sorting gives a stable order.
    if (name.extension() == ".json" && !platform::IsTemporaryFileName(name.string()))
      files.push_back((fs::path(folder) / name).string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace history
