// The system's platform on a manual clock: its time is the clock's, and a
// timed wait moves the clock to its end at once, in the order real time
// would have taken.
#include "platform/manual_clock.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "platform/console/terminal_channel.h"
#include "platform/system_platform.h"

namespace platform {
namespace {

TEST(ManualClockTest, TimedWaitsMoveTheClockInsteadOfWaiting) {
  std::istringstream in;
  std::ostringstream out;
  TerminalChannel channel(in, out);
  ManualClock clock(1000);
  SystemOptions options{"demo", false, "/opt/quillon", DialogStyle::kConsole};
  options.clock = &clock;
  const auto system = MakeSystemPlatform(channel, options);
  Platform& platform = *system;
  EXPECT_EQ(platform.TickCount(), 1000);

  // An hour's message and a minute's: delivered in the order they fall due,
  // each with the clock at its due time.
  std::vector<Tick> delivered_at;
  platform.PostMessageAt(1000 + 3'600'000, [&] { delivered_at.push_back(clock.Now()); });
  platform.PostMessageAt(1000 + 60'000, [&] { delivered_at.push_back(clock.Now()); });
  EXPECT_TRUE(platform.WaitForMessages(std::nullopt));
  EXPECT_EQ(delivered_at, (std::vector<Tick>{61'000}));
  // A deadline before the next message: the clock stops at the deadline.
  EXPECT_FALSE(platform.WaitForMessages(500'000));
  EXPECT_EQ(platform.TickCount(), 500'000);
  EXPECT_TRUE(platform.WaitForMessages(std::nullopt));
  EXPECT_EQ(delivered_at, (std::vector<Tick>{61'000, 3'601'000}));

  // The clock never goes back; a test may move it on by hand.
  clock.AdvanceTo(10);
  EXPECT_EQ(clock.Now(), 3'601'000);
  clock.Advance(5);
  EXPECT_EQ(platform.TickCount(), 3'601'005);
}

}  // namespace
}  // namespace platform
