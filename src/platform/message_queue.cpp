/*
 * Keeps messages in post order under one mutex; the platform's loop asks NextWake how long it may
 * sleep, then takes due messages one at a time through TakeDue.
 */
#include "platform/message_queue.h"

#include <algorithm>

namespace platform {

void MessageQueue::Post(Tick due, Platform::Message message) {
  std::lock_guard lock(mutex_);
  queue_.push_back({due, std::move(message)});
  ++posts_;
}

std::optional<Platform::Message> MessageQueue::TakeDue(Tick now) {
  std::lock_guard lock(mutex_);
  auto due =
      std::find_if(queue_.begin(), queue_.end(), [now](const Queued& q) { return q.due <= now; });
  if (due == queue_.end()) return std::nullopt;
  Platform::Message message = std::move(due->message);
  queue_.erase(due);
  return message;
}

std::optional<Tick> MessageQueue::NextWake(std::optional<Tick> deadline) {
  std::lock_guard lock(mutex_);
  std::optional<Tick> wake = deadline;
  for (const auto& q : queue_) {
    // Every entry is scanned because the deque is not sorted by due time.
    if (!wake || q.due < *wake) wake = q.due;
  }
  return wake;
}

std::uint64_t MessageQueue::posts() {
  std::lock_guard lock(mutex_);
  return posts_;
}

}  // namespace platform
