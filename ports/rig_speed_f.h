#pragma once
// The port settings window: the device on each of COM1..COM8 (a rig model, the keyer
// device "Winkey", a paddle, the antenna rotator or the packet TNC), the speed, bits, RTS
// and DTR of each port, the keying line of each rig port, the virtual ports of the links to
// other programs and the options of the keyer device. Other windows read the device of
// COM n as the text of ComPort(n - 1).
//
// The per-port tables and the single values it edits are the program's (the main
// window's state: PortDevices, PortSpeeds, PortStartBits, PortStopBits, KeyerPorts,
// PortRtsOn, PortDtrOn, PADDLECOM, PADDLELPT, CWSKIMMER, WinkeyInPort, LoggerProgram,
// INVERT, WINKEY1, WINKEY2). Options change them at once; only a Save writes rig.ini and
// applies the default rig port to the main window.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/control_array.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "ports/ss_tab.h"

namespace ports {

class RigSpeedF : public ui::Form {
 public:
  RigSpeedF();

  // Members that keep their values while the window is unloaded.
  struct Kept {
    int16_t CurrentPort = 0;        // COM port whose settings the options show and edit
    bool DiscardOnClose = true;     // an unload saves and applies only when false
    bool SaveInProgress = false;    // from the page-0 Save until the unload's save is done
    bool OpenKeyerOnSave = false;   // "Save and Initialize Winkey"
  };
  static Kept& kept();
  static void ResetKept();  // as at program start (tests)
  int16_t& CurrentPort = kept().CurrentPort;
  bool& DiscardOnClose = kept().DiscardOnClose;
  bool& SaveInProgress = kept().SaveInProgress;
  bool& OpenKeyerOnSave = kept().OpenKeyerOnSave;

  SSTab SSTab1{*this, "SSTab1", {"&Com Port Assignment", "Winkey 2"}};

  // ---- page 0 "Com Port Assignment"
  ui::Label Label3{SSTab1.Page(0), "Label3"};
  ui::Label Label4{SSTab1.Page(0), "Label4"}, Label5{SSTab1.Page(0), "Label5"}, Label6{SSTab1.Page(0), "Label6"},
      Label7{SSTab1.Page(0), "Label7"}, Label8{SSTab1.Page(0), "Label8"}, Label9{SSTab1.Page(0), "Label9"},
      Label10{SSTab1.Page(0), "Label10"}, Label11{SSTab1.Page(0), "Label11"};
  ui::ControlArray<ui::ComboBox> ComPort{SSTab1.Page(0), "ComPort", 8};

  ui::Frame Frame1{SSTab1.Page(0), "Frame1"};  // speed of the current port
  ui::OptionButton Option1{Frame1, "Option1"}, Option2{Frame1, "Option2"}, Option3{Frame1, "Option3"},
      Option4{Frame1, "Option4"}, Option5{Frame1, "Option5"}, Option6{Frame1, "Option6"},
      Option19{Frame1, "Option19"}, Option20{Frame1, "Option20"}, Option21{Frame1, "Option21"};
  ui::Label Label2{SSTab1.Page(0), "Label2"}, Label1{SSTab1.Page(0), "Label1"};
  ui::ComboBox StartBit{SSTab1.Page(0), "StartBit"}, StopBits{SSTab1.Page(0), "StopBits"};

  ui::Frame Frame2{SSTab1.Page(0), "Frame2"};  // default rig port of the main window
  ui::OptionButton Option7{Frame2, "Option7"}, Option8{Frame2, "Option8"}, Option9{Frame2, "Option9"},
      Option10{Frame2, "Option10"}, Option11{Frame2, "Option11"}, Option12{Frame2, "Option12"},
      Option13{Frame2, "Option13"}, Option14{Frame2, "Option14"}, Option15{Frame2, "Option15"};

  ui::Frame Frame5{SSTab1.Page(0), "Frame5"};  // keying line of the current port
  ui::CheckBox XPser{Frame5, "XPser"};
  ui::ControlArray<ui::OptionButton> Option40{Frame5, "Option40", 12};

