#include "keying/key_screen.h"

namespace keying {

KeyScreen::KeyScreen() : ui::Form("KeyScreen") {
  Caption = "CW/ Rtty Keyer";
  Move(0, 0, 9000, 3600);
  LocalCW.Move(120, 3000, 1200, 255);
  Timer1.Interval = 0;
}

}  // namespace keying
