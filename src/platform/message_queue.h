// The queue of posted messages behind each platform's message loop: posted
// from any thread, delivered on the program's thread once due. The platform
// adds the blocking wait of its own system around it.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

#include "platform/platform.h"

namespace platform {

class MessageQueue {
 public:
  // Safe from any thread.
  void Post(Tick due, Platform::Message message);

  // Delivers every message due at `now` (read afresh before each), oldest
  // first; each runs outside the lock, so it may post or wait in turn.
  // True when at least one was delivered.
  template <typename Clock>
  bool DeliverDue(Clock now) {
    bool delivered = false;
    while (auto message = TakeDue(now())) {
      delivered = true;
      (*message)();
    }
    return delivered;
  }

  // The earlier of `deadline` and the due time of the first message due.
  std::optional<Tick> NextWake(std::optional<Tick> deadline);

  // Counts every post; a waiter that saw one count wakes when it changes.
  std::uint64_t posts();

 private:
  std::optional<Platform::Message> TakeDue(Tick now);

  struct Queued {
    Tick due;
    Platform::Message message;
  };
  std::mutex mutex_;
  std::deque<Queued> queue_;
  std::uint64_t posts_ = 0;
};

}  // namespace platform