  ui::Frame FRAME7{SSTab1.Page(0), "FRAME7"};  // keyer output of the current port
  ui::OptionButton Option22{FRAME7, "Option22"}, Option23{FRAME7, "Option23"};

  ui::Frame Frame3{SSTab1.Page(0), "Frame3"};  // parallel-port paddle input
  ui::ControlArray<ui::OptionButton> Option18{Frame3, "Option18", 3};
  ui::Label Label19{Frame3, "Label19"};

  ui::Label Label13{SSTab1.Page(0), "Label13"};
  ui::Frame AntennaPortGroup{SSTab1.Page(0), "AntennaPortGroup"};  // a group of its own, no border
  ui::OptionButton Option16{AntennaPortGroup, "Option16"}, Option17{AntennaPortGroup, "Option17"};

  ui::CheckBox DTRON{SSTab1.Page(0), "DTRON"}, RTSON{SSTab1.Page(0), "RTSON"};

  ui::Label Label16{SSTab1.Page(0), "Label16"}, Label20{SSTab1.Page(0), "Label20"};
  ui::Frame VirtualPortGroup{SSTab1.Page(0), "VirtualPortGroup"};  // a group of its own, no border
  ui::ControlArray<ui::OptionButton> Option24{VirtualPortGroup, "Option24", 11};

  ui::Frame Frame4{SSTab1.Page(0), "Frame4"};  // keyer-input virtual port
  ui::ControlArray<ui::OptionButton> Option42{Frame4, "Option42", {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}};
  ui::Label Label18{Frame4, "Label18"};

  ui::Label Label17{SSTab1.Page(0), "Label17"};
  ui::TextBox N1MMEXE{SSTab1.Page(0), "N1MMEXE"};

  ui::CommandButton Command7{SSTab1.Page(0), "Command7"}, Command1{SSTab1.Page(0), "Command1"},
      Command2{SSTab1.Page(0), "Command2"}, Command3{SSTab1.Page(0), "Command3"};

  // ---- page 1 "Winkey 2": options of the keyer device, stored in rig.ini only
  ui::Label Label12{SSTab1.Page(1), "Label12"}, Label15{SSTab1.Page(1), "Label15"},
      Label27{SSTab1.Page(1), "Label27"}, Label26{SSTab1.Page(1), "Label26"}, Label25{SSTab1.Page(1), "Label25"},
      Label14{SSTab1.Page(1), "Label14"};
  ui::ComboBox KEYMODEx{SSTab1.Page(1), "KEYMODEx"}, SideToneF{SSTab1.Page(1), "SideToneF"},
      HangTimex{SSTab1.Page(1), "HangTimex"};
  ui::TextBox KeyingCompx{SSTab1.Page(1), "KeyingCompx"}, PTTLead{SSTab1.Page(1), "PTTLead"},
      PTTtail{SSTab1.Page(1), "PTTtail"};
  ui::TextBox LeadTimex{SSTab1.Page(1), "LeadTimex"}, TailTimex{SSTab1.Page(1), "TailTimex"},
      FirstCharz{SSTab1.Page(1), "FirstCharz"};
  ui::CheckBox RevPaddlex{SSTab1.Page(1), "RevPaddlex"}, IgnoreSpeedPot{SSTab1.Page(1), "IgnoreSpeedPot"},
      TwoLeads{SSTab1.Page(1), "TwoLeads"};
  ui::Frame Winkey{SSTab1.Page(1), "Winkey"};
  ui::ComboBox PIN5x{Winkey, "PIN5x"};
  ui::Label Label21{Winkey, "Label21"};
  ui::Frame Frame6{SSTab1.Page(1), "Frame6"};
  ui::CheckBox PaddleOnly{Frame6, "PaddleOnly"}, SecOutput{Frame6, "SecOutput"}, Sidetone2x{Frame6, "Sidetone2x"};
  ui::CommandButton Command6{SSTab1.Page(1), "Command6"}, Command4{SSTab1.Page(1), "Command4"};

