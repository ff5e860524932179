#pragma once
// The function-record window over table rigfn. The main window's fast timer reads its
// level-stop controls: Slider1 (threshold), Slider2 (gain) and ProgressBar1 (level).
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "widgets/progress_bar.h"

namespace rigdb {

class FNForm : public ui::Form {
 public:
  FNForm();
  ui::VScrollBar Slider1{*this, "Slider1"};  // threshold 0..100
  ui::HScrollBar Slider2{*this, "Slider2"};  // gain 0..10
  widgets::ProgressBar ProgressBar1{*this, "ProgressBar1"};
  ui::Label Label5{*this, "Label5"};         // "VU"
  ui::CommandButton Command11{*this, "Command11"};  // level stop: "Start VU" / "Stop VU"
};

}  // namespace rigdb
