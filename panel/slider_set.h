#pragma once
// The switch between the two sets of level controls: the graphic sliders (set 1) and the
// level scroll bars (set 2).

namespace panel {

class Panel;

// RigForm::selslidert for callers that hold the window: turns SliderSet to the other set
// and shows it; the menu entry names the set shown.
void selslidert(Panel& f);

}  // namespace panel
