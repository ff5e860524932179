#pragma once
// The main window's one-second timer Timer2: the UTC clock in RIGGMT, whose change is the
// program's heartbeat (rig poll every second change while polling is on, reply-drop
// countdown, keyer status), and every second tick the watch for the logging program and
// the skimmer, which opens and closes the two virtual-port links to match.
#include <cstdint>

#include "platform/clock/clock.h"
#include "station_if/hub.h"

namespace mainwin {
class RigForm;
}

namespace mainwin {

class ClockWatch : public virtual station::Hub {
 public:
  void Timer2_Timer();
  // Change of the clock label.
  void RIGGMT_Change();
  // The current UTC date and time.
  clk::UtcTime NowPlusTZBias();
  void Polling_Click();
  // Switches rig polling on or off.
  void PollingOF();
  // Rig polling on or off; the lamp PollOn and the button Polling are drawn from it.
  bool PollingOn() const { return pollingOn_; }
  void SetPolling(bool on);

  int16_t WatchDivider = 0;  // clock ticks; the watch runs at 2
  int16_t WatchPhase = 0;    // step of the program watch 0..10
  bool LoggerRunning = false;
  bool SkimmerRunning = false;

  static constexpr const char* SkimmerProgram = "CwSkimmer.exe";

 protected:
  mainwin::RigForm& F();
  void WireClockWatch();

 private:
  bool pollingOn_ = false;
  void ProgramWatch();
  void EmulatedRigLink(bool running);
};

}  // namespace mainwin
