#pragma once
// A level bar (the outside progress-bar control): a value between Min and Max drawn as a
// filled bar from the left.
#include <string>

#include "platform/ui/controls.h"

namespace widgets {

class ProgressBar : public ui::PictureBox {
 public:
  ProgressBar(ui::Control& parent, std::string name, int index = -1);
  ui::Property<int> Min, Max, Value;

 private:
  void Draw();
};

}  // namespace widgets
