#pragma once
// The window "Direct Port Control": the eight data lines D0..D7 of LPT1 or LPT2 switched
// on and off by hand, their state shown as lights from the byte read back, and a free note
// for each port. Lines D2..D5 are the rotator window's antenna lines: while that window is
// shown on the same port, their buttons act through it. Settings are DIRECT* keys of
// rig.ini; the position is kept in "DirectPF.Pos".
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/control_array.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace accessories {

class DirectPF : public ui::Form {
 public:
  DirectPF();

  // Public procedures: the line driver on the chosen port (Option1 LPT1, Option2 LPT2,
  // neither: no port) with the "Invert Signal" flag.
  std::string HexToBin(std::string_view text);
  void SetClearPort(int16_t line, int16_t value);
  void SetLights(std::string_view text);
  // The data lines as last read back, D7 first ("00101000"; "" when none was): the lights
  // are drawn from it, and a line button sets a dark line and clears a lit one by it.
  std::string LinesRead;

  // Event procedures.
  void LineButton_Click(int line);  // the button of data line 0..7
  void Option1_Click();
  void Option2_Click();
  void Close_Click();

  // The port code of the chosen option (1, 2, or 0 with neither chosen).
  int16_t PortCode() const;

  ui::TextBox Text1{*this, "Text1"}, Text2{*this, "Text2"};  // notes of port 1 and port 2
  // Line buttons "0".."7" (D0..D7).
  ui::CommandButton Command2{*this, "Command2"}, Command3{*this, "Command3"}, Command4{*this, "Command4"},
      Command5{*this, "Command5"}, Command8{*this, "Command8"}, Command7{*this, "Command7"},
      Command6{*this, "Command6"}, Command1{*this, "Command1"};
  // The dark green circles under the lights.
  ui::ControlArray<ui::Shape> Shape1{*this, "Shape1", 8};
  // The lights of D0..D7 (bright green; shown = line on).
  ui::Shape Ant1Dot{*this, "Ant1Dot"}, Ant2Dot{*this, "Ant2Dot"}, Ant3Dot{*this, "Ant3Dot"}, Ant4Dot{*this, "Ant4Dot"},
      Ant5dot{*this, "Ant5dot"}, Ant6Dot{*this, "Ant6Dot"}, Ant7Dot{*this, "Ant7Dot"}, Ant8Dot{*this, "Ant8Dot"};
  ui::OptionButton Option1{*this, "Option1"}, Option2{*this, "Option2"};  // "Port 1", "Port 2"
  ui::CheckBox Check1{*this, "Check1"};                                   // "Invert Signal"
  ui::CommandButton Close{*this, "Close"};

  // The button and the light of data line 0..7.
  ui::CommandButton& LineButton(int line);
  ui::Shape& Light(int line);

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;

 private:
  void Toggle(int line);
  void ShowNote();
  void ReadRigIni();
  void WriteRigIni();
  bool libraryReported_ = false;
  bool loading_ = false;  // the load reads the settings: a port choice reads no port yet
};

}  // namespace accessories
