#include "rigdb/cmd_setup_f.h"

#include "station_if/station.h"
#include "platform/basic/vb.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"
#include "rigdb/exchange.h"
#include "rigdb/work_pace.h"

namespace rigdb {

namespace {

constexpr const char* kDatabase = "RIGSETUP.MDB";
constexpr const char* kNewRecord = "New Record";
const std::string kCrLf = "\r\n";

// A captioned field: the caption at (x, y), lw wide, and the field behind it, fw wide.
struct FieldPlace {
  const char* column;
  const char* caption;
  double x, y, lw, fw;
};

constexpr double kRow = 300;   // twips between rows
constexpr double kHigh = 285;  // height of a field

// Columns the window shows, with their captions; the function-key grid, the addresses
// and the two slider-name fields are placed below.
const FieldPlace kPlaces[] = {
    {"US7", "Init String", 1800, 480, 900, 2700},
    {"RigName", "Rig Name", 120, 900, 900, 1800},
    {"RigType", "Rig Type", 2900, 900, 800, 1200},
    {"MEMO5", "Power", 5000, 900, 600, 1900},
    // sliders
    {"MEMO4", "Sidetone #2", 400, 1700 + 1 * kRow, 1300, 1800},
    {"SET ALPHA", "Alpha #3", 400, 1700 + 2 * kRow, 1300, 1800},
    {"SET BRAVO", "Bravo #4", 400, 1700 + 3 * kRow, 1300, 1800},
    {"SET CHAR", "Charlie #5", 400, 1700 + 4 * kRow, 1300, 1800},
    {"USER4", "Misc #6", 400, 1700 + 5 * kRow, 1300, 1800},
    {"AFGain", "AFGain #7", 400, 1700 + 6 * kRow, 1300, 1800},
    {"RFGain", "RFGain #8", 400, 1700 + 7 * kRow, 1300, 1800},
    {"Power", "Power #9", 400, 1700 + 8 * kRow, 1300, 1800},
    {"Filter", "Filter #10", 400, 1700 + 9 * kRow, 1300, 1800},
    {"Notch", "Notch #11", 400, 1700 + 10 * kRow, 1300, 1800},
    // modes and transmit
    {"FMn", "FM Narrow", 3650, 1700 + 0 * kRow, 1100, 1550},
    {"AM", "AM", 3650, 1700 + 1 * kRow, 1100, 1550},
    {"CWn", "CW Rev/Nar", 3650, 1700 + 2 * kRow, 1100, 1550},
    {"CWw", "CW", 3650, 1700 + 3 * kRow, 1100, 1550},
    {"LSB", "LSB", 3650, 1700 + 4 * kRow, 1100, 1550},
    {"USB", "USB", 3650, 1700 + 5 * kRow, 1100, 1550},
    {"Alpha", "PTT On", 3650, 1700 + 6 * kRow, 1100, 1550},
    {"Bravo", "PTT Off", 3650, 1700 + 7 * kRow, 1100, 1550},
    // AGC
    {"AGC1", "AGCOff:", 11400, 3700 + 0 * kRow, 1000, 1500},
    {"AGC2", "AGCAuto:", 11400, 3700 + 1 * kRow, 1000, 1500},
    {"AGC3", "AGCFast:", 11400, 3700 + 2 * kRow, 1000, 1500},
    {"AGC4", "AGCMed:", 11400, 3700 + 3 * kRow, 1000, 1500},
    {"AGC5", "AGCSlow:", 11400, 3700 + 4 * kRow, 1000, 1500},
    // meters
    {"Meter1", "Meter ALC:", 120, 5100, 1000, 1000},
    {"Meter2", "PWR:", 2200, 5100, 500, 1100},
    {"Meter3", "SWR:", 3850, 5100, 500, 1100},
    {"Meter4", "ID:", 5500, 5100, 400, 1100},
    {"Meter5", "VDD:", 7050, 5100, 500, 1100},
    {"Meter6", "COMP:", 8700, 5100, 600, 1100},
    // lower left, first column
    {"GetFreq", "Get Freq A", 120, 5500 + 0 * kRow, 1100, 1800},
    {"ReadFreq", "Get Freq B", 120, 5500 + 1 * kRow, 1100, 1800},
    {"GetSMeter", "Get S Meter", 120, 5500 + 2 * kRow, 1100, 1800},
    {"ReadMode", "Get Mode", 120, 5500 + 3 * kRow, 1100, 1800},
    {"GENON", "Gen On/Off", 120, 5500 + 4 * kRow, 1100, 1800},
    {"GENOFF", "Auto Info", 120, 5500 + 5 * kRow, 1100, 1800},
    {"RTTY", "RTTY", 120, 5500 + 6 * kRow, 1100, 1800},
    {"FMw", "FM Wide", 120, 5500 + 7 * kRow, 1100, 1800},
    {"RITON", "Rit On/Off", 120, 5500 + 8 * kRow, 1100, 1800},
    {"XITON", "Xit On/Off", 120, 5500 + 9 * kRow, 1100, 1800},
    {"USER5", "NB", 120, 5500 + 10 * kRow, 1100, 1800},
    // lower left, second column
    {"GET ALPHA", "Get  Alpha #3", 3100, 5500 + 0 * kRow, 1250, 1800},
    {"GET BRAVO", "Get Bravo #4", 3100, 5500 + 1 * kRow, 1250, 1800},
    {"GET CHAR", "Get Char #5", 3100, 5500 + 2 * kRow, 1250, 1800},
    {"USR1", "Get Misc #6", 3100, 5500 + 3 * kRow, 1250, 1800},
    {"GetAF", "Get AFGain #7", 3100, 5500 + 4 * kRow, 1250, 1800},
    {"GetRF", "Get RFGain #8", 3100, 5500 + 5 * kRow, 1250, 1800},
    {"USER1", "Get Power #9", 3100, 5500 + 6 * kRow, 1250, 1800},
    {"USER2", "Get Filter #10", 3100, 5500 + 7 * kRow, 1250, 1800},
    {"USER3", "Get Notch #11", 3100, 5500 + 8 * kRow, 1250, 1800},
    {"VFOA", "Select VFO A", 3100, 5500 + 9 * kRow, 1250, 1800},
    {"VFOB", "Select VFO B", 3100, 5500 + 10 * kRow, 1250, 1800},
    {"SetFreq", "Set Freq", 3100, 5500 + 11 * kRow, 1250, 1800},
    // lower right
    {"RITDOWN", "Rit Down", 11300, 5500 + 0 * kRow, 1200, 1400},
    {"RITUP", "Rit UP", 11300, 5500 + 1 * kRow, 1200, 1400},
    {"XITDOWN", "Xit Down", 11300, 5500 + 2 * kRow, 1200, 1400},
    {"XITUP", "Xit Up", 11300, 5500 + 3 * kRow, 1200, 1400},
    {"User6", "IPO", 11300, 5500 + 4 * kRow, 1200, 1400},
    {"User7", "RFatn", 11300, 5500 + 5 * kRow, 1200, 1400},
    {"User8", "Noise Reduce", 11300, 5500 + 6 * kRow, 1200, 1400},
    // bottom
    {"Band", "Break In:", 120, 9100, 800, 1500},
    {"US3", "Lock", 2500, 9100, 500, 900},
    {"ADesc", "Recieve", 4000, 9100, 800, 1300},
    {"BDesc", "Processing", 6200, 9100, 900, 1300},
};

// Static captions of the "Key Words" legend.
const char* const kKeyWords[] = {"<FREQ7>", "<FREQ8>", "<FREQ10>", "<FREQ11>", "<ADDR>",  "<AFGAIN>",
                                 "<RFGAIN>", "<POWER>", "<FILTER>", "<NOTCH>",  "<MISC>",  "<ALPHA>",
                                 "<BRAVO>", "<CHAR>",  "<TONE>",   "[1-8]10",  "{0-255}"};
const char* const kKeyNotes[] = {"<F?VAL> See FT-857 FN4 as an example",
                                 "[1-8]10 Start position and number of Chars",
                                 "in the data string. Plus total chars",
                                 "{0-255} sets the slider min and max value",
                                 "See TS-850S NOTCH for an example"};

}  // namespace

std::string CommandSetupHelpText() {
  return "If the checkboxes 'Send as Hex' and 'Reverse DATA' are not checked then the data will be sent as ASCII. "
         "The slider controls min and max are set at 255 and 0 by default. You can override these values by "
         "inserting {20-0} "
         "after the entry (the numbers can be any value). I.E. The TS-850S uses the Notch control as Low Slope "
         "Tune which is sent as SH. So the entry for NOTCH is SH<NOTCH>{20-0}. This sends the SH command with the "
         "value of the notch slider, which now runs from 20 to 0. The sliders' default names are "
         "'AF RF Pwr Fil Notch'; you can change them in the slider names field. The TS-850S sliders are named "
         "'NA NA NA SH SL', so that the Power and Notch sliders control the high and low slope. A value to be "
         "sent in a function is written as <F?VAL>; a right click on the function key then enters the value. "
         "See HELP for more details on the other commands."
         "Although the reserved words are <AFGAIN> <RFGAIN> <NOTCH> <FILTER> <POWER> <ALPHA> <BRAVO> and <CHAR> "
         "this simply tells KVO which slider to control. To change the slider to a different control change the "
         "cat command not the reserved word. " +
         kCrLf + "The get slider is user defined. An example would be for the FT-857. The entry is 007C0000BB[1-2]{3/2}32" +
         kCrLf + "1. 007C0000BB is the FT-857 hex command to get the Audio slider value" + kCrLf +
         "2. [1-2] tells the system that the data starts at position one and is two characters long" + kCrLf +
         "3. {3/2} tells the system that the response command starts at position three and is two characters long" +
         kCrLf + "4. 32 this is the response command that the system will look for ";
}

CmdSetupF::CmdSetupF() : ui::Form("CmdSetupF") {
  Caption = "Command Setup";
  BorderStyle = 1;  // fixed
  MaxButton = false;
  Move(0, 0, 14250, 10230);
  Layout();

  ContestCombo.Click.set([this] { ContestCombo_Click(); });
  Command1.Click.set([this] { Command1_Click(); });
  Command2.Click.set([this] { Command2_Click(); });
  Command3.Click.set([this] { Command3_Click(); });
  Command4.Click.set([this] { Command4_Click(); });
  Command5.Click.set([this] { Command5_Click(); });
  Command6.Click.set([this] { Command6_Click(); });
  ExportIt.Click.set([this] { ExportIt_Click(); });
  ImportIt.Click.set([this] { ImportIt_Click(); });
  Text19.LostFocus.set([this] { RigType_LostFocus(); });
  Text93.LostFocus.set([this] { SliderTitles_LostFocus(); });

  Data1.DatabaseName = kDatabase;
  Data1.RecordSource = "rigsetup";
  Data2.DatabaseName = kDatabase;
  Data1.Bind(SendAsHEX, "SendAsHEX");
  Data1.Bind(ReverseData, "RevData");
  for (auto& [column, box] : byColumn_) Data1.Bind(*box, column);
}

void CmdSetupF::Layout() {
  int nextText = 1, nextLabel = 2;
  auto caption = [&](const std::string& text, double x, double y, double w) -> ui::Label& {
    auto l = std::make_unique<ui::Label>(*this, "Label" + std::to_string(nextLabel++));
    l->Move(x, y + 30, w, kHigh);
    l->Caption = text;
    captions_.push_back(std::move(l));
    return *captions_.back();
  };
  auto field = [&](const std::string& column, double x, double y, double w) -> ui::TextBox& {
    ui::TextBox* box = nullptr;
    if (column == "RigType") {
      box = &Text19;
    } else if (column == "MEMO3") {
      box = &Text93;
    } else {
      while (nextText == 19 || nextText == 93) ++nextText;
      ownedFields_.push_back(std::make_unique<ui::TextBox>(*this, "Text" + std::to_string(nextText++)));
      box = ownedFields_.back().get();
    }
    box->Move(x, y, w, kHigh);
    box->Tag = column;
    fieldList_.push_back(box);
    byColumn_.emplace_back(column, box);
    return *box;
  };

  SendAsHEX.Move(120, 120, 1500, kHigh);
  SendAsHEX.Caption = "Send As HEX";
  ReverseData.Move(120, 480, 1500, kHigh);
  ReverseData.Caption = "Reverse DATA";
  Label1.Move(1800, 150, 900, kHigh);
  Label1.Caption = "Select Rig";
  ContestCombo.Move(2700, 120, 2700, 315);
  ContestCombo.Style = 0;
  Command5.Move(5600, 100, 1900, 330);
  Command5.Caption = "New Blank Record";
  Command2.Move(5600, 460, 1900, 330);
  Command2.Caption = "Copy to New Record";

  for (const auto& p : kPlaces) {
    caption(p.caption, p.x, p.y, p.lw);
    field(p.column, p.x + p.lw, p.y, p.fw);
  }

  // slider names: short captions and titles
  caption("Slider", 120, 1300, 900);
  field("SSScan", 1020, 1300, 3500);
  caption("Caption/Desc", 4600, 1300, 1250);
  field("MEMO3", 5850, 1300, 3550);
  auto& sliders = caption("S L I D E R S", 120, 1700, 150);
  sliders.WordWrap = true;
  sliders.Height = 11 * kRow;
  caption("CW Speed #1 Fixed", 400, 1700, 2500);

  // the legend
  caption("Key Words", 9600, 120, 1500);
  int k = 0;
  for (const char* w : kKeyWords) {
    caption(w, 9600 + (k % 4) * 1100, 420 + (k / 4) * 270, 1100);
    ++k;
  }
  double y = 420 + 5 * 270;
  for (const char* n : kKeyNotes) {
    caption(n, 9600, y, 4400);
    y += 270;
  }

  // rig addresses
  caption("Icom Rig Addr or Antenna #", 6400, 1700, 2600);
  for (int n = 1; n <= 7; ++n) {
    double ax = 6400 + ((n <= 3) ? (n - 1) : (n - 4)) * 750;
    double ay = n <= 3 ? 2000 : 2300;
    caption(std::to_string(n), ax, ay, 150);
    field("Add" + std::to_string(n), ax + 160, ay, 550);
  }

  // function keys
  caption("Function Code", 6600, 5500, 1900);
  caption("Description", 8550, 5500, 1400);
  caption("Caption", 10000, 5500, 900);
  for (int n = 1; n <= 9; ++n) {
    double fy = 5500 + n * kRow;
    caption("F" + std::to_string(n), 6300, fy, 300);
    field("Function" + std::to_string(n), 6600, fy, 1900);
    field("F" + std::to_string(n) + "Desc", 8550, fy, 1400);
    field("Cap" + std::to_string(n), 10000, fy, 900);
  }

  // two fields outside the visible area
  field("AltSliderCaptions", 20000, 120, 1500);
  field("AltSliderDesc", 20000, 420, 1500);

  // buttons
  struct Button {
    ui::CommandButton* b;
    const char* caption;
    double x;
  };
  Button row[] = {{&ExportIt, "Export", 8400}, {&ImportIt, "Import", 9300}, {&Command6, "Help", 10200},
                  {&Command4, "Update", 11100}, {&Command3, "Delete", 12000}};
  for (auto& b : row) {
    b.b->Move(b.x, 9420, 850, 330);
    b.b->Caption = b.caption;
  }
  Command1.Move(12900, 9060, 1100, 330);
  Command1.Caption = "Close";
  ImportProgress.Move(8500, 9100, 4250, 255);
  ImportProgress.Visible = false;
}

ui::TextBox* CmdSetupF::FieldOf(std::string_view column) const {
  for (const auto& [c, box] : byColumn_)
    if (vb::UCase(c) == vb::UCase(column)) return box;
  return nullptr;
}

void CmdSetupF::Form_Load() {
  ui::SetTopMost(*this, true);
  DrawState();
  ui::FormRef<CmdSetupF> me(this);
  InitCombo();
  if (!me) return;
  PointAtTable(Data1);
  // the fields show the rig the list names (the first name in index order)
  auto& rs = Data1.Recordset();
  if (rs.IsOpen() && !ContestCombo.Text().empty()) {
    rs.FindFirst(db::Eq("RigName", ContestCombo.Text()));
    Data1.ShowCurrent();
  }
}

void CmdSetupF::Form_Unload(int&) {
  // an import that runs meanwhile stores nothing
  if (importing_) importing_->Rollback();
  importing_ = nullptr;
  SavePendingEdits();
}

void CmdSetupF::PointAtName(DataControl& data, const std::string& name) {
  data.RecordSource = "SELECT * FROM rigsetup WHERE RigName = ?";
  data.Parameters = {db::Value(name)};  // bound: every character is matched as it stands
  data.Refresh();
}

void CmdSetupF::PointAtTable(DataControl& data) {
  data.RecordSource = "rigsetup";
  data.Parameters.clear();
  data.Refresh();
}

void CmdSetupF::InitCombo(std::string_view) {
  ContestCombo.Clear();
  ContestCombo.Text = "";
  db::Database base;
  if (!base.Open(kDatabase)) return;
  db::TableReader names(base, "rigsetup", {"RigName"}, "rigname");
  if (!names.IsOpen()) return;
  ui::FormRef<CmdSetupF> me(this);
  listing_ = true;
  DrawState();
  WorkPace pace(this, nullptr, 1);
  std::vector<std::string> list;
  bool going = true;
  while (going && names.Next()) {
    list.push_back(names.Field(0).Text());
    going = pace.Step(0);
  }
  if (!me) return;
  listing_ = false;
  DrawState();
  if (!going || list.empty()) return;
  const std::string first = list.front();
  ContestCombo.AddItems(std::move(list));  // one change of the list, however long
  ContestCombo.Text = first;
}

void CmdSetupF::FindIt(std::string_view) {
  if (!SavePendingEdits()) return;
  PointAtName(Data1, ContestCombo.Text());
}

void CmdSetupF::UnloadMe() { ui::Forms::Unload(*this); }

void CmdSetupF::ContestCombo_Click() { FindIt(); }

std::string CmdSetupF::StoreFields() {
  auto& rs = Data1.Recordset();
  std::string error;
  if (!Data1.HasCurrent())
    error = "No current record.";
  else if (!rs.Edit())
    error = rs.Error();
  else if (!Data1.WriteFields())
    error = Data1.Error();
  else if (!rs.Update())
    error = rs.Error();
  if (!error.empty()) rs.CancelUpdate();
  return error;
}

bool CmdSetupF::SavePendingEdits() {
  if (!Data1.FieldsChanged()) return true;
  std::string error = StoreFields();
  if (error.empty()) return true;
  if (Data1.Recordset().Changed())
    ShowChanged("your changes to it were not stored");
  else
    ShowUpdateError(error);
  return false;
}

void CmdSetupF::ShowChanged(const std::string& what) {
  // the row shown is not in the file any more as it was read: nothing is written in its
  // place, and the window shows the table as it is now
  ui::MsgBox("The rig definition shown was changed or deleted by another program after it was read from " +
             files::Resolve(kDatabase).string() + ": " + what + ". The window now shows the rig definitions as they are.");
  Data1.ShowCurrent();  // what was typed goes with the row it was typed for
  ui::FormRef<CmdSetupF> me(this);
  InitCombo();
  if (me) PointAtName(Data1, ContestCombo.Text());
}

void CmdSetupF::ShowUpdateError(const std::string& error) {
  // the database's reason and the hint on lengths, each a sentence of its own
  std::string why = error;
  while (!why.empty() && (why.back() == ' ' || why.back() == '.' || why.back() == '\r' || why.back() == '\n'))
    why.pop_back();
  ui::MsgBox("The rig definition cannot be stored in " + files::Resolve(kDatabase).string() + ": " + why +
             ". Max length = 50 characters");
}

void CmdSetupF::Command4_Click() {
  if (std::string error = StoreFields(); !error.empty()) {
    if (Data1.Recordset().Changed())
      ShowChanged("your changes to it were not stored");
    else
      ShowUpdateError(error);  // the fields keep what the operator typed
    return;
  }
  ui::FormRef<CmdSetupF> me(this);
  InitCombo();
  if (me) FindIt();
}

void CmdSetupF::Command3_Click() {
  if (ui::MsgBox("Are you sure you want to delete this record?", ui::vbYesNo) != ui::vbYes) return;
  if (!Data1.HasCurrent()) return;  // nothing to delete
  auto& rs = Data1.Recordset();
  if (!rs.Delete()) {
    if (rs.Changed()) return ShowChanged("it was not deleted");
    ui::MsgBox("The rig definition cannot be deleted from " + files::Resolve(kDatabase).string() + ": " + rs.Error());
  }
  ui::FormRef<CmdSetupF> me(this);
  InitCombo();
  if (me) PointAtName(Data1, ContestCombo.Text());
}

void CmdSetupF::Command2_Click() {
  if (!SavePendingEdits()) return;
  // the source: the rig the list names
  PointAtName(Data2, ContestCombo.Text());
  PointAtTable(Data1);
  auto& rs = Data1.Recordset();
  auto& src = Data2.Recordset();

  rs.FindFirst(db::Eq("RigName", kNewRecord));
  if (rs.NoMatch())
    rs.AddNew();
  else
    rs.Edit();
  ContestCombo.Text = kNewRecord;
  rs.SetField("RigName", kNewRecord);
  rs.Update();

  rs.FindFirst(db::Eq("RigName", kNewRecord));
  if (!rs.NoMatch() && rs.Edit()) {
    if (src.HasCurrent()) {
      for (int pos = 1; pos <= 300; ++pos) {
        if (pos >= rs.FieldCount() || pos >= src.FieldCount()) break;
        if (auto v = src.Field(pos)) rs.SetValue(pos, *v);  // a refused value keeps the column
      }
    }
    rs.SetField("RigName", kNewRecord);
    if (!rs.Update()) rs.CancelUpdate();
  }

  PointAtTable(Data1);
  Data1.Recordset().FindFirst(db::Eq("RigName", kNewRecord));
  Data1.ShowCurrent();
  ui::MsgBox(
      "Ready for entry. Change 'New Record' to actual name of rig. Click on update after you have entered the "
      "new information. ");
}

void CmdSetupF::Command5_Click() {
  if (!SavePendingEdits()) return;
  PointAtTable(Data1);
  auto& rs = Data1.Recordset();
  rs.FindFirst(db::Eq("RigName", kNewRecord));
  if (rs.NoMatch()) rs.FindFirst(db::Eq("RigName", ""));
  if (rs.NoMatch())
    rs.AddNew();
  else
    rs.Edit();
  rs.SetField("RigName", kNewRecord);
  if (!rs.Update()) rs.CancelUpdate();
  rs.MoveToLastModified();
  Data1.ShowCurrent();
  ContestCombo.Text = "";
  ui::MsgBox(
      "Ready for entry. Change 'New Record' to the actual rig name. Click on update after you have entered the "
      "new information. ");
}

void CmdSetupF::Command6_Click() { ui::MsgBox(CommandSetupHelpText()); }

void CmdSetupF::Command1_Click() {
  ui::MsgBox("In order for your changes to take effect" + kCrLf + "you will need to stop and start the Rig.");
  ui::Forms::Unload(*this);
}

void CmdSetupF::ExportIt_Click() { ExportRigs(); }

void CmdSetupF::ImportIt_Click() { ImportRigs(); }

void CmdSetupF::RigType_LostFocus() {
  const std::string t = Text19.Text();
  if (t.empty() || t == "Ten-Tec" || t == "Yaesu" || t == "Kenwood" || t == "Icom") return;
  ui::MsgBox(
      "You can enter anything in Rig Type but the valid names for receiving packets are Icom, Kenwood, Ten-Tec, "
      "and Yeasu.");
}

void CmdSetupF::SliderTitles_LostFocus() {
  const std::string t = Text93.Text();
  if (t.empty()) return;
  std::vector<std::string> pieces;
  for (size_t from = 0;;) {
    size_t comma = t.find(',', from);
    pieces.push_back(t.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  const bool eleven = pieces.size() == 11;
  // the slider panel reads titles 0 to 10: the list keeps that length
  pieces.resize(11);
  station::SetSliderTitles(pieces, t);
  if (!eleven) {
    ui::MsgBox("You need 10 commas in the title Desc Field which means you need 11 titles");
    Text93.SetFocus();
  }
}

void CmdSetupF::DrawState() {
  const Exchange e = RunningExchange();
  const bool idle = !listing_ && e == Exchange::None;
  // its own export shows the rows it writes; an import holds the database
  const bool on = !listing_ && e != Exchange::RigExport && !ExchangeStores();
  for (ui::CommandButton* b : {&Command2, &Command3, &Command4, &Command5, &Command6}) b->Enabled = on;
  ExportIt.Enabled = idle;
  ImportIt.Enabled = idle;
  ContestCombo.Enabled = on;
  SendAsHEX.Enabled = on;
  ReverseData.Enabled = on;
  for (ui::TextBox* box : fieldList_) box->Enabled = on;
}

}  // namespace rigdb
