#include "rigdb/fn_form.h"

#include "accessories/set_scan_f.h"
#include "station_if/station.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"
#include "rigdb/exchange.h"
#include "rigdb/fn_csv.h"
#include "sound/meter_input.h"

namespace rigdb {

namespace {

constexpr const char* kStateFile = "FNFORM.TXT";

std::vector<DataGrid::Column> GridColumns() {
  std::vector<DataGrid::Column> c = {{"Scan", "Scan", 500}, {"Rig Name", "RigName", 1200},
                                     {"Freq", "Freq", 1000}, {"Description", "Desc", 1600}};
  for (int n = 1; n <= 9; ++n) c.push_back({"FN" + std::to_string(n), "FNT" + std::to_string(n), 600});
  for (int n = 1; n <= 9; ++n) c.push_back({std::to_string(n), "FNP" + std::to_string(n), 480});
  c.push_back({"Mode", "Mode", 700});
  return c;
}

}  // namespace

std::vector<std::string> ModesIn(const std::string& mode) {
  std::vector<std::string> out;
  for (const char* m : {"CW", "AM", "FM", "USB", "LSB", "RTTY"})
    if (mode.find(m) != std::string::npos) out.push_back(m);
  return out;
}

std::string FunctionRecordHelpText() {
  return "Columns FN1 thru FN9 contain the value that is stored in the funtion. Next columns 1 thru 9 contain a "
         "true or false (-1 is true). If the column has a true value then the funtion will be clicked when you "
         "double click to retrieve the frequency. Values should match the CAT def i.e. a 6 meg offset would be "
         "0600 and a tone of 74.4 would be 0744, To delete an entry simply click on the row so that it is "
         "highlited then click the delete key. In order to scan frequenices first put a 'Y' in the field marked "
         "'Scan' on each row to be scanned, then place the cursor on the start row and click the 'Scan Start "
         "Freq' button then move to the end row and click the 'Scan End Freq' button then click scan. Click "
         "'Stop' to stop the scan. To get frequencies into this list simply click on a function while that "
         "frequency is displayed. If you have the output of the rig going to the computer then the VU meter "
         "should work. You can set the slider so that the scan stops when the audio level is greater than the "
         "slider arrow.";
}

FNForm::FNForm() : ui::Form("FNForm"), DBGrid1(*this, "DBGrid1", Data1, GridColumns(), 12, 120, 120) {
  Caption = "Function Definitions";
  Move(0, 0, 15400, 6900);

  const double y = 120 + 13 * 285 + 120;  // below the grid
  Label1.Move(120, y, 3600, 255);
  Label1.Caption = "Double Click on entry to retrieve";
  struct Button {
    ui::CommandButton* b;
    const char* caption;
    double x, y, w;
  };
  const double y1 = y + 330, y2 = y + 780;
  Button buttons[] = {{&Command4, "Scan", 120, y1, 1150},          {&Command5, "Scan Start Freq", 1320, y1, 1450},
                      {&Command6, "Scan End Freq", 2820, y1, 1450}, {&Command7, "Stop", 4320, y1, 1150},
                      {&Command10, "Continue", 5520, y1, 1150},     {&Command2, "Delete", 120, y2, 1150},
                      {&Command3, "Help", 1320, y2, 1150},          {&Command8, "Export", 2820, y2, 1150},
                      {&Command9, "Import", 4320, y2, 1150},        {&Command1, "Close", 5520, y2, 1150}};
  for (auto& b : buttons) {
    b.b->Move(b.x, b.y, b.w, 375);
    b.b->Caption = b.caption;
  }
  ScanStartF.Move(6900, y1, 1200, 315);
  ScanEndF.Move(8200, y1, 1200, 315);
  Label2.Move(9500, y1 + 30, 700, 255);
  Label2.Caption = "Seconds";
  Text1.Move(10200, y1, 600, 315);
  Text1.Text = "3";

  Slider1.Move(14700, y, 255, 1900);
  Slider1.Min = 0;
  Slider1.Max = 100;
  Slider1.SmallChange = 1;
  Slider1.LargeChange = 5;
  Label5.Move(11100, y1 + 30, 300, 255);
  Label5.Caption = "VU";
  ProgressBar1.Move(11450, y1, 2400, 255);
  ImportProgress.Move(6900, y2 + 60, 3900, 255);
  ImportProgress.Visible = false;
  ProgressBar1.Max = 128;
  Label3.Move(11100, y1 + 300, 1500, 240);
  Label3.Caption = "VU Sensitivity";
  Slider2.Move(11100, y1 + 560, 2400, 255);
  Slider2.Min = 0;
  Slider2.Max = 10;
  Slider2.SmallChange = 1;
  Slider2.LargeChange = 5;
  Command11.Move(13600, y2 - 60, 1000, 375);
  Command11.Caption = "Start VU";
  Timer1.Interval = 1000;

  SND.Caption = "Sound Source";
  DF.Caption = "Microsoft Sound Mapper";

  DBGrid1.DblClick.set([this] { DBGrid1_DblClick(); });
  DBGrid1.RowDelete.set([this] { DBGrid1_RowDelete(); });
  Command1.Click.set([this] { Command1_Click(); });
  Command2.Click.set([this] { Command2_Click(); });
  Command3.Click.set([this] { Command3_Click(); });
  Command4.Click.set([this] { Command4_Click(); });
  Command5.Click.set([this] { Command5_Click(); });
  Command6.Click.set([this] { Command6_Click(); });
  Command7.Click.set([this] { Command7_Click(); });
  Command8.Click.set([this] { Command8_Click(); });
  Command9.Click.set([this] { Command9_Click(); });
  Command10.Click.set([this] { Command10_Click(); });
  Command11.Click.set([this] { Command11_Click(); });
  Timer1.Timer.set([this] { Timer1_Timer(); });
  auto items = SoundItems();
  for (int i = 0; i < 10; ++i) items[static_cast<size_t>(i)]->Click.set([this, i] { SoundItem_Click(i - 1); });
}

void FNForm::Form_Load() {
  ProgressBar1.Min = 0;
  ProgressBar1.Max = 128;
  Slider1.Value = 90;
  sound::CaptureBytes = 800;

  Data1.DatabaseName = "RIGSETUP.MDB";
  Data1.RecordSource = "SELECT * From rigfn";
  Data1.Refresh();

  sound::NameSoundItems(SoundItems());

  ReadState();
  DrawExchange();
}

void FNForm::ReadState() {
  if (!files::Exists(kStateFile)) return;  // nothing restored; CaptureDevice keeps its value
  auto lines = files::ReadLines(kStateFile).value_or(std::vector<std::string>{});
  int entry = -1;
  for (size_t i = 0; i < lines.size() && i < 14; ++i) {
    const std::string& line = lines[i];
    if (i == 0) ScanStartF.Text = line;
    else if (i == 1) ScanEndF.Text = line;
    else if (i == 2) Text1.Text = line;
    else if (i <= 12) {
      if (vb::UCase(line) == "TRUE") entry = static_cast<int>(i) - 3;  // the last one ticked is the source
    } else if (auto v = vb::CInt(vb::Val(line))) {
      Slider2.Value = *v;  // outside 0..10 refused: unchanged
    }
  }
  SetSoundEntry(entry);
  SetSound();
}

void FNForm::WriteState() {
  files::TextWriter out(kStateFile);
  out.Line(ScanStartF.Text());
  out.Line(ScanEndF.Text());
  out.Line(Text1.Text());
  for (int e = 0; e < 10; ++e) out.Line(e == SoundEntry() ? "True" : "False");
  out.Line(std::to_string(Slider2.Value()));
  out.Close();
}

void FNForm::Form_Unload(int&) {
  DBGrid1.Commit();
  SetLevelStop(false);
  WriteState();
}

void FNForm::PropertyChanged(std::string_view name) {
  // a window loaded hidden at start shows the table as it is now, not as it was then
  if (name == "Visible" && Visible() && !Data1.DatabaseName.empty()) Reload();
  ui::Form::PropertyChanged(name);
}

void FNForm::Reload() {
  DBGrid1.Commit();
  const bool had = Data1.HasCurrent();
  const long at = had ? Data1.Recordset().AbsolutePosition() : -1;
  const std::string name = CurrentText("RigName"), freq = CurrentText("Freq");
  Data1.Refresh();
  auto& rs = Data1.Recordset();
  if (!had || !rs.IsOpen() || rs.RecordCount() == 0) return;
  auto same = [&] { return Data1.HasCurrent() && CurrentText("RigName") == name && CurrentText("Freq") == freq; };
  bool found = rs.MoveTo(at) && same();
  // moved: found by its key (the table compares without regard to case, the record exactly)
  const std::string key = db::Eq("RigName", name) + " AND " + db::Eq("Freq", freq);
  for (bool more = !found && rs.FindFirst(key) && !rs.NoMatch(); more && !(found = same());)
    more = rs.FindNext(key) && !rs.NoMatch();
  // the record is gone: the row before its place, so that the scan goes on with the next
  if (!found && !rs.MoveTo(std::min(at, rs.RecordCount()) - 1)) rs.MoveFirst();
  DBGrid1.ShowCurrent();
}

void ReloadFunctionRecords() {
  if (auto* w = ui::Forms::find<FNForm>()) w->Reload();
}

void FNForm::SetOtherStuff() {}

void FNForm::SetSound() { sound::CaptureDevice = sound::DeviceOfSoundEntry(SoundEntry()); }

void FNForm::SetSoundEntry(int entry) {
  soundEntry_ = entry;
  sound::DrawSoundTicks(SoundItems(), entry);
}

void FNForm::SoundItem_Click(int item) {
  SetSoundEntry(sound::ClickedSoundEntry(SoundEntry(), item + 1));
  SetSound();
}

std::string FNForm::CurrentText(const char* field) {
  auto& rs = Data1.Recordset();
  if (!Data1.HasCurrent()) return {};
  auto v = rs.Field(field);
  return v ? v->Text() : std::string();
}

void FNForm::DBGrid1_DblClick() {
  DBGrid1.Commit();
  const ui::Form* main = station::Window();
  if (!main || !main->Visible()) return;
  ui::FormRef<FNForm> me(this);
  station::RecallRecord(CurrentText("Freq"), CurrentText("Mode"));
  if (!me) return;
  SetOtherStuff();
}

void FNForm::DelRec() {
  DBGrid1.Commit();
  const std::string name = DBGrid1.ColumnText(1);
  const std::string freq = DBGrid1.ColumnText(2);
  if (ui::MsgBox("Are you sure you want to delete record " + name + " " + freq + "?", ui::vbYesNo) != ui::vbYes)
    return;
  auto& rs = Data1.Recordset();
  if (Data1.HasCurrent()) {
    // the row the question named: its frequency, read as a number, is the one shown
    auto v = rs.Field("Freq");
    if (!v && rs.Changed())
      ui::MsgBox(rs.Error());  // another program deleted or replaced it: nothing is deleted in its place
    else if (v && !v->IsNull() && vb::Val(v->Text()) == vb::Val(freq) && !rs.Delete())
      ui::MsgBox(rs.Error());
  }
  Data1.Refresh();
}

void FNForm::DBGrid1_RowDelete() {
  // the row the operator highlighted goes, whatever it holds (a blank row included)
  const std::string name = DBGrid1.ColumnText(1);
  const std::string freq = DBGrid1.ColumnText(2);
  if (ui::MsgBox("Are you sure you want to delete record " + name + " " + freq + "?", ui::vbYesNo) != ui::vbYes)
    return;
  auto& rs = Data1.Recordset();
  if (Data1.HasCurrent() && !rs.Delete()) ui::MsgBox(rs.Error());
  Data1.Refresh();
}

void FNForm::Command1_Click() { ui::Forms::Unload(*this); }
void FNForm::Command2_Click() { DelRec(); }
void FNForm::Command3_Click() { ui::MsgBox(FunctionRecordHelpText()); }
void FNForm::Command8_Click() {
  DBGrid1.Commit();
  ExportFunctions(FnCsvForm::Full, this, &ImportProgress);
}
void FNForm::Command9_Click() {
  DBGrid1.Commit();
  ui::FormRef<FNForm> me(this);
  ImportFunctions(
      FnCsvForm::Full,
      [this, me] {
        if (me) Data1.Refresh();
      },
      this, &ImportProgress);
}

}  // namespace rigdb
