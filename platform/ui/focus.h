#pragma once
// Why a control's GotFocus runs.

namespace ui {

// True while a GotFocus runs because its window became the active one again: the focus came
// back with the window to the control that held it there (nothing in the window was clicked
// or moved to).
bool FocusComingBack();

}  // namespace ui
