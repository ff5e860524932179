#pragma once
// The macro and text editor window.
#include "platform/ui/form.h"

namespace keying {

class EditF : public ui::Form {
 public:
  EditF();
};

}  // namespace keying
