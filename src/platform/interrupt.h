// The operator's interrupt (Ctrl-C) ends the program at any moment: the
// program's thread is asked to end through its message queue, so that it
// unwinds in order from any wait (for the host, for the machine); when it
// is not waiting (it reads an answer at the terminal) the process ends
// after a short grace with the terminal restored. Files already written
// stay: every file Quillon writes is replaced whole or not at all, and the
// transcript and the report are flushed line by line.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/platform.h"

namespace platform {

// Exit status after an interrupt: 128 + SIGINT, as shells report it.
inline constexpr int kExitInterrupted = 130;

// Milliseconds the program's thread has to end on its own.
inline constexpr int kInterruptGraceMs = 500;

class InterruptHandler {
 public:
  virtual ~InterruptHandler() = default;
  // Where an interrupt is delivered: a message that throws
  // ProgramEnd{kExitInterrupted} on the program's thread. Null: nowhere, the
  // process ends at once. The platform must outlive its attachment.
  virtual void Attach(Platform* platform) = 0;
};

// What every system's handler shares: where an interrupt goes, and the
// grace the program's thread has to end on its own. Safe from any thread.
class InterruptRelay {
 public:
  void Attach(Platform* platform);
  // Asks the attached program's thread to end. True when the program is
  // ending (Stop was called, now or within the grace); false when the
  // process must end at once: nothing is attached, or its thread did not
  // come to a wait in time (it reads an answer at the terminal).
  bool Relay();
  // The handler is going away with the program: every Relay returns true.
  void Stop();

 private:
  std::mutex mutex_;
  std::condition_variable stopped_;
  Platform* platform_ = nullptr;
  bool stopping_ = false;
};

// Takes over the interrupt for the life of the object. Create it before
// any other thread starts, and only once.
std::unique_ptr<InterruptHandler> HandleInterrupts();

// Attaches `platform` to `handler` (when there is one) for one scope.
class InterruptAttachment {
 public:
  InterruptAttachment(InterruptHandler* handler, Platform& platform) : handler_(handler) {
    if (handler_) handler_->Attach(&platform);
  }
  ~InterruptAttachment() {
    if (handler_) handler_->Attach(nullptr);
  }
  InterruptAttachment(const InterruptAttachment&) = delete;
  InterruptAttachment& operator=(const InterruptAttachment&) = delete;

 private:
  InterruptHandler* handler_;
};

}  // namespace platform
