// Windows reading of regular files: a pipe, a device or a folder is refused
// at once; the read is bounded.
#include <cerrno>

#include "platform/regular_file.h"
#include "platform/win32/windows_api.h"

namespace platform {

namespace {

// The nearest errno value of a Win32 error, for the callers' messages.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    default:
      return EIO;
  }
}

}  // namespace

FileRead ReadRegularFile(const std::string& path, std::size_t max_bytes, std::string& content,
                         int& error_number) {
  content.clear();
  error_number = 0;
  // Folders open only with backup semantics, so that they can be told apart.
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error_number = ErrnoOf(GetLastError());
    return error_number == ENOENT ? FileRead::kMissing : FileRead::kFailed;
  }
  FileRead result = FileRead::kRead;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    result = FileRead::kNotRegular;
  } else if ((static_cast<unsigned long long>(info.nFileSizeHigh) << 32 | info.nFileSizeLow) >
             max_bytes) {
    result = FileRead::kTooLarge;
  }
  char buffer[65536];
  while (result == FileRead::kRead) {
    DWORD n = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &n, nullptr)) {
      error_number = ErrnoOf(GetLastError());
      result = FileRead::kFailed;
    } else if (n == 0) {
      break;
    } else if (n > max_bytes - content.size()) {  // the file grew while it was read
      result = FileRead::kTooLarge;
    } else {
      content.append(buffer, n);
    }
  }
  CloseHandle(file);
  if (result != FileRead::kRead) content.clear();
  return result;
}

}  // namespace platform
