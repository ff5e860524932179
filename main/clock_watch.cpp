#include "main/clock_watch.h"

#include <exception>

#include "main/rig_form.h"
#include "platform/basic/vb.h"
#include "platform/proc/proc.h"

namespace mainwin {

void ClockWatch::WireClockWatch() {
  auto& f = F();
  f.Timer2.Timer.set([this] { Timer2_Timer(); });
  f.RIGGMT.Change.set([this] { RIGGMT_Change(); });
  f.Polling.Click.set([this] { Polling_Click(); });
}

// A step that fails ends the tick, the clock included; the next tick starts afresh.
void ClockWatch::Timer2_Timer() {
  auto& f = F();
  try {
    if (++WatchDivider >= 2) {
      WatchDivider = 0;
      ProgramWatch();
    }
    const std::string text = clk::FormatTime(NowPlusTZBias());
    if (ui::Forms::alive(&f) && f.Visible()) f.RIGGMT.Caption = text;
  } catch (const std::exception&) {
  }
}

clk::UtcTime ClockWatch::NowPlusTZBias() { return clk::clock().utcNow(); }

void ClockWatch::ProgramWatch() {
  auto& f = F();
  if (++WatchPhase > 10) WatchPhase = 0;
  const bool linkPort = f.CWSKIMMER >= 1 && f.CWSKIMMER <= 18;
  if (WatchPhase == 4 && linkPort) LoggerRunning = proc::IsProcessRunning(f.LoggerProgram);
  if (WatchPhase == 8 && linkPort) {
    WatchPhase = 0;
    SkimmerRunning = proc::IsProcessRunning(SkimmerProgram);
  }
  f.Label16.Visible = false;

  EmulatedRigLink(SkimmerRunning);
  EmulatedRigLink(LoggerRunning);

  // the keyer-input link follows the logging program only
  if (f.StationOn() && LoggerRunning) {
    if (!f.KeyerLinkOn && f.WinkeyInPort >= 9 && f.WinkeyInPort <= 18) {
      if (!f.MSComm4.PortOpen()) f.InitComm3("");
      f.SetKeyerLink(true);
    }
  } else if (!LoggerRunning) {
    f.SetKeyerLink(false);
    if (f.MSComm4.PortOpen()) f.MSComm4.PortOpen(false);
  }
}

// Opens the emulated-rig link while the power lamp is lit and the program runs, and lights
// its button whenever the port is open, also when Power opened it; closes it (whatever the
// lamp shows) once neither watched program runs.
void ClockWatch::EmulatedRigLink(bool running) {
  auto& f = F();
  if (f.StationOn() && running) {
    if (!f.MSComm3.PortOpen() && f.CWSKIMMER >= 1 && f.CWSKIMMER <= 18) f.InitComm2("");
    if (f.MSComm3.PortOpen()) f.SetRigLink(true);
  } else if (!SkimmerRunning && !LoggerRunning) {
    f.SetRigLink(false);
    if (f.MSComm3.PortOpen()) f.MSComm3.PortOpen(false);
  }
}

void ClockWatch::RIGGMT_Change() {
  auto& f = F();
  ui::FormRef<RigForm> me(&f);
  if (f.PollingOn()) {
    ++f.PollDivider;
    if (f.PollDivider >= 2) {
      f.PollRig(vb::CStr(static_cast<int>(f.PollDivider)));
      if (!me) return;
      // a cycle skipped for tuning set -2: the next poll comes two changes later
      if (f.PollDivider >= 2) f.PollDivider = 0;
    }
  }
  if (f.DropRepliesCount > 0)
    --f.DropRepliesCount;
  else
    f.DropRepliesFlag = false;
  f.KeyerStatusCycle();
}

void ClockWatch::Polling_Click() { PollingOF(); }

void ClockWatch::PollingOF() {
  SetPolling(!PollingOn());
}

void ClockWatch::SetPolling(bool on) {
  auto& f = F();
  pollingOn_ = on;
  f.PollOn.Visible = on;
  f.Light(f.Polling, on);
}

}  // namespace mainwin
