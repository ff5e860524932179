#include "rigdb/fn_form.h"

namespace rigdb {

FNForm::FNForm() : ui::Form("FNForm") {
  Caption = "Function Definitions";
  Move(0, 0, 12000, 6000);
  Slider1.Move(11400, 600, 255, 1800);
  Slider1.Min = 0;
  Slider1.Max = 100;
  Slider1.SmallChange = 1;
  Slider1.LargeChange = 5;
  Slider2.Move(8400, 5040, 2400, 255);
  Slider2.Min = 0;
  Slider2.Max = 10;
  Slider2.SmallChange = 1;
  Slider2.LargeChange = 5;
  ProgressBar1.Move(8400, 4680, 2400, 255);
  ProgressBar1.Max = 128;
  Label5.Move(8040, 4680, 300, 255);
  Label5.Caption = "VU";
  Command11.Move(10900, 4620, 900, 375);
  Command11.Caption = "Start VU";
}

}  // namespace rigdb
