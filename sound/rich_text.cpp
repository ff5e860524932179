#include "sound/rich_text.h"

namespace sound {

RichText::RichText(ui::TextBox& box) : box_(box) {
  // the operator may edit the box: new characters are black
  box_.Change.connect([this] {
    if (showing_ || box_.Text() == Text()) return;
    Adopt(box_.Text());
  });
}

void RichText::Changed() {
  showing_ = true;
  box_.Text = Text();
  box_.SelStart = static_cast<int>(Text().size());
  showing_ = false;
}

}  // namespace sound
