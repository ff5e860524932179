#include "keying/keying_controls.h"

#include "main/layout.h"

namespace keying {

KeyingControls::KeyingControls(ui::Form& f) : form_(f) {
  mainwin::Place(TuneIt, 4400, 3180, 500, 240).Caption = "Xmt";
  TuneIt.ToolTipText = "Key CW";
  mainwin::Lamp(XmitDot1, 4930, 3225, 255, 150);
  mainwin::Place(CWSpeed, 6750, 2330, 550, 285);
  mainwin::Place(SendTone, 6750, 2650, 550, 285);
}

}  // namespace keying
