#pragma once
// Hover feedback of the tuning controls: the front panel's SwitchColor gives the large
// labels their resting colours back, and a large label under the pointer turns white while
// the large display is shown.
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "tuning/ldisplay.h"

namespace tuning {

// The front panel's SwitchColor.
template <class W>
void SwitchColorOf(W& w) {
  w.SwitchColor("");
}

template <class W>
void LargeLabelHover(W& w, ui::Label& label) {
  SwitchColorOf(w);
  if (ui::Forms::Visible<LDisplay>()) label.BackColor = 0xFFFFFF;
}

}  // namespace tuning
