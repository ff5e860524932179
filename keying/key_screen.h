#pragma once
// The keyboard send window.
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace keying {

class KeyScreen : public ui::Form {
 public:
  KeyScreen();
  ui::CheckBox LocalCW{*this, "LocalCW"};  // 1: Morse is played locally on the sound card
  ui::Timer Timer1{*this, "Timer1"};
};

}  // namespace keying
