#pragma once
// The slider records shared by the command engine, the painter and the panel handlers.
#include <array>
#include <string>

#include "platform/basic/colour.h"

namespace widgets {

struct SliderRec {
  float TopValue = 255;    // value at the upper end of the scale
  float BottomValue = 0;   // value at the lower end
  float Value = 0;         // current value
  vb::Colour Colour1 = 8421504, Colour2 = 4210752;
  std::string MinLabel = "Min", MaxLabel = "Max";
};

struct SliderState {
  std::array<SliderRec, 15> Sliders{};
  // display texts of the slider values, one per record 0..10
  std::array<std::string, 11> SliderValueText{};
};

}  // namespace widgets
