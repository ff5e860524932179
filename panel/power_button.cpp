#include "panel/power_button.h"

#include "main/rig_form.h"
#include "platform/clock/clock.h"
#include "platform/proc/proc.h"
#include "widgets/sld60mdl.h"

namespace panel {

namespace {

// Waits, serving events; false when the main window went away meanwhile.
bool Pause(ui::FormRef<mainwin::RigForm>& me, double seconds) {
  clk::Wait(seconds);
  return me.alive();
}

void LightCurrentMode(mainwin::RigForm& f) {
  const std::string caption = f.Mode.Caption();
  widgets::CandyButton* buttons[] = {&f.CW, &f.USB, &f.LSB, &f.Command32, &f.CandyButton1(3), &f.CandyButton1(2)};
  const char* words[] = {"CW", "USB", "LSB", "FM", "AM", "RTTY"};
  for (int i = 0; i < 6; ++i) {
    if (caption.find(words[i]) == std::string::npos) continue;
    for (int j = 0; j < 6; ++j) buttons[j]->ColorButtonUp = j == i ? f.LitColor : f.UnlitColor;
    return;
  }
}

void PowerOn(mainwin::RigForm& f) {
  ui::FormRef<mainwin::RigForm> me(&f);
  for (int n = 1; n <= 11; ++n) {
    if (n == 2 || n == 4) continue;  // CW speed and tone keep their values
    f.Sliders[static_cast<size_t>(n - 1)].Value = 0;
    widgets::UpdateSliderTexts(n);
  }
  if (f.RigDef.PowerOnText.empty()) f.Shape2.Visible = true;
  f.Command1.ColorButtonUp = f.LitColor;
  f.Rig4_Click();
  f.Nar1.Visible = true;
  f.ActiveScreenColor = f.SCREENCOLOR;
  f.ScreenC("");
  if (!Pause(me, 1.0)) return;
  f.Label14.Caption = "Auto";
  f.SendData("AGCAUTO");
  f.InitComm("");
  f.InitComm2("");
  f.InitComm3("");
  if (f.Command2.Caption() == "Tuner") f.SendData("XFN1");
  if (f.CWSKIMMER != 0 && f.CWSKIMMER < 19 && proc::IsProcessRunning("CwSkimmer.exe"))
    f.CandyButton1(9).ColorButtonUp = f.LitColor;
  if (f.WinkeyInPort >= 9 && f.WinkeyInPort <= 18 && !f.LoggerProgram.empty() &&
      proc::IsProcessRunning(f.LoggerProgram))
    f.CandyButton1(5).ColorButtonUp = f.LitColor;
  if (!Pause(me, 0.5)) return;
  if (!f.RigDef.PowerOnText.empty() && f.MSComm1.PortOpen()) f.MSComm1.Output(f.RigDef.PowerOnText);
  if (!Pause(me, 0.5)) return;
  f.SendData("xBand");
  if (!Pause(me, 0.5)) return;
  f.ReplySpec.Kind = "F";
  f.FreqEchoLock = false;
  f.SendData("XGETFREQ");
  if (!Pause(me, 1.0)) return;
  LightCurrentMode(f);
  f.SliderEchoLock = false;
  f.FChange();
  f.SetPriv("");
  f.Label10.Caption = "ALC";
  f.SendData("ALC");
  f.Command16.ColorButtonUp = f.LitColor;
  for (widgets::CandyButton* b : {&f.Command17, &f.Command18, &f.Command14}) b->ColorButtonUp = f.UnlitColor;
}

void PowerOff(mainwin::RigForm& f) {
  if (f.MSComm1.PortOpen() && !f.RigDef.PowerOffText.empty()) f.MSComm1.Output(f.RigDef.PowerOffText);
  f.Shape2.Visible = false;
  f.Command1.ColorButtonUp = f.UnlitColor;
  f.ReplyMuteTicks = 40;
  f.InitStringSent = false;
  for (comm::CommPort* port : {&f.MSComm1, &f.MSComm2, &f.MSComm3, &f.MSComm4})
    if (port->PortOpen()) port->PortOpen(false);
  f.ActiveScreenColor = 0;
  f.SetBColor();
  f.ScreenC("");
}

}  // namespace

void Command1_Click(mainwin::RigForm& f) {
  f.InitStringSent = false;
  f.FreqEchoLock = true;
  f.SliderEchoLock = true;
  f.GetDataBusy = false;
  if (!f.Shape2.Visible())
    PowerOn(f);
  else
    PowerOff(f);
}

void WirePowerButton(mainwin::RigForm& f) {
  f.Command1.Click.set([&f] { Command1_Click(f); });
}

}  // namespace panel
