/*
 * Builds the terminal window, restores and saves its place, and sends what is typed or chosen by
 * button to one of three links. The constructor lays out the controls and ties their events to the
 * handlers; loading then reads the stored place, sets the width and runs Initial, which needs the
 * controls in place. Buttons and keys put their text in Packetxmt, and SendLine picks the link at
 * the moment of sending: Telnet when connected, else the rig port, else the TNC. Handlers that
 * wait or open the font dialog hold a FormRef and stop if the form has gone meanwhile.
 */
#include "cluster/comm_form.h"

#include <optional>
#include <vector>

#include "cluster/set_color.h"
#include "cluster/set_speed.h"
#include "widgets/layout.h"
#include "station_if/station.h"
#include "station_if/window_place.h"
#include "settings/rig_ini.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"
#include "rig/port.h"

namespace cluster {

namespace {

// The step is 15 less than the width, so neighbouring buttons overlap by that much instead of
// leaving a gap.
constexpr double kButtonWidth = 615, kButtonHeight = 255, kButtonStep = 600, kFirstButtonLeft = 120;
constexpr const char* kCrLf = "\r\n";

// Indexed by button number less one. The caption is not always what is sent: button 3 shows WWV
// but sends SH/WWV.
const char* const kButtonCaptions[11] = {"BYE", "SH/DX", "WWV", "SH/F", "ACC", "NO VHF",
                                         "VHF", "CLEAR", "YOU", "NAME", "MUF"};

// Writes to the main window's rig port through its rig session; a closed port or a failing
// write is passed over.
void ToRigPort(const std::string& bytes) {
  station::Send(bytes, rig::Reach::Open);
}

}  // namespace

// Buttons 8, 9 and 10 fall to the empty default because they have handlers of their own and do not
// come through CommandButton_Click.
const char* CommForm::CommandText(int button) {
  switch (button) {
    case 1: return "BYE";
    case 2: return "SH/DX";
    case 3: return "SH/WWV";
    case 4: return "SH/F";
    case 5: return "ACC/ANN ALL";
    case 6: return "SET DX FILTER FREQ < 3000";
    case 7: return "SET DX FILTER FREQ > 3000";
    case 11: return "SH/MUF W";
    default: return "";
  }
}

// The two tables hold pointers to the form's own controls, so their order has to follow the button
// and menu numbers used in the loops below.
CommForm::CommForm()
    : ui::Form("CommForm"),
      hostItems_{&one,      &two,     &three,     &four,      &five,     &six,       &seven,
                 &eight,    &nine,    &ten,       &eleven,    &twelve,   &thirteen,  &fourteen,
                 &fifteen,  &sixteen, &seventeen, &eighteen,  &nineteen, &twenty},
      buttons_{&Command1, &Command2, &Command3, &Command4, &Command5, &Command6,
               &Command7, &Command8, &Command9, &Command10, &Command11} {
  Caption = "Packet or Telnet 1";
  const ui::Font terminal{"Terminal", 6, true};
  Font = terminal;
  Move(0, 0, 9000, 5400);

  widgets::Place(PacketRCV, 0, 0, 8895, 3930);
  PacketRCV.MultiLine = true;
  PacketRCV.ScrollBars = 2;
  widgets::Place(Packetxmt, 0, 3920, 8895, 375);
  for (ui::TextBox* box : {&PacketRCV, &Packetxmt}) {
    box->Font = terminal;
    box->BackColor = 0;
    box->ForeColor = 16777215;
  }
  // Button 1 starts at 120 and button 11 at 120 + 10 * 600 = 6120, ending at 6735, well short of
  // Front at 8200.
  for (int n = 1; n <= 11; ++n)
    widgets::Place(Button(n), kFirstButtonLeft + (n - 1) * kButtonStep, 4310, kButtonWidth, kButtonHeight).Caption =
        kButtonCaptions[n - 1];
  widgets::Place(Front, 8200, 4310, 495, 255).Caption = "F";
  Cport.Visible = false;
  for (ui::Control* hidden : std::initializer_list<ui::Control*>{&Cspeed, &UseRig}) hidden->Visible = false;

  setup.Caption = "&Setup";
  speed.Caption = "&Port Settings and Host Name";
  SpeakerON.Caption = "&Speaker";
  fonts.Caption = "&Font";
  Colorit.Caption = "&Color";
  Telnetlogin.Caption = "Telnet";
  // Plain numbers stand in the host menu until ShowHosts replaces them with the list from rig.ini.
  for (int n = 1; n <= 20; ++n) HostItem(n).Caption = vb::CStr(n);

  // a receive event for every character once the TNC port is open
  MSComm1.RThreshold(1);

  MSComm1.OnComm.set([this] { MSComm1_OnComm(); });
  Winsock1.DataArrival.set([this](long n) { Winsock1_DataArrival(n); });
  Timer1.Timer.set([this] { Timer1_Timer(); });
  Packetxmt.KeyDown.set([this](int& k, int s) { Packetxmt_KeyDown(k, s); });
  Packetxmt.KeyPress.set([this](int& k) { Packetxmt_KeyPress(k); });
  PacketRCV.KeyDown.set([this](int& k, int s) { PacketRCV_KeyDown(k, s); });
  // 8, 9 and 10 are left out: 8 clears the receive box, while 9 and 10 listen to MouseDown because
  // they must tell a left click from a right one, which Click does not report.
  for (int n : {1, 2, 3, 4, 5, 6, 7, 11}) Button(n).Click.set([this, n] { CommandButton_Click(n); });
  Command8.Click.set([this] { Command8_Click(); });
  Command9.MouseDown.set([this](int b, int s, float x, float y) { Command9_MouseDown(b, s, x, y); });
  Command10.MouseDown.set([this](int b, int s, float x, float y) { Command10_MouseDown(b, s, x, y); });
  Front.Click.set([this] { Front_Click(); });
  speed.Click.set([this] { speed_Click(); });
  SpeakerON.Click.set([this] { SpeakerON_Click(); });
  fonts.Click.set([this] { fonts_Click(); });
  Colorit.Click.set([this] { Colorit_Click(); });
  Telnetlogin.Click.set([this] { Telnetlogin_Click(); });
  for (int n = 1; n <= 20; ++n) HostItem(n).Click.set([this, n] { HostItem_Click(n); });
}

// ------------------------------------------------------------------ life cycle

void CommForm::Form_Load() {
  // ReadPos comes before the last step because it restores the tick in Front that decides on
  // topmost. SetWidth is called here as well as in Initial, since Initial can return before its
  // own call, for instance when rig.ini does not exist.
  Timer1.Interval = 1;
  Timer1.Enabled = true;
  ReadPos();
  SetWidth();
  Initial();
  if (Front.Value() == 1) ui::SetTopMost(*this, true);
}

void CommForm::Form_Activate() {
  // the settings window stores its settings when it closes
  if (auto* s = ui::Forms::find<SetSpeed>()) ui::Forms::Unload(*s);
}

// The timer stops first, so that no tick works on the links while they are being closed.
void CommForm::Form_Unload(int& Cancel) {
  Timer1.Enabled = false;
  Winsock1.Close();
  MSComm1.PortOpen(false);
  // a minimised window keeps the file as it was
  if (WindowState() != ui::vbMinimized && Height() > 600) WritePos();
}

// Fills up to four values in file order: Top, Left, Height, Front. Four lines or one line such as
// "100,200,5400,1" give the same result; a missing value leaves its property alone.
void CommForm::ReadPos() {
  storedPlace_ = {};
  if (!files::Exists(PosFile)) return;
  auto lines = files::ReadLines(PosFile);
  if (!lines) return;
  std::vector<std::optional<double>> values;
  for (const auto& line : *lines) {
    std::string rest = line;
    // an empty line holds no value (the place of a window never shown): the value stays
    if (vb::Trim(rest).empty()) {
      // An empty slot is pushed so that later lines keep their index: with two empty lines first,
      // the third line is still the Height.
      values.emplace_back();
      continue;
    }
    // values are separated by line ends or commas
    for (long long c; (c = vb::InStr(rest, ",")) > 0; rest = vb::Mid(rest, c + 1))
      if (!vb::Trim(vb::Left(rest, c - 1)).empty()) values.push_back(vb::Val(vb::Left(rest, c - 1)));
    if (!vb::Trim(rest).empty()) values.push_back(vb::Val(rest));
  }
  // Keeps a zero or negative number from the file from reaching Top or Height: 0 becomes 1.
  // storedPlace_ takes the number before this limit.
  auto atLeastOne = [](double v) { return v < 1 ? 1.0 : v; };
  auto at = [&](size_t i) { return i < values.size() ? values[i] : std::nullopt; };
  // the place as the file held it, in either form, for a close before the window is shown
  for (size_t i = 0; i < 2; ++i)
    if (auto v = at(i)) storedPlace_[i] = vb::PrintNumber(*v);
  if (auto v = at(0)) Top = atLeastOne(*v);
  // A Left beyond the screen width, as after a change to a smaller screen, goes back to 1 so the
  // window can be reached.
  if (auto v = at(1)) Left = (*v < 1 || *v > ui::Screen::Width()) ? 1.0 : *v;
  if (at(0) || at(1)) station::PlaceReadFromFile(*this);
  if (auto v = at(2)) Height = atLeastOne(*v);
  if (auto v = at(3))
    if (auto tick = vb::CInt(*v)) Front.Value.set(*tick);
}

// The four lines must stay in the order ReadPos expects. A failed write surfaces at Close, and the
// message box appears only while no SaveReport is open.
void CommForm::WritePos() {
  // a window never shown keeps the place it read, or writes none
  const auto place = station::PlaceLines(*this, {vb::PrintNumber(Top()), vb::PrintNumber(Left())}, storedPlace_);
  files::TextWriter w(PosFile);
  w.Line(place[0]);
  w.Line(place[1]);
  w.Line(vb::PrintNumber(Height()));
  w.Line(vb::PrintNumber(Front.Value()));
  std::string error;
  if (!w.Close(&error) && !files::SaveReport::Open()) ui::MsgBox(std::string("Cannot write ") + PosFile + ": " + error, ui::vbOKOnly | ui::vbExclamation);
}

// ------------------------------------------------------------------ layout

double CommForm::LetterWidth() const { return ui::MeasureText(Font(), "A").width; }

// The boxes are one letter narrower than the window, the same margin Form_Resize keeps. With a
// letter 100 wide the window becomes 8400 and the boxes 8300.
void CommForm::SetWidth() {
  const double w = LetterWidth();
  Width = 84 * w;
  PacketRCV.Width = 83 * w;
  Packetxmt.Width = 83 * w;
}

// The offsets reproduce the constructor's layout: at 9000 by 5400 Packetxmt.Top is 3920,
// PacketRCV.Height 3930, the button row 4310 and Front.Left 8200. Heights and tops stop at 1 for a
// very low window.
void CommForm::Form_Resize() {
  if (WindowState() != ui::vbNormal) return;
  const double H = Height(), W = Width(), w = LetterWidth();
  Packetxmt.Top = H - 1480 < 1 ? 1 : H - 1480;
  PacketRCV.Height = H - 1470 < 1 ? 1 : H - 1470;
  if (W - w < 0) return;  // a width below zero ends the layout step
  PacketRCV.Width = W - w;
  Packetxmt.Width = W - w;
  Front.Top = Packetxmt.Top() + 390;
  for (auto* b : buttons_) b->Top = Front.Top();
  Front.Left = W - 800;
}

// ------------------------------------------------------------------ sending

void CommForm::SendLine() {
  // The box is emptied whichever link took the line, and no result of the sending is looked at. An
  // empty box still sends a bare line end.
  const std::string line = Packetxmt.Text();
  const bool telnet = Winsock1.State() == net::sckConnected;
  if (telnet)
    Winsock1.SendData(vb::UCase(line) + kCrLf);
  else if (UseRig.Value() == 1)
    ToRigPort(vb::UCase(line) + kCrLf);
  else
    MSComm1.Output(line + kCrLf);  // the TNC gets the line as typed
  Packetxmt.Text = "";
}

void CommForm::Packetxmt_KeyDown(int& KeyCode, int Shift) {
  if (KeyCode == 13) SendLine();
}

// Code 3 is Ctrl+C, sent at once with a CR and without touching the text in the box. The choice
// here is between rig port and TNC only; the Telnet state is not consulted.
void CommForm::Packetxmt_KeyPress(int& KeyAscii) {
  if (KeyAscii != 3) return;
  const std::string ctrlC = "\x03\r";
  if (UseRig.Value() == 1)
    ToRigPort(ctrlC);
  else
    MSComm1.Output(ctrlC);
}

// Typing in the receive box is redirected to the send box. It works on key codes, which for
// letters equal the upper-case characters, so "a" arrives as "A". Backspace (8) and Left (37) both
// remove the last character.
void CommForm::PacketRCV_KeyDown(int& KeyCode, int Shift) {
  int code = KeyCode;
  if (code == 8 || code == 37) {
    const std::string t = Packetxmt.Text();
    if (!t.empty()) Packetxmt.Text = vb::Left(t, vb::Len(t) - 1);
    return;
  }
  // Shift, Ctrl or Alt pressed alone types nothing (their codes are control characters)
  if (code == 16 || code == 17 || code == 18) return;
  // 191 is the key code of the slash key on a US keyboard; as a character code it would give
  // something else.
  if (code == 191) code = '/';
  if (code == 13) {
    SendLine();
  } else if (code != 10 && code > 0 && code <= 255) {
    Packetxmt.Text = Packetxmt.Text() + vb::Chr(code);
  }
}

// The text stays visible for a second before it goes. SendLine reads the box after the wait, so
// what stands there then is what is sent.
void CommForm::PauseThenSend() {
  ui::FormRef<CommForm> me(this);
  clk::Wait(1.0);
  if (!me) return;
  SendLine();
}

void CommForm::CommandButton_Click(int n) {
  Packetxmt.Text = CommandText(n);
  PauseThenSend();
}

void CommForm::Command8_Click() { PacketRCV.Text = ""; }

// Serves both buttons: true asks for the callsign, false for the name. The answer is stored in
// upper case, and an empty answer that was not cancelled is stored too.
void CommForm::AskOperatorValue(bool call) {
  const std::string value = call ? station::OperatorCall() : station::OperatorName();
  ui::InputAnswer a = call ? ui::InputBox("Please enter your callsign", "Callsign", value)
                           : ui::InputBox("Please enter your name", "Enter Name", value);
  if (a.cancelled) return;  // cancelling keeps the stored value
  if (call)
    station::SetOperatorCall(vb::UCase(a.text));
  else
    station::SetOperatorName(vb::UCase(a.text));
}

// The left button sends the stored callsign; any other button opens the question for it.
void CommForm::Command9_MouseDown(int Button, int Shift, float X, float Y) {
  if (Button != ui::vbLeftButton) return AskOperatorValue(true);
  const std::string call = station::OperatorCall();
  if (call.empty()) {
    ui::MsgBox("Call is blank, Please right click on button to enter your callsign");
    return;
  }
  Packetxmt.Text = call;
  PauseThenSend();
}

void CommForm::Command10_MouseDown(int Button, int Shift, float X, float Y) {
  if (Button != ui::vbLeftButton) return AskOperatorValue(false);
  const std::string name = station::OperatorName();
  if (name.empty()) {
    ui::MsgBox("Please right click on this button to enter your name.");
    return;
  }
  Packetxmt.Text = "SET/NAME " + name;
  PauseThenSend();
}

// ------------------------------------------------------------------ menus

void CommForm::Front_Click() {
  // clearing the box does not release the window; the tick counts at the next creation
  if (Front.Value() == 1) ui::SetTopMost(*this, true);
}

// The settings window is unloaded again by Form_Activate when this window becomes active.
void CommForm::speed_Click() { ui::Forms::Show<SetSpeed>(); }

void CommForm::SpeakerON_Click() { SetBell(!BellOn); }

void CommForm::SetTncPort(int n) {
  tncPort_ = n;
  Cport.Text = std::to_string(n);
}

// Sets flag and menu tick together so they cannot disagree; DisplayRCV reads the flag before
// sounding a received BEL.
void CommForm::SetBell(bool on) {
  BellOn = on;
  SpeakerON.Checked = on;
}

void CommForm::Colorit_Click() { ui::Forms::Show<SETCOLOR>(); }

// The receive box is cleared before the dialog opens, so cancelling does not bring its text back.
// Cancelling also still writes and applies the current font.
void CommForm::fonts_Click() {
  ui::FormRef<CommForm> me(this);
  rigini::WaitForTemp();
  if (!me) return;
  PacketRCV.Text = "";
  const ui::Font current = Font();
  const std::optional<ui::Font> chosen = ui::dialogs().ChooseFont(current);
  if (!me) return;
  const ui::Font font = chosen ? *chosen : current;  // cancelled: the font it showed

  rigini::RewritePlan plan;
  plan.keys.push_back({"FONTNAME", "FontName=" + font.Name, {}});
  plan.keys.push_back({"FONTSIZE", "FontSize=" + vb::CStrSingle(static_cast<float>(font.Size)), {}});
  std::string error;
  // A failed write is only reported; the font is applied to the window all the same.
  if (!rigini::RewriteNow(plan, &error))
    ui::MsgBox("Cannot write rig.ini: " + error, ui::vbOKOnly | ui::vbExclamation);

  auto apply = [&](ui::Control& c) {
    c.Font.modify([&](ui::Font& f) {
      f.Name = font.Name;
      f.Size = font.Size;
    });
  };
  apply(*this);
  apply(PacketRCV);
  apply(Packetxmt);
  // The width is counted in letters, so it has to be worked out again after the font has changed.
  SetWidth();
}

// Only ends a link; starting one is done from the host menu. TelnetLink is not changed here: for a
// link that was up, the next Timer1_Timer tick finds the socket unconnected and sets it to Off.
// The captions return because Loginhost blanks them on connecting.
void CommForm::Telnetlogin_Click() {
  if (TelnetLink == Telnet::Off) return;
  Winsock1.Close();
  fonts.Caption = "&Fonts";
  Colorit.Caption = "&Color";
  setup.Caption = "&Setup";
  PacketRCV.Text = "";
}

// The caption itself is the host entry passed to Loginhost. Items 8 to 20 do nothing when clicked.
void CommForm::HostItem_Click(int n) {
  if (n >= 1 && n <= 7) Loginhost(HostItem(n).Caption());
}

}  // namespace cluster
