/*
 * Makes POSIX's odd files for tests: a FIFO, the endless /dev/zero device, a file with every
 * permission taken away, and /proc/self/mem as a file that opens but whose reads fail.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "support/odd_files.h"

namespace test_support {

bool MakeNamedPipe(const std::string& path) {
  ::unlink(path.c_str());
  return ::mkfifo(path.c_str(), 0600) == 0;
}

std::string Device() { return "/dev/zero"; }

bool MakeUnreadable(const std::string& path) {
  return ::chmod(path.c_str(), 0) == 0 && ::geteuid() != 0;
}

std::string UnreadableFile() {
  const std::string memory = "/proc/self/mem";
  return std::ifstream(memory).is_open() ? memory : "";
}

}  // namespace test_support
