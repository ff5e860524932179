#pragma once
// Where a tool window opens when it has no saved place: next to the main window instead of
// over its menus and frequency display, where it hides no other window's title or menu bar,
// and inside the screen.
#include <utility>
#include <vector>

#include "platform/ui/form.h"

namespace mainwin {

enum class PlaceSide { Below, Beside };

// Moves `w` below the main window (`offset` twips further down) or to its right, or, when
// that spot would hide another window's title or menu bar or leave the screen, to the
// nearest free spot: beside another window, else the first free one from the top left.
// Nothing without a main window.
void PlaceByMainWindow(ui::Form& w, PlaceSide side, double offset = 0);

// Moves `w` to the first place on the screen that is clear of the main window and hides no
// title or menu bar of a window shown: of the places given (left, top in twips), then
// beside the windows shown, then the first free one from the top left. Without one, the
// first place clear of the main window (its display comes first). A window too large for
// any of them takes the first given place that stays clear of the main window once kept on
// the screen, else the first given place it fits across, kept on the screen.
void PlaceFree(ui::Form& w, const std::vector<std::pair<double, double>>& preferred);

// Every window made from now on is placed so (beside the main window first) before its
// load runs, and again when first shown if nothing moved it meanwhile; a saved place its
// load reads, or a place of its own, replaces it.
void PlaceNewWindowsByMainWindow();

}  // namespace mainwin
