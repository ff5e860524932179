#pragma once
// A small help window on filling in the port settings window and on linking a skimmer,
// a logger and their keyer through virtual serial ports.
#include <string_view>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace ports {

class QuickHelp : public ui::Form {
 public:
  QuickHelp();
  ui::TextBox Text1{*this, "Text1"};
  ui::CommandButton Command1{*this, "Command1"};  // "Quit"
  void Command1_Click();
  static std::string_view HelpText();

 protected:
  void Form_Load() override;
};

}  // namespace ports
