/*
 * Builds the port settings window and fills it from rig.ini. The constructor lays out the controls
 * and then wires their events; the load puts defaults into the device lists and the main window's
 * port tables, applies the file line by line over them, and finally settles the ports used by the
 * rig, the TNC and the rotator. The per-port values live in the main window, not here, so a load
 * changes them at once. Rig model names join the lists later from the event loop, guarded by a
 * round number against a closed window or a newer fill.
 */
#include "ports/rig_speed_f.h"

#include <string>

#include "accessories/ant_cont_f.h"
#include "cluster/comm_form.h"
#include "station_if/hub.h"
#include "settings/rig_ini.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/db/db.h"
#include "ports/port_tables.h"
#include "rigdb/work_pace.h"

namespace ports {

using rigini::ValueOf;

// One object for the whole program, made at the first call, so its values outlive each window.
// Callers get a reference and change it in place.
RigSpeedF::Kept& RigSpeedF::kept() {
  static Kept k;
  return k;
}

// Assigns fresh defaults to the same object, so references taken earlier from kept() stay valid.
void RigSpeedF::ResetKept() { kept() = Kept{}; }

// The order is tied to SpeedOptions: entry k here is the speed of button k there. Layout,
// AfterRigIni and SaveAndApply walk both lists with one index, so a speed added here needs a
// button at the same place.
const std::vector<std::string>& RigSpeedF::Speeds() {
  static const std::vector<std::string> speeds{"1200", "2400", "4800", "9600", "14400", "19200", "38400", "56000",
                                               "57600"};
  return speeds;
}

// Option19 to Option21 follow Option6 although their numbers jump, since they stand for 38400,
// 56000 and 57600. The pointers lead to members of this form and must not be kept beyond it.
std::vector<ui::OptionButton*> RigSpeedF::SpeedOptions() {
  return {&Option1, &Option2, &Option3, &Option4, &Option5, &Option6, &Option19, &Option20, &Option21};
}

// Slot 0 is the "None" button, Option11, which is why Com5 is Option12 and not Option11. A port
// outside 0 to 8 falls back to slot 0, so the reference is always to an existing button.
ui::OptionButton& RigSpeedF::DefaultOption(int port) {
  ui::OptionButton* options[] = {&Option11, &Option7,  &Option8,  &Option9, &Option10,
                                 &Option12, &Option13, &Option14, &Option15};
  return *options[port >= 0 && port <= 8 ? port : 0];
}

RigSpeedF::RigSpeedF() : ui::Form("RigSpeedF") {
  Caption = "Configuration";
  BorderStyle = 3;
  // Outer size: 10095 + 120 by 4785 + 465, that is 10215 x 5250, which leaves the client area the
  // tab control fills.
  Move(0, 0, 10095 + 120, 4785 + 465);  // client area 10095 x 4785
  Layout();
  Wire();
}

// Positions, captions and design values; set before the handlers are wired, so that
// nothing runs while the window is made.
void RigSpeedF::Layout() {
  SSTab1.Move(0, 0, 10095, 4785);
  SSTab1.Arrange();

  // ---- page 0
  Label3.Move(120, 60, 7000, 255);
  Label3.Caption = "Select Rig, Antenna or Winkey and then set speed, start, and stop bits";
  ui::Label* comLabels[] = {&Label4, &Label5, &Label6, &Label7, &Label8, &Label9, &Label10, &Label11};
  for (int k = 0; k < 8; ++k) {
    comLabels[k]->Move(120, 400 + k * 380, 500, 255);
    comLabels[k]->Caption = "Com" + std::to_string(k + 1);
    ComPort(k).Move(620, 360 + k * 380, 1900, 315);
  }

  Frame1.Move(2650, 330, 1050, 2880);
  Frame1.Caption = "";
  auto speeds = SpeedOptions();
  for (size_t k = 0; k < speeds.size(); ++k) {
    // Nine buttons 295 apart: the last starts at 180 + 8 * 295 = 2540 and ends at 2795, inside the
    // frame height of 2880. A tenth would not fit.
    speeds[k]->Move(120, 180 + static_cast<double>(k) * 295, 850, 255);
    speeds[k]->Caption = Speeds()[k];
  }
  // Only a starting choice; AfterRigIni selects the button whose speed equals the main window's
  // rig speed, and this one stays if none does.
  Option1.Value = true;
  Label2.Move(2650, 3320, 900, 255);
  Label2.Caption = "Start Bits";
  StartBit.Move(3550, 3280, 600, 315);
  Label1.Move(2650, 3700, 900, 255);
  Label1.Caption = "Stop Bits";
  StopBits.Move(3550, 3660, 600, 315);
  for (ui::ComboBox* bits : {&StartBit, &StopBits}) {
    bits->AddItem("1");
    bits->AddItem("2");
    bits->Text = "1";
  }

  Frame2.Move(3800, 330, 1050, 2880);
  Frame2.Caption = "   Default";
  // Option11 is left out on purpose: this row is Com1 to Com8 only, in the same order as slots 1
  // to 8 of DefaultOption.
  ui::OptionButton* defaults[] = {&Option7, &Option8, &Option9, &Option10, &Option12, &Option13, &Option14, &Option15};
  for (int k = 0; k < 8; ++k) {
    defaults[k]->Move(120, 300 + k * 300, 850, 255);
    defaults[k]->Caption = "Com" + std::to_string(k + 1);
  }
  Option11.Move(120, 2700, 850, 255);
  Option11.Caption = "None";
  // Hidden, but still needed: DefaultOption returns it for port 0, so a station without a rig port
  // has a button to select.
  Option11.Visible = false;

  Frame5.Move(4950, 330, 1400, 3230);
  Frame5.Caption = "   Keyer";
  XPser.Move(120, 240, 1200, 255);
  XPser.Caption = "Invert Sig";
  // shown top down: Com 1 .. Com 8, Lpt 1, Lpt 2, None; "Use Rig Port" is never offered
  const std::pair<int, const char*> keyingLines[] = {{0, "Com 1"},  {1, "Com 2"},  {2, "Com 3"}, {7, "Com 4"},
                                                     {8, "Com 5"},  {9, "Com 6"},  {10, "Com 7"}, {11, "Com 8"},
                                                     {3, "Lpt 1"},  {4, "Lpt 2"},  {5, "None"}, {6, "Use Rig Port"}};
  int row = 0;
  for (const auto& [index, caption] : keyingLines) {
    // The control index is not the screen row. Index 7, "Com 4", is the fourth entry and lands at
    // 500 + 3 * 245 = 1235, while handlers receive 7. Reorder the table to move a row, but keep
    // the indexes.
    Option40(index).Move(120, 500 + row++ * 245, 1200, 245);
    Option40(index).Caption = caption;
  }
  Option40(6).Visible = false;

  FRAME7.Move(4950, 3620, 1400, 700);
  FRAME7.Caption = "Winkey Port";
  Option22.Move(120, 220, 1200, 240);
  Option22.Caption = "KEY1";
  Option23.Move(120, 460, 1200, 240);
  Option23.Caption = "KEY2";

  Frame3.Move(6450, 300, 3550, 640);
  Frame3.Caption = "";
  Label19.Move(120, 120, 3300, 255);
  Label19.Caption = "Parallel port Paddle input Port";
  const char* paddles[] = {"None", "Lpt1", "Lpt2"};
  for (int k = 0; k < 3; ++k) {
    Option18(k).Move(120 + k * 1000, 360, 900, 255);
    Option18(k).Caption = paddles[k];
  }
  // A design value only; Form_Load selects index 0 before rig.ini is read.
  Option18(2).Value = true;

  Label13.Move(6450, 1010, 2000, 255);
  Label13.Caption = "Antenna Beverage Port";
  AntennaPortGroup.Move(8450, 990, 1550, 255);
  AntennaPortGroup.BorderStyle = 0;
  Option16.Move(0, 0, 760, 255);
  Option16.Caption = "LPT1";
  Option17.Move(780, 0, 760, 255);
  Option17.Caption = "LPT2";

  DTRON.Move(6570, 1290, 1200, 255);
  DTRON.Caption = "DTR On";
  RTSON.Move(7900, 1290, 1200, 255);
  RTSON.Caption = "RTS On";

  Label16.Move(6450, 1580, 3550, 255);
  Label16.Caption = "CWSkimmer     or N1MM ";
  VirtualPortGroup.Move(6450, 1820, 3550, 960);
  VirtualPortGroup.BorderStyle = 0;
  for (int k = 0; k <= 10; ++k) {
    // Three columns, filled row by row through integer division. The last button, k = 10, gets
    // column 1 and row 3, so it ends at 720 + 240 = 960, exactly the height of the group.
    Option24(k).Move(120 + (k % 3) * 1150, (k / 3) * 240, 1150, 240);
    // Index k stands for port k + 9, so the buttons cover Com 9 to Com 18. Index 10 would be port
    // 19, the number the main window's CWSKIMMER holds for "None".
    Option24(k).Caption = k == 10 ? std::string("None") : "Com " + std::to_string(k + 9);
  }
  Label20.Move(6450, 2790, 3550, 240);
  Label20.Caption = "Above are  Virtual Ports";

  Frame4.Move(6450, 3040, 3550, 1400);
  Frame4.Caption = "Winkey In";
  // Here the control index is the port number itself, starting at 8, and 8 means "None".
  // SaveAndApply stores the index of the selected button directly as the Winkey In port.
  for (int i = 8; i <= 18; ++i) {
    const int k = i - 8;
    Option42(i).Move(120 + (k % 3) * 1150, 200 + (k / 3) * 240, 1150, 240);
    Option42(i).Caption = i == 8 ? std::string("None") : i == 10 ? std::string("Com10") : "Com " + std::to_string(i);
  }
  Label18.Move(120, 1160, 3300, 220);
  Label18.Caption = "Above are  Virtual Ports";

  Label17.Move(120, 3460, 2000, 255);
  Label17.Caption = "N1MM Exe Name";
  N1MMEXE.Move(120, 3720, 2400, 315);
  // Replaced in Form_Load by the logger program name the main window holds.
  N1MMEXE.Text = "N1MMLogger.net.exe";

  Command7.Move(120, 4080, 1200, 340);
  Command7.Caption = "CW Skimmer ";
  Command1.Move(1400, 4080, 800, 340);
  Command1.Caption = "Save";
  Command2.Move(2300, 4080, 1100, 340);
  Command2.Caption = "Quick Help";
  Command3.Move(3500, 4080, 800, 340);
  Command3.Caption = "Close";

  // ---- page 1
  struct Row { ui::Label* label; const char* caption; ui::Control* box; double boxLeft; };
  Row rows[] = {{&Label12, "Keying Mode", &KEYMODEx, 2000},
                {&Label15, "Side Tone Frequency", &SideToneF, 2000},
                {&Label27, "Hang Time", &HangTimex, 2000},
                {&Label26, "Keying Compensation (0-250) in msec", &KeyingCompx, 3500},
                {&Label25, "PTT Lead Time (0x250)  x 10 msec", &PTTLead, 3500},
                {&Label14, "PTT Tail Time (0x250)  x 10 msec", &PTTtail, 3500}};
  for (int k = 0; k < 6; ++k) {
    rows[k].label->Move(120, 240 + k * 400, 3300, 255);
    rows[k].label->Caption = rows[k].caption;
    // The left edge also decides the width: the three combo boxes at 2000 get 1800, the three
    // number boxes at 3500 get 800.
    rows[k].box->Move(rows[k].boxLeft, 200 + k * 400, rows[k].boxLeft == 2000 ? 1800 : 800, 315);
  }
  for (const char* mode : {"Iambic A", "Iambic B", "Ultimatic", "Semi-Automatic"}) KEYMODEx.AddItem(mode);
  KEYMODEx.Text = "Iambic A";
  for (const char* tone : {"3759", "1879", "1252", "940", "752", "625", "535", "469", "417", "375"})
    SideToneF.AddItem(tone);
  SideToneF.Text = "469";
  for (const char* hang : {"1.00", "1.33", "1.66", "2.00"}) HangTimex.AddItem(hang);
  HangTimex.Text = "1.00";
  for (ui::TextBox* box : {&KeyingCompx, &PTTLead, &PTTtail, &LeadTimex, &TailTimex, &FirstCharz}) box->Text = "0";
  int hidden = 0;
  // These boxes have no label and are never shown, but they carry XLEADTIME, XTAILTIME and
  // FIRSTCHARZ from rig.ini to the next save. Removing them would lose the user's values.
  for (ui::TextBox* box : {&LeadTimex, &TailTimex, &FirstCharz}) {
    box->Move(3500, 2800 + hidden++ * 350, 800, 315);
    box->Visible = false;
  }

  RevPaddlex.Move(4800, 240, 2800, 255);
  RevPaddlex.Caption = "Reverse Paddle";
  IgnoreSpeedPot.Move(4800, 540, 2800, 255);
  IgnoreSpeedPot.Caption = "Ignore Winkey Speed Pot";
  TwoLeads.Move(4800, 840, 2800, 255);
  TwoLeads.Caption = "Pot is wired with two leads";
  // Hidden as well, yet it holds the POT2 setting between reading and saving.
  TwoLeads.Visible = false;

  Winkey.Move(4800, 1200, 2800, 800);
  Winkey.Caption = "Winkey";
  Label21.Move(120, 330, 1200, 255);
  Label21.Caption = "Pin 5 Function";
  PIN5x.Move(1400, 290, 1250, 315);
  PIN5x.AddItem("PTT");
  PIN5x.AddItem("Side Tone");
  // "None" is not among the list's entries; it is the text shown, and saved, as long as no PIN5
  // value was read or chosen.
  PIN5x.Text = "None";

  Frame6.Move(4800, 2150, 2800, 1150);
  Frame6.Caption = "Winkey 2";
  PaddleOnly.Move(150, 260, 2500, 255);
  PaddleOnly.Caption = "Paddle only sidetone";
  SecOutput.Move(150, 560, 2500, 255);
  SecOutput.Caption = "Use 2nd output";
  Sidetone2x.Move(150, 860, 2500, 255);
  Sidetone2x.Caption = "Sidetone";
  // Checked by default, so a rig.ini without a SIDETONE2 line leaves the sidetone on.
  Sidetone2x.Value = 1;

  Command6.Move(120, 3800, 2600, 375);
  Command6.Caption = "Save and Initialize Winkey";
  Command4.Move(2900, 3800, 1000, 375);
  Command4.Caption = "Save";
}

void RigSpeedF::Wire() {
  KeyDown.set([this](int& KeyCode, int Shift) { Form_KeyDown(KeyCode, Shift); });
  ComPort.WireEach([this](ui::ComboBox& c) {
    // The index is copied when the handler is made; c is a reference that ends with this call and
    // must not be captured.
    c.GotFocus.set([this, i = c.Index()] { ComPort_GotFocus(i); });
    c.Click.set([this, i = c.Index()] { ComPort_Click(i); });
  });
  Option1.Click.set([this] { Option1_Click(); });
  Option2.Click.set([this] { Option2_Click(); });
  Option3.Click.set([this] { Option3_Click(); });
  Option4.Click.set([this] { Option4_Click(); });
  Option5.Click.set([this] { Option5_Click(); });
  Option6.Click.set([this] { Option6_Click(); });
  Option19.Click.set([this] { Option19_Click(); });
  Option20.Click.set([this] { Option20_Click(); });
  Option21.Click.set([this] { Option21_Click(); });
  Option7.Click.set([this] { Option7_Click(); });
  Option8.Click.set([this] { Option8_Click(); });
  Option9.Click.set([this] { Option9_Click(); });
  Option10.Click.set([this] { Option10_Click(); });
  Option11.Click.set([this] { Option11_Click(); });
  Option12.Click.set([this] { Option12_Click(); });
  Option13.Click.set([this] { Option13_Click(); });
  Option14.Click.set([this] { Option14_Click(); });
  Option15.Click.set([this] { Option15_Click(); });
  StartBit.Click.set([this] { StartBit_Click(); });
  StopBits.Click.set([this] { StopBits_Click(); });
  DTRON.Click.set([this] { DTRON_Click(); });
  RTSON.Click.set([this] { RTSON_Click(); });
  XPser.Click.set([this] { XPser_Click(); });
  TwoLeads.Click.set([this] { TwoLeads_Click(); });
  // The three arrays below follow the same pattern as the device lists: one handler for the array,
  // told which button was clicked by its copied index.
  Option40.WireEach([this](ui::OptionButton& o) { o.Click.set([this, i = o.Index()] { Option40_Click(i); }); });
  Option18.WireEach([this](ui::OptionButton& o) { o.Click.set([this, i = o.Index()] { Option18_Click(i); }); });
  Option24.WireEach([this](ui::OptionButton& o) { o.Click.set([this, i = o.Index()] { Option24_Click(i); }); });
  Option22.Click.set([this] { Option22_Click(); });
  Option23.Click.set([this] { Option23_Click(); });
  Option16.Click.set([this] { Option16_Click(); });
  Option17.Click.set([this] { Option17_Click(); });
  N1MMEXE.Change.set([this] { N1MMEXE_Change(); });
  SSTab1.Click.set([this](int PreviousTab) { SSTab1_Click(PreviousTab); });
  Command1.Click.set([this] { Command1_Click(); });
  Command2.Click.set([this] { Command2_Click(); });
  Command3.Click.set([this] { Command3_Click(); });
  Command4.Click.set([this] { Command4_Click(); });
  Command6.Click.set([this] { Command6_Click(); });
  Command7.Click.set([this] { Command7_Click(); });
}

// ------------------------------------------------------------------------ InitCombo

void RigSpeedF::InitCombo(std::string_view) {
  // SaveAndApply clears this flag only after rig.ini is rewritten. A refill before that would put
  // the defaults below into the port tables the rewrite takes its lines from.
  if (SaveInProgress) return;
  // the five devices at once; the rig models follow from the event loop: a large rig
  // database is read while the window answers, and a load that only reads the devices (the
  // keying's test for the keyer) waits for nothing
  const std::vector<std::string> devices = {"NONE", "PADDLE", "ANTENNA", "PACKET", "Winkey"};
  for (auto& list : ComPort) {
    list.Clear();
    list.AddItems(devices);
  }
  auto& f = station::Main();
  // The tables count ports from 1, the device lists from 0. These defaults are what remains for a
  // port that rig.ini does not mention: no device, 9600, one start bit and one stop bit.
  for (int n = 1; n <= 8; ++n) {
    ComPort(n - 1).Text = "NONE";
    f.PortDevices[n] = "NONE";
    f.PortSpeeds[n] = "9600";
    f.PortStartBits[n] = "1";
    f.PortStopBits[n] = "1";
  }
  listingModels_ = true;
  // Each fill takes a new number, which makes older ones stale. If InitCombo runs twice before the
  // event loop does, the first callback carries 1, finds 2 in fillRound_ and does nothing.
  const int round = ++fillRound_;
  // The callback holds a guarded reference rather than this, because the window may be closed
  // before it runs; me has to be tested before fillRound_ is read.
  clk::After(0, [me = ui::FormRef<RigSpeedF>(this), round] {
    if (me && me->fillRound_ == round) me->FillRigModels(round);
  });
}

// Works in two stages: all model names are collected first, then added to the eight lists. Events
// may run in both stages, so after each pause the window and the round are checked again.
void RigSpeedF::FillRigModels(int round) {
  ui::FormRef<RigSpeedF> me(this);
  std::vector<std::string> models;
  bool going = true;
  {
    // without the database the five devices stay
    db::Database base;
    // The reader and the database live only in this block, so both are closed before the lists are
    // filled and further events run.
    if (base.Open(db::kRigDatabase)) {
      db::TableReader names(base, "rigsetup", {"RigName"}, "rigname");
      rigdb::WorkPace pace(this, nullptr, 1);
      while (going && names.Next()) {
        models.push_back(names.Field(0).Text());
        // A false result ends the reading, and the names collected so far are then dropped instead
        // of being shown as a partial list.
        going = pace.Step(0);
      }
    }
  }
  // the window was closed meanwhile, or a later fill took over
  if (!me || !going || round != fillRound_) return;
  if (models.empty()) {
    listingModels_ = false;
    return;
  }
  for (auto& list : ComPort) {
    // one change of each list, however long, and events between the lists
    if (&list != &ComPort(0)) {
      clk::DoEvents();
      // The order matters: me is tested first, since fillRound_ belongs to a form that the events
      // may just have closed.
      if (!me || round != fillRound_ || clk::ShuttingDown()) return;
    }
    list.AddItems(models);
    // the device the list shows (read from rig.ini, or chosen meanwhile) selected as its
    // text selects it
    if (list.ListIndex() >= 0) continue;
    // Both sides are compared in capitals because the text may come from an upper-cased rig.ini
    // line: "WINKEY" finds the entry "Winkey".
    const std::string want = vb::UCase(list.Text());
    const auto& items = list.Items();
    for (size_t i = 0; i < items.size(); ++i)
      if (vb::UCase(items[i]) == want) {
        list.ListIndex.store(static_cast<int>(i));
        // The first match wins if the database holds a name twice. Without a match the list keeps
        // its text and has no selected entry.
        break;
      }
  }
  listingModels_ = false;
}

// ------------------------------------------------------------------------ load

void RigSpeedF::Form_Load() {
  OpenKeyerOnSave = false;
  // Lets the form see key presses before the focused control does, which Form_KeyDown relies on.
  KeyPreview = true;
  ui::SetTopMost(*this, true);
  // Form_Unload saves only when this is false. Set here, it makes a window that is closed without
  // a save leave rig.ini and the open ports alone.
  DiscardOnClose = true;
  // A name from an earlier load must not survive: AfterRigIni writes XrigName to the rig's port
  // even if the file has no XRIG line.
  XrigName.clear();

  // Has to come before ReadRigIni, since it resets the lists and port tables that the file's
  // values then overwrite. The argument is not used.
  InitCombo(" ");
  auto& f = station::Main();
  N1MMEXE.Text = f.LoggerProgram;
  Option18(0).Value = true;

  // the windows whose boxes the settings fill run their own loads first
  ui::Forms::get<cluster::CommForm>();
  ui::Forms::get<accessories::AntContF>();
  ReadRigIni();
  // Needs the complete file, because the rig, TNC and rotator ports may be given on lines after
  // the ones for the single ports.
  AfterRigIni();
}

// Without a readable file the defaults from InitCombo stand. Lines are applied in file order, so
// of two lines with the same key the later one counts.
void RigSpeedF::ReadRigIni() {
  auto lines = rigini::ReadLines();
  if (!lines) return;
  for (const auto& line : *lines) ApplyRigIniLine(line);
}

namespace {

// The number a Boolean text stands for: "TRUE"/"FALSE" (blanks around ignored) or a
// number (not 0 is true); nothing for other texts.
std::optional<bool> BooleanText(std::string_view text) {
  const std::string t = vb::Trim(text);
  if (t == "TRUE") return true;
  if (t == "FALSE") return false;
  // Numbers follow Basic's rule: "-1" and "1" are true, "0" is false. A text such as "YES" gives
  // nothing, and the caller leaves its button as it was.
  if (auto d = vb::ToDouble(t)) return *d != 0;
  return std::nullopt;
}

// The whole-number part of a number text, in 16 bits; nothing when the text is no number.
std::optional<int16_t> WholePart(std::string_view text) {
  auto d = vb::ToDouble(vb::Trim(text));
  if (!d) return std::nullopt;
  // Int comes before CInt because CInt would round: "2.9" gives 2, not 3.
  return vb::CInt(vb::Int(*d));
}

}  // namespace

// One upper-cased line of rig.ini against every key, in this order. A value that does not
// fit its target skips that key only.
void RigSpeedF::ApplyRigIniLine(const std::string& line) {
  auto& f = station::Main();
  auto& comm = ui::Forms::get<cluster::CommForm>();
  auto& ant = ui::Forms::get<accessories::AntContF>();

  if (auto v = ValueOf(line, "COMMSPEED=")) comm.Cspeed.Text = *v;
  if (auto v = ValueOf(line, "COMMPORT=")) comm.SetTncPort(rigini::PortNumber(*v));
  if (auto v = ValueOf(line, "ANTSPEED=")) ant.Rspeed.Text = *v;
  if (auto v = ValueOf(line, "ANTPORT=")) ant.SetRotatorPort(rigini::PortNumber(*v));
  if (auto v = ValueOf(line, "ANTSTART=")) ant.Rstart.Text = *v;
  if (auto v = ValueOf(line, "ANTSTOP=")) ant.Rstop.Text = *v;
  if (auto v = ValueOf(line, "ANTLPT1=")) {
    if (auto on = BooleanText(vb::Mid(*v, 1, 10))) Option16.Value = *on;
  }
  if (auto v = ValueOf(line, "ANTLPT2=")) {
    if (auto on = BooleanText(vb::Mid(*v, 1, 10))) Option17.Value = *on;
  }
  // The main window picks its own keys from the line first, so the XRIG step below asks for a rig
  // port that already reflects this line.
  f.ApplyRigPortKeys(line);
  if (auto v = ValueOf(line, "PADDLECOM=")) {
    if (auto n = WholePart(vb::Mid(*v, 1, 5))) {
      f.PADDLECOM = *n;
      // PADDLECOM=3 selects "None" for the parallel port paddle and shows PADDLE in the list of
      // Com3, index 2. Other numbers are stored without touching the controls.
      if (*n >= 1 && *n <= 8) {
        Option18(0).Value = true;
        ComPort(*n - 1).Text = "PADDLE";
      }
    }
  }
  if (auto v = ValueOf(line, "PADDLELPT=")) {
    if (auto n = WholePart(vb::Mid(*v, 1, 5))) {
      f.PADDLELPT = *n;
      // The number comes from a file, so the button is looked up first; an index the array lacks
      // is stored but selects nothing.
      if (Option18.Exists(*n)) Option18(*n).Value = true;
    }
  }
  if (auto v = ValueOf(line, "XRIG=")) {
    const std::string name = vb::Trim(*v);
    // This is the rig port as known at this line. If RIGPORT comes later in the file, AfterRigIni
    // puts the name kept in XrigName on the final port.
    const int port = f.RigPort();
    if (port >= 1 && port <= 8) ComPort(port - 1).Text = name;
    XrigName = name;
    CurrentPort = static_cast<int16_t>(port);
  }
  if (auto v = ValueOf(line, "KYMODX=")) KEYMODEx.Text = vb::Trim(*v);
  if (auto v = ValueOf(line, "SIDETONE=")) SideToneF.Text = vb::Trim(*v);
  if (auto v = ValueOf(line, "HANGTIME=")) HangTimex.Text = vb::Trim(*v);
  if (auto v = ValueOf(line, "KEYINGCOMPX=")) KeyingCompx.Text = vb::Trim(*v);
  if (auto v = ValueOf(line, "XLEADTIME=")) LeadTimex.Text = vb::Trim(*v);
  if (auto v = ValueOf(line, "XTAILTIME=")) TailTimex.Text = vb::Trim(*v);
  if (auto v = ValueOf(line, "PTTLEADTIME=")) PTTLead.Text = vb::Trim(*v);
  if (auto v = ValueOf(line, "PTTTAILTIME=")) PTTtail.Text = vb::Trim(*v);
  if (auto v = ValueOf(line, "FIRSTCHARZ=")) FirstCharz.Text = vb::Trim(*v);
  // Unlike BooleanText, this accepts only TRUE in the first four characters; "1" clears the box. A
  // line without the key leaves the box unchanged.
  auto flag = [&](const char* key, ui::CheckBox& box) {
    if (auto v = ValueOf(line, key)) box.Value = vb::Trim(vb::Mid(*v, 1, 4)) == "TRUE" ? 1 : 0;
  };
  flag("SIDETONE2=", Sidetone2x);
  flag("USE2ND=", SecOutput);
  flag("PADONLYSIDE=", PaddleOnly);
  flag("POT2=", TwoLeads);
  flag("REVPADDLE=", RevPaddlex);
  if (auto v = ValueOf(line, "PIN5=")) PIN5x.Text = vb::Trim(*v);
  if (auto v = ValueOf(line, "WINKEY1=")) {
    // Val reads a leading number and gives 0 for other text, so a damaged value becomes 0; a
    // number that CInt cannot convert leaves the old setting.
    if (auto n = vb::CInt(vb::Val(*v))) f.WINKEY1 = *n;
  }
  if (auto v = ValueOf(line, "WINKEY2=")) {
    if (auto n = vb::CInt(vb::Val(*v))) f.WINKEY2 = *n;
  }
  flag("IGNOREPOT=", IgnoreSpeedPot);
  for (int n = 1; n <= 8; ++n) {
    // The device goes both into the main window's table, which the save writes out, and into the
    // list the user sees.
    if (auto v = ValueOf(line, rigini::PortKey("RIG", n))) {
      f.PortDevices[n] = vb::Trim(*v);
      ComPort(n - 1).Text = vb::Trim(*v);
    }
    for (int m = 1; m <= 8; ++m) {
      // Only 1 switches the line on, matching the "1" and "0" that RewriteRigIni writes.
      if (auto v = ValueOf(line, rigini::PortKeyNoBlank("RTSON", m)))
        f.PortRtsOn[m] = vb::Val(vb::Mid(*v, 1, 4)) == 1;
      if (auto v = ValueOf(line, rigini::PortKeyNoBlank("DTRON", m)))
        f.PortDtrOn[m] = vb::Val(vb::Mid(*v, 1, 4)) == 1;
    }
  }
  for (int n = 1; n <= 8; ++n) {
    if (auto v = ValueOf(line, rigini::PortKey("SPEED", n))) f.PortSpeeds[n] = vb::Trim(*v);
    if (auto v = ValueOf(line, rigini::PortKey("KEYERPORT", n))) f.KeyerPorts[n] = vb::Trim(*v);
    if (auto v = ValueOf(line, rigini::PortKey("STARTBIT", n))) f.PortStartBits[n] = vb::Trim(*v);
    if (auto v = ValueOf(line, rigini::PortKey("STOPBIT", n))) f.PortStopBits[n] = vb::Trim(*v);
  }
  if (auto v = ValueOf(line, "CWSKIMMER=")) {
    // Two characters are enough for the port numbers 9 to 19 used here.
    if (auto n = vb::CInt(vb::Val(vb::Mid(*v, 1, 2)))) {
      f.CWSKIMMER = *n;
      // The reverse of the captions in Layout: 15 selects index 6, "Com 15", and 19 selects index
      // 10, "None". Numbers without a button are stored but not shown.
      if (Option24.Exists(*n - 9)) Option24(*n - 9).Value = true;
    }
  }
  // the keying sense is stored at every save and read back here (the direct port
  // window's "DIRECTINVERT=" is another key)
  if (auto v = ValueOf(line, "INVERT="); v && vb::InStr(line, "DIRECTINVERT=") == 0)
    f.INVERT = vb::Val(*v) != 0 ? 1 : 0;
}

// Brings the single-port lines in step with the rig, TNC and rotator settings, which take
// precedence. They are applied in that order, so if two share a port, the later one shows in its
// list.
void RigSpeedF::AfterRigIni() {
  auto& f = station::Main();
  // 0 means that nothing was set; 19 is the stored form of "None" and matches the last button.
  if (f.CWSKIMMER == 0) f.CWSKIMMER = 19;

  const auto& speeds = Speeds();
  auto speedOptions = SpeedOptions();
  for (size_t k = 0; k < speeds.size(); ++k)
    if (f.Rspeed.Text() == speeds[k]) speedOptions[k]->Value = true;

  // Port 0 is allowed here, as it selects the hidden "None" button, but not below, where a device
  // list must exist.
  const int n = f.RigPort();
  if (n >= 0 && n <= 8) DefaultOption(n).Value = true;

  if (n >= 1 && n <= 8) {
    // XRIG overrides the RIG line of this port. With rig port 2 and XrigName "K3", list index 1
    // and table entry 2 both get "K3".
    ComPort(n - 1).Text = XrigName;
    f.PortDevices[n] = XrigName;
    f.PortSpeeds[n] = f.Rspeed.Text();
  }

  auto& comm = ui::Forms::get<cluster::CommForm>();
  if (const int c = comm.TncPort(); c >= 1 && c <= 8) {
    ComPort(c - 1).Text = "PACKET";
    f.PortSpeeds[c] = comm.Cspeed.Text();
  }
  auto& ant = ui::Forms::get<accessories::AntContF>();
  if (const int a = ant.RotatorPort(); a >= 1 && a <= 8) {
    ComPort(a - 1).Text = "ANTENNA";
    f.PortSpeeds[a] = ant.Rspeed.Text();
    // The rotator window has boxes for the start and stop bits, so they are taken over too; the
    // TNC branch above hands over only the speed.
    f.PortStartBits[a] = ant.Rstart.Text();
    f.PortStopBits[a] = ant.Rstop.Text();
  }

  XPser.Value = f.INVERT == 1 ? 1 : 0;
  // Option42 starts at index 8, so smaller numbers have no button and leave the group as it is.
  if (f.WinkeyInPort > 7 && Option42.Exists(f.WinkeyInPort)) Option42(f.WinkeyInPort).Value = true;
}

// Repeats the rule of AfterRigIni at each activation and also selects the "None" button, so that
// an unset skimmer port is visible as such.
void RigSpeedF::Form_Activate() {
  auto& f = station::Main();
  if (f.CWSKIMMER == 0 || f.CWSKIMMER == 19) {
    f.CWSKIMMER = 19;
    Option24(10).Value = true;
  }
}

void RigSpeedF::Form_KeyDown(int& KeyCode, int) {
  // Goes through the normal unload, so DiscardOnClose still decides in Form_Unload whether
  // anything is saved.
  if (KeyCode == 27 || KeyCode == 113) ui::Forms::Unload(*this);
}

}  // namespace ports
