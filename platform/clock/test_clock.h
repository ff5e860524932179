#pragma once
// A clock for tests: time moves only when the code yields or the test advances it, so a
// 6 s wait takes no real time. Scheduled actions run when their time has come.
#include <functional>
#include <map>

#include "platform/clock/clock.h"

namespace clk {

class TestClock : public Clock {
 public:
  // Installs itself as the clock in use; the destructor restores the real clock.
  explicit TestClock(float dayStart = 12 * 3600.0f);
  ~TestClock() override;

  double monotonic() override { return now_; }
  float dayClock() override;
  UtcTime utcNow() override;
  void yield() override;
  void wait(double seconds) override;
  // one yield: tests keep stepping time as they did
  void waitForEvents(double seconds) override { yield(); }

  // Moves time forward, running actions that fall due on the way.
  void advance(double seconds);
  // Runs fn once the clock has reached monotonic() + delay.
  void after(double delay, std::function<void()> fn) override;

  double yieldStep = 0.001;        // time that passes on each yield (0: a wait jumps to its end)
  int realMicrosPerYield = 0;      // real time granted per yield (for tests on real devices)
  bool processQtEvents = true;     // serve Qt events on yield (pty notifiers, queued calls)
  long long yields = 0;            // how often the code yielded
  UtcTime utcBase{2026, 12, 14, 12, 0, 0};

 private:
  void runDue();
  double now_ = 1000.0;
  double origin_ = 1000.0;
  float dayStart_;
  std::multimap<double, std::function<void()>> due_;
  Clock* previous_ = nullptr;
};

}  // namespace clk
