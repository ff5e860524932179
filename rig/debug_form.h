#pragma once
// The serial monitor window: rig traffic in hexadecimal and as text.
#include <string_view>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace rig {

class DebugFormF : public ui::Form {
 public:
  DebugFormF();
  // Shows bytes sent to the rig (nothing while paused).
  void DisplayTX(std::string_view text);
  // Shows bytes received from the rig (nothing while paused).
  void DisplayRCV(std::string_view text);

  ui::Label Label1{*this, "Label1"};
  ui::TextBox PacketRCV{*this, "PacketRCV"}, AscText{*this, "AscText"};
  ui::Label Label2{*this, "Label2"};
  ui::TextBox PacketSend{*this, "PacketSend"}, AscSend{*this, "AscSend"};
  ui::CheckBox Check1{*this, "Check1"};
};

}  // namespace rig
