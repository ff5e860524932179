#pragma once
// The antenna-tuner memo window.
#include "platform/ui/form.h"

namespace accessories {

class TunerF : public ui::Form {
 public:
  TunerF();
};

}  // namespace accessories
