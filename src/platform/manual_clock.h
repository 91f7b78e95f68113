// A clock that moves only when it is moved: the time of a run that must not
// wait out its pauses, such as a test's. A platform given one reads its tick
// count from it and spends a timed wait by moving it to the wait's end, so
// every pause and every timed message comes in the same order, at once.
#pragma once

#include <algorithm>
#include <atomic>

#include "platform/platform.h"

namespace platform {

class ManualClock {
 public:
  explicit ManualClock(Tick start = 0) : now_(start) {}

  Tick Now() const { return now_.load(); }
  void Advance(Tick ms) { now_ += ms; }
  // Moves the clock to `tick`; a clock never goes back.
  void AdvanceTo(Tick tick) {
    Tick now = now_.load();
    while (now < tick && !now_.compare_exchange_weak(now, tick)) {
    }
  }

 private:
  std::atomic<Tick> now_;
};

}  // namespace platform
