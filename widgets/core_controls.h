#pragma once
// Controls of the main window that belong to its core: timers, clock, port and rig-address
// selectors, rig port boxes, the serial ports and the menu bar.
#include "platform/comm/comm_port.h"
#include "platform/ui/controls.h"
#include "platform/ui/face.h"
#include "platform/ui/form.h"
#include "widgets/candy_button.h"

namespace mainwin {

struct CoreControls {
  explicit CoreControls(ui::Form& f);
  ui::Form& form_;

  ui::Timer Timer1{form_, "Timer1"};  // 10 ms
  ui::Timer Timer2{form_, "Timer2"};  // 1 s
  ui::Label RIGGMT{form_, "RIGGMT"};  // UTC clock
  widgets::CandyButton Polling{form_, "Polling"};
  ui::Lamp PollOn{form_, "PollOn"};

  // rig port in use: Rport is drawn from RigPort() (PortSelector::SetRigPort)
  ui::StateBox Rport{form_, "Rport"};
  ui::TextBox Rspeed{form_, "Rspeed"}, Rstart{form_, "Rstart"}, Rstop{form_, "Rstop"};

  // port selector 0..8 with lamps
  ui::Label Label12{form_, "Label12"};
  ui::StateLabel xRig0{form_, "xRig0"}, xRig1{form_, "xRig1"}, xRig2{form_, "xRig2"}, xRig3{form_, "xRig3"},
      xRig4{form_, "xRig4"}, xRig5{form_, "xRig5"}, xRig6{form_, "xRig6"}, xRig7{form_, "xRig7"}, xRig8{form_, "xRig8"};
  ui::Lamp xC0{form_, "xC0"}, xC1{form_, "xC1"}, xC2{form_, "xC2"}, xC3{form_, "xC3"}, xC4{form_, "xC4"},
      xC5{form_, "xC5"}, xC6{form_, "xC6"}, xC7{form_, "xC7"}, xC8{form_, "xC8"};
  // rig-address selector 1..7 with lamps
  ui::Label Label9{form_, "Label9"};
  ui::StateLabel Rig1{form_, "Rig1"}, Rig2{form_, "Rig2"}, Rig3{form_, "Rig3"}, Rig4{form_, "Rig4"}, Rig5{form_, "Rig5"},
      Rig6{form_, "Rig6"}, Rig7{form_, "Rig7"};
  ui::Lamp C1{form_, "C1"}, C2{form_, "C2"}, C3{form_, "C3"}, C4{form_, "C4"}, C5{form_, "C5"}, C6{form_, "C6"},
      C7{form_, "C7"};
  ui::Label Label15{form_, "Label15"};  // next rig address

  ui::TextBox Freq{form_, "Freq"};       // frequency poked to the digital-mode program
  ui::CheckBox Front{form_, "Front"};    // always on top

  // serial ports: rig, keyer device, emulated-rig link, keyer-input link
  comm::CommPort MSComm1, MSComm2, MSComm3, MSComm4;

  // menu bar
  ui::Menu SetupMenu{form_, "SetupMenu"};
  ui::Menu ATS{SetupMenu, "ATS"}, PSetting{SetupMenu, "PSetting"}, CmdSetup{SetupMenu, "CmdSetup"},
      DebugWindow{SetupMenu, "DebugWindow"}, SliderSL{SetupMenu, "SliderSL"}, Buttons{SetupMenu, "Buttons"},
      SCLR{SetupMenu, "SCLR"}, MTR{SetupMenu, "MTR"};
  ui::StateMenu AMScb{SetupMenu, "AMScb"};  // checked while AutoMode
  ui::Menu SSET{SetupMenu, "SSET"}, RSETUP{SetupMenu, "RSETUP"}, exit{SetupMenu, "exit"};
  ui::Menu Hints{form_, "Hints"};
  ui::Menu SND{form_, "SND"};
  ui::Menu ViewMenu{form_, "ViewMenu"};
  ui::Menu AC{ViewMenu, "AC"}, Antcontrol{ViewMenu, "Antcontrol"}, SSS{ViewMenu, "SSS"}, Digit{ViewMenu, "Digit"},
      DPort{ViewMenu, "DPort"}, EDD{ViewMenu, "EDD"}, FND{ViewMenu, "FND"}, Pack{ViewMenu, "Pack"};
  ui::Menu MMR{form_, "MMR"};
  ui::Menu About{form_, "About"};
  ui::Menu Help{form_, "Help"};
};

}  // namespace mainwin
