#pragma once
// Controls of the main window written by the rig replies.
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace rig {

struct RigControls {
  explicit RigControls(ui::Form& f);
  ui::Form& form_;
  ui::TextBox Text4{form_, "Text4"};  // clarifier offset
};

}  // namespace rig
