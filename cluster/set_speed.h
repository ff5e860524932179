#pragma once
// "Port Settings": the cluster terminal's TNC port and speed, whether it uses the rig's
// port, and the Telnet host list. Every activation loads the stored settings from rig.ini;
// every close of a window that has loaded them hands them to the terminal, stores them and
// reopens the terminal's port.
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace cluster {

class SetSpeed : public ui::Form {
 public:
  SetSpeed();

  void Command1_Click();  // "Go F2": fills the terminal's host menu, then closes
  void Form_KeyDown(int& KeyCode, int Shift);
  void UseRig_Click();

  // The selected speed option's caption ("1200" ...), "" with none.
  std::string SelectedSpeed() const;
  // The selected port option's number (1 .. 8), 0 with none.
  int SelectedPort() const;

  ui::Frame Frame1{*this, "Frame1"};
  ui::OptionButton Option1{Frame1, "Option1"}, Option2{Frame1, "Option2"}, Option3{Frame1, "Option3"},
      Option4{Frame1, "Option4"}, Option5{Frame1, "Option5"}, Option6{Frame1, "Option6"};
  ui::Frame Frame2{*this, "Frame2"};
  ui::OptionButton Option7{Frame2, "Option7"}, Option8{Frame2, "Option8"}, Option9{Frame2, "Option9"},
      Option10{Frame2, "Option10"}, Option11{Frame2, "Option11"}, Option12{Frame2, "Option12"},
      Option13{Frame2, "Option13"}, Option14{Frame2, "Option14"};
  ui::CheckBox UseRig{*this, "UseRig"};
  ui::Label Label1{*this, "Label1"};
  ui::TextBox TelHostName{*this, "TelHostName"};
  ui::Label Label2{*this, "Label2"};
  ui::CommandButton Command1{*this, "Command1"};

  ui::OptionButton& SpeedOption(int n) { return *speeds_[static_cast<size_t>(n)]; }  // 0..5
  ui::OptionButton& PortOption(int n) { return *ports_[static_cast<size_t>(n - 1)]; }  // 1..8

 protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload(int& Cancel) override;

 private:
  void ReadSettings();
  void Store();
  ui::OptionButton* speeds_[6];
  ui::OptionButton* ports_[8];
  // what the last activation read, kept for a close after the terminal has gone
  std::string speedText_;
  int port_ = 0;
  bool loaded_ = false;  // an activation has read the stored settings
};

}  // namespace cluster
