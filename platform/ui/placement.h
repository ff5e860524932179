#pragma once
// Where a window stands: one rule for the program, run on every path that puts a window on
// the screen.
#include <functional>

#include "platform/ui/form.h"

namespace ui {

// The program's rule; one for the program, an empty function removes it. It runs
//  - for every window the registry makes, after it is built and before its load, with
//    `made` true: its first place (the load may move it to a saved place);
//  - each time the window is shown or brought forward by Show, with `made` false: the
//    rule keeps the window where it stands, or moves it to where it hides nothing;
//  - with `made` false also when a window on the screen is put on top or released
//    (TopMost), and when the program makes it larger (not the operator's resize); a window
//    grown is then brought to the top of its layer (ZOrder 0), as the rule takes it.
void SetWindowPlacer(std::function<void(Form& window, bool made)> placer);

// Runs the rule (`made` false) on a window shown whose place was set again while shown (a
// place read back from its file after it came up). Nothing for a hidden window.
void PlaceWindow(Form& f);

}  // namespace ui
