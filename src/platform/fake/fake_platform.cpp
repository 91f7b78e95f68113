/*
 * Implements the test platform: a manual clock with a queue of timed messages, and dialogs
 * answered from scripted queues and recorded. Resource libraries are in-memory string tables, and
 * file writes go through the real data file code unless a test forces a failure. Messages run only
 * inside DeliverDue, which WaitForMessages and ProcessPendingMessages call. The clock moves only
 * through Advance or WaitForMessages.
 */
#include "platform/fake/fake_platform.h"

#include <algorithm>
#include <stdexcept>

#include "platform/hive/hive_file.h"
#include "platform/ini_file.h"

namespace platform {

// Due at the current tick, so the message runs at the next delivery without any clock movement.
void FakePlatform::PostMessage(Message message) { PostMessageAt(now_, std::move(message)); }

void FakePlatform::PostMessageAt(Tick due, Message message) {
  queue_.push_back({due, std::move(message)});
}

bool FakePlatform::DeliverDue() {
  bool delivered = false;
  for (;;) {
    // Takes the earliest posted of the due messages, not the one with the smallest due tick.
    auto due = std::find_if(queue_.begin(), queue_.end(),
                            [this](const Queued& q) { return q.due <= now_; });
    if (due == queue_.end()) return delivered;
    // Moved out and erased before it runs, so a message that posts further messages cannot
    // invalidate the iterator. The new messages are seen by the next pass of the loop.
    Message message = std::move(due->message);
    queue_.erase(due);
    delivered = true;
    message();
  }
}

bool FakePlatform::WaitForMessages(std::optional<Tick> deadline) {
  if (DeliverDue()) return true;
  std::optional<Tick> next;
  for (const auto& q : queue_) {
    if (!next || q.due < *next) next = q.due;
  }
  // With the clock at 1000, a message due at 1500 and a deadline of 1200, the clock goes to 1200
  // and the wait returns false. With no deadline, the clock goes to 1500 and the message is
  // delivered.
  if (next && (!deadline || *next <= *deadline)) {
    now_ = std::max(now_, *next);
    return DeliverDue();
  }
  if (!deadline) {
    throw std::logic_error("FakePlatform: waiting for a message that will never come");
  }
  // std::max keeps the clock from moving back when the deadline has already passed.
  now_ = std::max(now_, *deadline);
  return false;
}

void FakePlatform::ProcessPendingMessages() { DeliverDue(); }

namespace {
template <typename T>
T Next(std::deque<T>& answers, const char* dialog) {
  if (answers.empty()) {
    throw std::logic_error(std::string("FakePlatform: no scripted answer for ") + dialog);
  }
  T answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}
}  // namespace

MessageResult FakePlatform::MessageBox(const MessageBoxRequest& request) {
  message_boxes.push_back(request);
  // A box with only OK takes no scripted answer, so tests script answers just for boxes that offer
  // a choice.
  if (request.buttons == MessageButtons::kOk) return MessageResult::kOk;
  return Next(message_box_answers, "a message box");
}

std::string FakePlatform::InputBox(const std::string& prompt, const std::string& title,
                                   const std::string& preset) {
  input_boxes.push_back({prompt, title, preset});
  return Next(input_box_answers, "an input box");
}

std::string FakePlatform::OpenFileDialog(const FileDialogRequest& request) {
  file_dialogs.push_back(request);
  return Next(file_dialog_answers, "the file dialog");
}

std::string FakePlatform::ReadProfileString(const std::string& file, const std::string& section,
                                            const std::string& key,
                                            const std::string& default_value,
                                            std::size_t buffer_size) {
  return ReadPrivateProfileString(file, section, key, default_value, buffer_size);
}

Registry& FakePlatform::registry() {
  if (installed_registry == nullptr) {
    throw std::logic_error("FakePlatform: the test installed no registry");
  }
  return *installed_registry;
}

void FakePlatform::AddLibrary(const std::string& path,
                              std::map<std::uint32_t, std::string> strings) {
  libraries_[path] = std::move(strings);
}

LibraryHandle FakePlatform::LoadLibrary(const std::string& path) {
  load_attempts.push_back(path);
  // Handle 0 stands for a failed load. Handles that succeed count up from 0x1000.
  if (libraries_.count(path) == 0) return 0;
  const LibraryHandle handle = next_handle_++;
  loaded_[handle] = path;
  return handle;
}

int FakePlatform::LoadString(LibraryHandle library, std::uint32_t id, std::string& text,
                             int buffer_size) {
  text.clear();
  const auto lib = loaded_.find(library);
  if (lib == loaded_.end() || buffer_size <= 0) return 0;
  const auto& strings = libraries_[lib->second];
  const auto found = strings.find(id);
  if (found == strings.end() || found->second.empty()) return 0;
  // Keeps room for a terminator within buffer_size: with buffer_size 4, "hello" gives "hel" and
  // returns 3. An absent or empty string returns 0.
  text = found->second.substr(0, static_cast<std::size_t>(buffer_size - 1));
  return static_cast<int>(text.size());
}

void FakePlatform::FreeLibrary(LibraryHandle library) { loaded_.erase(library); }

bool FakePlatform::ReplaceFile(const std::string& path, const std::string& content,
                               std::string& error) {
  // A non-empty file_write_error fails the call before any file is touched.
  if (!file_write_error.empty()) {
    error = file_write_error;
    return false;
  }
  return ReplaceDataFile(path, content, error);
}

NewFile FakePlatform::CreateNewFile(const std::string& path, const std::string& content,
                                    std::string& error) {
  if (!file_write_error.empty()) {
    error = file_write_error;
    return NewFile::kFailed;
  }
  return CreateDataFile(path, content, error);
}

}  // namespace platform
