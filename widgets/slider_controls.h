#pragma once
// The graphic sliders of the main window: Picture6(k) shows slider record k - 1.
#include "platform/ui/control_array.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace widgets {

struct SliderControls {
  explicit SliderControls(ui::Form& f);
  ui::Form& form_;
  ui::ControlArray<ui::PictureBox> Picture6{form_, "Picture6", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
};

}  // namespace widgets
