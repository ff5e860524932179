/*
 * A change to Min, Max or Value repaints the bar, its width the value's share of the range: 25 of
 * 0 to 100 fills a quarter.
 */
#include "widgets/progress_bar.h"

namespace widgets {

ProgressBar::ProgressBar(ui::Control& parent, std::string name, int index)
    : ui::PictureBox(parent, std::move(name), index),
      Min(this, "Min", 0, [this] { Draw(); }),
      Max(this, "Max", 100, [this] { Draw(); }),
      Value(this, "Value", 0, [this] { Draw(); }) {
  BackColor = 16777215;
  BorderStyle = 1;
}

void ProgressBar::Draw() {
  Cls();
  const double span = static_cast<double>(Max()) - Min();
  // An empty or reversed range leaves the box blank.
  if (span <= 0) return;
  double part = (Value() - Min()) / span;
  if (part <= 0) return;
  if (part > 1) part = 1;
  Line(0, 0, InnerWidth() * part, InnerHeight(), 0xC00000, 2);
}

}  // namespace widgets
