// Files on Windows: reading the hive whole, its lock file, and the atomic
// replacement of a file (a temporary file beside it, written and flushed,
// then moved over the old one with MoveFileExA).
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>

#include "platform/data_file.h"
#include "platform/hive/hive_file.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_text.h"
#include "platform/win32/windows_api.h"

namespace platform {

namespace hive {

namespace {

// Every failure here is reported in this shape, for example "cannot write" plus the path plus the
// system's text for the error code.
std::string Reason(const std::string& what, const std::string& path, DWORD error) {
  return what + " " + path + ": " + win32::ErrorText(error);
}

// Six letters or digits from the process, the time and a count.
std::string TemporaryLetters(unsigned count) {
  // Each of the kTemporaryLetters characters is the next base-36 place of mix, least significant
  // first, so different counts give different names within the same process and tick.
  constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  // The process ID goes in the high half, XORed with the tick and the count, each times its own
  // multiplier; any overflow wraps, as unsigned arithmetic does.
  unsigned long long mix = (static_cast<unsigned long long>(GetCurrentProcessId()) << 32) ^
                           GetTickCount64() * 2654435761ull ^ count * 40503ull;
  std::string letters;
  for (std::size_t i = 0; i < kTemporaryLetters; ++i, mix /= 36) letters += kDigits[mix % 36];
  return letters;
}

bool WriteAll(HANDLE file, const std::string& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    // WriteFile takes a DWORD length, so the content goes in chunks of at most 1 GiB; a 3 GiB
    // string takes three calls. A short write just advances done, and the loop continues.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, content.data() + done, chunk, &written, nullptr)) return false;
    done += written;
  }
  return true;
}

}  // namespace

HiveLock::HiveLock(const std::string& hive_path) {
  const std::filesystem::path file(hive_path);
  std::error_code ec;
  // Missing parent folders are created first, so the lock still works in a data folder that does
  // not exist yet; on failure the constructor returns with error_ set before any lock file is
  // opened.
  if (file.has_parent_path() && !std::filesystem::is_directory(file.parent_path(), ec)) {
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
      error_ = "cannot create the folder " + file.parent_path().string() + ": " + ec.message();
      return;
    }
  }
  const std::string lock_path = hive_path + ".lock";
  // _O_NOINHERIT keeps child processes from holding the lock file open; _O_CREAT makes the file on
  // first use, and the destructor leaves it in place.
  fd_ =
      _open(lock_path.c_str(), _O_RDWR | _O_CREAT | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  if (fd_ < 0) {
    error_ = Reason("cannot create the lock file", lock_path, GetLastError());
    return;
  }
  // Without LOCKFILE_FAIL_IMMEDIATELY the call blocks until the lock is had.
  OVERLAPPED whole{};
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
  // Locks one byte at offset zero exclusively, so every HiveLock on the same hive contends for
  // that same byte.
  if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole)) {
    error_ = Reason("cannot lock", lock_path, GetLastError());
    // The descriptor is closed and fd_ is set to -1, so the destructor does nothing for a failed
    // lock.
    _close(fd_);
    fd_ = -1;
  }
}

HiveLock::~HiveLock() {
  if (fd_ < 0) return;
  OVERLAPPED whole{};
  // Releases the same one-byte range that the constructor locked, then closes.
  UnlockFileEx(reinterpret_cast<HANDLE>(_get_osfhandle(fd_)), 0, 1, 0, &whole);
  _close(fd_);
}

bool WriteHiveFile(const std::string& path, const std::string& content, std::string& error) {
  std::string temp;
  // The temporary file sits beside path, on the same volume, so the move below replaces the old
  // file whole and readers see either the old content or the new.
  if (!WriteTemporaryBeside(path, content, path, temp, error)) return false;
  if (!MoveFileExA(temp.c_str(), path.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = Reason("cannot write", path, GetLastError());
    // A failed move removes the temporary file, so no orphan is left behind.
    DeleteFileA(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace hive

// The third argument is not used on Windows.
bool WriteTemporaryBeside(const std::string& path, const std::string& content, const std::string&,
                          std::string& temporary, std::string& error) {
  // A name of its own for each write, as mkstemp makes them; CREATE_NEW
  // never takes over a file (or a link) that is there, so a clash tries the
  // next name.
  static std::atomic<unsigned> count{0};
  HANDLE file = INVALID_HANDLE_VALUE;
  // Up to 100 names are tried. Only ERROR_FILE_EXISTS moves on to the next name; any other error
  // stops at once.
  for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = path + ".tmp-" + hive::TemporaryLetters(count.fetch_add(1));
    file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) {
    error = hive::Reason("cannot create a temporary file beside", path, GetLastError());
    return false;
  }
  const bool ok = hive::WriteAll(file, content) && FlushFileBuffers(file);
  // The error code is read before CloseHandle, which could overwrite the thread's last error.
  const DWORD code = ok ? ERROR_SUCCESS : GetLastError();
  CloseHandle(file);
  if (!ok) {
    error = hive::Reason("cannot write", path, code);
    DeleteFileA(temporary.c_str());
  }
  return ok;
}

NewFile CreateDataFile(const std::string& path, const std::string& content, std::string& error) {
  const auto folder = std::filesystem::path(path).parent_path();
  // Leftover temporary files in the target folder (the current folder for a bare name) are cleared
  // before a new one is added.
  RemoveStaleTemporaryFilesIn(folder.empty() ? "." : folder.string());
  std::string temp;
  if (!WriteTemporaryBeside(path, content, "", temp, error)) return NewFile::kFailed;
  // Without MOVEFILE_REPLACE_EXISTING the move fails on anything at the name.
  if (!MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) {
    const DWORD code = GetLastError();
    DeleteFileA(temp.c_str());
    // Both codes mean something already sits at path; kTaken returns with error left untouched.
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return NewFile::kTaken;
    error = hive::Reason("cannot create", path, code);
    return NewFile::kFailed;
  }
  return NewFile::kCreated;
}

bool ReplaceDataFile(const std::string& path, const std::string& content, std::string& error) {
  const auto folder = std::filesystem::path(path).parent_path();
  RemoveStaleTemporaryFilesIn(folder.empty() ? "." : folder.string());
  return hive::WriteHiveFile(path, content, error);
}

bool Win32Platform::ReplaceFile(const std::string& path, const std::string& content,
                                std::string& error) {
  return ReplaceDataFile(path, content, error);
}

NewFile Win32Platform::CreateNewFile(const std::string& path, const std::string& content,
                                     std::string& error) {
  return CreateDataFile(path, content, error);
}

// ReplaceFileAtomically and Win32Platform::ReplaceFile both go through ReplaceDataFile, so both
// clear stale temporary files first.
bool ReplaceFileAtomically(const std::string& path, const std::string& content,
                           std::string& error) {
  return ReplaceDataFile(path, content, error);
}

}  // namespace platform
