// Waits on the real clock sleep between events instead of spinning, keep their bounds and
// end as soon as an event makes the condition true.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "platform/clock/clock.h"
#include "platform/clock/test_clock.h"
#include "tests/support/bounds.h"

namespace {

TEST(Waits, AWaitForAConditionSleepsUntilItsBound) {
  int checks = 0;
  const double start = clk::Monotonic();
  EXPECT_FALSE(clk::WaitUntil([&] { return ++checks < 0; }, 0.2));
  EXPECT_GE(clk::Monotonic() - start, 0.2);
  // a check on every slice, not thousands of turns of a spinning loop
  EXPECT_LE(checks, static_cast<int>(0.2 / clk::WaitSlice) + 5);
}

TEST(Waits, AnEventEndsTheWaitAtOnce) {
  bool arrived = false;
  int checks = 0;
  QTimer::singleShot(30, [&] { arrived = true; });
  EXPECT_TRUE(clk::WaitUntil([&] { return ++checks, arrived; }, bounds::kEvent));
  EXPECT_TRUE(arrived);
  EXPECT_LE(checks, 30);
}

TEST(Waits, ConditionsNoEventAnnouncesAreSeenWithinASlice) {
  // a condition that turns true by itself (a file going, the time passing): seen long
  // before the bound, which is where a wait that only woke for events would see it
  const double until = clk::Monotonic() + 0.05;
  EXPECT_TRUE(clk::WaitUntil([&] { return clk::Monotonic() >= until; }, bounds::kEvent));
  EXPECT_LT(clk::Monotonic() - until, bounds::kEvent / 2);
}

TEST(Waits, UnderATestClockTimeMovesOnlyWithTheWait) {
  clk::TestClock clock;
  const double start = clock.monotonic();
  EXPECT_FALSE(clk::WaitUntil([] { return false; }, 6.0));
  EXPECT_NEAR(clock.monotonic() - start, 6.0, 0.01);
  bool due = false;
  clock.after(2.0, [&] { due = true; });
  EXPECT_TRUE(clk::WaitUntil([&] { return due; }, 6.0));
  EXPECT_NEAR(clock.monotonic() - start, 8.0, 0.01);
}

}  // namespace
