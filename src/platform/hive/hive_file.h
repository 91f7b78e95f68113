// The hive file on disk: reading it whole, an advisory lock beside it, and
// replacing it atomically (temporary file in the same folder, flush, rename).
#pragma once

#include <string>

namespace platform::hive {

// Hives larger than this are refused rather than read.
inline constexpr std::size_t kMaxHiveBytes = 16 * 1024 * 1024;

enum class ReadStatus { kRead, kMissing, kFailed };

// Reads the file at `path` into `content`; on kFailed `error` says why.
ReadStatus ReadHiveFile(const std::string& path, std::string& content, std::string& error);

// An exclusive advisory lock on "<hive>.lock", held while the object lives.
// Creates the hive's folder when it does not exist yet; when that fails,
// error() says why.
class HiveLock {
 public:
  explicit HiveLock(const std::string& hive_path);
  ~HiveLock();
  HiveLock(const HiveLock&) = delete;
  HiveLock& operator=(const HiveLock&) = delete;

  bool locked() const { return fd_ >= 0; }
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

// Replaces the file at `path` by `content` so that readers see either the
// old or the new file, never a torn one. False with `error` on failure, in
// which case the old file is untouched. The temporary file is named
// "<file>.tmp-" and six letters or digits.
bool WriteHiveFile(const std::string& path, const std::string& content, std::string& error);

// The temporary file of a write is named "<file>" + kTemporaryMark and
// kTemporaryLetters letters or digits (the XXXXXX of mkstemp).
inline constexpr char kTemporaryMark[] = ".tmp-";
inline constexpr std::size_t kTemporaryLetters = 6;

// The file that a write must replace: the target of a symbolic link.
std::string ResolveLink(const std::string& path);

// Removes the temporary files that writes of the file at `path` killed
// before their rename left behind. Call it only while holding the lock
// that every writer of that file holds.
void RemoveStaleTemporaryFiles(const std::string& path);

}  // namespace platform::hive
