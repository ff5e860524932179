#include "widgets/candy_button.h"

namespace widgets {

CandyButton::CandyButton(ui::Control& parent, std::string name, int index)
    : ui::CommandButton(parent, std::move(name), index),
      ColorButtonUp(this, "ColorButtonUp", 8421504, [this] { BackColor = ColorButtonUp(); }),
      ColorBright(this, "ColorBright", 8421504),
      ButtonStyle(this, "ButtonStyle", 7) {
  Style = 1;  // graphical: the face shows the colour
  BackColor = ColorButtonUp();
  ForeColor = 16777215;
}

void CandyButton::CopyFrom(const ui::Control& src) {
  ui::CommandButton::CopyFrom(src);
  if (auto* s = dynamic_cast<const CandyButton*>(&src)) {
    ColorButtonUp = s->ColorButtonUp();
    ColorBright = s->ColorBright();
    ButtonStyle = s->ButtonStyle();
  }
}

}  // namespace widgets
