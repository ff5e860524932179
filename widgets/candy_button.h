#pragma once
// The drawn push button of the front panel. A panel function counts as on when the
// button's face colour ColorButtonUp equals the lit colour; the number is kept exactly as
// written.
#include "platform/ui/controls.h"

namespace widgets {

class CandyButton : public ui::CommandButton {
 public:
  CandyButton(ui::Control& parent, std::string name, int index = -1);
  ui::Property<vb::Colour> ColorButtonUp;  // face colour at rest; setting it repaints
  ui::Property<vb::Colour> ColorBright;    // edge colour
  ui::Property<int> ButtonStyle;

 protected:
  void CopyFrom(const ui::Control& src) override;
};

}  // namespace widgets
