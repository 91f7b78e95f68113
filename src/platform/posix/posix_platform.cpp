#include "platform/posix/posix_platform.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <clocale>
#include <ctime>
#include <filesystem>

#include "platform/hive/hive_file.h"
#include "platform/ini_file.h"
#include "platform/product.h"

namespace platform {

PosixPlatform::PosixPlatform(OperatorChannel& channel, PosixOptions options)
    : channel_(channel), options_(std::move(options)) {
  if (options_.app_folder.empty()) options_.app_folder = ExecutableFolder();
}

PosixPlatform::~PosixPlatform() = default;

Tick PosixPlatform::TickCount() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void PosixPlatform::PostMessage(Message message) { PostMessageAt(TickCount(), std::move(message)); }

void PosixPlatform::PostMessageAt(Tick due, Message message) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({due, std::move(message)});
  }
  changed_.notify_all();
}

bool PosixPlatform::DeliverDue() {
  bool delivered = false;
  for (;;) {
    Message message;
    {
      std::lock_guard lock(mutex_);
      const Tick now = TickCount();
      auto due = std::find_if(queue_.begin(), queue_.end(),
                              [now](const Queued& q) { return q.due <= now; });
      if (due == queue_.end()) return delivered;
      message = std::move(due->message);
      queue_.erase(due);
    }
    delivered = true;
    message();  // outside the lock: a message may post or wait in turn
  }
}

bool PosixPlatform::WaitForMessages(std::optional<Tick> deadline) {
  for (;;) {
    if (DeliverDue()) return true;
    std::unique_lock lock(mutex_);
    std::optional<Tick> wake = deadline;
    for (const auto& q : queue_) {
      if (!wake || q.due < *wake) wake = q.due;
    }
    const Tick now = TickCount();
    if (deadline && now >= *deadline) return false;
    if (wake && *wake <= now) continue;  // became due meanwhile
    const std::size_t seen = queue_.size();
    const auto changed = [&] { return queue_.size() != seen; };
    if (wake) {
      changed_.wait_for(lock, std::chrono::milliseconds(*wake - now), changed);
    } else {
      changed_.wait(lock, changed);
    }
  }
}

void PosixPlatform::ProcessPendingMessages() { DeliverDue(); }

namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace

MessageResult PosixPlatform::MessageBox(const MessageBoxRequest& request) {
  const std::string title = request.title.empty() ? kProductName : request.title;
  if (request.buttons == MessageButtons::kOk) {
    channel_.Show("[" + title + "] " + request.text);
    return MessageResult::kOk;
  }
  const bool yes_no = request.buttons == MessageButtons::kYesNo;
  const bool second = request.default_button == DefaultButton::kSecond;
  const MessageResult first_result = yes_no ? MessageResult::kYes : MessageResult::kOk;
  const MessageResult second_result = yes_no ? MessageResult::kNo : MessageResult::kCancel;
  const std::string choices =
      yes_no ? (second ? "(y/N)" : "(Y/n)") : (second ? "(ok/CANCEL)" : "(OK/cancel)");
  for (;;) {
    const auto answer = channel_.Ask("[" + title + "] " + request.text + " " + choices);
    if (!answer) return second_result;  // end of input: the safe button
    const std::string a = Lower(Trimmed(*answer));
    if (a.empty()) return second ? second_result : first_result;
    if (yes_no && (a == "y" || a == "yes")) return MessageResult::kYes;
    if (yes_no && (a == "n" || a == "no")) return MessageResult::kNo;
    if (!yes_no && (a == "o" || a == "ok")) return MessageResult::kOk;
    if (!yes_no && (a == "c" || a == "cancel")) return MessageResult::kCancel;
    channel_.Show(yes_no ? "Please answer Y or N." : "Please answer OK or CANCEL.");
  }
}

std::string PosixPlatform::InputBox(const std::string& prompt, const std::string& title,
                                    const std::string& preset) {
  std::string shown = "[" + (title.empty() ? std::string(kProductName) : title) + "] " + prompt;
  if (!preset.empty()) shown += " [" + preset + "]";
  const auto answer = channel_.Ask(shown);
  if (!answer) return "";  // end of input: cancel
  if (answer->empty() && channel_.Interactive()) return preset;
  return *answer;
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
  return ReplaceFileAtomically(path, content, error);
}

bool ReplaceFileAtomically(const std::string& path, const std::string& content,
                           std::string& error) {
  return hive::WriteHiveFile(path, content, error);
}

char PosixPlatform::DecimalSeparator() {
  // The regional setting of the user's locale (LC_NUMERIC), "." by default.
  static const char separator = [] {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    char result = '.';
    if (std::setlocale(LC_NUMERIC, "") != nullptr) {
      const std::lconv* lc = std::localeconv();
      if (lc && lc->decimal_point && lc->decimal_point[0] != '\0' && lc->decimal_point[1] == '\0')
        result = lc->decimal_point[0];
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
    return result;
  }();
  return separator;
}

Date PosixPlatform::Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string ExecutableFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path(ec).string();
  return exe.parent_path().string();
}

}  // namespace platform
