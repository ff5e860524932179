#include "rig/rig_controls.h"

#include "main/layout.h"

namespace rig {

RigControls::RigControls(ui::Form& f) : form_(f) {
  mainwin::Place(Text4, 6260, 390, 620, 285);  // on the display screen
  Text4.BorderStyle = 0;
  Text4.ForeColor = mainwin::ScreenText;
}

}  // namespace rig
