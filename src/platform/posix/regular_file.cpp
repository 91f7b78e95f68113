// POSIX reading of regular files: opened non-blocking, checked, read in
// bounded steps.
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

FileRead ReadRegularFile(const std::string& path, std::size_t max_bytes, std::string& content,
                         int& error_number) {
  content.clear();
  error_number = 0;
  // O_NONBLOCK: opening a FIFO that has no writer returns at once.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    error_number = errno;
    return errno == ENOENT || errno == ENOTDIR ? FileRead::kMissing : FileRead::kFailed;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    error_number = errno;
    return FileRead::kFailed;
  }
  if (!S_ISREG(info.st_mode)) return FileRead::kNotRegular;
  if (static_cast<std::uintmax_t>(info.st_size) > max_bytes) return FileRead::kTooLarge;
  char buffer[65536];
  while (true) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_number = errno;
      content.clear();
      return FileRead::kFailed;
    }
    if (n == 0) return FileRead::kRead;
    // The size checked above may grow while the file is read.
    if (static_cast<std::size_t>(n) > max_bytes - content.size()) {
      content.clear();
      return FileRead::kTooLarge;
    }
    content.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace platform
