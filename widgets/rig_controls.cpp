#include "widgets/rig_controls.h"

#include "widgets/layout.h"

namespace rig {

RigControls::RigControls(ui::Form& f) : form_(f) {
  widgets::Place(Text4, 6260, 390, 620, 285);  // on the display screen
  Text4.BorderStyle = 0;
  Text4.ForeColor = widgets::ScreenText;
}

}  // namespace rig
