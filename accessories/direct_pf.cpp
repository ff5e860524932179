#include "accessories/direct_pf.h"

#include "accessories/ant_cont_f.h"
#include "accessories/line_driver.h"
#include "accessories/window_files.h"
#include "station_if/window_place.h"
#include "settings/rig_ini.h"
#include "platform/basic/vb.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"

namespace accessories {

namespace {

constexpr const char* kPosFile = "DirectPF.Pos";
constexpr vb::Colour kBright = 0x00FF00;  // RGB(0, 255, 0)
constexpr vb::Colour kDark = 0x008000;    // RGB(0, 128, 0)

// "TRUE", "FALSE" or a number (0 false); nothing for another text.
std::optional<bool> TruthOf(std::string_view text) {
  const std::string t = vb::Trim(text);
  if (t == "TRUE") return true;
  if (t == "FALSE") return false;
  if (auto d = vb::ToDouble(t)) return *d != 0;
  return std::nullopt;
}

}  // namespace

DirectPF::DirectPF() : ui::Form("DirectPF") {
  Caption = "Direct Port Control";
  Move(2500, 2000, 5400, 2200);

  Text1.Move(120, 120, 5040, 315);
  Text2.Move(120, 120, 5040, 315);
  Text2.Visible = false;
  for (int line = 0; line < 8; ++line) {
    ui::CommandButton& b = LineButton(line);
    const double x = 120 + line * 640;
    b.Move(x, 600, 360, 375);
    b.Caption = std::to_string(line);
    ui::Shape& dark = Shape1(line);
    ui::Lamp& light = Light(line);
    dark.Move(x + 390, 690, 195, 195);
    dark.Shape = ui::vbShapeCircle;
    dark.FillStyle = ui::vbFSSolid;
    light.Move(x + 390, 690, 195, 195);
    light.Shape = ui::vbShapeCircle;
    light.FillStyle = ui::vbFSSolid;
    dark.FillColor = kDark;
    light.FillColor = kBright;
    light.Visible = false;
    light.ZOrder(0);
  }
  Option1.Move(120, 1200, 1100, 255);
  Option1.Caption = "Port 1";
  Option2.Move(1320, 1200, 1100, 255);
  Option2.Caption = "Port 2";
  Check1.Move(2520, 1200, 1500, 255);
  Check1.Caption = "Invert Signal";
  Close.Move(4200, 1140, 960, 375);
  Close.Caption = "Close";
  Option1.Value = true;  // before the handlers: no port is read while the window is built

  for (int line = 0; line < 8; ++line) LineButton(line).Click.set([this, line] { LineButton_Click(line); });
  Option1.Click.set([this] { Option1_Click(); });
  Option2.Click.set([this] { Option2_Click(); });
  Close.Click.set([this] { Close_Click(); });
}

ui::CommandButton& DirectPF::LineButton(int line) {
  ui::CommandButton* buttons[] = {&Command2, &Command3, &Command4, &Command5,
                                  &Command8, &Command7, &Command6, &Command1};
  return *buttons[line < 0 || line > 7 ? 0 : line];
}

ui::Lamp& DirectPF::Light(int line) {
  ui::Lamp* lights[] = {&Ant1Dot, &Ant2Dot, &Ant3Dot, &Ant4Dot, &Ant5dot, &Ant6Dot, &Ant7Dot, &Ant8Dot};
  return *lights[line < 0 || line > 7 ? 0 : line];
}

int16_t DirectPF::PortCode() const {
  if (Option1.Value()) return 1;
  if (Option2.Value()) return 2;
  return 0;
}

// ---- the line driver ----------------------------------------------------------------------

std::string DirectPF::HexToBin(std::string_view text) { return accessories::HexToBin(text); }

void DirectPF::SetClearPort(int16_t line, int16_t value) {
  const int16_t port = PortCode();
  auto r = DriveLine(line, value, port, Check1.Value() == 1 ? 1 : 0);
  if (!r) return;  // no library: nothing was switched, the lights stay
  // with no port chosen nothing is written, and the byte is an earlier call's
  SetLights(port == 0 ? std::string() : LightText(*r));
}

void DirectPF::SetLights(std::string_view text) {
  LinesRead = text;
  ShowLights(text, {{&Ant1Dot, 8}, {&Ant2Dot, 7}, {&Ant3Dot, 6}, {&Ant4Dot, 5},
                    {&Ant5dot, 4}, {&Ant6Dot, 3}, {&Ant7Dot, 2}, {&Ant8Dot, 1}});
}

// ---- buttons and options ------------------------------------------------------------------

// Sets a dark line, clears a lit one; its light then shows the byte read back.
void DirectPF::Toggle(int line) {
  const bool lit = vb::Mid(LinesRead, 8 - line, 1) == "1";  // D0 is the last character
  SetClearPort(static_cast<int16_t>(line), lit ? 2 : 1);
}

void DirectPF::LineButton_Click(int line) {
  ClearPortLibraryError();
  ui::FormRef<DirectPF> me(this);
  if (line >= 2 && line <= 5) {
    // asking creates the rotator window, hidden, when it does not exist
    auto& ant = ui::Forms::get<AntContF>();
    if (!me) return;
    const int16_t antennaPort = ant.AntennaPort();
    if (ant.Visible() && ((Option1.Value() && antennaPort == 1) || (Option2.Value() && antennaPort == 2))) {
      if (vb::Val(ant.MSec.Text()) == 0) {
        const int a = line - 1;  // antenna 1..4 on D2..D5
        ant.MarkAntenna(a);
        ant.SendChar1(10, 255, 0, static_cast<int16_t>(3 + a), 0);
        if (me) ReportPortLibrary(libraryReported_);
      }
      return;  // a pulsing rotator window keeps its lines
    }
  }
  Toggle(line);
  if (me) ReportPortLibrary(libraryReported_);
}

void DirectPF::ShowNote() {
  if (Option1.Value()) {
    Text1.Visible = true;
    Text2.Visible = false;
  } else if (Option2.Value()) {
    Text2.Visible = true;
    Text1.Visible = false;
  }
}

void DirectPF::Option1_Click() {
  if (!loading_) SetClearPort(8, 2);
  ShowNote();
}

void DirectPF::Option2_Click() {
  if (!loading_) SetClearPort(8, 2);
  ShowNote();
}

void DirectPF::Close_Click() { ui::Forms::Unload(*this); }

// ---- load and unload ----------------------------------------------------------------------

void DirectPF::Form_Load() {
  if (auto pos = ReadPosFile(kPosFile)) {
    if (pos->top) Top = *pos->top;
    if (pos->left) Left = *pos->left;
    if (pos->top || pos->left) station::PlaceReadFromFile(*this);
  }
  // the port the settings choose is read first: the design's Port 1 is never touched for a
  // window set to Port 2, and the lights show the chosen port's present byte once
  ui::FormRef<DirectPF> me(this);
  loading_ = true;
  ReadRigIni();
  if (!me) return;
  loading_ = false;
  SetClearPort(8, 2);
}

void DirectPF::ReadRigIni() {
  auto lines = rigini::ReadLines();
  if (!lines) return;
  ui::FormRef<DirectPF> me(this);
  // keys count at the start of a line only: a note such as "DIRECTOPT2=FALSE" typed into
  // a note box is no key
  for (const std::string& line : *lines) {
    if (!me) return;
    if (auto v = KeyValue(line, "DIRECTTEXT=")) Text1.Text = vb::Left(*v, 255);
    if (auto v = KeyValue(line, "DIRECTTEXT1=")) Text2.Text = vb::Left(*v, 255);
    if (auto v = KeyValue(line, "DIRECTINVERT=")) {
      if (auto n = vb::CInt(vb::Val(vb::Left(*v, 10)))) Check1.Value = *n;  // refused: unchanged
    }
    if (auto v = KeyValue(line, "DIRECTOPT1=")) {
      if (auto on = TruthOf(*v)) Option1.Value = *on;  // chosen: the port choice runs
      if (Option1.Value()) {
        Text1.Visible = true;
        Text2.Visible = false;
      }
    }
    if (auto v = KeyValue(line, "DIRECTOPT2=")) {
      if (auto on = TruthOf(*v)) Option2.Value = *on;
      if (Option2.Value()) {
        Text2.Visible = true;
        Text1.Visible = false;
      }
    }
  }
}

void DirectPF::Form_Unload(int&) {
  EndPortNotices();
  // also for a window loaded hidden and never shown, which keeps the file's place
  if (Height() > 600 && WindowState() != ui::vbMinimized) WritePosFile(kPosFile, *this);
  WriteRigIni();
}

void DirectPF::WriteRigIni() {
  auto plan = rigini::PlanFor({{"DIRECTTEXT=", Text1.Text()},
                                        {"DIRECTTEXT1=", Text2.Text()},
                                        {"DIRECTINVERT=", std::to_string(Check1.Value())},
                                        {"DIRECTOPT1=", vb::CStr(Option1.Value())},
                                        {"DIRECTOPT2=", vb::CStr(Option2.Value())}});
  // waits for another writer's temporary file; rig.ini is replaced only by a complete copy
  std::string error;
  if (!rigini::Rewrite(plan, &error) && !files::SaveReport::Open())
    ui::MsgBox("The direct port settings could not be written to rig.ini: " + error, ui::vbOKOnly);
}

}  // namespace accessories
