// POSIX file handling of the hive.
#include "platform/hive/hive_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/data_file.h"

namespace platform::hive {

namespace {

// Joins the action, the path and the errno text into one message.
std::string Reason(const std::string& what, const std::string& path, int error_number) {
  return what + " " + path + ": " + std::strerror(error_number);
}

}  // namespace

HiveLock::HiveLock(const std::string& hive_path) {
  // The lock sits beside the target of a symbolic link, so a writer using the link and one using
  // the target path lock the same file.
  std::filesystem::path file = ResolveLink(hive_path);
  std::error_code ec;
  if (file.has_parent_path() && !std::filesystem::is_directory(file.parent_path(), ec)) {
    // The folder must exist before the lock file below can be created; an error from the
    // is_directory check just leads to this attempt.
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
      error_ = "cannot create the folder " + file.parent_path().string() + ": " + ec.message();
      return;
    }
  }
  std::string lock_path = file.string() + ".lock";
  // O_CREAT lets the first locker make the file, and O_CLOEXEC keeps child processes from
  // inheriting the descriptor and with it the lock.
  fd_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    error_ = Reason("cannot create the lock file", lock_path, errno);
    return;
  }
  // LOCK_EX waits until no other process holds the lock; a wait interrupted by a signal is
  // retried.
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    error_ = Reason("cannot lock", lock_path, errno);
    ::close(fd_);
    // fd_ at -1 makes locked() false, which is how callers learn that locking failed.
    fd_ = -1;
    return;
  }
}

HiveLock::~HiveLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

bool WriteHiveFile(const std::string& path, const std::string& content, std::string& error) {
  // The hive may be a link that the user made on purpose: its target is
  // what is replaced.
  const std::string target = ResolveLink(path);
  std::string temp;
  if (!WriteTemporaryBeside(target, content, target, temp, error)) return false;
  // Renaming over the target replaces it in one step; on failure the temporary file is removed and
  // the old hive is left as it was.
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    error = Reason("cannot write", target, errno);
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable.
  std::filesystem::path folder = std::filesystem::path(target).parent_path();
  // Syncing the folder stores the renamed entry; a folder that cannot be opened is skipped and the
  // write still returns true.
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace platform::hive
