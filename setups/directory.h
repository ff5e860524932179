#pragma once
// The file chooser: restores a saved set-up ("SAVESET") or picks a text file to send.
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace setups {

class Directory : public ui::Form {
 public:
  Directory();
  ui::TextBox FSource{*this, "FSource"};  // the mode: "SAVESET" or "txt"
  ui::CommandButton Command1{*this, "Command1"};  // "Close"
};

}  // namespace setups
