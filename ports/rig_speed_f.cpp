#include "ports/rig_speed_f.h"

#include <string>

#include "main/rig_form.h"

namespace ports {

RigSpeedF::RigSpeedF() : ui::Form("RigSpeedF") {
  Caption = "Port Settings";
  Move(0, 0, 6000, 4200);
  ui::Label* labels[] = {&Label4, &Label5, &Label6, &Label7, &Label8, &Label9, &Label10, &Label11};
  for (int k = 0; k < 8; ++k) {
    labels[k]->Move(120, 120 + k * 420, 700, 285);
    labels[k]->Caption = "Com" + std::to_string(k + 1);
    ComPort(k).Move(900, 120 + k * 420, 2400, 315);
  }
}

void RigSpeedF::Form_Load() {
  auto& main = mainwin::Main();
  for (int k = 0; k < 8; ++k) {
    ComPort(k).Clear();
    for (const char* device : {"NONE", "PADDLE", "ANTENNA", "PACKET", "Winkey"}) ComPort(k).AddItem(device);
    const std::string& device = main.PortDevices[k + 1];
    ComPort(k).Text = device.empty() ? std::string("NONE") : device;
  }
}

}  // namespace ports
