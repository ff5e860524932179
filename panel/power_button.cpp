// The power button: switches the station on (opens the ports, sends the rig's power-on
// text, brings the panel into a known state, asks for the frequency) and off (power-off
// text, ports closed, off look). The power state decides which.
#include "panel/power_button.h"

#include "station_if/hub.h"
#include "panel/panel.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/proc/proc.h"
#include "rig/origin.h"
#include "rig/port.h"
#include "rig/rig_def.h"

namespace panel {

namespace {

// Waits, serving events; false when the main window went away or the program is ending.
bool Pause(ui::FormRef<Panel>& me, double seconds) {
  clk::Wait(seconds);
  return me.alive() && !clk::ShuttingDown();
}

// The mode button of the mode label's caption lit, the other five unlit; none matching:
// all keep their colours.
void LightCurrentMode(Panel& f) {
  const std::string caption = f.CurrentMode.Caption();
  widgets::CandyButton* buttons[] = {&f.CW, &f.USB, &f.LSB, &f.Command32, &f.CandyButton1(3), &f.CandyButton1(2)};
  const char* words[] = {"CW", "USB", "LSB", "FM", "AM", "RTTY"};
  for (int i = 0; i < 6; ++i) {
    if (caption.find(words[i]) == std::string::npos) continue;
    for (int j = 0; j < 6; ++j) f.Light(*buttons[j], j == i);
    return;
  }
}

}  // namespace

void Command1_Click(Panel& f) { f.Command1_Click(); }

void WirePowerButton(Panel& f) {
  f.Command1.Click.set([&f] { f.Command1_Click(); });
}

void Panel::Command1_Click() {
  // a press while a sequence runs (it waits, serving events) is not taken
  if (powerRunning_) return;
  auto& f = F();
  ui::FormRef<Panel> me(&f);
  powerRunning_ = true;
  struct Done {
    ui::FormRef<Panel>& me;
    bool& running;
    ~Done() {
      if (me) running = false;
    }
  } done{me, powerRunning_};

  f.InitStringSent = false;
  powerFreqHold_ = std::make_shared<rig::OriginScope>(f.Changes(), rig::Value::Frequency, rig::Origin::Rig);
  f.HoldLevels();
  f.GetDataBusy = false;
  if (!f.StationOn())
    PowerOn();
  else
    PowerOff();
}

void Panel::PowerOn() {
  auto& f = F();
  ui::FormRef<Panel> me(&f);
  // A rig whose definition could not be read is not switched on and is sent nothing. It is
  // read again first: the operator may have mended the database meanwhile.
  if (!f.RigDefProblem.empty()) f.SetRig();
  if (!me) return;
  if (!f.RigDefProblem.empty()) {
    f.ShowRigPortNotice("Rig definition not read", f.RigDefProblem);
    return;
  }
  // the levels start from nothing (at the bottom of their ranges) until the rig reports them
  for (int n = 1; n <= 11; ++n) {
    if (n == 2 || n == 4) continue;  // CW speed and tone keep their values
    SetLevel(n - 1, 0, rig::Origin::Rig);
    if (!me) return;
  }
  // a rig with a power-on text is on once it says so (the reply lights the lamp)
  SetPower(f.Definition().PowerOnText.empty() ? Power::On : Power::SwitchedOn);
  f.Rig4_Click();
  if (!me) return;
  f.Nar1.Visible = f.Xnarrow.Value() == 1;  // the lamp shows the narrow state, nothing else
  // 0 would be taken for the powered-off look and put the station off again: a black
  // screen is painted with the nearest colour that is not 0
  f.ActiveScreenColor = f.SCREENCOLOR == 0 ? 1 : f.SCREENCOLOR;
  f.ScreenC("");
  if (!Pause(me, 1.0)) return;
  f.SetAgcWord("Auto");
  f.SendData("AGCAUTO");
  if (!me) return;
  // a rig port that does not open leaves the station off (the message area says why);
  // InitComm opens none without a rig, a shown window or a chosen port
  const bool portWanted = vb::UCase(f.RigName) != "NONE" && f.Visible() && f.RigPort() != 0;
  f.InitComm("");
  if (!me) return;
  if (portWanted && !f.MSComm1.PortOpen()) {
    PowerOff();
    return;
  }
  f.InitComm1("");
  if (!me) return;
  f.InitComm2("");
  f.InitComm3("");
  if (f.Definition().Cap[1] == "Tuner") f.SendData("XFN1");  // F1 is the tuner key
  if (!me) return;
  if (proc::IsProcessRunning("CwSkimmer.exe") && f.CWSKIMMER != 0 && f.CWSKIMMER < 19)
    f.SetRigLink(true);
  if (!f.LoggerProgram.empty() && proc::IsProcessRunning(f.LoggerProgram) && f.WinkeyInPort >= 9 &&
      f.WinkeyInPort <= 18)
    f.SetKeyerLink(true);
  if (!Pause(me, 0.5)) return;
  if (!f.Definition().PowerOnText.empty()) f.Send(f.Definition().PowerOnText, rig::Reach::Open);
  if (!Pause(me, 0.5)) return;
  // no "xBand" here: switching the station on leaves the rig's break-in as it is (its
  // on/off pair would flip it at every power-on); the "Brk In" button switches it
  if (!Pause(me, 0.5)) return;
  f.ExpectFrequencyReply();
  powerFreqHold_.reset();
  f.SendData("XGETFREQ");
  if (!Pause(me, 1.0)) return;
  LightCurrentMode(f);
  f.ReleaseLevels();
  f.FChange();
  if (!me) return;
  f.SetLimits("");
  f.SetPriv("");
  if (!me) return;
  f.SetMeterWord("ALC");
  f.SendData("ALC");
  if (!me) return;
  f.Light(f.Command16, true);
  for (widgets::CandyButton* b : {&f.Command17, &f.Command18, &f.Command14}) f.Light(*b, false);
}

void Panel::PowerOff() {
  auto& f = F();
  // what the program keyed is let go before its ports close
  ui::FormRef<Panel> me(&f);
  f.ReleaseTransmitter();
  if (!me) return;
  if (!f.Definition().PowerOffText.empty()) f.Send(f.Definition().PowerOffText, rig::Reach::Open);
  SetPower(Power::Off);
  f.ReplyMuteTicks = 40;
  f.InitStringSent = false;
  for (comm::CommPort* port : {&f.MSComm1, &f.MSComm2, &f.MSComm3, &f.MSComm4})
    if (port->PortOpen()) port->PortOpen(false);
  f.ActiveScreenColor = 0;
  f.SetBColor();
  f.ScreenC("");
}

}  // namespace panel
