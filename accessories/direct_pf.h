#pragma once
// The window that switches the data lines of a parallel port by hand.
#include "platform/ui/form.h"

namespace accessories {

class DirectPF : public ui::Form {
 public:
  DirectPF();
};

}  // namespace accessories
