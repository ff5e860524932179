#pragma once
// The serial monitor ("Debug Window"): the rig link's traffic, every byte as two
// hexadecimal digits and as itself, and a command line whose text is sent through the
// command engine as the command "ManString".
#include <string_view>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace rig {

class DebugFormF : public ui::Form {
 public:
  DebugFormF();
  // Shows bytes sent to the rig (nothing while paused). Callers ask first whether the
  // window is shown.
  void DisplayTX(std::string_view text);
  // Shows bytes received from the rig (nothing while paused); the hexadecimal box starts a
  // new line after each line feed.
  void DisplayRCV(std::string_view text);

  void Command1_Click();  // Close
  void Command2_Click();  // Clear Screen
  void Command3_Click();  // Send
  // Each hexadecimal box empties itself and its text box once it grows past its limit.
  void PacketRCV_Change();
  void PacketSend_Change();

  static constexpr size_t kReceivedLimit = 1500;  // characters of PacketRCV
  static constexpr size_t kSentLimit = 1000;      // characters of PacketSend

  ui::Label Label1{*this, "Label1"};
  ui::TextBox PacketRCV{*this, "PacketRCV"}, AscText{*this, "AscText"};
  ui::Label Label2{*this, "Label2"};
  ui::TextBox PacketSend{*this, "PacketSend"}, AscSend{*this, "AscSend"};
  ui::CheckBox Check1{*this, "Check1"};
  ui::CommandButton Command2{*this, "Command2"}, Command1{*this, "Command1"};
  ui::TextBox Text1{*this, "Text1"};
  ui::Label Label3{*this, "Label3"};
  ui::TextBox Text2{*this, "Text2"};
  ui::CommandButton Command3{*this, "Command3"};
};

}  // namespace rig
