/*
 * Sets position, caption and tooltip of the keying controls once, at construction; their event
 * procedures are connected separately, in Keying::WireKeying.
 */
#include "keying/keying_controls.h"

#include "main/layout.h"

namespace keying {

KeyingControls::KeyingControls(ui::Form& f) : form_(f) {
  mainwin::Place(TuneIt, 4600, 2760, 560, 255).Caption = "Xmt";
  TuneIt.ToolTipText = "Key CW";
  mainwin::Lamp(XmitDot1, 5190, 2812, 255, 150);
  mainwin::Place(CWSpeed, 4600, 2440, 470, 285);
  mainwin::Place(SendTone, 6380, 2170, 480, 285);
}

}  // namespace keying