  // Fills the device lists with the five devices and resets ports 1..8 to "NONE", "9600",
  // "1", "1"; the rig models of the rig database follow in name order, read from the event
  // loop a page at a time (FillRigModels). The argument is not used.
  void InitCombo(std::string_view unused = " ");
  // The rig models are still being read into the device lists.
  bool ListingModels() const { return listingModels_; }

  // ---- device lists and the default rig port
  void ComPort_GotFocus(int Index);
  void ComPort_Click(int Index);
  void Option7_Click() { DefaultPortChosen(1); }
  void Option8_Click() { DefaultPortChosen(2); }
  void Option9_Click() { DefaultPortChosen(3); }
  void Option10_Click() { DefaultPortChosen(4); }
  void Option11_Click() { DefaultPortChosen(0); }
  void Option12_Click() { DefaultPortChosen(5); }
  void Option13_Click() { DefaultPortChosen(6); }
  void Option14_Click() { DefaultPortChosen(7); }
  void Option15_Click() { DefaultPortChosen(8); }

  // ---- options of the current port and single values
  void Option1_Click() { SpeedChosen("1200"); }
  void Option2_Click() { SpeedChosen("2400"); }
  void Option3_Click() { SpeedChosen("4800"); }
  void Option4_Click() { SpeedChosen("9600"); }
  void Option5_Click() { SpeedChosen("14400"); }
  void Option6_Click() { SpeedChosen("19200"); }
  void Option19_Click() { SpeedChosen("38400"); }
  void Option20_Click() { SpeedChosen("56000"); }
  void Option21_Click() { SpeedChosen("57600"); }
  void StartBit_Click();
  void StopBits_Click();
  void DTRON_Click();
  void RTSON_Click();
  void XPser_Click();
  void TwoLeads_Click() {}
  void Option40_Click(int Index);
  void Option22_Click();
  void Option23_Click();
  void Option16_Click();
  void Option17_Click();
  void Option18_Click(int Index);
  void Option24_Click(int Index);
  void N1MMEXE_Change();
  void SSTab1_Click(int PreviousTab);

  // ---- buttons
  void Command1_Click();  // Save (page 0)
  void Command2_Click();  // Quick Help
  void Command3_Click();  // Close
  void Command4_Click();  // Save (page 1)
  void Command6_Click();  // Save and Initialize Winkey
  void Command7_Click();  // CW Skimmer

  // The speed options in the order of their speeds, and their captions.
  std::vector<ui::OptionButton*> SpeedOptions();
  static const std::vector<std::string>& Speeds();
  // The default-port option of port 0..8 (Option11 for 0).
  ui::OptionButton& DefaultOption(int port);

  // The rewrite of rig.ini with this window's keys (the Save's step). False when rig.ini
  // could not be read or replaced; it is then left as it was.
  bool RewriteRigIni(std::string* error = nullptr);

 protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload(int& Cancel) override;
  void Form_KeyDown(int& KeyCode, int Shift);

 private:
  void Layout();
  void Wire();
  void ReadRigIni();
  void ApplyRigIniLine(const std::string& line);
  void AfterRigIni();
  void SaveAndApply();

  void SpeedChosen(const std::string& speed);
  void DefaultPortChosen(int port);
  void RecallSpeed(int n);
  void RecallKeyingLine(int n);
  void RecallBits(int n);
  void RecallLines(int n);
  // The text of the device list of COM n ("" for a port outside 1..8).
  std::string DeviceText(int n);

  std::string XrigName;  // the rig model of the "XRIG=" line read by the load

  // Reads the rig models' names, serving events between pages, and adds them to every
  // device list in one change; each list's device is selected again. Stops when the window
  // goes meanwhile or a later fill takes over (`round`).
  void FillRigModels(int round);
  bool listingModels_ = false;
  int fillRound_ = 0;
};

}  // namespace ports
