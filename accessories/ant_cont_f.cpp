/*
 * Turns a typed bearing into a rotator command and switches the antenna line whose range holds
 * that bearing. Loading fills the boxes from rig.ini, and SendIt, OpenRotatorPort and SendChar1
 * read those boxes afresh at each use, so an edit counts at once. A send runs through FormatIt to
 * the rig session or the window's own port, and then through ChooseAntenna to the parallel port.
 * AntennaMarked joins marking and switching: it must be set before SendChar1 runs, and SetLights
 * refills it from the byte read back.
 */
#include "accessories/ant_cont_f.h"

#include <algorithm>
#include <utility>

#include "accessories/direct_pf.h"
#include "accessories/line_driver.h"
#include "accessories/window_files.h"
#include "station_if/station.h"
#include "station_if/window_place.h"
#include "settings/rig_ini.h"
#include "platform/basic/vb.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"
#include "rig/port.h"
#include "rigwin/debug_form.h"

namespace accessories {

namespace {

constexpr const char* kPosFile = "AntContF.Pos";
constexpr const char* kPlaceholder = "<BEARING>";
constexpr vb::Colour kRed = 0x0000FF;
constexpr vb::Colour kMarkColour = 0x00FF00;

// Val gives 0 for a blank box, so an empty MSec means latched switching and an empty range end
// counts as 0 degrees.
double Number(const ui::TextBox& box) { return vb::Val(box.Text()); }

// A number of a box as a 16-bit integer (half to even); 0 when it does not fit.
int16_t Whole(std::string_view text) { return vb::CInt(vb::Val(text)).value_or(0); }

}  // namespace

AntContF::AntContF() : ui::Form("AntContF") {
  Caption = "Antenna Control";
  // The setup controls start at 3400, beyond this width of 3285, so they stay out of sight until
  // setup_Click widens the window.
  Move(2000, 1500, kNarrow, 2895);

  Label1.Move(120, 150, 1250, 255);
  Label1.Caption = "Last Bearing:";
  LastBearing.Move(1400, 150, 900, 255);
  Label2.Move(120, 510, 1250, 255);
  Label2.Caption = "Go To Bearing:";
  IBearing.Move(1400, 480, 800, 315);
  Command1.Move(2280, 450, 850, 375);
  Command1.Caption = "Send";
  Label4.Move(120, 960, 1000, 255);
  Label4.Caption = "Antenna";
  // Antenna k belongs to button Command(k + 1): index i stands for antenna i + 1 in the caption
  // and the mark alike.
  ui::CommandButton* buttons[] = {&Command2, &Command3, &Command4, &Command5};
  for (int i = 0; i < 4; ++i) {
    buttons[i]->Move(120 + i * 760, 1230, 450, 375);
    buttons[i]->Caption = std::to_string(i + 1);
    ui::Lamp& mark = Mark(i + 1);
    mark.Move(600 + i * 760, 1320, 195, 195);
    mark.Shape = ui::vbShapeCircle;
    mark.FillStyle = ui::vbFSSolid;
    mark.FillColor = kMarkColour;
    mark.Visible = false;
  }
  Label3.Move(120, 1740, 3000, 255);
  Label3.Caption = "Using Rig Comm Port";
  Label3.ForeColor = kRed;
  Label3.Visible = false;
  Close.Move(2280, 1740, 850, 375);
  Close.Caption = "Close";

  // the setup area: the command template, the four ranges and the switching mode, all
  // within the window's height of 2895
  Label5.Move(3400, 150, 1150, 255);
  Label5.Caption = "Comm String:";
  CommString.Move(4600, 120, 2900, 300);
  Label6.Move(4600, 430, 2900, 225);
  Label6.Caption = "Reserved Word: <BEARING>";
  ui::Label* rowLabels[] = {&Label7, &Label8, &Label9, &Label10};
  ui::Label* toLabels[] = {&Label11, &Label12, &Label13, &Label14};
  ui::TextBox* from[] = {&Ant1From, &Ant2From, &Ant3From, &Ant4From};
  ui::TextBox* to[] = {&Ant1To, &Ant2To, &Ant3To, &Ant4To};
  for (int i = 0; i < 4; ++i) {
    // Rows start at 660, 930, 1200 and 1470; the last ends at 1740, just above the MSec box at
    // 1760.
    const double y = 660 + i * 270;
    rowLabels[i]->Move(3400, y + 20, 700, 240);
    rowLabels[i]->Caption = "Ant " + std::to_string(i + 1);
    from[i]->Move(4200, y, 900, 270);
    toLabels[i]->Move(5250, y + 20, 350, 240);
    toLabels[i]->Caption = "To";
    to[i]->Move(5650, y, 900, 270);
  }
  MSec.Move(3400, 1760, 700, 270);
  Label15.Move(4200, 1780, 1300, 225);
  Label15.Caption = "Micro Seconds";
  Label16.Move(5550, 1740, 1900, 200);
  Label16.Caption = "Or set To Zero ";
  Label17.Move(5550, 1920, 1900, 200);
  Label17.Caption = "to maintaine state";

  Rport.Visible = false;
  // Though never shown, these controls hold live settings: ReadRigIni fills them, and later sends,
  // switching or saving read them.
  for (ui::Control* hidden : std::initializer_list<ui::Control*>{&Rspeed, &Rstart, &Rstop, &PPort, &UseRig})
    hidden->Visible = false;
  setup.Caption = "Setup";

  Command1.Click.set([this] { Command1_Click(); });
  Close.Click.set([this] { Close_Click(); });
  Command2.Click.set([this] { Command2_Click(); });
  Command3.Click.set([this] { Command3_Click(); });
  Command4.Click.set([this] { Command4_Click(); });
  Command5.Click.set([this] { Command5_Click(); });
  setup.Click.set([this] { setup_Click(); });
}

// Expects 1 to 4; any other number yields the lamp of antenna 4.
ui::Lamp& AntContF::Mark(int k) {
  switch (k) {
    case 1: return Ant1Dot;
    case 2: return Ant2Dot;
    case 3: return Ant3Dot;
    default: return Ant4Dot;
  }
}

// ---- load and unload ----------------------------------------------------------------------

void AntContF::Form_Load() {
  if (auto pos = ReadPosFile(kPosFile)) {
    if (pos->top) Top = *pos->top;
    if (pos->left) Left = *pos->left;
    if (pos->top || pos->left) station::PlaceReadFromFile(*this);
    Height = 2895;
  }
  LastBearing.Caption = LastBearingText;
  // Must come before the two tests below, because it gives UseRig its saved value.
  ReadRigIni();
  if (UseRig.Value() == 1) Label3.Visible = true;
  if (UseRig.Value() == 0) InitComm();
}

void AntContF::ReadRigIni() {
  // Without a readable file the boxes keep what they hold. Otherwise each match overwrites its
  // box, so the last of several lines with the same key wins.
  auto lines = rigini::ReadLines();
  if (!lines) return;
  struct Key {
    const char* key;
    ui::TextBox* box;
  };
  const Key first[] = {{"ANTSPEED=", &Rspeed}, {"ANTPORT=", nullptr}, {"ANTSTART=", &Rstart}, {"ANTSTOP=", &Rstop}};
  const Key rest[] = {{"ANTCOMMSTR=", &CommString}, {"ANT1FROM=", &Ant1From}, {"ANT2FROM=", &Ant2From},
                      {"ANT3FROM=", &Ant3From},     {"ANT4FROM=", &Ant4From}, {"ANT1TO=", &Ant1To},
                      {"ANT2TO=", &Ant2To},         {"ANT3TO=", &Ant3To},     {"ANT4TO=", &Ant4To},
                      {"MICROSEC=", &MSec}};
  // keys count at the start of a line only: a note that holds a key's text is no key
  auto take = [this](const std::string& line, const Key& k) {
    if (auto v = KeyValue(line, k.key)) {
      // ANTPORT is the one key without a box; it goes through SetRotatorPort so that the number
      // and the text of Rport stay equal.
      if (k.box)
        k.box->Text = vb::Left(*v, 255);
      else
        SetRotatorPort(rigini::PortNumber(vb::Left(*v, 255)));
    }
  };
  for (const std::string& line : *lines) {
    for (const Key& k : first) take(line, k);
    if (auto v = KeyValue(line, "ANTUSERIG=")) {
      // a value the box cannot take leaves it as it is
      if (auto n = vb::CInt(vb::Val(vb::Left(*v, 3)))) UseRig.Value = *n;
    }
    for (const Key& k : rest) take(line, k);
    // If neither key says TRUE, PPort is left alone, and AntennaPort then takes a blank one as
    // LPT1. WriteRigIni writes neither key.
    if (KeyValue(line, "ANTLPT1") && vb::InStr(line, "TRUE") > 0) PPort.Text = "1";
    if (KeyValue(line, "ANTLPT2") && vb::InStr(line, "TRUE") > 0) PPort.Text = "2";
  }
}

void AntContF::Form_Activate() {
  // the own rotator port opens when the window is shown
  if (UseRig.Value() == 0 && !MSComm1.PortOpen()) InitComm();
}

void AntContF::Form_Unload(int&) {
  EndPortNotices();
  // also for a window loaded hidden and never shown, which keeps the file's place
  if (Height() > 600 && WindowState() != ui::vbMinimized) WritePosFile(kPosFile, *this);
  MSComm1.PortOpen(false);  // a window loaded again opens it afresh
  WriteRigIni();
}

void AntContF::WriteRigIni() {
  rigini::RewritePlan plan;
  auto key = [&](const std::string& match, const std::string& line) { plan.keys.push_back({match, line, {}}); };
  key("ANTPORT", "ANTPORT=" + std::to_string(RotatorPort()));
  key("ANTSPEED", "ANTSPEED=" + Rspeed.Text());
  key("ANTSTART", "ANTSTART=" + Rstart.Text());
  key("ANTSTOP", "ANTSTOP=" + Rstop.Text());
  // The space after the equals sign is harmless on reading: ReadRigIni takes up to three
  // characters and Val skips blanks, so " 1" gives 1.
  key("ANTUSERIG=", "ANTUSERIG= " + std::to_string(UseRig.Value()));
  key("ANTCOMMSTR=", "ANTCOMMSTR=" + CommString.Text());
  key("ANT1FROM=", "ANT1FROM=" + Ant1From.Text());
  key("ANT2FROM=", "ANT2FROM=" + Ant2From.Text());
  key("ANT3FROM=", "ANT3FROM=" + Ant3From.Text());
  key("ANT4FROM=", "ANT4FROM=" + Ant4From.Text());
  key("ANT1TO=", "ANT1TO=" + Ant1To.Text());
  key("ANT2TO=", "ANT2TO=" + Ant2To.Text());
  key("ANT3TO=", "ANT3TO=" + Ant3To.Text());
  key("ANT4TO=", "ANT4TO=" + Ant4To.Text());
  key("MICROSEC=", "MICROSEC=" + MSec.Text());
  // waits for another writer's temporary file; rig.ini is replaced only by a complete copy
  std::string error;
  if (!rigini::Rewrite(plan, &error) && !files::SaveReport::Open())
    ui::MsgBox("The antenna settings could not be written to rig.ini: " + error, ui::vbOKOnly);
}

// ---- the rotator command ------------------------------------------------------------------

std::string AntContF::FormatIt(std::string_view Template, std::string_view Bearing) {
  std::string bearing(Bearing);
  // The cut comes before the padding, because the zeros are chosen by length: "45.5" becomes "45"
  // and then "045".
  if (const long long point = vb::InStr(bearing, "."); point > 0) bearing = vb::Left(bearing, point - 1);
  bearing = vb::Trim(bearing);
  if (bearing.size() == 1) bearing = "00" + bearing;
  else if (bearing.size() == 2) bearing = "0" + bearing;
  // With the template "AP1<BEARING>;" and "045", at is 4: three characters are kept in front, and
  // the tail starts at 13 because the placeholder is nine characters long. The result is
  // "AP1045;". At most 255 characters of the tail are kept.
  const long long at = vb::InStr(Template, kPlaceholder);
  if (at == 0) return {};
  return vb::Left(Template, at - 1) + bearing + vb::Mid(Template, at + 9, 255);
}

void AntContF::SetRotatorPort(int n) {
  rotatorPort_ = n;
  Rport.Text = std::to_string(n);
}

bool AntContF::OpenRotatorPort() {
  const int n = RotatorPort();
  if (n < comm::kFirstPort || n > comm::kLastPort) return false;
  MSComm1.RThreshold(1);
  // A serial port takes a new number only while it is closed, so closing comes first. Speed 9600
  // and stop bits 1 give the settings "9600,N,8,1"; Rstart plays no part in them.
  MSComm1.PortOpen(false);
  MSComm1.CommPortNumber(n);
  MSComm1.Settings(vb::Trim(Rspeed.Text()) + ",N,8," + vb::Trim(Rstop.Text()));  // a bad text keeps the last
  MSComm1.InputLen(1);
  return MSComm1.PortOpen(true);  // a port that does not open stays closed, silently
}

void AntContF::InitComm() {
  // A hidden window opens nothing here. Form_Activate tries again once it is shown, and SendIt
  // opens the port itself without this test.
  if (!Visible() || RotatorPort() == 0) return;
  OpenRotatorPort();
}

void AntContF::SendIt() {
  const std::string typed = IBearing.Text();
  // only a number is a bearing: any other text would go to the rotator as it stands
  const std::optional<double> bearing = vb::ToDouble(typed);
  // The limit applies to the number before its fraction is dropped, so 359.5 is refused although
  // it would be sent as 359.
  if (typed.empty() || !bearing || *bearing < 0 || *bearing > 359) {
    ui::MsgBox("Please enter a bearing between 0 and 359", ui::vbOKOnly);
    return;
  }
  LastBearingText = typed;
  LastBearing.Caption = typed;
  // Fix drops the fraction, so 45.9 is sent as 045, while the range test further down still
  // compares 45.9.
  const std::string command = FormatIt(CommString.Text(), std::to_string(static_cast<long long>(vb::Fix(*bearing))));

  ui::FormRef<AntContF> me(this);
  if (UseRig.Value() == 1) {
    if (ui::Forms::Visible<rig::DebugFormF>()) ui::Forms::get<rig::DebugFormF>().DisplayTX(command);
    // through the rig session, to the open rig port (closed: skipped)
    station::Send(command, rig::Reach::Open);
  } else {
    // the own port opens when it is closed or no longer matches the port settings
    const int n = RotatorPort();
    const auto wanted = comm::ParseSettings(vb::Trim(Rspeed.Text()) + ",N,8," + vb::Trim(Rstop.Text()));
    // Both sides are compared in the form FormatSettings gives, so spelling alone does not reopen
    // the port. If the boxes hold settings that cannot be parsed, only the open state and the port
    // number count.
    const bool current = MSComm1.PortOpen() && MSComm1.CommPortNumber() == n &&
                         (!wanted || MSComm1.Settings() == comm::FormatSettings(*wanted));
    if (!current) OpenRotatorPort();
    MSComm1.Output(command);  // closed: skipped
  }
  // The window may have gone during the send; its boxes and marks must not be touched then.
  if (!me) return;

  for (int k = 1; k <= 4; ++k) {
    const ui::TextBox* from[] = {&Ant1From, &Ant2From, &Ant3From, &Ant4From};
    const ui::TextBox* to[] = {&Ant1To, &Ant2To, &Ant3To, &Ant4To};
    // Both ends belong to the range, and From must not exceed To, so a range across north needs
    // two antennas' rows. With 0 to 90 and 90 to 180, a bearing of 90 switches antenna 1 and then
    // antenna 2, which stays marked.
    if (Number(*from[k - 1]) <= *bearing && Number(*to[k - 1]) >= *bearing) ChooseAntenna(k);
  }
}

// ---- antenna lines ------------------------------------------------------------------------

int16_t AntContF::AntennaPort() {
  const int16_t port = Whole(PPort.Text());
  return port == 0 ? int16_t{1} : port;
}

void AntContF::ChooseAntenna(int k) {
  // Marking comes first because latched switching takes the antenna from AntennaMarked and ignores
  // the line passed to SendChar1.
  MarkAntenna(k);
  SendChar1(10, 255, 0, static_cast<int16_t>(3 + k), 0);
}

void AntContF::SendChar1(int16_t units, int16_t code, int16_t tone, int16_t line, int16_t mode) {
  // MSec alone picks the way of switching. Above 0 it replaces the units passed in; at 0 none of
  // the arguments is used.
  const double m = Number(MSec);
  const int16_t port = AntennaPort();
  const int16_t flag = station::KeyingInverted() ? 1 : 0;
  if (m > 0) {
    // the pulse length in the 16-bit range
    units = vb::CInt(std::min(m, 32767.0)).value_or(32767);
    const int16_t scale = vb::CInt(vb::Val(PulseScale)).value_or(0);
    auto r = PortSendChar(tone, units, code, port, line, scale, mode, flag, PaddlePort(), 0, 0);
    if (!r) return;
    auto& direct = ui::Forms::get<DirectPF>();  // created, hidden, when it does not exist
    if (direct.Visible() && ((port == 1 && direct.Option1.Value()) || (port == 2 && direct.Option2.Value()))) {
      // The lights are found by position from the left, so leading zeros matter: a byte of 4 gives
      // "100", padded to "00000100", which is D2.
      std::string bits = direct.HexToBin(vb::Hex(*r));
      if (bits.size() < 8) bits.insert(0, 8 - bits.size(), '0');
      direct.SetLights(bits);
    }
  } else if (m == 0) {
    // latched: the antenna whose mark shows gets its line, the other three are cleared
    ui::FormRef<AntContF> me(this);
    // SetClearPort refills AntennaMarked from the port during this loop, so each round tests the
    // lines as last read back. For antenna 3, D2, D3 and D5 are cleared and D4 is set.
    for (int k = 1; k <= 4; ++k) {
      if (!me) return;
      if (!AntennaMarked[static_cast<size_t>(k - 1)]) continue;
      for (int16_t l = 2; l <= 5; ++l) SetClearPort(l, l == k + 1 ? 1 : 2);
    }
  }
  // below 0: no line is switched
}

void AntContF::SetClearPort(int16_t line, int16_t value) {
  const int16_t port = AntennaPort();
  auto r = DriveLine(line, value, port, 0);
  if (!r) return;  // no library: the lights stay
  const std::string bits = LightText(*r);
  SetLights(bits);
  // Only latched switching passes the byte on from here; after a pulse SendChar1 updates the other
  // window itself.
  if (Number(MSec) != 0) return;
  auto& direct = ui::Forms::get<DirectPF>();  // created, hidden, when it does not exist
  if (direct.Visible() && ((port == 1 && direct.Option1.Value()) || (port == 2 && direct.Option2.Value())))
    direct.SetLights(bits);
}

std::string AntContF::HexToBin(std::string_view text) { return accessories::HexToBin(text); }

void AntContF::SetLights(std::string_view text) {
  // The text runs from D7 to D0, so antenna k on D(k+1) sits at position 7 - k: "00001000" has its
  // 1 at position 5, which is antenna 2. An empty text clears all four.
  for (int k = 1; k <= 4; ++k) AntennaMarked[static_cast<size_t>(k - 1)] = vb::Mid(text, 7 - k, 1) == "1";
  for (int k = 1; k <= 4; ++k) Mark(k).Visible = AntennaMarked[static_cast<size_t>(k - 1)];
}

void AntContF::MarkAntenna(int k) {
  for (int i = 1; i <= 4; ++i) {
    AntennaMarked[static_cast<size_t>(i - 1)] = i == k;
    Mark(i).Visible = i == k;
  }
}

// ---- buttons and menu ---------------------------------------------------------------------

void AntContF::Command1_Click() {
  // Cleared first so that a failure left by an earlier action is not reported for this click.
  ClearPortLibraryError();
  ui::FormRef<AntContF> me(this);
  SendIt();
  if (me) ReportPortLibrary(libraryReported_);
}

void AntContF::Close_Click() { ui::Forms::Unload(*this); }

void AntContF::Command2_Click() {
  ClearPortLibraryError();
  MarkAntenna(1);
  // Antenna 1 is marked once and switched twice, so with MSec above 0 its line gets two pulses.
  SendChar1(10, 255, 0, 4, 0);
  SendChar1(10, 255, 0, 4, 0);
  ReportPortLibrary(libraryReported_);
}

void AntContF::Command3_Click() {
  ClearPortLibraryError();
  ChooseAntenna(2);
  ReportPortLibrary(libraryReported_);
}

void AntContF::Command4_Click() {
  ClearPortLibraryError();
  ChooseAntenna(3);
  ReportPortLibrary(libraryReported_);
}

void AntContF::Command5_Click() {
  ClearPortLibraryError();
  ChooseAntenna(4);
  ReportPortLibrary(libraryReported_);
}

// Any width other than exactly kWide counts as narrow and opens the setup area.
void AntContF::setup_Click() { Width = Width() == kWide ? kNarrow : kWide; }

}  // namespace accessories
