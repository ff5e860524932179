#pragma once
// The rotator and antenna-switch window "Antenna Control": a typed bearing goes to the
// rotator as a command built from a template ("<BEARING>" stands for three digits), on the
// rig's serial port or on the window's own port, and the antenna whose bearing range holds
// it is switched on data lines D2..D5 (antenna k on D(k+1)) of LPT1 or LPT2, by a pulse
// (MSec above 0) or latched (MSec 0). Settings are ANT* keys of rig.ini; the position is
// kept in "AntContF.Pos".
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/comm/comm_port.h"
#include "platform/ui/controls.h"
#include "platform/ui/face.h"
#include "platform/ui/form.h"

namespace accessories {

// The bearing text last accepted by the Send button, for the program's run (not saved).
inline std::string LastBearingText;
// The scale of an antenna pulse (hold = MSec x 0.00007 x scale ms): the hold lasts the
// number in MSec in whole milliseconds.
inline std::string PulseScale = "14286";

class AntContF : public ui::Form {
 public:
  AntContF();

  // Public procedures.
  // The rotator command: the template with its first "<BEARING>" replaced by the bearing
  // cut at its point and padded to three characters; "" without a placeholder.
  std::string FormatIt(std::string_view Template, std::string_view Bearing);
  // Switches one antenna line; callers pass 10, 255, 0, 3 + k and 0 for antenna k.
  void SendChar1(int16_t units, int16_t code, int16_t tone, int16_t line, int16_t mode);
  // Opens the window's own rotator port while the window is shown and names one.
  void InitComm();
  // The Send button: checks the bearing, sends the command, switches the antenna.
  void SendIt();
  // The line driver on the antenna port (PPort): line 0..7 (8: read back), value 0 pulse,
  // 1 set, 2 clear.
  void SetClearPort(int16_t line, int16_t value);
  std::string HexToBin(std::string_view text);
  void SetLights(std::string_view text);
  // The antennas marked, 1..4 at 0..3: by a choice (MarkAntenna: that one alone) or by the
  // lines read back (SetLights). The marks are drawn from it and the latched switch reads it.
  std::array<bool, 4> AntennaMarked{};
  void MarkAntenna(int k);

  // The antenna switch's port code: the number in PPort, LPT1 (1) when that is 0.
  int16_t AntennaPort();

  // The rotator's COM port (0: none; rig.ini may name one beyond 1..8). SetRotatorPort holds
  // it and draws the hidden box Rport from it; the port opening, the port settings window
  // and rig.ini's writers read RotatorPort().
  int RotatorPort() const { return rotatorPort_; }
  void SetRotatorPort(int n);

  // Event procedures.
  void Command1_Click();  // Send
  void Close_Click();
  void Command2_Click();  // antenna 1 (switched twice)
  void Command3_Click();  // antenna 2
  void Command4_Click();  // antenna 3
  void Command5_Click();  // antenna 4
  void setup_Click();

  // Operating area.
  ui::Label Label1{*this, "Label1"};  // "Last Bearing:"
  ui::Label LastBearing{*this, "LastBearing"};
  ui::Label Label2{*this, "Label2"};  // "Go To Bearing:"
  ui::TextBox IBearing{*this, "IBearing"};
  ui::CommandButton Command1{*this, "Command1"};  // "Send"
  ui::CommandButton Close{*this, "Close"};
  ui::Label Label4{*this, "Label4"};  // "Antenna"
  ui::CommandButton Command2{*this, "Command2"}, Command3{*this, "Command3"}, Command4{*this, "Command4"},
      Command5{*this, "Command5"};
  ui::Lamp Ant1Dot{*this, "Ant1Dot"}, Ant2Dot{*this, "Ant2Dot"}, Ant3Dot{*this, "Ant3Dot"}, Ant4Dot{*this, "Ant4Dot"};
  ui::Label Label3{*this, "Label3"};  // "Using Rig Comm Port"
  // Setup area.
  ui::Label Label5{*this, "Label5"};  // "Comm String:"
  ui::TextBox CommString{*this, "CommString"};
  ui::Label Label6{*this, "Label6"};  // "Reserved Word: <BEARING>"
  ui::Label Label7{*this, "Label7"}, Label8{*this, "Label8"}, Label9{*this, "Label9"},
      Label10{*this, "Label10"};  // "Ant 1" .. "Ant 4"
  ui::Label Label11{*this, "Label11"}, Label12{*this, "Label12"}, Label13{*this, "Label13"},
      Label14{*this, "Label14"};  // "To"
  ui::TextBox Ant1From{*this, "Ant1From"}, Ant2From{*this, "Ant2From"}, Ant3From{*this, "Ant3From"},
      Ant4From{*this, "Ant4From"};
  ui::TextBox Ant1To{*this, "Ant1To"}, Ant2To{*this, "Ant2To"}, Ant3To{*this, "Ant3To"}, Ant4To{*this, "Ant4To"};
  ui::TextBox MSec{*this, "MSec"};
  ui::Label Label15{*this, "Label15"}, Label16{*this, "Label16"},
      Label17{*this, "Label17"};  // "Micro Seconds", "Or set To Zero ", "to maintaine state"
  // Hidden boxes: the rotator's COM port (drawn from RotatorPort()), its speed, start and
  // stop bits, and the antenna switch's parallel port ("1" = LPT1, "2" = LPT2).
  ui::StateBox Rport{*this, "Rport"};
  ui::TextBox Rspeed{*this, "Rspeed"}, Rstart{*this, "Rstart"}, Rstop{*this, "Rstop"};
  ui::TextBox PPort{*this, "PPort"};
  ui::CheckBox UseRig{*this, "UseRig"};  // 1: the command goes to the rig's port
  ui::Menu setup{*this, "setup"};        // "Setup"

  // The window's own rotator port.
  comm::CommPort MSComm1;

  static constexpr double kWide = 7710, kNarrow = 3285;

 protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload(int& Cancel) override;

 private:
  // Antenna k (1..4): its mark shown and the others hidden, then its line switched.
  void ChooseAntenna(int k);
  ui::Lamp& Mark(int k);
  // Opens MSComm1 on the rotator port with Rspeed and Rstop; false when there is no such
  // port or the open fails.
  bool OpenRotatorPort();
  void ReadRigIni();
  void WriteRigIni();
  bool libraryReported_ = false;
  int rotatorPort_ = 0;
};

}  // namespace accessories
