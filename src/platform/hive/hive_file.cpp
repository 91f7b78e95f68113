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

namespace platform::hive {

namespace {

std::string Reason(const std::string& what, const std::string& path, int error_number) {
  return what + " " + path + ": " + std::strerror(error_number);
}

bool WriteAll(int fd, const std::string& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

HiveLock::HiveLock(const std::string& hive_path) {
  std::filesystem::path file = ResolveLink(hive_path);
  std::error_code ec;
  if (file.has_parent_path() && !std::filesystem::is_directory(file.parent_path(), ec)) {
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
      error_ = "cannot create the folder " + file.parent_path().string() + ": " + ec.message();
      return;
    }
  }
  std::string lock_path = file.string() + ".lock";
  fd_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    error_ = Reason("cannot create the lock file", lock_path, errno);
    return;
  }
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    error_ = Reason("cannot lock", lock_path, errno);
    ::close(fd_);
    fd_ = -1;
    return;
  }
}

HiveLock::~HiveLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

bool WriteHiveFile(const std::string& path, const std::string& content, std::string& error) {
  std::string target = ResolveLink(path);
  std::string temp = target + kTemporaryMark + std::string(kTemporaryLetters, 'X');
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error = Reason("cannot create a temporary file beside", target, errno);
    return false;
  }
  // Keep the permissions of the hive being replaced; a new hive gets 0644.
  struct stat info {};
  mode_t mode = ::stat(target.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0644;
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, content) && ::fsync(fd) == 0;
  int saved = errno;
  if (::close(fd) != 0 && ok) {
    saved = errno;
    ok = false;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    saved = errno;
    ok = false;
  }
  if (!ok) {
    error = Reason("cannot write", target, saved);
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable.
  std::filesystem::path folder = std::filesystem::path(target).parent_path();
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace platform::hive
