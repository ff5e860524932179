#include "rig/rig_controls.h"

#include "main/layout.h"

namespace rig {

RigControls::RigControls(ui::Form& f) : form_(f) { mainwin::Place(Text4, 6200, 700, 900, 285); }

}  // namespace rig
