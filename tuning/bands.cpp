// Band switching, band edges, band keys and general coverage.
#include "station_if/hub.h"
#include "tuning/mode_setters.h"
#include "platform/basic/vb.h"
#include "tuning/hover.h"
#include "tuning/ldisplay.h"
#include "tuning/tuning.h"

namespace tuning {

namespace {

using Target = widgets::CandyButton TuningControls::*;

struct BandRow {
  int16_t code;
  int slot;
  const char* start;   // default frequency
  double lo, hi;       // the procedure's own edges
  bool pointer;        // the chart pointer goes to 7800
  const char* dial;    // dial text of the default branch (nullptr: none)
  bool slider;         // the chart slider takes the dial value
  bool plan;           // runs the band-plan pass
  Target focus;        // takes the focus last
};

// The values index kBands, so both lists must keep the same order. They start at 0 while the
// memory slots start at 1: R40 is 2, its slot is 3.
enum Row { R160, R80, R40, R20, R15, R10, R60, R30, R17, R12, R6, R2, R220, R440 };

const BandRow kBands[] = {
    {160, 1, "1800.00", 1800, 2000, true, nullptr, false, true, &TuningControls::Command44},
    {80, 2, "3500.00", 3500, 4000, true, "5500", true, false, &TuningControls::Command9},
    {40, 3, "7000.00", 7000, 7300, true, "7000", true, true, &TuningControls::Command10},
    {20, 4, "14000.00", 14000, 14350, true, "14000", false, true, &TuningControls::Command11},
    {15, 5, "21000.00", 21000, 21450, true, "21000", true, true, &TuningControls::Command12},
    {10, 6, "28000.00", 28000, 29700, true, "28000", true, true, &TuningControls::Command13},
    {60, 7, "5302.00", 5302, 5405, true, nullptr, false, true, &TuningControls::Command44},
    {30, 8, "10100.00", 10100, 10150, true, nullptr, false, true, &TuningControls::Command44},
    {17, 9, "18068.00", 18068, 18168, true, nullptr, false, true, &TuningControls::Command44},
    {12, 10, "24880.00", 24880, 24990, false, nullptr, false, true, &TuningControls::Command44},
    {6, 11, "50000.00", 50000, 54000, false, nullptr, false, true, &TuningControls::Command44},
    {2, 12, "144000.00", 144000, 148000, false, nullptr, false, true, &TuningControls::Command44},
    {220, 13, "222000.00", 222000, 225000, false, nullptr, false, true, &TuningControls::Command44},
    {440, 14, "420000.00", 420000, 450000, false, nullptr, false, true, &TuningControls::Command44},
};

// The edges SetLimits puts in force. They can differ from those in kBands: 60 m begins at 5302
// there and at 5332 here.
struct Limits {
  int16_t code;
  double lo, hi;
};
constexpr Limits kLimits[] = {
    {160, 1800, 2000},       {80, 3500, 4000},        {60, 5332, 5405},         {40, 7000, 7300},
    {30, 10100, 10150},      {20, 14000, 14350},      {17, 18068, 18168},       {15, 21000, 21450},
    {12, 24890, 24990},      {10, 28000, 29700},      {6, 50000, 54000},        {2, 144000, 148000},
    {220, 222000, 225000},   {440, 420000, 450000},   {35, 902000, 928000},     {23, 1240000, 1300000},
};

// Looks for the marker anywhere in the caption, so the padded "  CW" is found as well.
bool Has(const std::string& caption, const char* marker) { return caption.find(marker) != std::string::npos; }

}  // namespace

// Leaves the wide range alone during general coverage. A band code without a row keeps the present
// BandLow and BandHigh, which are then shown as the edges.
void Tuning::SetLimits(std::string_view) {
  auto& f = F();
  if (f.GeneralCoverage) return;
  for (const Limits& l : kLimits)
    if (l.code == f.BandCode) {
      f.BandLow = l.lo;
      f.BandHigh = l.hi;
    }
  SetBandEdges(f.BandLow, f.BandHigh);
}

// Keeps the edges apart from BandLow and BandHigh, because general coverage overwrites those two
// and GenClick takes the band's own back from here. Without a print function the labels use
// vb::Str.
void Tuning::SetBandEdges(double low, double high, std::string (*print)(double)) {
  auto& f = F();
  f.BandEdgeLow = low;
  f.BandEdgeHigh = high;
  if (!print) print = [](double v) { return vb::Str(v); };
  f.FromF.Caption = print(low);
  f.ToF.Caption = print(high);
}

// The row must be a value of Row; it is not checked. The band's state is set first, then the
// frequency is shown, the mode is sent to the rig, and the limits and chart follow. Showing,
// sending and moving the focus can run other code, hence the repeated tests of me.
void Tuning::SwitchBand(int row) {
  auto& f = F();
  ui::FormRef<station::Hub> me(&f);
  const BandRow& b = kBands[row];
  if (b.pointer) f.Label7.Left = 7800;
  f.TuneStep = 0.05;
  f.Channel.Text = ".05";
  f.BandLow = b.lo;
  f.BandHigh = b.hi;
  // Set before a frequency is shown, since SetPriv picks the memory slot by this code; with the
  // old code the new frequency would not reach its slot.
  f.BandCode = b.code;

  const BandSlot slot = f.BandMemory[b.slot];  // the change road writes the slot again
  // A slot whose text reads as 0 counts as empty, and the band then starts from its default
  // frequency in CW.
  if (vb::Val(slot.Freq) != 0) {
    f.Mode.Caption = slot.Mode;
    // the mode flags follow the recalled mode, as a mode setter would set them
    f.UpperSideband = Has(slot.Mode, "USB");
    // USB is looked for first, so no more than one flag is set: "LSB" gives lower sideband, and a
    // caption with neither marker, such as "  CW", gives carrier mode.
    f.LowerSideband = !f.UpperSideband && Has(slot.Mode, "LSB");
    f.CarrierMode = !f.UpperSideband && !f.LowerSideband;
    const FrequencyValue recalled = FrequencyValue::Read(slot.Freq);
    f.ShowFrequency(recalled);
    if (!me) return;
    f.SetDial(recalled.KHz());
    f.VFO.SetFocus();
    if (!me) return;
  } else {
    if (b.dial) f.VFO.Text = b.dial;
    // CW is shown before the frequency, so the band memory written on the way keeps CW
    f.Mode.Caption = "  CW";
    f.CarrierMode = true;
    f.LowerSideband = f.UpperSideband = false;
    const FrequencyValue start = FrequencyValue::Read(b.start);
    f.ShowFrequency(start);
    if (!me) return;
    f.SetDial(start.KHz());
    if (b.code == 160) f.SendData("XCWW");
    if (!me) return;
  }

  // Read after both branches, so that a recalled mode and the default CW go to the rig by the same
  // commands.
  const std::string mode = f.CurrentMode.Caption();
  const int narrow = f.Xnarrow.Value();
  // A narrow box in its third, grey state has neither value 0 nor 1, so no width command goes out
  // for CW or FM.
  if (Has(mode, "CW") && narrow == 0) f.SendData("XCWW");
  if (Has(mode, "CW") && narrow == 1) f.SendData("XCWN");
  if (!me) return;
  if (Has(mode, "CW")) f.NarrowChosen = false;  // sent with the CW command
  if (Has(mode, "USB")) f.SendData("XUSB");
  if (Has(mode, "LSB")) f.SendData("XLSB");
  if (Has(mode, "AM")) f.SendData("XAM");
  if (Has(mode, "RTTY")) f.SendData("XRTTY");
  if (Has(mode, "FM") && narrow == 0) f.SendData("XFMW");
  if (Has(mode, "FM") && narrow == 1) f.SendData("XFMN");
  if (!me) return;

  if (b.slider) {
    // Rounding comes before the range test, and halves go to the even number: 7000.5 gives 7000,
    // 7001.5 gives 7002. The limits are those of a 16-bit integer.
    const double v = vb::RoundHalfEven(f.Dial());
    if (v >= -32768 && v <= 32767) f.HScroll1.Value = static_cast<int>(v);  // out of range: unchanged
  }
  if (b.plan) SetPriv("");
  if (!me) return;
  // Replaces the edges set from the row above. On 60 m the low edge moves from 5302 to 5332,
  // unless general coverage is on, when the row's edges stay.
  SetLimits("");
  ChartLines();
  // The display must have the focus before the next line can take it away, and that leaving is
  // what sends the frequency.
  f.FreqDisp.SetFocus();
  if (!me) return;
  (f.*b.focus).SetFocus();  // leaving the display sends the frequency again
}

void Tuning::setband160() { SwitchBand(R160); }
void Tuning::SetBand80() { SwitchBand(R80); }
void Tuning::SetBand40() { SwitchBand(R40); }
void Tuning::SetBand20() { SwitchBand(R20); }
void Tuning::SetBand15() { SwitchBand(R15); }
void Tuning::setband10() { SwitchBand(R10); }
void Tuning::setband60() { SwitchBand(R60); }
void Tuning::setband30() { SwitchBand(R30); }
void Tuning::setband17() { SwitchBand(R17); }
void Tuning::setband12() { SwitchBand(R12); }
void Tuning::setband6() { SwitchBand(R6); }
void Tuning::setband2() { SwitchBand(R2); }
void Tuning::setband220() { SwitchBand(R220); }
void Tuning::setband440() { SwitchBand(R440); }

void Tuning::WireBandKeys() {
  auto& f = F();
  struct Key {
    widgets::CandyButton* button;
    ui::Label* large;  // nullptr: none
    void (Tuning::*band)();
  } keys[] = {
      {&f.Command8, &f.Red160, &Tuning::setband160},     {&f.Command9, &f.Red80, &Tuning::SetBand80},
      {&f.Command10, &f.Red40, &Tuning::SetBand40},      {&f.Command11, &f.Red20, &Tuning::SetBand20},
      {&f.Command12, &f.Red15, &Tuning::SetBand15},      {&f.Command13, &f.Red10, &Tuning::setband10},
      {&f.Sixty, &f.LabelSixty, &Tuning::setband60},     {&f.Thirty, &f.LabelThirty, &Tuning::setband30},
      {&f.seventeen, &f.LabelSeventeen, &Tuning::setband17}, {&f.twelve, &f.LabelTwelve, &Tuning::setband12},
      {&f.six, &f.LabelSix, &Tuning::setband6},          {&f.two, &f.LabelTwo, &Tuning::setband2},
  };
  for (const Key& k : keys) {
    // The member pointer is captured by value because the keys table is gone once this method
    // returns, while the handler lives on.
    k.button->Click.set([this, band = k.band] { (this->*band)(); });
    k.large->Click.set([this, band = k.band] { (this->*band)(); });
    ui::Label* label = k.large;
    k.large->MouseMove.set([this, label](int, int, float, float) { LargeLabelHover(F(), *label); });
  }
  // the panel's HF band buttons give the large labels their colours back
  for (widgets::CandyButton* b : {&f.Command8, &f.Command9, &f.Command10, &f.Command11, &f.Command12, &f.Command13})
    b->MouseMove.set([this](int, int, float, float) { SwitchColorOf(F()); });
  // 1.25 m and 70 cm switch as the left button goes down
  f.Command24.MouseDown.set([this](int Button, int, float, float) {
    if (Button == ui::vbLeftButton) setband220();
  });
  f.Command23.MouseDown.set([this](int Button, int, float, float) {
    if (Button == ui::vbLeftButton) setband440();
  });

  // general coverage
  f.Command35.Click.set([this] { GenClick(); });
  f.YellowGen.Click.set([this] { GenClick(); });
  f.Command35.MouseMove.set(
      [this](int, int, float, float) { F().Command35.ToolTipText = "Set receiver to general coverage"; });
  f.YellowGen.MouseMove.set([this](int, int, float, float) { LargeLabelHover(F(), F().YellowGen); });
}

// Flag and dot change together here, so the panel shows the state that SetLimits and GenClick
// test.
void Tuning::SetGeneralCoverage(bool on) {
  F().GeneralCoverage = on;
  F().GenDot.Visible = on;
}

// Toggles general coverage. Switching on widens the range to 100..30000 and leaves BandEdgeLow and
// BandEdgeHigh alone; switching off takes the range back from them and then reruns the
// calculation, the band plan and the limits.
void Tuning::GenClick() {
  auto& f = F();
  ui::FormRef<station::Hub> me(&f);
  auto* large = ui::Forms::find<LDisplay>();
  const bool shown = large && large->Visible();
  if (!f.GeneralCoverage) {
    SetGeneralCoverage(true);
    f.BandLow = 100;
    f.BandHigh = 30000;
    // Min is larger than Max on purpose of direction: the value falls from 30000 to 100 as the
    // slider moves from its Min end to its Max end.
    f.HScroll1.Min = 30000;
    f.HScroll1.Max = 100;
    f.SendData("XSETGEN");
    if (!me) return;
    // Sending can run other code, so the large window is looked up again; the pointer is used only
    // if it is still the same open window.
    if (shown && ui::Forms::find<LDisplay>() == large) {
      large->Text2.Text = "GEN";
      large->Screen.SetFocus();
    }
    return;
  }
  // Must come before SetLimits below, which returns at once while the flag is set.
  SetGeneralCoverage(false);
  // A first value from the stored edges. If the band was changed during general coverage,
  // SetLimits at the end puts in those of the present BandCode.
  f.BandLow = f.BandEdgeLow;
  f.BandHigh = f.BandEdgeHigh;
  if (shown) {
    large->Text2.Text = "";
    large->Screen.SetFocus();
  }
  f.SendData("XGEN");
  if (!me) return;
  Calculate("");
  SetPriv("");
  SetLimits("");
}

}  // namespace tuning
