/*
 * Supplies the program's time and its waiting through one replaceable clock. clock() hands out
 * whatever setClock installed, or else the static RealClock, which builds on steady_clock,
 * QDateTime and the Qt event loop. WaitUntil polls a condition on top of that, and EntryScope
 * counts nested entries and fires a hook when the count falls back to 0. The shared state is plain
 * globals without locks, so it belongs to one thread.
 */
#include "platform/clock/clock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <thread>

namespace clk {
namespace {
RealClock realClock;
Clock* current = nullptr;
bool shuttingDown = false;
}  // namespace

Clock& clock() { return current ? *current : realClock; }
// Stores the pointer without taking ownership, so the clock must stay alive until another call
// replaces it.
void setClock(Clock* c) { current = c; }

namespace {
int entryDepth = 0;
void (*onOutermostExit)() = nullptr;
}  // namespace

EntryScope::EntryScope() { ++entryDepth; }
EntryScope::~EntryScope() {
  if (--entryDepth == 0 && onOutermostExit) onOutermostExit();
}
int EntryScope::depth() { return entryDepth; }
void SetOnOutermostExit(void (*fn)()) { onOutermostExit = fn; }

bool ShuttingDown() { return shuttingDown; }
void SetShuttingDown(bool on) { shuttingDown = on; }

bool WaitUntil(const std::function<bool()>& cond, double seconds) {
  const double start = clock().monotonic();
  while (!cond()) {
    const double left = seconds - (clock().monotonic() - start);
    // The condition gets a last test after the time is up, since the events served in the final
    // slice may have made it true. With 0.05 s the slices are at most 0.02, 0.02 and 0.01 s.
    if (left <= 0) return cond();
    clock().waitForEvents(std::min(left, WaitSlice));
  }
  return true;
}

std::string FormatTime(const UtcTime& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
  return buf;
}

double RealClock::monotonic() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

float RealClock::dayClock() {
  QTime t = QTime::currentTime();
  return static_cast<float>(t.msecsSinceStartOfDay() / 1000.0);
}

UtcTime RealClock::utcNow() {
  QDateTime d = QDateTime::currentDateTimeUtc();
  return {d.date().year(), d.date().month(), d.date().day(), d.time().hour(), d.time().minute(),
          d.time().second()};
}

void RealClock::after(double seconds, std::function<void()> fn) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  // Rounds up to whole milliseconds so that the timer is not set short: 0.0015 s gives 2.499, cut
  // to 2 ms.
  const int ms = seconds <= 0 ? 0 : static_cast<int>(seconds * 1000 + 0.999);
  QTimer::singleShot(ms, Qt::PreciseTimer, app, std::move(fn));
}

void RealClock::yield() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void RealClock::waitForEvents(double seconds) {
  if (!QCoreApplication::instance()) {
    std::this_thread::sleep_for(std::chrono::duration<double>(std::max(0.0, seconds)));
    return;
  }
  // the dispatcher sleeps until an event comes; the timer is the latest wake-up
  QTimer bound;
  bound.setSingleShot(true);
  bound.setTimerType(Qt::PreciseTimer);
  bound.start(std::max(1, static_cast<int>(seconds * 1000 + 0.5)));
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void RealClock::wait(double seconds) {
  if (seconds <= 0) {
    yield();
    return;
  }
  if (!QCoreApplication::instance()) return;
  // a nested loop that sleeps in the event dispatcher until the time is up
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(seconds * 1000 + 0.5), Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace clk
