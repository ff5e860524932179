#pragma once
// The sound output device window.
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace sound {

class SoundDevices : public ui::Form {
 public:
  SoundDevices();
  ui::Label Label1{*this, "Label1"};
  ui::ComboBox cmbDevices{*this, "cmbDevices"};
  ui::CommandButton Command1{*this, "Command1"};
};

}  // namespace sound
