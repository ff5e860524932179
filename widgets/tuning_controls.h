#pragma once
// Controls of the main window for frequency, bands and tuning.
#include <optional>
#include <string>

#include "platform/ui/control_array.h"
#include "platform/ui/controls.h"
#include "platform/ui/face.h"
#include "platform/ui/form.h"
#include "widgets/frequency.h"
#include "widgets/operating_mode.h"
#include "widgets/candy_button.h"

namespace tuning {

using widgets::CandyButton;

// The frequency display: draws the operating frequency it keeps and is never read back. The
// operator's typing is read once per edit into that frequency, before the Change event runs,
// whether or not the window's events are wired; the typed text stays in the box as typed. A
// typed text that is no plain number in kHz is not read: the frequency keeps its value.
class FrequencyDisplay : public ui::ValueBox {
 public:
  using ui::ValueBox::ValueBox;
  // From now on the display draws this frequency.
  void Keep(OperatingFrequency& frequency) {
    kept_ = &frequency;
    Draw(kept_->Text());
  }
  // The frequency takes a new value and the display draws it; true when the face changed
  // (its Change event has run, inside this call).
  bool Show(const FrequencyValue& value) {
    if (kept_) kept_->value_ = value;
    typed_.reset();
    return Draw(value.Text());
  }
  // The operator's text that is no frequency ("14,07a!", "", "."), while the box shows it;
  // the frequency keeps its value meanwhile. Nothing while the box shows a frequency.
  const std::optional<std::string>& NotAFrequency() const { return typed_; }
  // Draws the frequency again over such a text (no change: the frequency is the same).
  void DrawKept() {
    if (!typed_ || !kept_) return;
    typed_.reset();
    Redraw(kept_->Text());
  }

 protected:
  void Typed(const std::string& text) override {
    const std::optional<FrequencyValue> v = FrequencyValue::ReadTyped(text);
    if (v && kept_) kept_->value_ = *v;
    typed_ = v ? std::nullopt : std::optional(text);
  }

 private:
  OperatingFrequency* kept_ = nullptr;
  std::optional<std::string> typed_;
};

// The box MemEnabled: draws VFO B's frequency it keeps (none: empty) and is never read back;
// the operator's typing is read once per edit into that frequency (an empty box: none).
class VfoBDisplay : public ui::ValueBox {
 public:
  using ui::ValueBox::ValueBox;
  // From now on the box draws this frequency.
  void Keep(std::optional<FrequencyValue>& frequency) {
    kept_ = &frequency;
    Draw(Text(*kept_));
  }
  // The frequency takes a new value (or none) and the box draws it.
  void Show(const std::optional<FrequencyValue>& value) {
    if (kept_) *kept_ = value;
    Draw(Text(value));
  }

 protected:
  void Typed(const std::string& text) override {
    // an empty box is none; a text that is no frequency leaves the one kept
    if (!kept_) return;
    if (text.empty())
      *kept_ = std::nullopt;
    else if (const std::optional<FrequencyValue> v = FrequencyValue::ReadTyped(text))
      *kept_ = v;
  }

 private:
  static std::string Text(const std::optional<FrequencyValue>& v) { return v ? v->Text() : std::string(); }
  std::optional<FrequencyValue>* kept_ = nullptr;
};

// The mode label. Every caption it takes reaches the mode it keeps before its Change event
// runs.
class ModeLabel : public ui::Label {
 public:
  using ui::Label::Label;
  // From now on the label keeps this mode equal to its caption.
  void Keep(OperatingMode& mode) {
    kept_ = &mode;
    kept_->Shown(Caption());
  }

 protected:
  void PropertyChanged(std::string_view name) override {
    ui::Label::PropertyChanged(name);
    if (kept_ && name == "Caption") kept_->Shown(Caption());
  }

 private:
  OperatingMode* kept_ = nullptr;
};

// A large label drawn in the place of the key it stands for (large-display mode): two quick
// clicks on it are two clicks, as on the key.
class LargeKey : public ui::Label {
 public:
  using ui::Label::Label;
  bool DoubleClickIsTwoClicks() const override { return true; }
};

struct TuningControls {
  explicit TuningControls(ui::Form& f);
  ui::Form& form_;

