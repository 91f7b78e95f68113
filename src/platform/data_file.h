// Writing Quillon's data files (results files, step bar files): each file
// appears whole under its name or not at all, a link planted at the name or
// at the temporary name is never followed, and temporary files that a killed
// write left behind are cleared away by the next write in the same folder.
#pragma once

#include <chrono>
#include <string>

namespace platform {

enum class NewFile { kCreated, kTaken, kFailed };

// Creates the file `path` holding `content`, claiming the name exclusively:
// whatever is there already (a file, a folder, a link, another process's new
// file) is left as it is and the answer is kTaken. kFailed with `error`.
NewFile CreateDataFile(const std::string& path, const std::string& content, std::string& error);

// Replaces the file at `path` by `content` (or creates it): readers see the
// old file or the new one whole. A link at `path` is replaced, not followed.
bool ReplaceDataFile(const std::string& path, const std::string& content, std::string& error);

// A write's temporary file is named "<file>.tmp-" and six letters or digits.
// One older than this was left by a write that died.
inline constexpr std::chrono::minutes kStaleTemporaryAge{15};

// Removes from `folder` the regular files named as Quillon's temporary files
// that have not been written to for kStaleTemporaryAge.
void RemoveStaleTemporaryFilesIn(const std::string& folder);

// Whether `name` (a file name without folder) is named as a temporary file.
bool IsTemporaryFileName(const std::string& name);

// Writes `content` to a new temporary file beside `path`, created
// exclusively (never through a link), flushed to disk and closed, with the
// permissions of the regular file at `permissions_of` (0644 when there is
// none). Its name goes to `temporary`. Each system has its own.
bool WriteTemporaryBeside(const std::string& path, const std::string& content,
                          const std::string& permissions_of, std::string& temporary,
                          std::string& error);

}  // namespace platform
