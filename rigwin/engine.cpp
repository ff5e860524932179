#include "rigwin/engine.h"

#include "station_if/hub.h"
#include "rigwin/poll.h"
#include "platform/basic/text.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/ui/dialogs.h"
#include "rig/commands.h"
#include "rig/origin.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "rig/toggles.h"
#include "rig/vfo.h"
#include "rigwin/debug_form.h"
#include "rigwin/rig_port.h"

namespace rig {

namespace {

using vb::Contains;

constexpr const char* kDefaultShortNames = "cw tn na na na sh af rf pw fl nt";

// The button of a flag toggle a command changed.
widgets::CandyButton& ToggleButtonOf(station::Hub& f, ToggleButton button, int index) {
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

}  // namespace

Engine::Engine() : session_(std::make_unique<Session>()), port_(std::make_unique<RigFormPort>(*this)) {}
Engine::~Engine() = default;

// ---------------------------------------------------------------------------- the session

const RigDefinition& Engine::Definition() const { return S().RigDef; }
void Engine::SetDefinition(const RigDefinition& definition) { S().RigDef = definition; }
const std::string& Engine::RigType() const { return S().RigType; }
void Engine::SetRigType(const std::string& type) { S().RigType = type; }
const RigQuirks& Engine::ModelQuirks() {
  S().KeepModel(F().RigName);
  return S().Quirks;
}
Origins& Engine::Changes() { return S().Changes; }
ToggleStates& Engine::Toggles() { return S().Toggles; }
const ToggleStates& Engine::Toggles() const { return S().Toggles; }
Vfo Engine::VfoInUse() const { return S().VfoInUse; }
void Engine::SetVfoInUse(Vfo vfo) { S().VfoInUse = vfo; }
bool Engine::SplitOn() const { return S().SplitOn(); }
bool Engine::IsSplitKey(int n) const { return S().IsSplitKey(n); }
bool& Engine::FunctionKeyFlag(int n) { return S().FunctionKeyOn.at(static_cast<size_t>(n)); }
bool& Engine::BandToggleFlag() { return S().BandToggleOn; }
bool& Engine::UserToggleFlag(int n) { return S().UserToggleOn.at(static_cast<size_t>(n)); }
const std::string& Engine::MeterNumber() const { return S().MeterNumber; }
void Engine::SetMeterNumber(const std::string& number) { S().MeterNumber = number; }
const RigFamily& Engine::Family() const { return S().Family(); }
void Engine::ExpectFrequencyReply() { S().ReplySpec.Kind = "F"; }
double Engine::ToneScale() const { return S().ToneScale; }
void Engine::SetToneScale(double scale) { S().ToneScale = scale; }
std::string Engine::ConvertHex(std::string& text) { return S().ConvertHex(text); }
bool Engine::Send(std::string_view bytes, Reach reach) { return S().Send(bytes, reach); }
bool Engine::ValidFrequency(double kHz) { return Session::ValidFrequency(kHz); }

// ---------------------------------------------------------------------------- SendData

CommandInputs Engine::CommandInputsNow() {
  auto& f = F();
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
  if (!levelHold_) levelHold_ = std::make_shared<OriginScope>(S().Changes, Value::Level, Origin::Rig);
}

void Engine::SendData(std::string_view name) {
  auto& f = F();
  if (!f.StartedFlag) return;
  if (f.RigPort() == 0) return;

  // the transmit/receive switch comes before the command: it may ask the rig first
  if (std::optional<bool> transmit = TransmitSwitchOf(name)) {
    f.SetTransmitting(*transmit);
    f.Light(f.TuneIt, *transmit);
    f.Switch();
  }
  // The rig is keyed by command once a transmission and returned once: a command to the
  // state it is in already is not sent (a rig that toggles on its command would follow
  // each), and nothing keys it once the program is ending.
  const std::optional<bool> key = KeySwitchOf(name);
  const bool reaches = S().RigPort && S().RigPort->Ready();
  if (key && ((reaches && *key == f.Keyed.command) || (*key && clk::ShuttingDown()))) return;
  S().KeepModel(f.RigName);
  const CommandInputs inputs = CommandInputsNow();
  const CommandResult r = S().Command(name, inputs);
  if (key && r.Written) {
    f.Keyed.command = *key;
    f.Keyed.commandRelease = *key ? S().ReceiveCommand(inputs) : std::string();
    f.Keyed.commandPort = *key ? f.MSComm1.CommPortNumber() : 0;
  }
  if (r.Toggle != ToggleButton::None)
    f.Light(ToggleButtonOf(f, r.Toggle, r.ToggleIndex), r.ToggleOn);
  if (r.Switched) f.DrawToggle(*r.Switched);
  if (!r.Refusal.empty()) {
    ui::MsgBox(r.Refusal, ui::vbOKOnly);
    return;
  }
  if (auto* monitor = ui::Forms::find<DebugFormF>(); monitor && monitor->Visible()) monitor->DisplayTX(r.Bytes);
  // a level's query: its answer is older than a setting of that level sent after it
  static const struct {
    const char* name;
    int record;
  } kLevelQueries[] = {{"XGETMISC", 4},  {"XGETFILTER", 8}, {"XGETPOWER", 7}, {"XGETRF", 6},   {"XGETAF", 5},
                       {"XGETALPHA", 10}, {"XGETBRAVO", 2},  {"XGETCHAR", 0},  {"XGETNOTCH", 9}};
  if (r.Written)
    for (const auto& q : kLevelQueries)
      if (name == q.name) f.LevelAsked(q.record, S().Sequence);
  // a function key's or the serial monitor's command that sets a level: the rig holds it
  // now, and the panel shows it
  if (r.Written && (name == "ManString" || (name.size() == 4 && name.substr(0, 3) == "XFN"))) {
    ui::FormRef<station::Hub> alive(&f);
    for (const LevelSetting& l : S().LevelsSetBy(r.Bytes, CommandInputsNow())) {
      if (l.Value < f.LevelLow(l.Record) || l.Value > f.LevelHigh(l.Record)) continue;
      f.SetLevel(l.Record, l.Value, Origin::Rig);
      if (!alive) return;
    }
  }
  // an FT-DX VFO swap: lamps dark, the rig settles, its status refreshes the VFO state
  if (r.VfoSwap) {
    f.SetVfo(Vfo::None);
    ui::FormRef<station::Hub> alive(&f);
    clk::Wait(0.5);
    if (!alive) return;
    S().Send("IF;", Reach::Open);
    f.SetVfo(Vfo::A);
  }
}

void Engine::SetSplit(bool on) {
  auto& f = F();
  S().SetSplitOn(on);
  for (int n = 1; n <= 9; ++n)
    if (S().IsSplitKey(n)) f.Light(ToggleButtonOf(f, ToggleButton::FunctionKey, n), on);
}

// ---------------------------------------------------------------------------- SetRig

bool Engine::SetRig(std::string_view) {
  auto& f = F();
  RigDefProblem.clear();
  if (f.RigName == "NONE") return false;
  if (vb::Trim(f.RigName).empty()) return false;  // no rig chosen either (a port without one)

  // A damaged database, or one without the rig's row: the operator is told once, and the
  // station is not switched on for this rig.
  LoadedRig loaded = S().LoadRig(f.RigName);
  if (!loaded.Loaded) {
    RigDefProblem = loaded.Problem;
    SayRigDatabaseProblem(loaded.Problem);
    return false;
  }
  RigDbMessageSaid.clear();  // a later problem is news again
  f.RigName = loaded.Name;

  // short names of the sliders
  f.Label2.Caption = S().RigDef.SSScan.empty() ? kDefaultShortNames : S().RigDef.SSScan;

  // slider titles: lower case, leading blanks gone, first letter capital
  SliderTitlesText = SliderTitlesTextOf(S().RigDef);
  SliderTitles = SliderTitlesFrom(SliderTitlesText);

  // function keys: captions and starting values
  widgets::CandyButton* keys[] = {&f.Command2, &f.Command3, &f.Command4,  &f.Command5, &f.Command6,
                                  &f.Command7, &f.Command19, &f.Command20, &f.Command21};
  for (int n = 1; n <= 9; ++n) keys[n - 1]->Caption = S().RigDef.Cap[n].empty() ? std::to_string(n) : S().RigDef.Cap[n];
  for (int i = 0; i <= 8; ++i) f.Text5(i).Text = "";
  for (int n = 1; n <= 9; ++n)
    if (!S().RigDef.FNT[n].empty()) f.Text5(n - 1).Text = S().RigDef.FNT[n];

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
  auto& sl = f.Sliders;
  // a bar whose value the new range moves sends nothing to the rig: the operator did not
  // move it
  const bool held = LevelsHeld();
  HoldLevels();
  apply(S().RigDef.Notch, sl[9], f.Knotch);
  apply(S().RigDef.Power, sl[7], f.PGain);
  apply(S().RigDef.SET_ALPHA, sl[10], f.VScroll1(2));
  apply(S().RigDef.SET_BRAVO, sl[2], f.VScroll1(1));
  apply(S().RigDef.SET_CHAR, sl[0], f.VScroll1(3));
  apply(S().RigDef.Filter, sl[8], f.Filter);
  apply(S().RigDef.AFGain, sl[5], f.AFGain);
  // the side tone: up to 1000 Hz on the record and on its bar alike (a top the bar did not
  // reach showed 1000 and sent nothing); the range's top is the scale (LoadRig set the scale)
  if (SliderRange r = RangeOf(S().RigDef.Memo4); r.fits) {
    sl[3].TopValue = 1000;
    sl[3].BottomValue = r.given ? r.bottom : 0;
    f.VScroll2.Max = r.given ? r.bottom : 0;
    f.VScroll2.Min = 1000;
  }
  apply(S().RigDef.USER4, sl[4], f.VOX);
  apply(S().RigDef.RFGain, sl[6], f.RFGain);
  // a level the new range does not hold is shown at its nearer end
  for (int record = 0; record <= 10; ++record) {
    const double v = sl[static_cast<size_t>(record)].Value;
    if (v < f.LevelLow(record) || v > f.LevelHigh(record)) f.SetLevel(record, v, Origin::Rig);
  }
  if (!held) ReleaseLevels();
  else HoldLevels();  // held again if a reply released it meanwhile

  f.Caption = f.RigName;
  f.SetMeterWord("ALC");
  SendData("ALC");

  // the TS-520's dial offset follows the mode
  if (S().Quirks.Ts520) {
    const std::string& mode = f.CurrentMode.Caption();
    if (Contains(mode, "USB")) DialOffset = "-1.5";
    else if (Contains(mode, "LSB")) DialOffset = "1.5";
    else if (Contains(mode, "CW")) DialOffset = "0";
  }
  return true;
}

}  // namespace rig
