// The platform seam: every operating-system service Quillon uses (clock,
// message queue, dialogs, program information, INI files, the registry,
// resource libraries, regional settings) is reached through this interface.
// The portable core never calls the operating system directly.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/data_file.h"

namespace platform {

class Registry;

// Thrown to end the program at once. It is deliberately not derived from
// std::exception, so that no ordinary handler swallows it; main() (or the
// test that expects it) catches it and leaves with `exit_status`.
struct ProgramEnd {
  int exit_status = 0;
};

enum class MessageButtons { kOk, kOkCancel, kYesNo };
enum class MessageIcon { kNone, kInformation, kExclamation, kQuestion, kCritical };
enum class DefaultButton { kFirst, kSecond };
enum class MessageResult { kOk, kCancel, kYes, kNo };

struct MessageBoxRequest {
  std::string text;
  std::string title;  // "" means the product name
  MessageButtons buttons = MessageButtons::kOk;
  MessageIcon icon = MessageIcon::kNone;
  DefaultButton default_button = DefaultButton::kFirst;
};

// The standard open-file dialog. `filter` is a list of description and
// pattern pairs separated by "|"; `filter_index` counts pairs from 1.
struct FileDialogRequest {
  std::string title;
  std::string filter;
  int filter_index = 1;
  std::int32_t flags = 0;
  std::string initial_dir;
};

// The words of the program's own console dialogs (the yes/no hint, the file
// dialog's lines), in the operator's language once the program has its
// string table; English until then. ?1? is filled where a text has it.
struct DialogTexts {
  std::string yes_no_hint_yes = "(Y/n)";  // Yes is the default button
  std::string yes_no_hint_no = "(y/N)";   // No is the default button
  std::string yes_words = "y yes";        // answers taken for Yes, lower case
  std::string no_words = "n no";
  std::string answer_yes_no = "Please answer Y or N.";
  std::string file_dialog_title = "Open";
  std::string file_dialog_help =
      "Type a file name (a new name is accepted), or a folder or a pattern such as *.* to list "
      "it; an empty answer cancels.";
  std::string folder = "Folder: ";
  std::string folders = "Folders:";
  std::string none = "(none)";
  std::string more = "... and ?1? more";
  std::string file_name = "File name";
  std::string no_such_folder = "No such folder: ";
  std::string data_file_filter = "Data Files (*.dat)|*.dat|All Files (*.*)|*.*";
  std::string all_files = "All Files (*.*)";
};

struct Date {
  int year = 0;
  int month = 0;
  int day = 0;
};

// A loaded resource library; 0 is "none".
using LibraryHandle = std::uintptr_t;

// Milliseconds on a monotonic clock.
using Tick = std::int64_t;

class Platform {
 public:
  using Message = std::function<void()>;

  virtual ~Platform() = default;

  // --- Clock and message queue -------------------------------------------
  virtual Tick TickCount() = 0;

  // Queues a message for delivery on the program's thread. Safe to call from
  // any thread.
  virtual void PostMessage(Message message) = 0;
  // Queues a message that is not delivered before `due`.
  virtual void PostMessageAt(Tick due, Message message) = 0;

  // Blocks until a message is due or `deadline` passes (no deadline: wait
  // for a message), then delivers every message that is due, oldest first.
  // Returns true when at least one message was delivered. Never spins.
  virtual bool WaitForMessages(std::optional<Tick> deadline) = 0;

  // Delivers the messages that are due now and returns without waiting.
  virtual void ProcessPendingMessages() = 0;

  // --- Dialogs on the program's own screen --------------------------------
  virtual MessageResult MessageBox(const MessageBoxRequest& request) = 0;
  // Returns "" when the operator cancels.
  virtual std::string InputBox(const std::string& prompt, const std::string& title,
                               const std::string& preset) = 0;
  // Returns the chosen full path, or "" when the operator cancels. A name
  // that does not exist yet is accepted as typed.
  virtual std::string OpenFileDialog(const FileDialogRequest& request) = 0;

  // --- The program itself --------------------------------------------------
  // The command line as the program received it (the machine key when the
  // program is started by hand).
  virtual std::string CommandLine() = 0;
  // True when the host started the program through automation.
  virtual bool StartedByHost() = 0;
  // The folder that holds the executable, without a trailing separator.
  virtual std::string AppFolder() = 0;

  // --- Settings -------------------------------------------------------------
  // Private-profile (INI) reading with the Windows reader's rules; the result
  // holds at most `buffer_size - 1` characters.
  virtual std::string ReadProfileString(const std::string& file, const std::string& section,
                                        const std::string& key, const std::string& default_value,
                                        std::size_t buffer_size) = 0;
  virtual Registry& registry() = 0;

  // --- Resource libraries (string tables) -----------------------------------
  // Loads a library by full path; 0 on failure.
  virtual LibraryHandle LoadLibrary(const std::string& path) = 0;
  // Copies string `id` of the library into `text`, at most `buffer_size - 1`
  // bytes, never cutting a character in half. Returns the number of bytes
  // copied, 0 when the string is absent.
  virtual int LoadString(LibraryHandle library, std::uint32_t id, std::string& text,
                         int buffer_size) = 0;
  virtual void FreeLibrary(LibraryHandle library) = 0;

  // --- Files -------------------------------------------------------------------
  // Replaces the file at `path` by `content` so that a reader (or a crash at
  // any moment) sees the old file or the new one whole, never a torn one; a
  // new file never appears half written under its name. False with `error`
  // saying why, in which case the old file is untouched.
  // A link at `path` is replaced, never followed.
  virtual bool ReplaceFile(const std::string& path, const std::string& content,
                           std::string& error) = 0;
  // Creates the file `path` holding `content` and claims the name
  // exclusively: kTaken, touching nothing, when anything is there already
  // (a file, a folder, a link, a file another process just made). The file
  // appears whole or not at all.
  virtual NewFile CreateNewFile(const std::string& path, const std::string& content,
                                std::string& error) = 0;

  // --- Regional settings and date --------------------------------------------
  virtual char DecimalSeparator() = 0;
  virtual Date Today() = 0;

  // --- The words of the console dialogs ----------------------------------------
  const DialogTexts& dialog_texts() const { return dialog_texts_; }
  void SetDialogTexts(DialogTexts texts) { dialog_texts_ = std::move(texts); }

 private:
  DialogTexts dialog_texts_;
};

}  // namespace platform
