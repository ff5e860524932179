#include "sound/sound_devices.h"

namespace sound {

SoundDevices::SoundDevices() : ui::Form("SoundDevices") {
  Caption = "Sound Devices";
  Move(0, 0, 4500, 1800);
  Label1.Move(120, 120, 4000, 255);
  Label1.Caption = "Select output sound driver";
  cmbDevices.Move(120, 420, 4000, 315);
  cmbDevices.Style = 2;
  Command1.Move(120, 840, 1000, 375);
  Command1.Caption = "Close";
  Command1.Click.set([this] { ui::Forms::Unload(*this); });
}

}  // namespace sound
