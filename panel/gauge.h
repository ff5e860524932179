#pragma once
// The S-meter gauge: one 16-bit value; the needle scale runs from 60 to 260.
#include "platform/ui/controls.h"

namespace panel {

class Gauge : public ui::PictureBox {
 public:
  Gauge(ui::Control& parent, std::string name, int index = -1)
      : ui::PictureBox(parent, std::move(name), index), Value(this, "Value", 60) {}
  ui::Property<int> Value;
};

}  // namespace panel
