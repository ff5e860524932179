#pragma once
// Where a new window stands before its own load runs (the load may move it to a saved place).
#include <functional>

#include "platform/ui/form.h"

namespace ui {

// Runs for every window the registry makes, after it is built and before its load, and
// again when the window is first shown if it still stands where the placer put it (a
// window made hidden is placed among the windows shown at that moment); one for the
// program, an empty function removes it.
void SetWindowPlacer(std::function<void(Form&)> placer);

}  // namespace ui
