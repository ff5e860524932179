#include "accessories/set_scan_f.h"

namespace accessories {

ScanSettingsRec& ScanSettings() {
  static ScanSettingsRec settings;
  return settings;
}

SetScanF::SetScanF() : ui::Form("SetScanF") {
  Caption = "Set Scan Parameters";
  Move(0, 0, 3600, 4200);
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
  Command2.Move(1200, 1800, 1000, 375);
  Command2.Caption = "Start VU";
  Command1.Move(120, 3300, 1000, 375);
  Command1.Caption = "Close";
  Label5.Move(120, 2340, 300, 255);
  Label5.Caption = "VU";
  ProgressBar1.Move(450, 2340, 1900, 255);
  Slider1.Move(2700, 120, 255, 2500);
  Slider1.Min = 0;
  Slider1.Max = 100;
  Slider1.SmallChange = 1;
  Slider1.LargeChange = 5;
  Label6.Move(120, 2700, 1500, 255);
  Label6.Caption = "VU Sensitivity";
  Slider2.Move(120, 2960, 2200, 255);
  Slider2.Min = 0;
  Slider2.Max = 10;
  Slider2.SmallChange = 1;
  Slider2.LargeChange = 5;
  Command4.Click.set([this] { Command4_Click(); });
  Command2.Click.set([this] { Command2_Click(); });
  Command1.Click.set([this] { ui::Forms::Unload(*this); });
}

void SetScanF::Form_Load() {
  ProgressBar1.Max = 128;
  ProgressBar1.Min = 0;
  Slider1.Value = 90;
}

void SetScanF::Form_Unload(int&) {
  ScanSettings().VuStop = false;
  Command2.Caption = "Start VU";
}

void SetScanF::Command4_Click() {
  if (Command4.Caption() == "Scan") {
    Command4.Caption = "Stop";
    ScanSettings().Scanning = true;
  } else {
    Command4.Caption = "Scan";
    ScanSettings().Scanning = false;
  }
}

void SetScanF::Command2_Click() {
  if (!ScanSettings().VuStop) {
    ScanSettings().VuStop = true;
    Command2.Caption = "Stop VU";
  } else {
    ScanSettings().VuStop = false;
    Command2.Caption = "Start VU";
  }
}

}  // namespace accessories
