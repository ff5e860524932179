#pragma once
#include "station_if/hub.h"
// The mode setters of the main window, through which every window changes the operating
// mode: each shows its mode in the Mode label, sets the mode flags and sends the rig its
// mode command. Also the mode buttons, the narrow toggle and the automatic mode.
namespace widgets {
class CandyButton;
}

namespace tuning {

class ModeSetters : public virtual station::Hub {
 public:
  void SetUpper();  // "USB", "XUSB"
  void SetLower();  // "LSB", "XLSB"
  void SetCW();     // "  CW", "XCWW" wide or "XCWN" narrow; the narrow state stays
  void SetFM();     // "  FM", "XFMW"
  void SetAM();     // "  AM", "XAM"
  void SetRTTY();   // "RTTY", "XRTTY"

  // The panel's mode buttons: the setter's steps, then the pressed button alone is lit in
  // the mode lamp group (USB, LSB, CW, FM, and the toggles AM and RTTY).
  void USB_Click();
  void LSB_Click();
  void CW_Click();
  void Command32_Click();  // FM
  // "Narrow": toggles the narrow state; "FT-DX" rigs get "NA01;" / "NA00;" at once.
  void Command39_Click();

  // Automatic mode by band segment, while "Auto Mode" is checked.
  void SetMode();

  // Connects the mode controls' event procedures (the main window's load).
  void WireModeControls();

 protected:
  ModeSetters& F() { return *this; }

 private:
  void NarrowClear();
  void ShowMode(const char* caption, bool carrier, bool lower, bool upper);
  void LightModeButton(widgets::CandyButton& pressed);
};

}  // namespace tuning
