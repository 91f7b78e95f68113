// The operator's interrupt (Ctrl-C) ends the program at any moment: the
// program's thread is asked to end through its message queue, so that it
// unwinds in order from any wait (for the host, for the machine); when it
// is not waiting (it reads an answer at the terminal) the process ends
// after a short grace with the terminal restored. Files already written
// stay: every file Quillon writes is replaced whole or not at all, and the
// transcript and the report are flushed line by line.
#pragma once

#include <memory>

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
