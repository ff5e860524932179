/*
 * Places the Morse keying controls on the form; the transmit lamp is red (255), not the helper's
 * default green, and starts hidden.
 */
#include "widgets/keying_controls.h"

#include "widgets/layout.h"

namespace keying {

KeyingControls::KeyingControls(ui::Form& f) : form_(f) {
  widgets::Place(TuneIt, 4600, 2760, 560, 255).Caption = "Xmt";
  TuneIt.ToolTipText = "Key CW";
  widgets::Lamp(XmitDot1, 5190, 2812, 255, 150);
  widgets::Place(CWSpeed, 4600, 2440, 470, 285);
  widgets::Place(SendTone, 6380, 2170, 480, 285);
}

}  // namespace keying
