#pragma once
// The function-record window over table rigfn: a grid of the records of every rig and
// frequency, their recall into the main window, delete, the sound source of the level
// meter, the scan over marked records with its level stop, and the CSV exchange. The main
// window's fast timer reads its level-stop controls: Slider1 (threshold), Slider2 (gain)
// and ProgressBar1 (level).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/face.h"
#include "platform/ui/form.h"
#include "rigdb/data_control.h"
#include "rigdb/data_grid.h"
#include "widgets/progress_bar.h"


namespace rigdb {

class FNForm : public ui::Form {
 public:
  FNForm();

  // Public procedures.
  void DelRec();         // deletes the grid's current row after a question
  void SetOtherStuff();  // nothing; called after every recall
  void SetSound();       // CaptureDevice from the chosen sound source (SoundEntry)
  // Reads the table afresh and keeps the current record current (or, when it is gone, the
  // row before its place), so that the grid and the scan never work on stale rows.
  void Reload();

  // Event procedures.
  void DBGrid1_DblClick();  // recall of the current row
  void DBGrid1_RowDelete();  // the Delete key on the highlighted row
  void Command1_Click();    // Close
  void Command2_Click();    // Delete
  void Command3_Click();    // Help
  void Command4_Click();    // Scan
  void Command5_Click();    // Scan Start Freq
  void Command6_Click();    // Scan End Freq
  void Command7_Click();    // Stop
  void Command8_Click();    // Export
  void Command9_Click();    // Import
  void Command10_Click();   // Continue
  void Command11_Click();   // Start VU / Stop VU
  void Timer1_Timer();      // the scan step
  // The window's level stop on or off (ScanSettings().RecordVuStop), its button drawn from
  // it; switched off, the meter input closes unless the band-scan window's stop holds it.
  void SetLevelStop(bool on);
  void SoundItem_Click(int item);  // DF (-1) or S0..S8

  // State of the scan step.
  int16_t StepTicks = 0;     // ticks since the last step (stops at 32767)
  bool WrapPending = false;  // the next step goes to the start row (Scan, or the end row was recalled)

  DataControl Data1;
  DataGrid DBGrid1;
  ui::Label Label1{*this, "Label1"};  // "Double Click on entry to retrieve"
  ui::CommandButton Command1{*this, "Command1"}, Command2{*this, "Command2"}, Command3{*this, "Command3"};
  ui::CommandButton Command4{*this, "Command4"}, Command5{*this, "Command5"}, Command6{*this, "Command6"},
      Command7{*this, "Command7"}, Command10{*this, "Command10"};
  ui::CommandButton Command8{*this, "Command8"}, Command9{*this, "Command9"};
  ui::TextBox ScanStartF{*this, "ScanStartF"}, ScanEndF{*this, "ScanEndF"};
  ui::Label Label2{*this, "Label2"};  // "Seconds"
  ui::TextBox Text1{*this, "Text1"};  // dwell time in seconds
  ui::VScrollBar Slider1{*this, "Slider1"};  // threshold 0..100
  ui::Label Label3{*this, "Label3"};         // "VU Sensitivity"
  ui::HScrollBar Slider2{*this, "Slider2"};  // gain 0..10
  widgets::ProgressBar ProgressBar1{*this, "ProgressBar1"};
  widgets::ProgressBar ImportProgress{*this, "ImportProgress"};  // shown while a long export or import runs
  ui::Label Label5{*this, "Label5"};         // "VU"
  ui::StateButton Command11{*this, "Command11"};  // level stop: "Start VU" / "Stop VU"
  ui::Timer Timer1{*this, "Timer1"};
  ui::Menu SND{*this, "SND"};  // "Sound Source"
  // DF, S0 .. S8: ticked where SoundEntry() is
  ui::StateMenu DF{SND, "DF"};
  ui::StateMenu S0{SND, "S0"}, S1{SND, "S1"}, S2{SND, "S2"}, S3{SND, "S3"}, S4{SND, "S4"},
      S5{SND, "S5"}, S6{SND, "S6"}, S7{SND, "S7"}, S8{SND, "S8"};
  std::array<ui::StateMenu*, 10> SoundItems() { return {&DF, &S0, &S1, &S2, &S3, &S4, &S5, &S6, &S7, &S8}; }
  // The chosen sound source: the entry of SoundItems() (0 the default input), -1 none;
  // SetSoundEntry draws the ticks from it.
  int SoundEntry() const { return soundEntry_; }
  void SetSoundEntry(int entry);

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;
  void PropertyChanged(std::string_view name) override;  // reloads when shown

 private:
  void ReadState();
  void WriteState();
  // The recall of the scan: RecallRecord of the current row.
  void ScanRecall();
  // The current row's Freq and Mode ("" when there is no row or no value).
  std::string CurrentText(const char* field);
  bool FindStartRow();
  int soundEntry_ = -1;
};

// Reloads the function-record window's rows when it is loaded (after a change of table
// rigfn made elsewhere).
void ReloadFunctionRecords();

// The help text of the window.
std::string FunctionRecordHelpText();

// The mode procedures a recalled mode calls, in order: each of "CW", "AM", "FM", "USB",
// "LSB", "RTTY" that the text contains (letter case counts).
std::vector<std::string> ModesIn(const std::string& mode);

}  // namespace rigdb
