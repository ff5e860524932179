#pragma once
// The rotator and antenna-switch window.
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace accessories {

class AntContF : public ui::Form {
 public:
  AntContF();
  // Hidden boxes: the rotator's COM port ("0" or empty = none, "1".."8"), its speed, start
  // and stop bits, and the antenna switch's parallel port ("1" = LPT1, "2" = LPT2).
  ui::TextBox Rport{*this, "Rport"}, Rspeed{*this, "Rspeed"}, Rstart{*this, "Rstart"}, Rstop{*this, "Rstop"};
  ui::TextBox PPort{*this, "PPort"};
};

}  // namespace accessories
