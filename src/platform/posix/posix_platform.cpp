/*
 * Implements PosixPlatform: a timed message queue, dialogs put to the operator channel, profile,
 * registry and file helpers, and locale and date queries. PostMessage stamps a message with the
 * current tick and PostMessageAt queues it and wakes every waiter on changed_. WaitForMessages
 * delivers due messages, or else sleeps on changed_ until the next wake time, a new post or the
 * deadline. When the options carry a clock, that clock is advanced instead of sleeping. The
 * registry opens lazily on the first registry() call unless MakeSystemPlatform installed one.
 */
#include "platform/posix/posix_platform.h"

#include <unistd.h>

#include <chrono>
#include <clocale>
#include <ctime>
#include <filesystem>

#include "platform/console/console_dialogs.h"
#include "platform/console/terminal_file_dialog.h"
#include "platform/hive/hive_file.h"
#include "platform/ini_file.h"

namespace platform {

PosixPlatform::PosixPlatform(OperatorChannel& channel, PosixOptions options)
    : channel_(channel), options_(std::move(options)) {
  // An app folder given in the options wins; otherwise the folder of the running executable is
  // used.
  if (options_.app_folder.empty()) options_.app_folder = ExecutableFolder();
}

PosixPlatform::~PosixPlatform() = default;

Tick PosixPlatform::TickCount() {
  // A clock in the options replaces the steady clock entirely, so every tick, wait and due time
  // follows that clock.
  if (options_.clock) return options_.clock->Now();
  using namespace std::chrono;
  // The steady clock's epoch is arbitrary, so only differences between ticks carry meaning.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A plain post is due at once: it is stamped with the current tick.
void PosixPlatform::PostMessage(Message message) { PostMessageAt(TickCount(), std::move(message)); }

void PosixPlatform::PostMessageAt(Tick due, Message message) {
  queue_.Post(due, std::move(message));
  // Taking the lock orders this post after a waiter's look at the queue, so
  // the waiter is already waiting when it is notified.
  { std::lock_guard lock(mutex_); }
  changed_.notify_all();
}

bool PosixPlatform::DeliverDue() {
  return queue_.DeliverDue([this] { return TickCount(); });
}

// Returns true as soon as one pass delivers something, and false once the deadline has passed with
// nothing delivered; with no deadline it keeps looping until a delivery.
bool PosixPlatform::WaitForMessages(std::optional<Tick> deadline) {
  for (;;) {
    if (DeliverDue()) return true;
    std::unique_lock lock(mutex_);
    // The post count is read under the lock, so a post made after this point makes the changed
    // predicate true and ends the wait, while a spurious wakeup with no new post keeps waiting.
    const std::uint64_t seen = queue_.posts();
    const std::optional<Tick> wake = queue_.NextWake(deadline);
    const Tick now = TickCount();
    if (deadline && now >= *deadline) return false;
    // The deadline check comes first, so a message that falls due exactly at the deadline is still
    // delivered only if DeliverDue caught it on this pass.
    if (wake && *wake <= now) continue;  // became due meanwhile
    const auto changed = [&] { return queue_.posts() != seen; };
    if (wake && options_.clock) {
      // No real sleep happens here; the loop then runs DeliverDue against the advanced clock.
      options_.clock->AdvanceTo(*wake);  // a manual clock: the time passes at once
    } else if (wake) {
      // For example, a wake at tick 1250 with now at 1000 waits at most 250 ms, or less if a post
      // arrives.
      changed_.wait_for(lock, std::chrono::milliseconds(*wake - now), changed);
    } else {
      changed_.wait(lock, changed);
    }
  }
}

// Delivers only what is already due and never blocks.
void PosixPlatform::ProcessPendingMessages() { DeliverDue(); }

MessageResult PosixPlatform::MessageBox(const MessageBoxRequest& request) {
  return AskMessageBox(channel_, request, dialog_texts());
}

std::string PosixPlatform::InputBox(const std::string& prompt, const std::string& title,
                                    const std::string& preset) {
  return AskInputBox(channel_, prompt, title, preset);
}

std::string PosixPlatform::OpenFileDialog(const FileDialogRequest& request) {
  return RunTerminalFileDialog(channel_, request, dialog_texts());
}

std::string PosixPlatform::ReadProfileString(const std::string& file, const std::string& section,
                                             const std::string& key,
                                             const std::string& default_value,
                                             std::size_t buffer_size) {
  return ReadPrivateProfileString(file, section, key, default_value, buffer_size);
}

Registry& PosixPlatform::registry() {
  if (!registry_) registry_ = OpenDefaultRegistry();
  return *registry_;
}

bool PosixPlatform::ReplaceFile(const std::string& path, const std::string& content,
                                std::string& error) {
  return ReplaceDataFile(path, content, error);
}

NewFile PosixPlatform::CreateNewFile(const std::string& path, const std::string& content,
                                     std::string& error) {
  return CreateDataFile(path, content, error);
}

bool ReplaceFileAtomically(const std::string& path, const std::string& content,
                           std::string& error) {
  return ReplaceDataFile(path, content, error);
}

char PosixPlatform::DecimalSeparator() {
  // The regional setting of the user's locale (LC_NUMERIC), "." by default.
  static const char separator = [] {
    // The locale is switched process-wide for a moment. The name is copied into a string because
    // the pointer setlocale returns may be overwritten by the next call.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    char result = '.';
    if (std::setlocale(LC_NUMERIC, "") != nullptr) {
      const std::lconv* lc = std::localeconv();
      // Only a one-character decimal point is taken; an empty or multibyte one leaves '.'.
      if (lc && lc->decimal_point && lc->decimal_point[0] != '\0' && lc->decimal_point[1] == '\0')
        result = lc->decimal_point[0];
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
    return result;
  }();
  // Computed once per process, so later locale changes are not seen.
  return separator;
}

Date PosixPlatform::Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, so both are shifted; tm_mday is already 1-based.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string ExecutableFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // On failure current_path(ec) yields an empty path, so the result can be empty.
  if (ec) return std::filesystem::current_path(ec).string();
  return exe.parent_path().string();
}

std::unique_ptr<Platform> MakeSystemPlatform(OperatorChannel& channel, SystemOptions options,
                                             std::unique_ptr<Registry> registry) {
  auto posix = std::make_unique<PosixPlatform>(channel, std::move(options));
  // An installed registry takes the place of the lazy OpenDefaultRegistry call.
  if (registry) posix->SetRegistry(std::move(registry));
  return posix;
}

}  // namespace platform
