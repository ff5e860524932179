#pragma once
// The decoder's rich text box: coloured text shown in a text box, caret at the end.
#include "platform/ui/controls.h"
#include "sound/coloured_text.h"

namespace sound {

class RichText : public ColouredText {
 public:
  explicit RichText(ui::TextBox& box);

 protected:
  void Changed() override;

 private:
  ui::TextBox& box_;
  bool showing_ = false;
};

}  // namespace sound
