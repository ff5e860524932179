#pragma once
// The editor "Editor": a text to prepare and, with "Send as you type" ticked, to send as it
// is typed (Morse or the digital window's modem); its macro buttons add a macro to the text
// and send it through the keyboard send window; Print, Clear and a font menu. Position,
// size and font are kept in "EditF.pos".
#include "platform/ui/control_array.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace keying {

class EditF : public ui::Form {
 public:
  EditF();
  static constexpr const char* PosFile = "EditF.pos";

  // event procedures
  void Text1_KeyPress(int& KeyAscii);
  void Text1_KeyDown(int& KeyCode, int Shift);
  void Command2_MouseDown(int Index, int Button, int Shift, float X, float Y);
  void Command2_KeyDown(int Index, int& KeyCode, int Shift);
  void Command2_MouseMove(int Index, int Button, int Shift, float X, float Y);
  void Command3_MouseDown(int Button, int Shift, float X, float Y);
  void Command3_MouseMove(int Button, int Shift, float X, float Y);
  void FN_Click();
  void SendSTF_Click();
  void Command1_Click();
  void Form_KeyPress(int& KeyAscii);

  ui::Label Label2{*this, "Label2"};
  ui::TextBox Text1{*this, "Text1"};
  ui::CommandButton Command3{*this, "Command3"};  // "Print"
  ui::ControlArray<ui::CommandButton> Command2{*this, "Command2", 13};  // macros 0..11, 12 "Clear"
  ui::CheckBox SendSTF{*this, "SendSTF"};        // "Send as you type"
  ui::CommandButton Command1{*this, "Command1"};  // "Close"
  ui::Menu FN{*this, "FN"};                       // "Font"

 protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Resize() override;
  void Form_Unload(int& Cancel) override;
};

}  // namespace keying
