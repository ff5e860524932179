/*
 * Sets the operating mode, by button, by large label or automatically from the frequency. The
 * setters share one pattern: put the narrow state in order, show the caption with its sideband
 * flags, and send the rig its mode command. CW is the exception that reads the narrow box instead
 * of clearing it. Command39 changes that box, and NarrowChosen marks a choice the rig has not been
 * told yet. SetMode picks from BandCode and frequency while AutoMode is on, and WireModeControls
 * connects the controls.
 */
#include "tuning/mode_setters.h"

#include "station_if/hub.h"
#include "tuning/tuning.h"
#include "platform/basic/vb.h"
#include "rig/port.h"
#include "rig/rig_def.h"
#include "sound/kvovarif.h"
#include "tuning/hover.h"

namespace tuning {

// Box, lamp and pending flag go together; a flag left set would keep DrawTuningReport from showing
// the rig's own filter state.
void ModeSetters::NarrowClear() {
  F().Xnarrow.Value = 0;
  F().Nar1.Visible = false;
  F().NarrowChosen = false;
}

// Changes just the display and the flags; the caller sends the command.
void ModeSetters::ShowMode(const char* caption, bool carrier, bool lower, bool upper) {
  auto& f = F();
  f.Mode.Caption = caption;
  f.CarrierMode = carrier;
  f.LowerSideband = lower;
  f.UpperSideband = upper;
}

void ModeSetters::SetUpper() {
  NarrowClear();
  ShowMode("USB", false, false, true);
  F().Calculate("");
  F().SendData("XUSB");
}

void ModeSetters::SetLower() {
  NarrowClear();
  ShowMode("LSB", false, true, false);
  F().Calculate("");
  F().SendData("XLSB");
}

// Does not call NarrowClear, because the box decides here between the wide and the narrow command.
void ModeSetters::SetCW() {
  ShowMode("  CW", true, false, false);
  F().Calculate("");
  // the narrow box chooses; a grey box sends neither
  if (F().Xnarrow.Value() == 0) F().SendData("XCWW");
  if (F().Xnarrow.Value() == 1) F().SendData("XCWN");
  F().NarrowChosen = false;  // the rig has the narrow state now
}

void ModeSetters::SetFM() {
  NarrowClear();
  ShowMode("  FM", true, false, false);
  F().SendData("XFMW");
}

void ModeSetters::SetAM() {
  NarrowClear();
  ShowMode("  AM", true, false, false);
  F().SendData("XAM");
}

void ModeSetters::SetRTTY() {
  NarrowClear();
  ShowMode("RTTY", true, false, false);
  F().SendData("XRTTY");
}

// Lights the pressed button and puts out the other five in one pass, so two modes are not lit
// together.
void ModeSetters::LightModeButton(widgets::CandyButton& pressed) {
  auto& f = F();
  for (widgets::CandyButton* b : {&f.USB, &f.LSB, &f.CW, &f.Command32, &f.CandyButton1(3), &f.CandyButton1(2)})
    f.Light(*b, b == &pressed);
}

void ModeSetters::USB_Click() {
  ui::FormRef<station::Hub> me(&F());
  // Sending can run other code, so the lamp is set only if the form is still there afterwards.
  SetUpper();
  if (me) LightModeButton(F().USB);
}
void ModeSetters::LSB_Click() {
  ui::FormRef<station::Hub> me(&F());
  SetLower();
  if (me) LightModeButton(F().LSB);
}
void ModeSetters::CW_Click() {
  ui::FormRef<station::Hub> me(&F());
  SetCW();
  if (me) LightModeButton(F().CW);
}
void ModeSetters::Command32_Click() {
  ui::FormRef<station::Hub> me(&F());
  SetFM();
  if (me) LightModeButton(F().Command32);
}

// Toggles the narrow filter. Ftdx models are told at once by an NA command; for others
// NarrowChosen stays set until a CW command carries the choice.
void ModeSetters::Command39_Click() {
  auto& f = F();
  const bool ftdx = f.ModelQuirks().Ftdx;
  if (f.Xnarrow.Value() == 1) {
    NarrowClear();
    if (ftdx) f.Send("NA00;", rig::Reach::Open);
    // Has to follow NarrowClear, which resets the flag: switching narrow off is also a choice the
    // other rigs have yet to receive.
    f.NarrowChosen = !ftdx;  // other rigs get it with the next CW command
    return;
  }
  if (ftdx) f.Send("NA01;", rig::Reach::Open);
  f.Xnarrow.Value = 1;
  f.Nar1.Visible = true;
  f.NarrowChosen = !ftdx;
}

void ModeSetters::SetMode() {
  auto& f = F();
  if (!f.AutoMode) return;
  const double kHz = f.Frequency.KHz();
  const bool digital = ui::Forms::Visible<sound::KVOVARIF>();
  // The RTTY keyer of the separate digital-mode program is out of reach: taken as off.
  const bool keyerOn = false, keyerPsk = false;
  auto in = [kHz](double lo, double hi) { return kHz >= lo && kHz <= hi; };

  enum Choice { None, CW, USB, LSB, FM } choice = None;
  // CW segment of the HF bands above 30 m; the keyer in PSK uses USB there
  auto upper = [&](double lo, double hi) {
    // An open KVOVARIF window takes precedence over the segments, so 21050 gives LSB with it and
    // CW without it.
    if (digital) return LSB;
    if (in(lo, hi)) return keyerPsk ? USB : CW;
    return USB;
  };
  // Segment ends are included: on 40 m 7125 gives CW and 7125.01 gives LSB. On 20 m 14100 gives CW
  // and 14200 gives USB.
  switch (f.BandCode) {
    case 160: choice = digital ? LSB : in(1800, 1900) ? CW : LSB; break;
    case 80: choice = keyerOn ? LSB : in(3500, 3750) ? CW : LSB; break;
    case 60: choice = USB; break;
    case 40: choice = keyerOn ? LSB : in(7000, 7125) ? CW : LSB; break;
    case 30: choice = CW; break;
    case 20: choice = digital ? LSB : in(14000, 14150) ? CW : USB; break;
    case 17: choice = upper(18000, 18110); break;
    case 15: choice = upper(21000, 21200); break;
    case 12: choice = upper(24800, 24930); break;
    case 10: choice = upper(28000, 28300); break;
    case 6: choice = upper(50000, 51000); break;
    case 2: choice = FM; break;
    // Other band codes, such as 220 and 440, keep the mode they have, and nothing is sent.
    default: return;
  }
  switch (choice) {
    case CW:
      ShowMode("  CW", true, false, false);
      f.Calculate("");
      f.SendData("XCWW");
      break;
    case USB:
      NarrowClear();  // box and lamp go out together
      ShowMode("USB", false, false, true);
      f.Calculate("");
      f.SendData("XUSB");
      break;
    case LSB:
      NarrowClear();
      ShowMode("LSB", false, true, false);
      f.Calculate("");
      f.SendData("XLSB");
      break;
    case FM:
      NarrowClear();
      ShowMode("FM", false, false, false);
      f.Calculate("");
      f.SendData("XFMW");
      break;
    case None:
      break;
  }
}

// The panel buttons go through the click methods, which also set the mode lamps; the large labels
// call the setters directly and leave the lamps as they are.
void ModeSetters::WireModeControls() {
  auto& f = F();
  f.USB.Click.set([this] { USB_Click(); });
  f.LSB.Click.set([this] { LSB_Click(); });
  f.CW.Click.set([this] { CW_Click(); });
  f.Command32.Click.set([this] { Command32_Click(); });
  f.Command39.Click.set([this] { Command39_Click(); });
  f.GreenAM.Click.set([this] { SetAM(); });
  f.GreenCW.Click.set([this] { SetCW(); });
  f.GreenFM.Click.set([this] { SetFM(); });
  f.GreenLSB.Click.set([this] { SetLower(); });
  f.GreenRtty.Click.set([this] { SetRTTY(); });
  f.GreenUSB.Click.set([this] { SetUpper(); });

  f.Command39.MouseMove.set([this](int, int, float, float) {
    F().Command39.ToolTipText = "Click this on or off and then click the CW button";
    SwitchColorOf(F());
  });
  for (widgets::CandyButton* b : {&f.CW, &f.LSB, &f.USB})
    b->MouseMove.set([this](int, int, float, float) { SwitchColorOf(F()); });
  // The label pointer is captured by value, since the loop variable ends with its turn while the
  // handler stays.
  for (ui::Label* l : {&f.GreenAM, &f.GreenCW, &f.GreenFM, &f.GreenLSB, &f.GreenRtty, &f.GreenUSB})
    l->MouseMove.set([this, l](int, int, float, float) { LargeLabelHover(F(), *l); });
}

}  // namespace tuning
