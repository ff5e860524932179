#pragma once
// The mode setters of the main window, through which every window changes the operating
// mode: each shows its mode in the Mode label, sets the mode flags and sends the rig its
// mode command.
namespace mainwin {
class RigForm;
}

namespace tuning {

class ModeSetters {
 public:
  void SetUpper();  // "USB", "XUSB"
  void SetLower();  // "LSB", "XLSB"
  void SetCW();     // "  CW", "XCWW" wide or "XCWN" narrow; the narrow state stays
  void SetFM();     // "  FM", "XFMW"
  void SetAM();     // "  AM", "XAM"
  void SetRTTY();   // "RTTY", "XRTTY"

 protected:
  mainwin::RigForm& F();

 private:
  void NarrowClear();
  void ShowMode(const char* caption, bool carrier, bool lower, bool upper);
};

}  // namespace tuning
