#pragma once
// The rotator and antenna-switch window.
#include "platform/ui/form.h"

namespace accessories {

class AntContF : public ui::Form {
 public:
  AntContF();
};

}  // namespace accessories
