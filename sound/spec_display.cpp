#include "sound/spec_display.h"

namespace sound {

SpecDisplay::SpecDisplay() : ui::Form("SpecDisplay") {
  Caption = "Audio Spectrum Analyzer ";
  Move(0, 0, 5150, 5100);
}

}  // namespace sound
