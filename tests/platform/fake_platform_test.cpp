// The fake platform's clock: waits move it instead of blocking.
#include "platform/fake/fake_platform.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace platform {
namespace {

TEST(FakePlatformTest, WaitsMoveTheClockToTheNextMessageOrTheDeadline) {
  FakePlatform fake;
  const Tick start = fake.TickCount();
  bool delivered = false;
  fake.PostMessageAt(start + 300, [&] { delivered = true; });
  EXPECT_FALSE(fake.WaitForMessages(start + 100));
  EXPECT_EQ(fake.TickCount(), start + 100);
  EXPECT_TRUE(fake.WaitForMessages(start + 1000));
  EXPECT_TRUE(delivered);
  EXPECT_EQ(fake.TickCount(), start + 300);
  EXPECT_THROW(fake.WaitForMessages(std::nullopt), std::logic_error);
}

}  // namespace
}  // namespace platform
