#include "rigwin/engine.h"

#include "main/rig_form.h"
#include "platform/basic/text.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/ui/dialogs.h"
#include "rigwin/debug_form.h"

namespace rig {

namespace {

using vb::Contains;

constexpr const char* kDefaultShortNames = "cw tn na na na sh af rf pw fl nt";

}  // namespace

// ---------------------------------------------------------------------------- SendData

CommandInputs Engine::CommandInputsNow() {
  mainwin::RigForm& f = F();
  CommandInputs in;
  in.RigNumber = f.RIGNUMBER;
  for (size_t i = 0; i < in.Sliders.size(); ++i) {
    const widgets::SliderRec& rec = f.Sliders[i];
    in.Sliders[i] = {rec.Value, rec.TopValue, rec.BottomValue};
  }
  for (int n = 1; n <= 9; ++n) in.KeyValues[n] = f.Text5(n - 1).Text();
  return in;
}

void Engine::HoldLevels() {
  if (!levelHold_) levelHold_.emplace(Changes, Value::Level, Origin::Rig);
}

void Engine::SendData(std::string_view name) {
  mainwin::RigForm& f = F();
  if (!f.StartedFlag) return;
  if (f.Rport.Text() == "0") return;

  // the transmit/receive switch comes before the command: it may ask the rig first
  if (std::optional<bool> transmit = TransmitSwitchOf(name)) {
    f.XmitDot1.Visible = *transmit;
    f.TuneIt.ColorButtonUp = *transmit ? f.LitColor : f.UnlitColor;
    f.Switch();
  }
  KeepModel(f.RigName);
  const CommandResult r = Command(name, CommandInputsNow());
  if (r.Toggle != ToggleButton::None)
    ToggleButtonOf(r.Toggle, r.ToggleIndex).ColorButtonUp = r.ToggleOn ? f.LitColor : f.UnlitColor;
  if (r.Switched) f.DrawToggle(*r.Switched);
  if (!r.Refusal.empty()) {
    ui::MsgBox(r.Refusal, ui::vbOKOnly);
    return;
  }
  if (auto* monitor = ui::Forms::find<DebugFormF>(); monitor && monitor->Visible()) monitor->DisplayTX(r.Bytes);
  // an FT-DX VFO swap: lamps dark, the rig settles, its status refreshes the VFO state
  if (r.VfoSwap) {
    f.Shape29.Visible = false;
    f.VFOA.ColorButtonUp = f.UnlitColor;
    f.Shape30.Visible = false;
    f.VFOB.ColorButtonUp = f.UnlitColor;
    ui::FormRef<mainwin::RigForm> alive(&f);
    clk::Wait(0.5);
    if (!alive) return;
    Send("IF;", Reach::Open);
    f.Shape29.Visible = true;
    f.VFOA.ColorButtonUp = f.LitColor;
  }
}

widgets::CandyButton& Engine::ToggleButtonOf(ToggleButton button, int index) {
  mainwin::RigForm& f = F();
  switch (button) {
    case ToggleButton::Band: return f.CandyButton1(6);
    case ToggleButton::FunctionKey: {
      widgets::CandyButton* keys[] = {&f.Command2, &f.Command3, &f.Command4,  &f.Command5, &f.Command6,
                                      &f.Command7, &f.Command19, &f.Command20, &f.Command21};
      return *keys[index - 1];
    }
    default:  // xUSER5..xUSER8
      switch (index) {
        case 5: return f.CandyButton1(0);
        case 6: return f.CandyButton1(1);
        case 7: return f.CandyButton1(4);
        default: return f.Command42;
      }
  }
}

// ---------------------------------------------------------------------------- SetRig

bool Engine::SetRig(std::string_view) {
  mainwin::RigForm& f = F();
  RigDefProblem.clear();
  if (f.RigName == "NONE") return false;
  if (vb::Trim(f.RigName).empty()) return false;  // no rig chosen either (a port without one)

  // A damaged database, or one without the rig's row: the operator is told once, and the
  // station is not switched on for this rig.
  LoadedRig loaded = LoadRig(f.RigName);
  if (!loaded.Loaded) {
    RigDefProblem = loaded.Problem;
    SayRigDatabaseProblem(loaded.Problem);
    return false;
  }
  RigDbMessageSaid.clear();  // a later problem is news again
  f.RigName = loaded.Name;

  // short names of the sliders
  f.Label2.Caption = RigDef.SSScan.empty() ? kDefaultShortNames : RigDef.SSScan;

  // slider titles: lower case, leading blanks gone, first letter capital
  SliderTitlesText = SliderTitlesTextOf(RigDef);
  SliderTitles = SliderTitlesFrom(SliderTitlesText);

  // function keys: captions and starting values
  widgets::CandyButton* keys[] = {&f.Command2, &f.Command3, &f.Command4,  &f.Command5, &f.Command6,
                                  &f.Command7, &f.Command19, &f.Command20, &f.Command21};
  for (int n = 1; n <= 9; ++n) keys[n - 1]->Caption = RigDef.Cap[n].empty() ? std::to_string(n) : RigDef.Cap[n];
  for (int i = 0; i <= 8; ++i) f.Text5(i).Text = "";
  for (int n = 1; n <= 9; ++n)
    if (!RigDef.FNT[n].empty()) f.Text5(n - 1).Text = RigDef.FNT[n];

  // slider ranges from the range suffixes: {top-bottom}
  // a bound that does not fit leaves that slider as it was
  auto apply = [&](const std::string& s, widgets::SliderRec& rec, ui::ScrollBar& bar) {
    SliderRange r = RangeOf(s);
    if (!r.fits) return;
    rec.TopValue = r.top;
    rec.BottomValue = r.bottom;
    bar.Max = r.bottom;
    bar.Min = r.top;
  };
  auto& S = f.Sliders;
  // a bar whose value the new range moves sends nothing to the rig: the operator did not
  // move it
  const bool held = LevelsHeld();
  HoldLevels();
  apply(RigDef.Notch, S[9], f.Knotch);
  apply(RigDef.Power, S[7], f.PGain);
  apply(RigDef.SET_ALPHA, S[10], f.VScroll1(2));
  apply(RigDef.SET_BRAVO, S[2], f.VScroll1(1));
  apply(RigDef.SET_CHAR, S[0], f.VScroll1(3));
  apply(RigDef.Filter, S[8], f.Filter);
  apply(RigDef.AFGain, S[5], f.AFGain);
  // the side tone: top 1000 on the record, 999 on its bar; the range's top is the scale
  // (LoadRig set the scale)
  if (SliderRange r = RangeOf(RigDef.Memo4); r.fits) {
    S[3].TopValue = 1000;
    S[3].BottomValue = r.given ? r.bottom : 0;
    f.VScroll2.Max = r.given ? r.bottom : 0;
    f.VScroll2.Min = 999;
  }
  apply(RigDef.USER4, S[4], f.VOX);
  apply(RigDef.RFGain, S[6], f.RFGain);
  if (!held) ReleaseLevels();
  else HoldLevels();  // held again if a reply released it meanwhile

  f.Caption = f.RigName;
  f.Label10.Caption = "ALC";
  SendData("ALC");

  // the TS-520's dial offset follows the mode
  if (Quirks.Ts520) {
    const std::string& mode = f.Mode.Caption();
    if (Contains(mode, "USB")) DialOffset = "-1.5";
    else if (Contains(mode, "LSB")) DialOffset = "1.5";
    else if (Contains(mode, "CW")) DialOffset = "0";
  }
  return true;
}

}  // namespace rig
