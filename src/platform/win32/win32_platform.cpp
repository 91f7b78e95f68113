/*
 * Constructs the Win32 platform and answers its small system queries: the tick, profile strings,
 * the locale's decimal separator and the date. It also holds the free helpers for console
 * detection and the executable's folder. The registry is created on first use unless
 * MakeSystemPlatform installed one.
 */
#include "platform/win32/win32_platform.h"

#include <filesystem>
#include <vector>

#include "platform/win32/windows_api.h"

namespace platform {

Win32Platform::Win32Platform(OperatorChannel& channel, SystemOptions options)
    : channel_(channel), options_(std::move(options)) {
  if (options_.app_folder.empty()) options_.app_folder = ExecutableFolder();
  // Console dialogs are used when the options ask for them, or whenever a console or redirected
  // standard input exists.
  console_dialogs_ = options_.dialogs == DialogStyle::kConsole || ProcessHasConsole();
  // The event is auto-reset and starts unsignalled; if creation fails it stays null, which the
  // destructor checks.
  wake_event_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
}

Win32Platform::~Win32Platform() {
  if (wake_event_ != nullptr) CloseHandle(wake_event_);
}

Tick Win32Platform::TickCount() {
  // A manual clock, when given, replaces the system tick everywhere, including the message queue's
  // waits.
  if (options_.clock) return options_.clock->Now();
  return static_cast<Tick>(GetTickCount64());
}

std::string Win32Platform::ReadProfileString(const std::string& file, const std::string& section,
                                             const std::string& key,
                                             const std::string& default_value,
                                             std::size_t buffer_size) {
  if (buffer_size == 0) return "";
  // Windows looks for a bare file name in its own folder; Quillon means the
  // current folder, as everywhere else.
  std::error_code error;
  // If absolute fails, error is set and the bare name is passed on as given.
  const std::string path = std::filesystem::absolute(file, error).string();
  std::vector<char> buffer(buffer_size, '\0');
  const DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), default_value.c_str(),
                                           buffer.data(), static_cast<DWORD>(buffer_size),
                                           error ? file.c_str() : path.c_str());
  // n excludes the NUL, so the string holds exactly the characters copied; a value longer than
  // buffer_size - 1 is cut.
  return std::string(buffer.data(), n);
}

Registry& Win32Platform::registry() {
  if (!registry_) registry_ = OpenDefaultRegistry();
  return *registry_;
}

char Win32Platform::DecimalSeparator() {
  char separator[8] = {};
  const int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator);
  // Only a one-character separator is used: "," gives n == 2. A longer separator or a failed
  // lookup falls back to '.'.
  return n == 2 ? separator[0] : '.';  // n counts the NUL
}

Date Win32Platform::Today() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay};
}

bool ProcessHasConsole() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return false;
  // Any console, file or pipe on standard input counts; only an unknown handle type does not.
  return GetFileType(input) != FILE_TYPE_UNKNOWN;
}

std::string ExecutableFolder() {
  std::vector<char> path(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // 0 means the call failed; the current folder is used instead.
    if (n == 0) return std::filesystem::current_path().string();
    // When n equals the size, the path was cut, so the buffer doubles (260, 520, ...) and the call
    // is retried.
    if (n < path.size()) {
      const std::string exe(path.data(), n);
      const auto slash = exe.find_last_of("\\/");
      // A path with no separator yields ".".
      return slash == std::string::npos ? "." : exe.substr(0, slash);
    }
    path.resize(path.size() * 2);
  }
}

std::unique_ptr<Platform> MakeSystemPlatform(OperatorChannel& channel, SystemOptions options,
                                             std::unique_ptr<Registry> registry) {
  auto win32 = std::make_unique<Win32Platform>(channel, std::move(options));
  if (registry) win32->SetRegistry(std::move(registry));
  return win32;
}

}  // namespace platform
