#pragma once
// The sound output device window "Sound Devices": the list of output devices, from which
// the operator picks the one the side tone plays on (SoundOutDevice, kept across runs).
// It exists hidden from start-up on, so that opening the device can fill its list.
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace sound {

// Opens the side tone's output device (devices::OpenSoundDevice) with this window's list
// filled from the devices and the entry SoundOutDevice of the main window chosen (the first
// without a main window).
void OpenSoundDevice();

class SoundDevices : public ui::Form {
 public:
  SoundDevices();
  void cmbDevices_Click();
  void Command1_Click();

  ui::Label Label1{*this, "Label1"};
  ui::ComboBox cmbDevices{*this, "cmbDevices"};
  ui::CommandButton Command1{*this, "Command1"};  // "Close"

 private:
  bool placed_ = false;

 protected:
  // Fills the list (opening the chosen device) and, when shown, selects the chosen entry.
  void Form_Load() override;
  // The first time it is shown it goes below the main window (it is loaded at start-up,
  // before the main window has its place).
  void Form_Activate() override;
  // The chosen device becomes the current one.
  void Form_Unload(int& Cancel) override;
};

}  // namespace sound
