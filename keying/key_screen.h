#pragma once
// The keyboard send window "CW/ Rtty Keyer": every character typed into CWText goes out at
// once (Morse, or the digital window's modem while that window is shown); twelve macro
// buttons and F1..F13 send the macros; the "Audio" box switches the local side tone, whose
// player is this window's timer. Macros and position are kept in "KeyScreen.pos".
#include "platform/ui/control_array.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace keying {

class KeyScreen : public ui::Form {
 public:
  KeyScreen();
  static constexpr const char* PosFile = "KeyScreen.pos";

  // The local side tone follows the tone slider: the side-tone buffer is loaded anew at
  // the slider's rate (only while the box is ticked and the main window has started).
  void LocalCW_Click();
  // Sends macro `index` (0..12) from its fourth character: Morse through SendChar1, or to
  // the digital window's modem while that window is shown (ending with ShutIt).
  void SendX(int index);
  // Ends a digital transmission: modem to receive and the rig back to receive.
  void ShutIt();

  // event procedures
  void CWText_KeyPress(int& KeyAscii);
  void CWText_KeyDown(int& KeyCode, int Shift);
  void CWText_GotFocus();
  void Command2_MouseDown(int Index, int Button, int Shift, float X, float Y);
  void Command3_Click();
  void Command1_Click();
  // The local side-tone player: plays the queue LocalCWText. With nothing queued it stops
  // its timer; whoever queues characters calls WakePlayer.
  void Timer1_Timer();
  static void WakePlayer();

  ui::Label Label2{*this, "Label2"};
  ui::TextBox CWText{*this, "CWText"};
  ui::ControlArray<ui::CommandButton> Command2{*this, "Command2", 12};
  ui::CommandButton Command3{*this, "Command3"};  // "Functions"
  ui::Label Label1{*this, "Label1"};
  ui::CheckBox LocalCW{*this, "LocalCW"};  // "Audio": 1 plays Morse locally on the sound card
  ui::CommandButton Command1{*this, "Command1"};  // "Close"
  ui::Timer Timer1{*this, "Timer1"};

 protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload(int& Cancel) override;
};

}  // namespace keying
