#pragma once
// The band-scan settings window and the band-scan settings it owns. The scan itself is
// stepped by the main window's fast timer.
#include <cstdint>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "widgets/progress_bar.h"

namespace accessories {

struct ScanSettingsRec {
  double StartKHz = 0;      // 0: no range
  double EndKHz = 0;        // 0: no range
  double StepKHz = 0;
  double DwellSeconds = 0;
  int16_t ScanTicks = 0;    // ticks since the last step
  bool VuStop = false;      // stop on the audio level
  bool Scanning = false;    // a scan was started (shared with the function-record scan)
};

// One for the program's lifetime.
ScanSettingsRec& ScanSettings();

class SetScanF : public ui::Form {
 public:
  SetScanF();
  ui::Label Label4{*this, "Label4"}, Label2{*this, "Label2"}, Label3{*this, "Label3"}, Label1{*this, "Label1"};
  ui::TextBox StartFreq{*this, "StartFreq"}, EndFreq{*this, "EndFreq"}, Increment{*this, "Increment"},
      Seconds{*this, "Seconds"};
  ui::CommandButton Command4{*this, "Command4"};  // "Scan" / "Stop"
  ui::CommandButton Command2{*this, "Command2"};  // "Start VU" / "Stop VU"
  ui::CommandButton Command1{*this, "Command1"};  // "Close"
  widgets::ProgressBar ProgressBar1{*this, "ProgressBar1"};
  ui::Label Label5{*this, "Label5"};              // "VU"
  ui::VScrollBar Slider1{*this, "Slider1"};       // threshold 0..100
  ui::HScrollBar Slider2{*this, "Slider2"};       // gain 0..10
  ui::Label Label6{*this, "Label6"};              // "VU Sensitivity"

  void Command4_Click();
  void Command2_Click();

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;
};

}  // namespace accessories
