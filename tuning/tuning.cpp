#include "tuning/tuning.h"

#include "station_if/hub.h"
#include "tuning/mode_setters.h"
#include "platform/basic/vb.h"
#include "platform/ui/dialogs.h"
#include "rig/family.h"
#include "rig/origin.h"
#include "rig/toggles.h"
#include "rig/vfo.h"
#include "tuning/ldisplay.h"

namespace tuning {

namespace {

struct BandRange {
  double lo, hi;
  int16_t code;
};

// Band detection of the change road, in the order tested.
constexpr BandRange kDetect[] = {
    {1800, 2000, 160},         {3500, 4000, 80},          {7000, 7300, 40},          {14000, 14350, 20},
    {21000, 21450, 15},        {28000, 29700, 10},        {5300, 5405, 60},          {10100, 10150, 30},
    {18068, 18168, 17},        {24880, 24990, 12},        {50000, 54000, 6},         {144000, 148000, 2},
    {222000, 225000, 220},     {420000, 450000, 440},     {902000, 928000, 35},      {1240000, 1300000, 23},
};

// Band start of the dial arithmetic (kHz).
double BandStart(int code, bool with23cm) {
  switch (code) {
    case 160: return 1800;
    case 80: return 3500;
    case 40: return 7000;
    case 20: return 14000;
    case 15: return 21000;
    case 10: return 28000;
    case 23: return with23cm ? 1240000 : 0;
    default: return 0;
  }
}

bool Fits16(double v) { return v >= -32768 && v <= 32767; }

// The base frequency entry of the selected rig number and rig port.
std::string* BaseEntry(station::Hub& f) {
  const double r = vb::Fix(vb::Val(f.RIGNUMBER)), p = f.RigPort();
  if (r < 0 || r > 9 || p < 0 || p > 9) return nullptr;
  return &f.BaseFrequency[static_cast<size_t>(r)][static_cast<size_t>(p)];
}

}  // namespace

int16_t DetectBand(double kHz) {
  for (const BandRange& b : kDetect)
    if (kHz >= b.lo && kHz <= b.hi) return b.code;
  return 0;
}

double ScrollBase(int bandCode) {
  switch (bandCode) {
    case 6: return 40000;
    case 2: return 143000;
    case 220: return 192300;
    case 440: return 417300;
    case 35: return 895300;
    case 23: return 1240000;
    default: return 0;
  }
}

double ScrollFactor(int bandCode) { return bandCode == 23 ? 2 : 1; }

void Tuning::ShowFrequency(const FrequencyValue& value) {
  auto& f = F();
  // whoever shows a frequency asks for it, also one equal to the rig's last report (the
  // rig's dial may have moved since); the rig's own reports are marked so once shown
  f.Changes().Chosen(rig::Value::Frequency);
  // a changed face runs the change road inside the drawing; an unchanged one runs it here
  // all the same
  if (!f.FreqDisp.Show(value) && !f.Changes().FromRig(rig::Value::Frequency)) FreqDisp_Change();
}

void Tuning::FreqDisp_Change() {
  auto& f = F();
  if (const auto& typed = f.FreqDisp.NotAFrequency()) {
    // typed text that is no frequency: the frequency, the band and the rig stay as they are;
    // a number begun ("", ".") is not yet said to be none
    if (typed->find_first_not_of(" +-.") != std::string::npos)
      f.ShowNotice(Notice::TypedFrequency, "\"" + *typed + "\" is not a frequency in kHz");
    return;
  }
  f.EndNotice(Notice::TypedFrequency);
  if (f.Changes().FromRig(rig::Value::Frequency)) {
    FollowBand();  // a frequency from the rig: the band follows it, nothing goes back
    return;
  }
  f.Changes().Chosen(rig::Value::Frequency);  // typed or shown by the operator or a client
  ui::FormRef<station::Hub> me(&f);
  if (!f.Toggles().Rit && !f.Toggles().Xit) FChange();
  if (!me) return;
  // the rig service's clients are told, except of a change one of them made
  if (f.DdeAdviseActive && !f.Changes().FromClient(rig::Value::Frequency)) f.SendDDEx("");
  if (f.VfoInUse() == rig::Vfo::B) f.MemEnabled.Show(f.Frequency.Value());
}

void Tuning::FollowBand() {
  auto& f = F();
  ui::FormRef<station::Hub> me(&f);
  const int16_t heldBand = f.BandCode;
  const double F = f.Frequency.KHz();
  if (auto* large = ui::Forms::find<LDisplay>(); large && large->Visible()) large->Screen.Text = f.Frequency.Text();
  f.PreviousFreqHz = f.Frequency.Hz();
  if (DetectBand(F) == 0) return;  // beyond every band: the band shown stays
  DetectAndFollow(F, heldBand);
}

void Tuning::DetectAndFollow(double kHz, int16_t heldBand) {
  auto& f = F();
  ui::FormRef<station::Hub> me(&f);
  const double F = kHz;
  f.BandCode = DetectBand(F);
  if (f.BandCode == 160) {
    SetLimits("");
    SetPriv("");
  } else if (f.BandCode != 0) {
    SetPriv("");
    SetLimits("");
  }
  if (!me) return;

  if (!f.GeneralCoverage) {
    // The slider maps the band now detected (the band held before when none was), so a
    // change into another band keeps a slider that tunes that band. Values that do not
    // fit the slider leave it as it is; the frequency is still sent.
    const int mapped = f.BandCode != 0 ? f.BandCode : heldBand;
    const double b = ScrollBase(mapped), s = ScrollFactor(mapped);
    const double right = vb::RoundHalfEven((f.BandLow - b) / s), left = vb::RoundHalfEven((f.BandHigh - b) / s);
    const bool inBand = f.BandLow <= F && F <= f.BandHigh;
    const double value = vb::RoundHalfEven((F - b) / s);
    if (Fits16(right) && Fits16(left) && (!inBand || Fits16(value))) {
      f.HScroll1.Max = static_cast<int>(right);
      f.HScroll1.Min = static_cast<int>(left);
      if (inBand) f.HScroll1.Value = static_cast<int>(value);
    }
  }
  // the ruler of the band chart follows a new band
  if (f.BandCode != 0 && f.BandCode != heldBand) ChartLines();
}

void Tuning::FChange() {
  auto& f = F();
  ui::FormRef<station::Hub> me(&f);
  const int16_t heldBand = f.BandCode;
  f.BandCode = 0;
  const double F = f.Frequency.KHz();
  if (auto* large = ui::Forms::find<LDisplay>(); large && large->Visible()) large->Screen.Text = f.Frequency.Text();
  if (f.Frequency.Hz() > f.PreviousFreqHz)
    CircleRight();
  else
    CircleLeft();
  f.PreviousFreqHz = f.Frequency.Hz();

  if (f.DigitalPokeOn) {  // the digital-mode program follows the display, in MHz
    f.Freq.Text = vb::Str((F + vb::Val(f.DigitalPokeOffset)) * 0.001);
    f.SendRTTYFun();
    if (!me) return;
  }

  DetectAndFollow(F, heldBand);
  if (!me) return;
  CIt();
  if (!me) return;
  SetPriv("");
}

void Tuning::CIt() {
  auto& f = F();
  const double F = f.Frequency.KHz();
  f.SetDial(F);
  switch (f.BandCode) {
    case 35: case 440: case 60: case 30: case 17: case 12: case 220: case 2: case 6:
      break;
    default:
      f.VFO.Text = vb::Str(5500 - (F - BandStart(f.BandCode, true)));
  }
  f.SendFreq("");
}

void Tuning::Calculate(std::string_view) {}

void Tuning::FreqDisp_KeyPress(int& KeyAscii) {
  auto& f = F();
  if (KeyAscii != 13) {
    // the first digit of an entry starts a new number: typed digits never join the number
    // shown (with RIT lit no change road rewrites the display meanwhile)
    const bool digit = (KeyAscii >= '0' && KeyAscii <= '9') || KeyAscii == '.';
    if (digit && !f.Changes().Edited(rig::Value::Frequency)) {
      f.FreqDisp.SelectAll();
    }
    f.Changes().Editing(rig::Value::Frequency, true);  // no reply overwrites the typing
    return;
  }
  // Enter: the displayed frequency goes to the rig once, whatever the rig reported (over a
  // text that is no frequency the display shows the one in use again)
  KeyAscii = 0;
  f.FreqDisp.DrawKept();
  f.Changes().Editing(rig::Value::Frequency, false);
  f.Changes().Chosen(rig::Value::Frequency);
  f.SendFreq("");
}

void Tuning::FreqDisp_LostFocus() {
  auto& f = F();
  f.FreqDisp.DrawKept();
  f.Changes().Editing(rig::Value::Frequency, false);
  const double F = f.Frequency.KHz();
  double offset = 0;
  if (f.LowerSideband) offset = 1.8;
  if (f.UpperSideband) offset = -1.8;
  if (f.CarrierMode) offset = 0;
  if (f.CarrierMode)
    f.SetDial(F);
  else if (f.UpperSideband)
    f.SetDial(F + 1.8);
  else if (f.LowerSideband)
    f.SetDial(F - 1.8);
  f.VFO.Text = vb::Str(5500 - (F - BandStart(f.BandCode, false)) + offset);
  f.SendFreq("");
}

void Tuning::FreqDisp_DblClick() {
  auto& f = F();
  std::string* entry = BaseEntry(f);
  if (!entry) return;
  *entry = f.Frequency.Text();
  ui::MsgBox("Base frequency set to " + f.Frequency.Text(), ui::vbOKOnly);
}

void Tuning::Command38_Click() {
  auto& f = F();
  std::string* entry = BaseEntry(f);
  if (!entry || entry->empty()) {
    ui::MsgBox("Double click on frequency display to set the default frequency for this rig", ui::vbOKOnly);
    return;
  }
  ui::FormRef<station::Hub> me(&f);
  const FrequencyValue base = FrequencyValue::Read(*entry);
  f.ShowFrequency(base);
  if (!me) return;
  f.FreqDisp.SetFocus();
  f.SetMode();
  if (!me) return;
  f.Command38.SetFocus();  // leaving the display sends the frequency again
}

// ---- knob dot ------------------------------------------------------------------------------

namespace {

struct RingPos {
  double left, top;
};

// Upper-left corners of the dot, in the order CircleLeft steps through them.
constexpr RingPos kRing[19] = {
    {4980, 2100}, {4920, 2175}, {4875, 2295}, {4875, 2400}, {4935, 2565}, {5040, 2685}, {5190, 2745},
    {5340, 2760}, {5475, 2745}, {5565, 2700}, {5655, 2610}, {5730, 2460}, {5745, 2295}, {5700, 2145},
    {5625, 2040}, {5520, 1935}, {5355, 1890}, {5190, 1905}, {5085, 1980},
};

}  // namespace

void Tuning::Dot(int direction) {
  auto& f = F();
  int at = -1;
  for (int p = 0; p < 19; ++p)
    if (f.Shape15.Left() == kRing[p].left && f.Shape15.Top() == kRing[p].top) at = p;
  if (at < 0) return;  // not on the ring: the dot stays
  const int next = (at + direction + 19) % 19;
  f.Shape15.Top = kRing[next].top;
  f.Shape15.Left = kRing[next].left;
  f.Shape12.Top = f.Shape15.Top() - 30;
  f.Shape12.Left = f.Shape15.Left() - 60;
  f.KnobDot = next;
}

void Tuning::CircleLeft() { Dot(+1); }
void Tuning::CircleRight() { Dot(-1); }

// ---- VFO A/B and split ---------------------------------------------------------------------

void Tuning::SelectVfo(bool b) {
  auto& f = F();
  ui::FormRef<station::Hub> me(&f);
  // A click that comes while an older one waits for the rig takes over: the older one
  // asks for no frequency and presses no key, so the display shows the VFO lit last.
  const unsigned click = ++vfoClicks_;
  auto superseded = [&] { return !me || clk::ShuttingDown() || click != vfoClicks_; };
  SetVfo(b ? rig::Vfo::B : rig::Vfo::A);
  f.SendData(b ? "XVFOB" : "XVFOA");
  clk::DoEvents();
  if (superseded()) return;
  clk::Wait(1.0);  // the rig settles on the new VFO
  if (superseded()) return;
  if (f.Family().UntaggedFrequencyReply()) f.ExpectFrequencyReply();
  f.SendData(b ? "XGETFREQB" : "XGETFREQ");
  if (b) {
    clk::DoEvents();
    if (superseded()) return;
  }
  // a VFO choice ends split: every split key that is on is pressed, F1 first
  widgets::CandyButton* keys[] = {&f.Command2, &f.Command3, &f.Command4,  &f.Command5, &f.Command6,
                                  &f.Command7, &f.Command19, &f.Command20, &f.Command21};
  for (int n = 1; n <= 9; ++n) {
    if (f.IsSplitKey(n) && f.FunctionKeyFlag(static_cast<size_t>(n))) ui::Control::Raise(keys[n - 1]->Click);
    if (!me) return;
  }
}

void Tuning::SetVfo(rig::Vfo vfo) {
  F().SetVfoInUse(vfo);
  DrawVfo();
}

void Tuning::DrawVfo() {
  auto& f = F();
  const bool a = f.VfoInUse() == rig::Vfo::A, b = f.VfoInUse() == rig::Vfo::B;
  f.Shape29.Visible = a;
  f.Shape30.Visible = b;
  f.Light(f.VFOA, a);
  f.Light(f.VFOB, b);
}

void Tuning::VFOA_Click() { SelectVfo(false); }
void Tuning::VFOB_Click() { SelectVfo(true); }

void Tuning::Switch() {
  auto& f = F();
  if (!f.SplitOn()) return;

  // the rig holds both frequencies: the display only shows them
  rig::OriginScope fromRig(f.Changes(), rig::Value::Frequency, rig::Origin::Rig);
  if (f.Transmitting() && f.VfoBFrequency) {
    SplitRxFreq = f.Frequency.Text();
    f.ShowFrequency(*f.VfoBFrequency);
    f.Changes().Reported(rig::Value::Frequency);  // the rig's own VFO B, not to be sent back
    return;
  }
  if (SplitRxFreq.empty()) return;
  // the rig's frequency reply brings the receive frequency back
  f.SendData("XGETFREQ");
}

// ---- large display mirrors -------------------------------------------------------------------

namespace {

// The large display's frequency box takes the focus, except while the operator is typing
// into the frequency display (the band plan changes with every keystroke).
void FocusLargeScreen(station::Hub& f, LDisplay& large) {
  if (f.FreqDisp.HasFocus()) return;
  large.Screen.SetFocus();
}

}  // namespace

void Tuning::Mode_Change() {
  auto& f = F();
  auto* large = ui::Forms::find<LDisplay>();
  if (!large || !large->Visible()) return;
  large->Text1.Text = f.CurrentMode.Caption();
  FocusLargeScreen(f, *large);
}

void Tuning::MsgArea_Change() {
  auto& f = F();
  auto* large = ui::Forms::find<LDisplay>();
  if (!large || !large->Visible()) return;
  large->Text3.Text = f.MsgArea.Text();
  FocusLargeScreen(f, *large);
}

void Tuning::DispLarge() { tuning::DispLarge(F()); }

}  // namespace tuning
