#pragma once
// Colours and flags of the front panel.
#include <cstdint>

#include "platform/basic/colour.h"

namespace panel {

struct PanelState {
  vb::Colour LitColor = 65280;
  vb::Colour UnlitColor = 8421504;        // working copy the handlers compare and set
  vb::Colour SavedUnlitColor = 8421504;   // the value kept in the window state file
  vb::Colour ButtonBrightColor = 8421504;
  vb::Colour ButtonForeColor = 16777215;
  vb::Colour BodyColor = 4210752;
  vb::Colour SliderColor1 = 8421504, SliderColor2 = 4210752;
  int16_t ButtonStyle = 7;
  int16_t SliderSet = 1;  // 1 graphic sliders, 2 scroll bars
  int16_t PaddleFlag = 0;
  int16_t SpeakerOn = 0;
  bool VfoBCopyFlag = false, VfoBSplitFlag = false;
};

}  // namespace panel
