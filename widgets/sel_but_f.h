#pragma once
// The colour and style chooser of the main window's buttons, body and sliders.
#include "platform/ui/form.h"

namespace widgets {

class SelButF : public ui::Form {
 public:
  SelButF();
};

}  // namespace widgets
