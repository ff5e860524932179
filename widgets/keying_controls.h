#pragma once
// Controls of the main window for Morse keying: the key button and lamp, speed and tone.
#include "platform/ui/controls.h"
#include "platform/ui/face.h"
#include "platform/ui/form.h"
#include "widgets/candy_button.h"

namespace keying {

struct KeyingControls {
  explicit KeyingControls(ui::Form& f);
  ui::Form& form_;
  widgets::CandyButton TuneIt{form_, "TuneIt"};  // "Xmt"
  ui::Lamp XmitDot1{form_, "XmitDot1"};         // transmit lamp
  ui::TextBox CWSpeed{form_, "CWSpeed"};
  ui::TextBox SendTone{form_, "SendTone"};
};

}  // namespace keying
