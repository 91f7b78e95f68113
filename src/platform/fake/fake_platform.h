// FakePlatform: the platform for tests. Its clock moves only when a test or a
// wait moves it, dialogs take scripted answers and are recorded, resource
// libraries are tables held in memory, and the registry is whatever the
// test installs.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {

class FakePlatform : public Platform {
 public:
  // --- Clock and message queue -------------------------------------------
  Tick TickCount() override { return now_; }
  void Advance(Tick ms) { now_ += ms; }
  void PostMessage(Message message) override;
  void PostMessageAt(Tick due, Message message) override;
  // Delivers due messages; with none due, moves the clock to the next
  // message or to the deadline, whichever comes first. Waiting with no
  // deadline and no message at all would block forever: that throws
  // std::logic_error so that a test fails instead of hanging.
  bool WaitForMessages(std::optional<Tick> deadline) override;
  void ProcessPendingMessages() override;
  std::size_t pending_messages() const { return queue_.size(); }

  // --- Dialogs --------------------------------------------------------------
  // Each dialog takes the next scripted answer; with none left it throws
  // std::logic_error.
  MessageResult MessageBox(const MessageBoxRequest& request) override;
  std::string InputBox(const std::string& prompt, const std::string& title,
                       const std::string& preset) override;
  std::string OpenFileDialog(const FileDialogRequest& request) override;

  std::deque<MessageResult> message_box_answers;
  std::deque<std::string> input_box_answers;
  std::deque<std::string> file_dialog_answers;

  struct InputBoxCall {
    std::string prompt, title, preset;
  };
  std::vector<MessageBoxRequest> message_boxes;
  std::vector<InputBoxCall> input_boxes;
  std::vector<FileDialogRequest> file_dialogs;

  // --- The program itself ------------------------------------------------------
  std::string CommandLine() override { return command_line; }
  bool StartedByHost() override { return started_by_host; }
  std::string AppFolder() override { return app_folder; }
  std::string command_line = "demo";
  bool started_by_host = false;
  std::string app_folder = "/opt/quillon";

  // --- Settings -------------------------------------------------------------
  std::string ReadProfileString(const std::string& file, const std::string& section,
                                const std::string& key, const std::string& default_value,
                                std::size_t buffer_size) override;
  // Throws std::logic_error when the test installed no registry.
  Registry& registry() override;
  Registry* installed_registry = nullptr;

  // --- Resource libraries ---------------------------------------------------
  // Makes `path` loadable, with the given strings.
  void AddLibrary(const std::string& path, std::map<std::uint32_t, std::string> strings);
  LibraryHandle LoadLibrary(const std::string& path) override;
  int LoadString(LibraryHandle library, std::uint32_t id, std::string& text,
                 int buffer_size) override;
  void FreeLibrary(LibraryHandle library) override;
  std::vector<std::string> load_attempts;  // every path LoadLibrary was asked for
  int loaded_count() const { return static_cast<int>(loaded_.size()); }

  // --- Files -------------------------------------------------------------------
  // Writes through the POSIX implementation unless `file_write_error` is set,
  // which makes every replacement fail with that text and touch nothing.
  bool ReplaceFile(const std::string& path, const std::string& content,
                   std::string& error) override;
  NewFile CreateNewFile(const std::string& path, const std::string& content,
                        std::string& error) override;
  std::string file_write_error;

  // --- Regional settings ------------------------------------------------------
  char DecimalSeparator() override { return decimal_separator; }
  Date Today() override { return today; }
  char decimal_separator = '.';
  Date today{2026, 12, 13};

 private:
  struct Queued {
    Tick due;
    Message message;
  };
  bool DeliverDue();

  Tick now_ = 1000;
  std::deque<Queued> queue_;
  std::map<std::string, std::map<std::uint32_t, std::string>> libraries_;
  std::map<LibraryHandle, std::string> loaded_;
  LibraryHandle next_handle_ = 0x1000;
};

}  // namespace platform
