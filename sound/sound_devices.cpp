#include "sound/sound_devices.h"

#include "devices/sound_out.h"
#include "station_if/window_place.h"
#include "station_if/station.h"
#include "platform/clock/clock.h"

namespace sound {

SoundDevices::SoundDevices() : ui::Form("SoundDevices") {
  Caption = "Sound Devices";
  BorderStyle = 3;
  Move(0, 0, 4560, 1770);
  Label1.Move(120, 120, 4200, 255);
  Label1.Caption = "Select output sound driver";
  cmbDevices.Move(120, 420, 4200, 315);
  cmbDevices.Style = 2;
  Command1.Move(1680, 870, 1100, 375);
  Command1.Caption = "Close";
  cmbDevices.Click.set([this] { cmbDevices_Click(); });
  Command1.Click.set([this] { Command1_Click(); });
}

void OpenSoundDevice() {
  devices::OpenSoundDevice([](const std::vector<audio::Device>& devices) {
    auto& list = ui::Forms::get<SoundDevices>().cmbDevices;
    for (int i = list.ListCount() - 1; i >= 0; --i) list.RemoveItem(i);
    for (const auto& d : devices) list.AddItem(d.description);
    const int chosen = station::SoundOutDevice();
    if (chosen >= 0 && chosen < static_cast<int>(devices.size())) list.ListIndex = chosen;
    return chosen;
  });
}

void SoundDevices::Form_Load() {
  station::PlaceByMainWindow(*this, station::PlaceSide::Below);
  OpenSoundDevice();
  if (Visible() && station::Window()) cmbDevices.ListIndex = station::SoundOutDevice();
}


void SoundDevices::cmbDevices_Click() {
  if (cmbDevices.ListIndex() >= 0) station::SetSoundOutDevice(cmbDevices.ListIndex());
}

void SoundDevices::Command1_Click() { ui::Forms::Unload(*this); }

void SoundDevices::Form_Unload(int&) {
  if (!clk::ShuttingDown()) OpenSoundDevice();
}

}  // namespace sound
