// Win32Platform: the platform on Windows, over the Win32 API. The message
// queue waits in MsgWaitForMultipleObjects, so window messages are handled
// while the program waits; dialogs are held on the operator channel where
// the process has a console (or an operator script answers), and in the
// system's own dialog windows otherwise. Only this folder's sources include
// <windows.h>: its macros would rename the seam's MessageBox, LoadString and
// PostMessage.
#pragma once

#include <memory>
#include <string>

#include "platform/message_queue.h"
#include "platform/operator_channel.h"
#include "platform/platform.h"
#include "platform/registry.h"
#include "platform/system_platform.h"

namespace platform {

class Win32Platform : public Platform {
 public:
  Win32Platform(OperatorChannel& channel, SystemOptions options);
  ~Win32Platform() override;
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  Tick TickCount() override;
  void PostMessage(Message message) override;
  void PostMessageAt(Tick due, Message message) override;
  bool WaitForMessages(std::optional<Tick> deadline) override;
  void ProcessPendingMessages() override;

  MessageResult MessageBox(const MessageBoxRequest& request) override;
  std::string InputBox(const std::string& prompt, const std::string& title,
                       const std::string& preset) override;
  std::string OpenFileDialog(const FileDialogRequest& request) override;

  std::string CommandLine() override { return options_.command_line; }
  bool StartedByHost() override { return options_.started_by_host; }
  std::string AppFolder() override { return options_.app_folder; }

  std::string ReadProfileString(const std::string& file, const std::string& section,
                                const std::string& key, const std::string& default_value,
                                std::size_t buffer_size) override;
  // The Windows registry unless another one was installed.
  Registry& registry() override;
  void SetRegistry(std::unique_ptr<Registry> registry) { registry_ = std::move(registry); }

  LibraryHandle LoadLibrary(const std::string& path) override;
  int LoadString(LibraryHandle library, std::uint32_t id, std::string& text,
                 int buffer_size) override;
  void FreeLibrary(LibraryHandle library) override;

  bool ReplaceFile(const std::string& path, const std::string& content,
                   std::string& error) override;
  NewFile CreateNewFile(const std::string& path, const std::string& content,
                        std::string& error) override;
  char DecimalSeparator() override;
  Date Today() override;

  // True when dialogs are held on the operator channel.
  bool console_dialogs() const { return console_dialogs_; }

 private:
  bool DeliverDue();

  OperatorChannel& channel_;
  SystemOptions options_;
  bool console_dialogs_ = true;
  std::unique_ptr<Registry> registry_;

  MessageQueue queue_;
  void* wake_event_ = nullptr;  // an auto-reset event, set by every post
};

// True when the process has a console or its standard input is redirected,
// so that the operator can answer there.
bool ProcessHasConsole();

}  // namespace platform
