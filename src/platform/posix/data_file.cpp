// POSIX writing of data files: a temporary file made with mkstemp (O_EXCL,
// so never through a link), then rename(2) over the name (which replaces a
// link rather than following it) or link(2) to claim a new name (which fails
// on anything already there).
#include "platform/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace platform {

namespace {

std::string Reason(const std::string& what, const std::string& path, int error_number) {
  return what + " " + path + ": " + std::strerror(error_number);
}

bool WriteAll(int fd, const std::string& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Makes a rename or a link in the folder of `path` durable.
void SyncFolderOf(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

std::string FolderOf(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  return folder.empty() ? "." : folder.string();
}

// Hard links are not offered by every file system (some network and FAT
// mounts): there the name is claimed by an empty file made with O_EXCL and
// the whole file renamed over it.
bool NoHardLinks(int error_number) {
  return error_number == EPERM || error_number == ENOSYS || error_number == EOPNOTSUPP ||
         error_number == EXDEV || error_number == EMLINK;
}

NewFile ClaimWithPlaceholder(const std::string& temp, const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int saved = errno;
    ::unlink(temp.c_str());
    if (saved == EEXIST) return NewFile::kTaken;
    error = Reason("cannot create", path, saved);
    return NewFile::kFailed;
  }
  ::close(fd);
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = Reason("cannot write", path, errno);
    ::unlink(temp.c_str());
    ::unlink(path.c_str());
    return NewFile::kFailed;
  }
  return NewFile::kCreated;
}

}  // namespace

bool WriteTemporaryBeside(const std::string& path, const std::string& content,
                          const std::string& permissions_of, std::string& temporary,
                          std::string& error) {
  temporary = path + ".tmp-XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    error = Reason("cannot create a temporary file beside", path, errno);
    return false;
  }
  struct stat info {};
  const mode_t mode = ::lstat(permissions_of.c_str(), &info) == 0 && S_ISREG(info.st_mode)
                          ? (info.st_mode & 07777)
                          : 0644;
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, content) && ::fsync(fd) == 0;
  int saved = errno;
  if (::close(fd) != 0 && ok) {
    saved = errno;
    ok = false;
  }
  if (!ok) {
    error = Reason("cannot write", path, saved);
    ::unlink(temporary.c_str());
  }
  return ok;
}

NewFile CreateDataFile(const std::string& path, const std::string& content, std::string& error) {
  RemoveStaleTemporaryFilesIn(FolderOf(path));
  std::string temp;
  if (!WriteTemporaryBeside(path, content, "", temp, error)) return NewFile::kFailed;
  // link(2) never follows a link at the new name and fails on anything there.
  if (::link(temp.c_str(), path.c_str()) != 0) {
    const int saved = errno;
    if (NoHardLinks(saved)) return ClaimWithPlaceholder(temp, path, error);
    ::unlink(temp.c_str());
    if (saved == EEXIST) return NewFile::kTaken;
    error = Reason("cannot create", path, saved);
    return NewFile::kFailed;
  }
  ::unlink(temp.c_str());
  SyncFolderOf(path);
  return NewFile::kCreated;
}

bool ReplaceDataFile(const std::string& path, const std::string& content, std::string& error) {
  RemoveStaleTemporaryFilesIn(FolderOf(path));
  std::string temp;
  if (!WriteTemporaryBeside(path, content, path, temp, error)) return false;
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = Reason("cannot write", path, errno);
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolderOf(path);
  return true;
}

}  // namespace platform
