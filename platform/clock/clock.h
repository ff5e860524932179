#pragma once
// Time and yielding. Everything that waits goes through the one Clock so tests can
// replace it with a TestClock that runs instantly and deterministically.
#include <chrono>
#include <functional>
#include <string>

namespace clk {

struct UtcTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds on a monotonic clock (origin arbitrary).
  virtual double monotonic() = 0;
  // Seconds since local midnight (the day clock), single precision as the original.
  virtual float dayClock() = 0;
  // Current time in UTC.
  virtual UtcTime utcNow() = 0;
  // Serve pending events once.
  virtual void yield() = 0;
  // Wait the given seconds of elapsed time, serving events meanwhile.
  virtual void wait(double seconds) = 0;
  // Runs fn from the event loop once the given seconds of clock time have passed.
  virtual void after(double seconds, std::function<void()> fn) = 0;
  // Serve events, sleeping until one comes or at most the given seconds have passed.
  virtual void waitForEvents(double seconds) = 0;
};

// The clock in use: the real one unless a test installed another.
Clock& clock();
void setClock(Clock* c);  // nullptr restores the real clock

// Conveniences with the original's names.
inline void DoEvents() { clock().yield(); }
inline void DoEvents(int rounds) { for (int i = 0; i < rounds; ++i) clock().yield(); }
inline float Timer() { return clock().dayClock(); }
inline void Wait(double seconds) { clock().wait(seconds); }
inline double Monotonic() { return clock().monotonic(); }
inline void After(double seconds, std::function<void()> fn) { clock().after(seconds, std::move(fn)); }

// Wait until cond() is true or the time is up, serving events. True when cond() held.
// The wait sleeps between events: cond() is checked after each event served and at least
// every WaitSlice seconds (for conditions that no event announces, such as a file going).
bool WaitUntil(const std::function<bool()>& cond, double seconds);
constexpr double WaitSlice = 0.02;

// "HH:MM:SS" of a time.
std::string FormatTime(const UtcTime& t);

// Set once something asks every loop that yields to wind up (program shutting down).
bool ShuttingDown();
void SetShuttingDown(bool on);

// Marks program code running from an outside entry point (user input, a timer, a serial
// port's receive event, a socket). Windows unloaded meanwhile are destroyed only after the
// outermost scope has ended, never under code that is still on the stack.
class EntryScope {
 public:
  EntryScope();
  ~EntryScope();
  EntryScope(const EntryScope&) = delete;
  EntryScope& operator=(const EntryScope&) = delete;
  static int depth();
};
// Runs when the outermost entry scope ends.
void SetOnOutermostExit(void (*fn)());

class RealClock : public Clock {
 public:
  double monotonic() override;
  float dayClock() override;
  UtcTime utcNow() override;
  void yield() override;
  void wait(double seconds) override;
  void after(double seconds, std::function<void()> fn) override;
  void waitForEvents(double seconds) override;
};

}  // namespace clk
