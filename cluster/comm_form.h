#pragma once
// The DX-cluster terminal: a receive box, a send box, buttons with common cluster commands
// and the operator's call and name, and menus for the link settings, the bell, the font,
// the colours and the Telnet hosts. It talks over Telnet (Winsock1), over a packet TNC on
// its own serial port (MSComm1), or, with UseRig ticked, over the main window's rig port.
#include <array>
#include <string>

#include "platform/comm/comm_port.h"
#include "platform/net/tcp_client.h"
#include "platform/ui/controls.h"
#include "platform/ui/face.h"
#include "platform/ui/form.h"

namespace cluster {

class CommForm : public ui::Form {
 public:
  CommForm();

  // ---- link and receive path
  // The set-up at creation: rig.ini keys, host menu, font, widths, TNC port, colours.
  void Initial();
  // Opens a Telnet connection to a host entry ("host" or "host:port"), or ends the
  // connection that is up or being made.
  void Loginhost(const std::string& host);
  // Shows what arrived. text: what the main window's emulated-rig link read (shown only
  // while UseRig is ticked); the terminal's own callers pass "". text is not changed.
  void DisplayRCV(const std::string& text = {});
  // Called with each complete received line (upper-cased, ending in CR).
  void CheckDXSpot(const std::string& line);
  // The host menu drawn from a host list as rig.ini keeps it (entries separated by ","):
  // every one of the 20 items takes its caption from the list, none keeps an older one.
  void ShowHosts(std::string_view list);

  // ---- window
  void SetWidth();
  void SendLine();  // sends the send box as for Enter

  // event procedures
  void MSComm1_OnComm();
  void Winsock1_DataArrival(long bytesTotal);
  void Timer1_Timer();
  void Packetxmt_KeyDown(int& KeyCode, int Shift);
  void Packetxmt_KeyPress(int& KeyAscii);
  void PacketRCV_KeyDown(int& KeyCode, int Shift);
  void CommandButton_Click(int n);  // Command1 .. Command7 and Command11
  void Command8_Click();
  void Command9_MouseDown(int Button, int Shift, float X, float Y);
  void Command10_MouseDown(int Button, int Shift, float X, float Y);
  void Front_Click();
  void speed_Click();
  void SpeakerON_Click();
  void fonts_Click();
  void Colorit_Click();
  void Telnetlogin_Click();
  void HostItem_Click(int n);  // one_Click (1) .. twenty_Click (20)

  // The command text a button puts into the send box ("" for the others).
  static const char* CommandText(int button);

  // Captions of the Telnet menu.
  static constexpr const char* kTelnetLogin = "Telnet Login";
  static constexpr const char* kConnecting = "Connecting";
  static constexpr const char* kLogoutOf = "LOGOUT of ";
  static constexpr double kConnectSeconds = 12.0;
  static constexpr const char* PosFile = "CommForm.Pos";
  static constexpr const char* ColourFile = "Colors.Dat";

  // The Telnet link: off, being made, or up; the Telnet menu's caption is drawn from it
  // ("Telnet Login", "Connecting", "LOGOUT of " and the host) by SetTelnet.
  enum class Telnet { Off, Connecting, Up };
  Telnet TelnetLink = Telnet::Off;
  void SetTelnet(Telnet link);
  // A bell in the received text beeps while on (the Speaker menu, checked by SetBell).
  bool BellOn = false;
  void SetBell(bool on);
  // The TNC's COM port (0: none). SetTncPort holds it and draws the hidden box Cport from it;
  // the terminal's port opening, the port settings windows and rig.ini's writers read
  // TncPort().
  int TncPort() const { return tncPort_; }
  void SetTncPort(int n);

  // Receive path state.
  std::string TelnetBuffer;  // Telnet text not yet shown
  bool ReceiveBusy = false;  // the receive path is showing TelnetBuffer
  std::string LineBuffer;    // received text not yet ended by a CR

  // ---- controls
  ui::TextBox PacketRCV{*this, "PacketRCV"};
  ui::TextBox Packetxmt{*this, "Packetxmt"};
  ui::CommandButton Command1{*this, "Command1"}, Command2{*this, "Command2"}, Command3{*this, "Command3"},
      Command4{*this, "Command4"}, Command5{*this, "Command5"}, Command6{*this, "Command6"},
      Command7{*this, "Command7"}, Command8{*this, "Command8"}, Command9{*this, "Command9"},
      Command10{*this, "Command10"}, Command11{*this, "Command11"};
  ui::CheckBox Front{*this, "Front"};
  ui::StateBox Cport{*this, "Cport"};  // drawn from TncPort()
  ui::TextBox Cspeed{*this, "Cspeed"};
  ui::CheckBox UseRig{*this, "UseRig"};
  ui::Timer Timer1{*this, "Timer1"};
  comm::CommPort MSComm1;
  net::TcpClient Winsock1;

  // menus
  ui::Menu setup{*this, "setup"};
  ui::Menu speed{setup, "speed"};
  ui::StateMenu SpeakerON{setup, "SpeakerON"};  // checked while BellOn
  ui::Menu fonts{*this, "fonts"};
  ui::Menu Colorit{*this, "Colorit"};
  ui::StateMenu Telnetlogin{*this, "Telnetlogin"};  // caption drawn from TelnetLink
  ui::Control& hosts_ = Telnetlogin.ItemParent();
  ui::Menu one{hosts_, "one"}, two{hosts_, "two"}, three{hosts_, "three"}, four{hosts_, "four"},
      five{hosts_, "five"}, six{hosts_, "six"}, seven{hosts_, "seven"}, eight{hosts_, "eight"},
      nine{hosts_, "nine"}, ten{hosts_, "ten"}, eleven{hosts_, "eleven"}, twelve{hosts_, "twelve"},
      thirteen{hosts_, "thirteen"}, fourteen{hosts_, "fourteen"}, fifteen{hosts_, "fifteen"},
      sixteen{hosts_, "sixteen"}, seventeen{hosts_, "seventeen"}, eighteen{hosts_, "eighteen"},
      nineteen{hosts_, "nineteen"}, twenty{hosts_, "twenty"};
  // host item n (1..20)
  ui::Menu& HostItem(int n) { return *hostItems_.at(static_cast<size_t>(n - 1)); }
  // button n (1..11)
  ui::CommandButton& Button(int n) { return *buttons_.at(static_cast<size_t>(n - 1)); }

 protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Resize() override;
  void Form_Unload(int& Cancel) override;

 private:
  void ReadPos();
  void WritePos();
  bool ReadColours();
  void PauseThenSend();
  void AskOperatorValue(bool call);
  // The width of "A" in the window's font (twips).
  double LetterWidth() const;
  std::array<ui::Menu*, 20> hostItems_;
  std::array<ui::CommandButton*, 11> buttons_;
  std::array<std::string, 2> storedPlace_;  // top and left as read from the file
  int tncPort_ = 0;
};

}  // namespace cluster
