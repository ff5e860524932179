/*
 * Holds the band-scan settings for the program and runs the window that edits them. The settings
 * live in one record outside the window, so the setters change a flag there first and then relabel
 * a button if the window is found. The boxes write to the record as they change, while the slider
 * positions and the sound source pass through a text file on unload and load. The meter input is
 * shared with the function-record scan's level stop, so it closes once neither stop is on.
 */
#include "accessories/set_scan_f.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "accessories/window_files.h"
#include "station_if/station.h"
#include "platform/basic/vb.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"
#include "sound/meter_input.h"

namespace accessories {

namespace {

constexpr const char* kStateFile = "SetScanF.txt";
constexpr const char* kClearTip = "Left click to clear. Right click to set new paramaters";

struct Range {
  double from, to;
  int16_t band;
};

bool In(double f, const Range& r) { return f >= r.from && f <= r.to; }

}  // namespace

ScanSettingsRec& ScanSettings() {
  static ScanSettingsRec settings;
  return settings;
}

void SetBandScan(bool on) {
  ScanSettings().BandScanning = on;
  if (auto* sf = ui::Forms::find<SetScanF>()) sf->Command4.Caption = on ? "Stop" : "Scan";
}

void SetBandLevelStop(bool on) {
  auto& scan = ScanSettings();
  // The input is opened just on the change from off to on, so a second call with true does not try
  // a failed open again.
  if (on) {
    // on even when the input does not open (the message box said why): a closed meter
    // reads as silence at once, so the level stop never waits on it
    if (!scan.BandVuStop) OpenLevelMeter();
    scan.BandVuStop = true;
  } else {
    // Cleared before the release, because ReleaseLevelMeter looks at both stops; in the other
    // order this stop would still count and the input would stay open.
    scan.BandVuStop = false;
    ReleaseLevelMeter();
  }
  if (auto* sf = ui::Forms::find<SetScanF>()) sf->Command2.Caption = on ? "Stop VU" : "Start VU";
}

bool OpenLevelMeter() {
  if (sound::MeterInputOpen()) return true;
  return sound::OpenMeterInput();
}

void ReleaseLevelMeter() {
  if (!ScanSettings().AnyVuStop()) sound::CloseMeterInput();
}

// The nine ranges do not overlap, so their order has no effect on the result. They differ from
// LoadBand's: 18100 gives 17 here and 10 there, 4200 gives 80 here and no hit there.
int16_t PresetBand(double kHz) {
  static constexpr Range kRanges[] = {{14000, 14300, 20}, {21000, 21450, 15}, {28000, 29700, 10},
                                      {1800, 2000, 160},  {3500, 4500, 80},   {7000, 8500, 40},
                                      {18068, 18168, 17}, {24890, 24990, 12}, {50000, 54000, 6}};
  for (const Range& r : kRanges)
    if (In(kHz, r)) return r.band;
  return 0;
}

// The texts go into the boxes as they stand. PresetBand can also return 17, 12 and 6, which have
// no range here.
ScanRange PresetScanRange(int band) {
  switch (band) {
    case 160: return {"1800", "1860"};
    case 80: return {"3500", "3560"};
    case 40: return {"7000", "7060"};
    case 20: return {"14000", "14060"};
    case 15: return {"21000", "21060"};
    case 10: return {"28000", "28060"};
    default: return {};
  }
}

int16_t LoadBand(double kHz, int16_t previous) {
  // every test that holds overrides the earlier ones; 18000 (not 28000) and 58000 (not
  // 54000) are the window's own edges
  static constexpr Range kTests[] = {{222000, 225000, 220},   {420000, 450000, 440},     {902000, 928000, 35},
                                     {1240000, 1300000, 23},  {144000, 144800, 2},       {50000, 58000, 6},
                                     {14000, 14350, 20},      {18000, 29700, 10},        {21000, 21450, 15},
                                     {7000, 7300, 40},        {3500, 4000, 80},          {1800, 2000, 160}};
  // Starts from the caller's value, so 10100, which no test holds, returns `previous`. The wide
  // 18000 to 29700 test must stay ahead of the 15 one: 21200 first sets 10, then 21000 to 21450
  // sets 15.
  int16_t band = previous;
  for (const Range& r : kTests)
    if (In(kHz, r)) band = r.band;
  return band;
}

SetScanF::SetScanF() : ui::Form("SetScanF") {
  Caption = "Set Scan Parameters";
  Move(0, 0, 3600, 4700);
  struct Row { ui::Label* label; const char* caption; ui::TextBox* box; };
  Row rows[] = {{&Label4, "Start Freq:", &StartFreq}, {&Label2, "End Freq:", &EndFreq},
                {&Label3, "Increment:", &Increment}, {&Label1, "Seconds :", &Seconds}};
  for (int i = 0; i < 4; ++i) {
    rows[i].label->Move(120, 150 + i * 400, 1000, 255);
    rows[i].label->Caption = rows[i].caption;
    rows[i].box->Move(1150, 120 + i * 400, 1200, 315);
  }
  Command4.Move(120, 1800, 1000, 375);
  Command4.Caption = "Scan";
  Command3.Move(1200, 1800, 1000, 375);
  Command3.Caption = "Clear";
  Command2.Move(120, 2260, 1000, 375);
  Command2.Caption = "Start VU";
  Command1.Move(1200, 2260, 1000, 375);
  Command1.Caption = "Close";
  Label5.Move(120, 2780, 300, 255);
  Label5.Caption = "VU";
  ProgressBar1.Move(450, 2780, 1900, 255);
  Slider1.Move(2700, 120, 255, 2500);
  Slider1.Min = 0;
  Slider1.Max = 100;
  Slider1.SmallChange = 1;
  Slider1.LargeChange = 5;
  Label6.Move(120, 3100, 1500, 255);
  Label6.Caption = "VU Sensitivity";
  Slider2.Move(120, 3360, 2200, 255);
  Slider2.Min = 0;
  Slider2.Max = 10;
  Slider2.SmallChange = 1;
  Slider2.LargeChange = 5;
  SSS.Caption = "Set Sound Source";

  Command4.Click.set([this] { Command4_Click(); });
  Command2.Click.set([this] { Command2_Click(); });
  Command1.Click.set([this] { Command1_Click(); });
  Command3.MouseDown.set([this](int b, int s, float x, float y) { Command3_MouseDown(b, s, x, y); });
  Command3.MouseMove.set([this](int b, int s, float x, float y) { Command3_MouseMove(b, s, x, y); });
  StartFreq.Change.set([this] { StartFreq_Change(); });
  EndFreq.Change.set([this] { EndFreq_Change(); });
  Increment.Change.set([this] { Increment_Change(); });
  Seconds.Change.set([this] { Seconds_Change(); });
  // Entering a box selects its whole text, so typing replaces the old number.
  for (ui::TextBox* box : {&StartFreq, &EndFreq, &Increment, &Seconds})
    box->GotFocus.set([box] {
      box->SelStart = 0;
      box->SelLength = static_cast<int>(box->Text().size());
    });
  auto items = SoundItems();
  // The item number is one less than the array index: DF at index 0 becomes -1 and S0 at index 1
  // becomes 0. SoundItem_Click adds the one back.
  for (int i = 0; i < 10; ++i) items[static_cast<size_t>(i)]->Click.set([this, i] { SoundItem_Click(i - 1); });
}

// ---- load and unload ----------------------------------------------------------------------

void SetScanF::Form_Load() {
  ui::SetTopMost(*this, true);
  ProgressBar1.Max = 128;
  ProgressBar1.Min = 0;
  sound::CaptureBytes = 800;
  // The starting threshold; it has to come before ReadState, which replaces it with a saved one.
  Slider1.Value = 90;

  // beside the main window on its left, 100 twips apart; without room there it stays where
  // new windows open (on the main window's right), not over the main window
  const ui::Form* main = station::Window();
  if (main && main->Left() >= Width() + 100) {
    Top = main->Top();
    Left = main->Left() - (Width() + 100);
  }

  auto& scan = ScanSettings();
  Seconds.Text = NumText(scan.DwellSeconds);
  StartFreq.Text = NumText(scan.StartKHz);
  EndFreq.Text = NumText(scan.EndKHz);
  Increment.Text = NumText(scan.StepKHz);

  DF.Caption = "Microsoft Sound Mapper";
  sound::NameSoundItems(SoundItems());

  ReadState();

  if (main) ScanBand = LoadBand(station::FrequencyKHz(), ScanBand);
}

void SetScanF::ReadState() {
  if (!files::Exists(kStateFile)) return;  // nothing restored, SetSound not called
  auto lines = files::ReadLines(kStateFile).value_or(std::vector<std::string>{});
  int entry = SoundEntry();
  for (size_t i = 0; i < lines.size() && i < 12; ++i) {
    const std::string& line = lines[i];
    if (i < 2) {
      // a value outside the slider's range leaves it as it is
      ui::ScrollBar& slider = i == 0 ? static_cast<ui::ScrollBar&>(Slider1) : static_cast<ui::ScrollBar&>(Slider2);
      if (auto v = vb::CInt(vb::Val(line))) slider.Value = *v;
    } else if (vb::UCase(line) == "TRUE") {
      entry = static_cast<int>(i) - 2;  // the last one ticked is the source
    }
  }
  SetSoundEntry(entry);
  SetSound();
}

// Writes the twelve lines in the order ReadState expects, so the two must change together. With no
// source chosen (-1) all ten entries are False and the next load restores none.
void SetScanF::WriteState() {
  files::TextWriter out(kStateFile);
  out.Line(vb::Str(Slider1.Value()));
  out.Line(vb::Str(Slider2.Value()));
  for (int e = 0; e < 10; ++e) out.Line(e == SoundEntry() ? "True" : "False");
  out.Close();  // a file that cannot be written keeps its old contents
}

// Clears the band scan's own flags and leaves the function-record ones alone; if that window's
// level stop is on, the meter input stays open.
void SetScanF::Form_Unload(int&) {
  SetBandLevelStop(false);
  WriteState();
  // the window loaded again shows "Scan": closing it ends the band scan
  SetBandScan(false);
}

// ---- sound source -------------------------------------------------------------------------

void SetScanF::SetSound() { sound::CaptureDevice = sound::DeviceOfSoundEntry(SoundEntry()); }

void SetScanF::SetSoundEntry(int entry) {
  soundEntry_ = entry;
  sound::DrawSoundTicks(SoundItems(), entry);
}

void SetScanF::SoundItem_Click(int item) {
  SetSoundEntry(sound::ClickedSoundEntry(SoundEntry(), item + 1));
  SetSound();
}

// ---- buttons and boxes --------------------------------------------------------------------

void SetScanF::Command1_Click() {
  const double s = vb::Val(StartFreq.Text());
  const double e = vb::Val(EndFreq.Text());
  const double u = station::BandTopKHz();
  // An empty end box skips the check, and an empty start counts as 0. An end equal to the start is
  // refused too: 14000 and 14000 show the message and the window stays open.
  if (!EndFreq.Text().empty() && (u < e || s >= e)) {
    ui::MsgBox("Invalid End Frequency", ui::vbOKOnly);
    return;
  }
  ui::Forms::Unload(*this);
}

void SetScanF::Command2_Click() { SetBandLevelStop(!ScanSettings().BandVuStop); }

void SetScanF::Command3_MouseDown(int Button, int, float, float) {
  if (Button == ui::vbLeftButton) {
    Seconds.Text = "";
    StartFreq.Text = "";
    EndFreq.Text = "";
    Increment.Text = "";
    return;
  }
  const double f = station::FrequencyKHz();
  // A result of 0 means no preset band, so ScanBand keeps its last value. At 14100 the band is 20
  // and the boxes get 14000 and 14060.
  if (const int16_t band = PresetBand(f)) ScanBand = band;
  const auto [start, end] = PresetScanRange(ScanBand);
  // For a band without a preset range, 17 for example, the start and end boxes stay as they are
  // while step and dwell still become .5.
  if (start) {
    StartFreq.Text = start;
    EndFreq.Text = end;
  }
  Seconds.Text = ".5";
  Increment.Text = ".5";
  auto& scan = ScanSettings();
  scan.DwellSeconds = vb::Val(Seconds.Text());
  scan.StartKHz = vb::Val(StartFreq.Text());
  scan.EndKHz = vb::Val(EndFreq.Text());
  scan.StepKHz = vb::Val(Increment.Text());
}

void SetScanF::Command3_MouseMove(int, int, float, float) { Command3.ToolTipText = kClearTip; }

// Tells an empty box from bad text: blanks give a real 0, other text that is no number gives
// nullopt.
std::optional<double> SetScanF::BoxNumber(const std::string& text) {
  if (vb::Trim(text).empty()) return 0.0;
  return vb::ToDouble(text);
}

void SetScanF::Command4_Click() {
  if (!ScanSettings().BandScanning) {
    // a box whose text is no number was not taken: the scan does not start on a setting
    // the window does not show
    const std::pair<ui::TextBox*, const char*> boxes[] = {
        {&StartFreq, "Start Freq"}, {&EndFreq, "End Freq"}, {&Increment, "Increment"}, {&Seconds, "Seconds"}};
    // This asks whether there is a value, not whether it is zero, so empty boxes pass. The first
    // bad box in the list ends the click with its message.
    for (const auto& [box, name] : boxes)
      if (!BoxNumber(box->Text())) {
        ui::MsgBox(std::string(name) + ": \"" + box->Text() + "\" is not a number", ui::vbOKOnly);
        return;
      }
  }
  SetBandScan(!ScanSettings().BandScanning);
}

// Each box sets its field as it is typed, while its text is a number (empty: 0); a text
// that is no number leaves the field as it was.
void SetScanF::StartFreq_Change() {
  if (auto v = BoxNumber(StartFreq.Text())) ScanSettings().StartKHz = *v;
}
void SetScanF::EndFreq_Change() {
  if (auto v = BoxNumber(EndFreq.Text())) ScanSettings().EndKHz = *v;
}
void SetScanF::Increment_Change() {
  if (auto v = BoxNumber(Increment.Text())) ScanSettings().StepKHz = *v;
}
void SetScanF::Seconds_Change() {
  if (auto v = BoxNumber(Seconds.Text())) ScanSettings().DwellSeconds = *v;
}

}  // namespace accessories
