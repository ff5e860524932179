#pragma once
// The audio spectrum analyser and Morse decoder window.
#include "platform/ui/form.h"

namespace sound {

class SpecDisplay : public ui::Form {
 public:
  SpecDisplay();
};

}  // namespace sound
