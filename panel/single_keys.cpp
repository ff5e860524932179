// RIT and XIT with their lamps, the four step keys that repeat while held, and the single
// toggles "Paddle", "Speaker" and "Noise R".
#include "keying/key_screen.h"
#include "station_if/hub.h"
#include "panel/panel.h"
#include "platform/clock/clock.h"
#include "rig/toggles.h"

namespace panel {

namespace {

// The state changes first, so the engine sends the half of the state switched to; it
// changes also when no command can go out.
void RitXit(Panel& f, rig::Toggle t, const char* command) {
  f.SetToggle(t, !f.Toggles()[t]);
  f.SendData(command);
}

const char* StepCommand(int k) {
  switch (k) {
    case 59: return "XRITDOWN";
    case 60: return "XRITUP";
    case 61: return "XXITDOWN";
    case 62: return "XXITUP";
    default: return nullptr;
  }
}

}  // namespace

void Panel::Command54_Click() {
  auto& f = F();
  RitXit(f, rig::Toggle::Rit, "XRIT");
}

void Panel::Command58_Click() {
  auto& f = F();
  RitXit(f, rig::Toggle::Xit, "XXIT");
}

void Panel::StepKey_MouseDown(int k, int Button, int, float, float) {
  const char* command = StepCommand(k);
  if (!command || Button != ui::vbLeftButton) return;
  auto& f = F();
  ui::FormRef<Panel> me(&f);
  f.RitXitHeld = true;
  // the first step at the press, then one every 0.2 s until a step key is released
  for (;;) {
    f.SendData(command);
    if (!me) return;
    clk::Wait(0.2);
    if (!me || clk::ShuttingDown() || !f.RitXitHeld) return;
  }
}

void Panel::StepKey_MouseUp(int, int, int, float, float) { F().RitXitHeld = false; }

void Panel::Command40_Click() {
  auto& f = F();
  if (f.PaddleFlag != 0) {
    f.PaddleFlag = 0;
    f.Rem1.Visible = false;
  } else {
    f.PaddleFlag = 1;
    f.Rem1.Visible = true;
  }
}

void Panel::Command41_Click() {
  auto& f = F();
  // the keyboard send window is made for its box when needed, and not shown
  auto& keys = ui::Forms::get<keying::KeyScreen>();
  // by the local tone's state: its lamp also shows a rig's split report
  const bool on = f.SpeakerOn == 0;
  keys.LocalCW.Value = on ? 1 : 0;
  f.SetSpeaker(on);
}

void Panel::Command42_Click() { F().SendData("xUSER8"); }

void Panel::Command40_MouseMove(int, int, float, float) {
  SwitchColor("");
  F().Command40.ToolTipText = "Turn paddle on and off";
}

void Panel::Command41_MouseMove(int, int, float, float) {
  SwitchColor("");
  F().Command41.ToolTipText = "Turn computer speaker on and off";
}

void Panel::Command42_MouseMove(int, int, float, float) { F().Command42.ToolTipText = "Noise Reduction"; }

}  // namespace panel
