// The scan over the function records marked "Y" and its level meter button.
#include "accessories/set_scan_f.h"
#include "station_if/station.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/ui/dialogs.h"
#include "rigdb/fn_form.h"
#include "sound/meter_input.h"

namespace rigdb {

namespace {
constexpr const char* kMarked = "Scan = 'Y' or Scan = 'y'";
}  // namespace

void FNForm::Command5_Click() {
  accessories::ScanSettings().RecordScanning = false;
  DBGrid1.Commit();
  ScanStartF.Text = CurrentText("Freq");
  ui::MsgBox("Start Freq set at " + ScanStartF.Text());
}

void FNForm::Command6_Click() {
  accessories::ScanSettings().RecordScanning = false;
  DBGrid1.Commit();
  ScanEndF.Text = CurrentText("Freq");
  ui::MsgBox("End Freq set at " + ScanEndF.Text());
}

// Makes the first row whose Freq equals the start mark current (the mark is a bound value).
bool FNForm::FindStartRow() {
  auto& rs = Data1.Recordset();
  if (!rs.IsOpen()) return false;
  bool found = rs.FindFirst(db::Eq("Freq", ScanStartF.Text())) && !rs.NoMatch();
  DBGrid1.ShowCurrent();
  return found;
}

void FNForm::Command4_Click() {
  if (ScanStartF.Text().empty() || ScanEndF.Text().empty()) {
    ui::MsgBox("Please set the start and end frequencies before clicking the scan button.");
    return;
  }
  Reload();
  if (!FindStartRow()) {
    accessories::ScanSettings().RecordScanning = false;
    ui::MsgBox("Could not find " + ScanStartF.Text());
    return;
  }
  // the first step recalls the start row itself, as every later round does after the wrap
  WrapPending = true;
  accessories::ScanSettings().RecordScanning = true;
}

void FNForm::Command7_Click() { accessories::ScanSettings().RecordScanning = false; }

void FNForm::Command10_Click() {
  accessories::ScanSettings().RecordScanning = true;
  // time to listen before the scan moves on (a monotonic wait that yields)
  clk::Wait(vb::Val(Text1.Text()) + 1);
}

void FNForm::Command11_Click() {
  auto& scan = accessories::ScanSettings();
  if (scan.RecordVuStop) {
    SetLevelStop(false);
  } else if (accessories::OpenLevelMeter()) {
    // only an open input feeds the level stop: a failed one would leave it waiting
    SetLevelStop(true);
  }
}

void FNForm::SetLevelStop(bool on) {
  accessories::ScanSettings().RecordVuStop = on;
  if (!on) accessories::ReleaseLevelMeter();
  Command11.Caption = on ? "Stop VU" : "Start VU";
}

void FNForm::Timer1_Timer() {
  auto& scan = accessories::ScanSettings();
  if (!scan.RecordScanning || accessories::ScanStepHold::Held()) return;
  accessories::ScanStepHold hold;
  if (StepTicks < 32767) ++StepTicks;
  const double dwell = vb::Val(Text1.Text());
  ui::FormRef<FNForm> me(this);
  // records stored or deleted since the last step count (the window may be hidden)
  if (dwell <= StepTicks) Reload();
  if (dwell <= StepTicks && WrapPending) {
    StepTicks = 0;
    WrapPending = false;
    FindStartRow();
    ScanRecall();
    if (!me) return;
  }
  if (dwell <= StepTicks) {
    StepTicks = 0;
    auto& rs = Data1.Recordset();
    bool found = rs.IsOpen() && rs.FindNext(kMarked) && !rs.NoMatch();
    DBGrid1.ShowCurrent();
    if (!found) {
      scan.RecordScanning = false;  // this scan ends with its message; the band scan is not its to end
      ui::MsgBox("Could not find a row that had a 'Y' in the scan field");
      if (!me) return;
    }
    const std::string freq = CurrentText("Freq");
    ScanRecall();
    if (!me) return;
    if (Data1.HasCurrent() && freq == ScanEndF.Text()) WrapPending = true;
  }
}

void FNForm::ScanRecall() {
  if (!station::Window()) return;
  ui::FormRef<FNForm> me(this);
  station::RecallRecord(CurrentText("Freq"), CurrentText("Mode"));
  if (!me) return;
  SetOtherStuff();
}

}  // namespace rigdb
