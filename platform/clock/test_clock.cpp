/*
 * Implements a simulated clock whose time is the number now_, moved by yield, wait and advance.
 * Each of these leads to runDue, which runs the scheduled actions whose time has come. The
 * constructor installs the object as the clock in use and the destructor uninstalls it.
 */
#include "platform/clock/test_clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <cmath>
#include <thread>

namespace clk {

TestClock::TestClock(float dayStart) : dayStart_(dayStart) { setClock(this); }
TestClock::~TestClock() { setClock(nullptr); }

float TestClock::dayClock() {
  double d = std::fmod(dayStart_ + (now_ - origin_), 86400.0);
  return static_cast<float>(d);
}

UtcTime TestClock::utcNow() {
  long long secs = static_cast<long long>(std::floor(now_ - origin_));
  UtcTime t = utcBase;
  long long total = t.hour * 3600LL + t.minute * 60LL + t.second + secs;
  // Whole days carry into the day field: 43200 s after a 12:00:00 base, total is 86400, giving the
  // next day at 00:00:00.
  t.day += static_cast<int>(total / 86400);  // enough for tests that run within a month
  total %= 86400;
  t.hour = static_cast<int>(total / 3600);
  t.minute = static_cast<int>(total / 60 % 60);
  t.second = static_cast<int>(total % 60);
  return t;
}

void TestClock::runDue() {
  while (!due_.empty() && due_.begin()->first <= now_ + 1e-12) {
    // The action leaves the map before it runs, because it may call after() or yield() and so
    // change the map or enter runDue again.
    auto fn = std::move(due_.begin()->second);
    due_.erase(due_.begin());
    fn();
  }
}

void TestClock::yield() {
  ++yields;
  now_ += yieldStep;
  if (realMicrosPerYield > 0) std::this_thread::sleep_for(std::chrono::microseconds(realMicrosPerYield));
  if (processQtEvents && QCoreApplication::instance())
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  runDue();
}

void TestClock::wait(double seconds) {
  double end = now_ + seconds;
  while (now_ < end - 1e-12) {
    yield();
    // yields that take no time: the wait jumps to its end (or the next action due before it)
    if (yieldStep <= 0 && now_ < end - 1e-12) {
      now_ = due_.empty() ? end : std::clamp(due_.begin()->first, now_, end);
      runDue();
    }
  }
}

void TestClock::advance(double seconds) {
  double end = now_ + seconds;
  while (!due_.empty() && due_.begin()->first <= end) {
    // Time stops at the due moment of an action, so the action reads its own due time from the
    // clock and not the end of the advance.
    now_ = std::max(now_, due_.begin()->first);
    runDue();
  }
  now_ = end;
}

void TestClock::after(double delay, std::function<void()> fn) { due_.emplace(now_ + delay, std::move(fn)); }

}  // namespace clk
