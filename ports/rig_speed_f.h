#pragma once
// The port settings window: the device on each of COM1..COM8, speeds, bits and keying
// lines. Other windows read the device of COM n as the text of ComPort(n - 1).
#include "platform/ui/control_array.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace ports {

class RigSpeedF : public ui::Form {
 public:
  RigSpeedF();
  ui::Label Label4{*this, "Label4"}, Label5{*this, "Label5"}, Label6{*this, "Label6"}, Label7{*this, "Label7"},
      Label8{*this, "Label8"}, Label9{*this, "Label9"}, Label10{*this, "Label10"}, Label11{*this, "Label11"};
  ui::ControlArray<ui::ComboBox> ComPort{*this, "ComPort", 8};

 protected:
  void Form_Load() override;
};

}  // namespace ports
