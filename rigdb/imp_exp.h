#pragma once
// The function-record CSV window.
#include "platform/ui/form.h"

namespace rigdb {

class ImpExp : public ui::Form {
 public:
  ImpExp();
};

}  // namespace rigdb
