/*
 * Sends an interrupt to the program's thread as a posted message that throws ProgramEnd, then
 * waits up to the grace for Stop to be called; all of its state sits under one mutex.
 */
#include "platform/interrupt.h"

#include <chrono>

namespace platform {

void InterruptRelay::Attach(Platform* platform) {
  std::lock_guard lock(mutex_);
  platform_ = platform;
}

bool InterruptRelay::Relay() {
  std::unique_lock lock(mutex_);
  if (stopping_) return true;
  if (platform_ == nullptr) return false;
  platform_->PostMessage([] { throw ProgramEnd{kExitInterrupted}; });
  // Returns true as soon as Stop sets stopping_, or false after kInterruptGraceMs without it.
  return stopped_.wait_for(lock, std::chrono::milliseconds(kInterruptGraceMs),
                           [this] { return stopping_; });
}

void InterruptRelay::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    platform_ = nullptr;
  }
  stopped_.notify_all();
}

}  // namespace platform
