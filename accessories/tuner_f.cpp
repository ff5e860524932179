#include "accessories/tuner_f.h"

namespace accessories {

TunerF::TunerF() : ui::Form("TunerF") {
  Caption = "Antenna Tuner";
  Move(0, 0, 6000, 4200);
}

}  // namespace accessories
