#include "panel/slider_set.h"

#include "main/rig_form.h"

namespace panel {

void selslidert(mainwin::RigForm& f) {
  ui::VScrollBar* bars[] = {&f.VScroll1(0), &f.VScroll1(1), &f.VScroll1(2), &f.VScroll1(3), &f.VOX,   &f.AFGain,
                            &f.RFGain,      &f.PGain,       &f.Filter,      &f.Knotch,      &f.VScroll2};
  const bool bars_shown = f.SliderSet == 1;
  for (ui::VScrollBar* b : bars) b->Visible = bars_shown;
  for (int k = 1; k <= 11; ++k) f.Picture6(k).Visible = !bars_shown;
  f.SliderSet = bars_shown ? 2 : 1;
  f.SliderSL.Caption = bars_shown ? "Slider 2" : "Slider 1";
}

}  // namespace panel
