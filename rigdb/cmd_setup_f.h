#pragma once
// The command setup editor over the rig definition table.
#include "platform/ui/form.h"

namespace rigdb {

class CmdSetupF : public ui::Form {
 public:
  CmdSetupF();
};

}  // namespace rigdb
