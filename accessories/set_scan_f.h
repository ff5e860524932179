#pragma once
// The band-scan settings window "Set Scan Parameters" and the band-scan settings it owns:
// start, end, step and dwell of the scan, the Scan/Stop button whose caption "Stop" makes
// the main window's fast timer step the scan, the audio-level stop (threshold Slider1,
// gain Slider2, level ProgressBar1, all read by that timer), band presets and the level
// meter's capture device. Slider positions and the device choice are kept in
// "SetScanF.txt".
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/face.h"
#include "platform/ui/form.h"
#include "widgets/progress_bar.h"

namespace accessories {

struct ScanSettingsRec {
  double StartKHz = 0;      // 0: no range
  double EndKHz = 0;        // 0: no range
  double StepKHz = 0;
  double DwellSeconds = 0;
  int16_t ScanTicks = 0;    // 10 ms units of scanning since the last step (measured time)
  // Each scan owns its running state and its level stop; neither reads the other's.
  // The band scan runs (set through SetBandScan, which draws the Scan/Stop button).
  bool BandScanning = false;
  // The function-record scan runs (that window's Scan, Stop, Continue and its step).
  bool RecordScanning = false;
  // The level stop of the band-scan window (SetBandLevelStop draws its Start VU/Stop VU
  // button) and of the function-record window.
  bool BandVuStop = false, RecordVuStop = false;
  int Held = 0;             // scan steps under way (a message one raised may be open)
  // Some level stop is on: the meter input is kept open.
  bool AnyVuStop() const { return BandVuStop || RecordVuStop; }
};

// One for the program's lifetime.
ScanSettingsRec& ScanSettings();

// Held for the whole of a scan step, the message boxes it raises included: while one is
// held neither scan steps, so no frequency goes out behind a box the operator has to answer
// first (the box takes the clicks, the Stop button's too).
class ScanStepHold {
 public:
  ScanStepHold() { ++ScanSettings().Held; }
  ~ScanStepHold() { --ScanSettings().Held; }
  ScanStepHold(const ScanStepHold&) = delete;
  ScanStepHold& operator=(const ScanStepHold&) = delete;
  static bool Held() { return ScanSettings().Held > 0; }
};

// The band scan on or off; the band-scan window's Scan/Stop button shows it.
void SetBandScan(bool on);
// The band-scan window's level stop on or off; its Start VU/Stop VU button shows it.
void SetBandLevelStop(bool on);
// The level meter's input for a level stop being switched on: opened unless another level
// stop holds it open already. False when it could not be opened (the message said why).
bool OpenLevelMeter();
// Closes the level meter's input once no level stop is on.
void ReleaseLevelMeter();

// The band code of the scan presets (160, 80, 40, 20, 17, 15, 12, 10, 6, and from the load
// also 220, 440, 35, 23, 2): the last band recognised; read only by the preset button.
inline int16_t ScanBand = 0;

// The band of the preset button for a frequency in kHz (first hit of nine ranges), or 0.
int16_t PresetBand(double kHz);
// The scan range preset for a band code (160, 80, 40, 20, 15, 10): the first 60 kHz of the
// band, as the start and end boxes show them; both nullptr for other codes.
struct ScanRange {
  const char* start = nullptr;
  const char* end = nullptr;
};
ScanRange PresetScanRange(int band);
// The band the window's load recognises (each hit of twelve tests overrides the last), or
// `previous` when none holds.
int16_t LoadBand(double kHz, int16_t previous);

class SetScanF : public ui::Form {
 public:
  SetScanF();

  // Public procedure: CaptureDevice from the chosen sound source (SoundEntry).
  void SetSound();

  // Event procedures.
  void Command1_Click();  // Close, after the end-frequency check
  void Command2_Click();  // level stop on / off
  void Command3_MouseDown(int Button, int Shift, float X, float Y);  // clear / preset
  void Command3_MouseMove(int Button, int Shift, float X, float Y);
  void Command4_Click();  // Scan / Stop
  void StartFreq_Change();
  void EndFreq_Change();
  void Increment_Change();
  void Seconds_Change();
  // A box's number: 0 for an empty box, the value of a number; nothing for another text.
  static std::optional<double> BoxNumber(const std::string& text);
  void SoundItem_Click(int item);  // DF (-1) or S0..S8

  ui::Label Label4{*this, "Label4"}, Label2{*this, "Label2"}, Label3{*this, "Label3"}, Label1{*this, "Label1"};
  ui::TextBox StartFreq{*this, "StartFreq"}, EndFreq{*this, "EndFreq"}, Increment{*this, "Increment"},
      Seconds{*this, "Seconds"};
  ui::StateButton Command4{*this, "Command4"};  // "Scan" / "Stop"
  ui::CommandButton Command3{*this, "Command3"};  // "Clear"
  ui::StateButton Command2{*this, "Command2"};  // "Start VU" / "Stop VU"
  ui::CommandButton Command1{*this, "Command1"};  // "Close"
  widgets::ProgressBar ProgressBar1{*this, "ProgressBar1"};
  ui::Label Label5{*this, "Label5"};              // "VU"
  ui::VScrollBar Slider1{*this, "Slider1"};       // threshold 0..100
  ui::HScrollBar Slider2{*this, "Slider2"};       // gain 0..10
  ui::Label Label6{*this, "Label6"};              // "VU Sensitivity"
  ui::Menu SSS{*this, "SSS"};                     // "Set Sound Source"
  // DF, S0 .. S8: ticked where SoundEntry() is
  ui::StateMenu DF{SSS, "DF"};
  ui::StateMenu S0{SSS, "S0"}, S1{SSS, "S1"}, S2{SSS, "S2"}, S3{SSS, "S3"}, S4{SSS, "S4"},
      S5{SSS, "S5"}, S6{SSS, "S6"}, S7{SSS, "S7"}, S8{SSS, "S8"};
  std::array<ui::StateMenu*, 10> SoundItems() { return {&DF, &S0, &S1, &S2, &S3, &S4, &S5, &S6, &S7, &S8}; }
  // The chosen sound source: the entry of SoundItems() (0 the default input), -1 none;
  // SetSoundEntry draws the ticks from it.
  int SoundEntry() const { return soundEntry_; }
  void SetSoundEntry(int entry);

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;

 private:
  void ReadState();
  void WriteState();
  int soundEntry_ = -1;
};

}  // namespace accessories
