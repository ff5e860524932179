// The port settings window's device lists, its options and its buttons.
#include <string>

#include "accessories/ant_cont_f.h"
#include "cluster/comm_form.h"
#include "station_if/hub.h"
#include "platform/basic/vb.h"
#include "platform/ui/dialogs.h"
#include "ports/port_tables.h"
#include "ports/quick_help.h"
#include "ports/rig_speed_f.h"

namespace ports {

namespace {

// Keying-line options: index of the option array and the keying line it stands for.
struct KeyingLine {
  // Position in the Option40 array. The table is searched by this field, not by its own row
  // number, because the two part ways after "NONE": "COM4" is row 6 but option 7.
  int index;
  const char* line;
  int com;  // COM number, 0 for the parallel ports and "NONE"
};
// There is no row for option 6, so a lookup for it finds nothing and leaves the stored keying line
// alone.
constexpr KeyingLine kKeyingLines[] = {{0, "COM1", 1}, {1, "COM2", 2},  {2, "COM3", 3},  {3, "LPT1", 0},
                                       {4, "LPT2", 0}, {5, "NONE", 0},  {7, "COM4", 4},  {8, "COM5", 5},
                                       {9, "COM6", 6}, {10, "COM7", 7}, {11, "COM8", 8}};

// The COM number of a keying line "COM1".."COM8"; 0 for any other text.
int ComOf(const std::string& keyingLine) {
  // The match is exact and case-sensitive. Testing com first keeps "LPT1", "LPT2" and "NONE" at 0:
  // "COM4" gives 4, "LPT1" gives 0.
  for (const auto& k : kKeyingLines)
    if (k.com != 0 && keyingLine == k.line) return k.com;
  return 0;
}

}  // namespace

// Ports count from 1 and the lists from 0, so port 3 reads ComPort(2). Port 0 or anything above 8
// gives an empty text, which lets callers pass CurrentPort unchecked.
std::string RigSpeedF::DeviceText(int n) { return n >= 1 && n <= 8 ? ComPort(n - 1).Text() : std::string(); }

// ------------------------------------------------------------------------ recall

void RigSpeedF::RecallSpeed(int n) {
  auto& f = station::Main();
  const std::string* speed = Slot(f.PortSpeeds, n);
  if (!speed) return;
  const auto& speeds = Speeds();
  auto options = SpeedOptions();
  // Relies on Speeds() and SpeedOptions() having the same order, since the index found in one is
  // used in the other. A stored speed that matches none leaves the options as they are.
  for (size_t k = 0; k < speeds.size(); ++k)
    if (*speed == speeds[k]) {
      options[k]->Value = true;
      return;
    }
}

void RigSpeedF::RecallKeyingLine(int n) {
  const std::string* line = Slot(station::Main().KeyerPorts, n);
  if (!line) return;
  for (const auto& k : kKeyingLines)
    if (*line == k.line) {
      // The option comes from the row's index field: a stored "COM5" chooses Option40(8).
      Option40(k.index).Value = true;
      return;
    }
  // a port without a keying line shows none chosen, not the previous port's line
  for (int i = 0; i < Option40.Count(); ++i) Option40(i).Value = false;
}

void RigSpeedF::RecallBits(int n) {
  auto& f = station::Main();
  // The tables are indexed directly below, so the range is checked here. An empty entry leaves its
  // list showing what it had.
  if (n < 0 || n > 8) return;
  if (!f.PortStartBits[n].empty()) StartBit.Text = f.PortStartBits[n];
  if (!f.PortStopBits[n].empty()) StopBits.Text = f.PortStopBits[n];
}

void RigSpeedF::RecallLines(int n) {
  auto& f = station::Main();
  if (n < 0 || n > 8) return;
  DTRON.Value = f.PortDtrOn[n] ? 1 : 0;
  RTSON.Value = f.PortRtsOn[n] ? 1 : 0;
}

// ------------------------------------------------------------------------ device lists

void RigSpeedF::ComPort_GotFocus(int Index) {
  // Command1_Click raises this flag before unloading, so focus moving between the lists during the
  // close changes neither the tables nor CurrentPort.
  if (SaveInProgress) return;
  const int n = Index + 1;
  auto& f = station::Main();
  // The option handlers write to the entry of CurrentPort, so it has to name this port before any
  // option is recalled.
  CurrentPort = static_cast<int16_t>(n);
  // Both are cleared first, so a port that holds neither output shows neither chosen.
  Option22.Value = false;
  Option23.Value = false;
  if (n == f.WINKEY1) Option22.Value = true;
  if (n == f.WINKEY2) Option23.Value = true;
  f.PortDevices[n] = ComPort(Index).Text();
  RecallSpeed(n);
  RecallBits(n);
  RecallKeyingLine(n);
  RecallLines(n);
}

void RigSpeedF::ComPort_Click(int Index) {
  const int n = Index + 1;
  auto& f = station::Main();
  const std::string d = ComPort(Index).Text();
  f.PortDevices[n] = d;
  CurrentPort = static_cast<int16_t>(n);
  RecallSpeed(n);
  RecallKeyingLine(n);
  RecallBits(n);

  // the port leaves the rotator and the TNC
  auto& ant = ui::Forms::get<accessories::AntContF>();
  auto& comm = ui::Forms::get<cluster::CommForm>();
  // The port gives up both roles whatever was chosen. If the choice is "ANTENNA" or "PACKET", the
  // branches below hand the role back to it.
  if (ant.RotatorPort() == n) ant.SetRotatorPort(0);
  if (comm.TncPort() == n) comm.SetTncPort(0);

  // a paddle, a TNC and a rotator sit on one port only
  auto only = [&](const char* device) {
    // The port just clicked wins. With "PADDLE" on port 2 and now chosen on port 5, port 2 becomes
    // "NONE" in both its list and the table, which must agree.
    for (int k = 1; k <= 8; ++k)
      if (k != n && ComPort(k - 1).Text() == device) {
        ComPort(k - 1).Text = "NONE";
        f.PortDevices[k] = "NONE";
      }
  };
  if (d == "PADDLE") {
    Option18(0).Value = true;
    only("PADDLE");
  } else if (d == "PACKET") {
    only("PACKET");
    comm.SetTncPort(n);
  } else if (d == "ANTENNA") {
    only("ANTENNA");
    ant.SetRotatorPort(n);
  }

  // Worked out afresh from the lists, so a port switched away from "PADDLE" is forgotten. It stays
  // after the Option18 step because Option18_Click zeroes PADDLECOM.
  f.PADDLECOM = 0;
  for (int k = 1; k <= 8; ++k)
    if (ComPort(k - 1).Text() == "PADDLE") {
      f.PADDLECOM = static_cast<int16_t>(k);
      f.PADDLELPT = 0;
    }
  RecallLines(n);
}

void RigSpeedF::DefaultPortChosen(int port) {
  auto& f = station::Main();
  f.SetRigPort(port);
  ui::StateLabel* labels[] = {&f.xRig0, &f.xRig1, &f.xRig2, &f.xRig3, &f.xRig4, &f.xRig5, &f.xRig6, &f.xRig7, &f.xRig8};
  ui::Lamp* lamps[] = {&f.xC0, &f.xC1, &f.xC2, &f.xC3, &f.xC4, &f.xC5, &f.xC6, &f.xC7, &f.xC8};
  // Runs over all nine positions, so the mark of the previous port goes as the new one comes. Both
  // arrays must stay in port order, 0 to 8.
  for (int i = 0; i <= 8; ++i) {
    labels[i]->ForeColor = i == port ? 255 : 16777215;
    lamps[i]->Visible = i == port;
  }
}

// ------------------------------------------------------------------------ options

void RigSpeedF::SpeedChosen(const std::string& speed) {
  auto& f = station::Main();
  f.Rspeed.Text = speed;
  if (auto* slot = Slot(f.PortSpeeds, CurrentPort)) *slot = speed;
  // The device is read from the list, not from PortDevices. A port set to the TNC or the rotator
  // also passes its speed to that device's own window.
  const std::string device = DeviceText(CurrentPort);
  if (device == "PACKET") ui::Forms::get<cluster::CommForm>().Cspeed.Text = speed;
  if (device == "ANTENNA") ui::Forms::get<accessories::AntContF>().Rspeed.Text = speed;
}

void RigSpeedF::StartBit_Click() {
  auto& f = station::Main();
  // The table keeps the text as listed, while the rotator window gets it trimmed.
  if (auto* slot = Slot(f.PortStartBits, CurrentPort)) *slot = StartBit.Text();
  if (DeviceText(CurrentPort) == "ANTENNA")
    ui::Forms::get<accessories::AntContF>().Rstart.Text = vb::Trim(StartBit.Text());
}

void RigSpeedF::StopBits_Click() {
  auto& f = station::Main();
  if (auto* slot = Slot(f.PortStopBits, CurrentPort)) *slot = StopBits.Text();
  if (DeviceText(CurrentPort) == "ANTENNA")
    ui::Forms::get<accessories::AntContF>().Rstop.Text = vb::Trim(StopBits.Text());
}

void RigSpeedF::DTRON_Click() {
  if (auto* slot = Slot(station::Main().PortDtrOn, CurrentPort)) *slot = DTRON.Value() == 1;
}

void RigSpeedF::RTSON_Click() {
  if (auto* slot = Slot(station::Main().PortRtsOn, CurrentPort)) *slot = RTSON.Value() == 1;
}

void RigSpeedF::XPser_Click() { station::Main().INVERT = XPser.Value() == 1 ? 1 : 0; }

void RigSpeedF::Option40_Click(int Index) {
  auto& f = station::Main();
  std::string* slot = Slot(f.KeyerPorts, CurrentPort);
  for (const auto& k : kKeyingLines) {
    if (k.index != Index) continue;
    // A port cannot key itself: with port 3 current, "COM3" is refused and "NONE" stored. The zero
    // test keeps the parallel ports and "NONE" out of this comparison when CurrentPort is 0.
    if (k.com != 0 && k.com == CurrentPort) {
      ui::MsgBox("You can not set the keyer port the same as the rig port", ui::vbOKOnly);
      if (slot) *slot = "NONE";
      Option40(Index).Value = false;
    } else if (slot) {
      *slot = k.line;
    }
  }
  // the keyer device on the chosen keying line needs one of its outputs
  if (!slot) return;
  // Looks at the line as stored, so a refused choice, now "NONE", gives 0 and brings no second
  // message.
  const int com = ComOf(*slot);
  if (com != 0 && vb::UCase(DeviceText(com)) == "WINKEY" && !Option22.Value() && !Option23.Value())
    ui::MsgBox("Please select Winkey KEY1 or KEY2", ui::vbOKOnly);
}

void RigSpeedF::Option22_Click() {
  auto& f = station::Main();
  f.WINKEY1 = CurrentPort;
  // One port holds one output only: choosing KEY1 on the port that had KEY2 releases KEY2.
  if (f.WINKEY2 == CurrentPort) f.WINKEY2 = 0;
}

void RigSpeedF::Option23_Click() {
  auto& f = station::Main();
  f.WINKEY2 = CurrentPort;
  if (f.WINKEY1 == CurrentPort) f.WINKEY1 = 0;
}

void RigSpeedF::Option16_Click() { ui::Forms::get<accessories::AntContF>().PPort.Text = "1"; }
void RigSpeedF::Option17_Click() { ui::Forms::get<accessories::AntContF>().PPort.Text = "2"; }

void RigSpeedF::Option18_Click(int Index) {
  auto& f = station::Main();
  f.PADDLECOM = 0;
  f.PADDLELPT = static_cast<int16_t>(Index);
  // A paddle on a parallel port takes it off the serial lists. Index 0 must leave them alone,
  // because ComPort_Click chooses it while a list shows "PADDLE".
  if (Index == 1 || Index == 2)
    for (auto& list : ComPort)
      if (list.Text() == "PADDLE") list.Text = "NONE";
}

void RigSpeedF::Option24_Click(int Index) { station::Main().CWSKIMMER = static_cast<int16_t>(Index + 9); }

void RigSpeedF::N1MMEXE_Change() { station::Main().LoggerProgram = N1MMEXE.Text(); }

// Turning to a page walks the focus over its lists, so that every port's table entry takes
// its list's text and the options end showing the last port.
void RigSpeedF::SSTab1_Click(int) {
  if (SSTab1.Tab() == 0) {
    for (auto& list : ComPort) list.SetFocus();
    StartBit.SetFocus();
    StopBits.SetFocus();
    Command2.SetFocus();
  } else if (SSTab1.Tab() == 1) {
    KEYMODEx.SetFocus();
    SideToneF.SetFocus();
    HangTimex.SetFocus();
    KEYMODEx.SetFocus();
  }
}

// ------------------------------------------------------------------------ buttons

void RigSpeedF::Command1_Click() {
  // Set before Unload, so that handlers running during the close already see the flags.
  SaveInProgress = true;
  DiscardOnClose = false;
  ui::Forms::Unload(*this);
}

void RigSpeedF::Command4_Click() {
  DiscardOnClose = false;
  ui::Forms::Unload(*this);
}

void RigSpeedF::Command6_Click() {
  OpenKeyerOnSave = true;
  DiscardOnClose = false;
  ui::Forms::Unload(*this);
}

void RigSpeedF::Command3_Click() { ui::Forms::Unload(*this); }

void RigSpeedF::Command2_Click() { ui::Forms::Show<QuickHelp>(); }

void RigSpeedF::Command7_Click() {
  ui::MsgBox(
      "To set up CW Skimmer or N1MM you first need a pair of linked serial ports. On Linux a pseudo-terminal "
      "pair is one, made for example with socat: socat pty,raw,echo=0,link=/tmp/com9 "
      "pty,raw,echo=0,link=/tmp/logger9. Give one end a port number in comports.ini (COM9=/tmp/com9) and "
      "select that port in the above list. In CW Skimmer or N1MM select the other end (a program under Wine "
      "reaches it through a link in its dosdevices folder) and a rig type of Kenwood.",
      ui::vbOKOnly);
}

}  // namespace ports