  FrequencyDisplay FreqDisp{form_, "FreqDisp"};  // operating frequency in kHz
  ModeLabel Mode{form_, "Mode"};  // operating mode
  ui::TextBox Channel{form_, "Channel"};    // tuning step
  ui::StateLabel FromF{form_, "FromF"}, ToF{form_, "ToF"};  // band edges (BandEdgeLow, BandEdgeHigh)
  ui::TextBox VFO{form_, "VFO"};            // dial reading
  VfoBDisplay MemEnabled{form_, "MemEnabled"};  // VFO B frequency (VfoBFrequency)
  ui::TextBox MsgArea{form_, "MsgArea"};    // band-plan text
  ui::Label Label13{form_, "Label13"};
  ui::Lamp Novice{form_, "Novice"}, General{form_, "General"}, Advanced{form_, "Advanced"}, Extra{form_, "Extra"};

  // band chart
  ui::HScrollBar HScroll1{form_, "HScroll1"};
  ui::ControlArray<ui::Label> Label6{form_, "Label6", {0}};
  ui::ControlArray<ui::Label> gh{form_, "gh", {0}};
  ui::Label Label7{form_, "Label7"};
  ui::CommandButton Command48{form_, "Command48"}, Command50{form_, "Command50"};

  // band keys
  CandyButton Command8{form_, "Command8"}, Command9{form_, "Command9"}, Command10{form_, "Command10"},
      Command11{form_, "Command11"}, Command12{form_, "Command12"}, Command13{form_, "Command13"};
  CandyButton Sixty{form_, "Sixty"}, Thirty{form_, "Thirty"}, seventeen{form_, "seventeen"}, twelve{form_, "twelve"},
      six{form_, "six"}, two{form_, "two"}, Command24{form_, "Command24"}, Command23{form_, "Command23"};
  LargeKey Red160{form_, "Red160"}, Red80{form_, "Red80"}, Red40{form_, "Red40"}, Red20{form_, "Red20"},
      Red15{form_, "Red15"}, Red10{form_, "Red10"};
  LargeKey LabelSixty{form_, "LabelSixty"}, LabelThirty{form_, "LabelThirty"},
      LabelSeventeen{form_, "LabelSeventeen"}, LabelTwelve{form_, "LabelTwelve"}, LabelSix{form_, "LabelSix"},
      LabelTwo{form_, "LabelTwo"};

  // modes
  CandyButton USB{form_, "USB"}, LSB{form_, "LSB"}, CW{form_, "CW"}, Command32{form_, "Command32"};
  LargeKey GreenUSB{form_, "GreenUSB"}, GreenLSB{form_, "GreenLSB"}, GreenCW{form_, "GreenCW"},
      GreenAM{form_, "GreenAM"}, GreenFM{form_, "GreenFM"}, GreenRtty{form_, "GreenRtty"};
  CandyButton Command39{form_, "Command39"};  // narrow
  ui::CheckBox Xnarrow{form_, "Xnarrow"};
  ui::Lamp Nar1{form_, "Nar1"};

  // VFOs
  CandyButton VFOA{form_, "VFOA"}, VFOB{form_, "VFOB"};
  ui::Lamp Shape29{form_, "Shape29"}, Shape30{form_, "Shape30"};

  // tuning steps, arrows and knob
  CandyButton Command16{form_, "Command16"}, Command17{form_, "Command17"}, Command18{form_, "Command18"},
      Command14{form_, "Command14"};
  CandyButton Command27{form_, "Command27"}, Command26{form_, "Command26"};
  CandyButton Command22{form_, "Command22"}, Command28{form_, "Command28"};
  LargeKey VioletUp{form_, "VioletUp"}, VioletRight{form_, "VioletRight"};
  LargeKey BlueLeft{form_, "BlueLeft"}, BlueRight{form_, "BlueRight"};
  ui::Shape Shape12{form_, "Shape12"}, Shape15{form_, "Shape15"};
  ui::Label Label17{form_, "Label17"};  // knob mouse area (above the dot)

  // general coverage, large display, scan, base
  CandyButton Command35{form_, "Command35"};
  LargeKey YellowGen{form_, "YellowGen"};
  ui::Lamp GenDot{form_, "GenDot"};
  CandyButton Command44{form_, "Command44"}, Command37{form_, "Command37"}, Command38{form_, "Command38"};
};

}  // namespace tuning
