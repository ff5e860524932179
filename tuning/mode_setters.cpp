#include "tuning/mode_setters.h"

#include "main/rig_form.h"

namespace tuning {

void ModeSetters::NarrowClear() {
  F().Xnarrow.Value = 0;
  F().Nar1.Visible = false;
}

void ModeSetters::ShowMode(const char* caption, bool carrier, bool lower, bool upper) {
  mainwin::RigForm& f = F();
  f.Mode.Caption = caption;
  f.CarrierMode = carrier;
  f.LowerSideband = lower;
  f.UpperSideband = upper;
}

void ModeSetters::SetUpper() {
  NarrowClear();
  ShowMode("USB", false, false, true);
  F().SendData("XUSB");
}

void ModeSetters::SetLower() {
  NarrowClear();
  ShowMode("LSB", false, true, false);
  F().SendData("XLSB");
}

void ModeSetters::SetCW() {
  ShowMode("  CW", true, false, false);
  // the narrow box chooses; a grey box sends neither
  if (F().Xnarrow.Value() == 0) F().SendData("XCWW");
  if (F().Xnarrow.Value() == 1) F().SendData("XCWN");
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

}  // namespace tuning
