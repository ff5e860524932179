#pragma once
// Where a tool window opens when it has no saved place: next to the main window instead of
// over its menus and frequency display, and inside the screen.
#include "platform/ui/form.h"

namespace mainwin {

enum class PlaceSide { Below, Beside };

// Moves `w` below the main window (`offset` twips further down) or to its right (falling
// back to below when the screen is too narrow), kept on the screen. Nothing without a main
// window.
void PlaceByMainWindow(ui::Form& w, PlaceSide side, double offset = 0);

// Every window made from now on stands beside the main window before its load runs; a
// saved place its load reads, or a place of its own, replaces it.
void PlaceNewWindowsByMainWindow();

}  // namespace mainwin
