#include "widgets/slider_controls.h"

#include "widgets/layout.h"

namespace widgets {

SliderControls::SliderControls(ui::Form& f) : form_(f) {
  // same places as the level bars: k = 1..11 left to right in the order of their short names
  static const int column[12] = {0, 5, 1, 4, 2, 6, 7, 8, 9, 10, 11, 3};
  for (int k = 1; k <= 11; ++k) {
    widgets::Place(Picture6(k), 7650 + (column[k] - 1) * 320 + 45, 1500, 150, 975);
    Picture6(k).BackColor = 4210752;
  }
}

}  // namespace widgets
