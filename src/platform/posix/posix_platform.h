// PosixPlatform: the platform on Linux and other POSIX systems. Dialogs are
// shown to the operator through an OperatorChannel (the terminal, or an
// operator script); the message queue blocks on a condition variable.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "platform/message_queue.h"
#include "platform/operator_channel.h"
#include "platform/platform.h"
#include "platform/registry.h"
#include "platform/system_platform.h"

namespace platform {

struct PosixLibraries;  // the loaded resource libraries

// Dialogs are always held on the operator channel here: POSIX has no
// dialog windows of its own.
using PosixOptions = SystemOptions;

class PosixPlatform : public Platform {
 public:
  PosixPlatform(OperatorChannel& channel, PosixOptions options);
  ~PosixPlatform() override;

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
  // The registry hive; opened on first use unless one was installed.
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

  OperatorChannel& channel() { return channel_; }

 private:
  bool DeliverDue();

  OperatorChannel& channel_;
  PosixOptions options_;
  std::unique_ptr<Registry> registry_;
  std::shared_ptr<PosixLibraries> libraries_;

  MessageQueue queue_;
  std::mutex mutex_;  // held by the wait while it looks at the queue
  std::condition_variable changed_;
};

}  // namespace platform
