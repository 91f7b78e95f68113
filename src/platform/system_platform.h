// The platform of the operating system the program runs on, made without
// naming it: the build links the POSIX or the Win32 implementation.
#pragma once

#include <memory>
#include <string>

#include "platform/manual_clock.h"
#include "platform/operator_channel.h"
#include "platform/platform.h"
#include "platform/registry.h"

namespace platform {

// Where the program's own dialogs are held.
enum class DialogStyle {
  kAuto,     // on the operator channel when the process has a console, else in windows
  kConsole,  // always on the operator channel (an operator script, a test)
};

struct SystemOptions {
  std::string command_line;
  bool started_by_host = false;
  std::string app_folder;  // "" means: the folder of the running executable
  DialogStyle dialogs = DialogStyle::kAuto;
  // Null: the system's monotonic clock. Else the platform's time is this
  // clock, and a wait for a later tick moves it there at once instead of
  // waiting (a test's run, whose pauses must not cost real time).
  ManualClock* clock = nullptr;
};

// The platform, with dialogs on `channel` (see DialogStyle) and `registry`
// (null: the system's own registry, opened on first use).
std::unique_ptr<Platform> MakeSystemPlatform(OperatorChannel& channel, SystemOptions options,
                                             std::unique_ptr<Registry> registry = nullptr);

// The system's registry: on Windows the real one; on POSIX the hive named by
// the environment (QUILLON_REGISTRY, else $XDG_CONFIG_HOME/quillon/
// registry.reg, else ~/.config/quillon/registry.reg).
std::unique_ptr<Registry> OpenDefaultRegistry();

// The folder of the running executable, without a trailing separator.
std::string ExecutableFolder();

// The folder where Quillon keeps the user's own data (results files, the
// calibration history), without a trailing separator: on POSIX
// $XDG_DATA_HOME/quillon, else ~/.local/share/quillon; on Windows Quillon in
// the user's local application data folder. "" when the system names none.
std::string DataFolder();

// Replaces a file atomically (a temporary file beside it, flushed, renamed
// over it); what Platform::ReplaceFile does, for code without a platform
// object. False, with the reason in `error`, when it could not.
bool ReplaceFileAtomically(const std::string& path, const std::string& content, std::string& error);

}  // namespace platform
