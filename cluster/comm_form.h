#pragma once
// The DX-cluster terminal window.
#include "platform/ui/form.h"

namespace cluster {

class CommForm : public ui::Form {
 public:
  CommForm();
};

}  // namespace cluster
