#include "main/window_place.h"

#include <algorithm>

#include "main/rig_form.h"
#include "platform/ui/placement.h"

namespace mainwin {

void PlaceByMainWindow(ui::Form& w, PlaceSide side, double offset) {
  const auto* main = ui::Forms::find<RigForm>();
  if (!main || main == &w) return;
  const double screenW = ui::Screen::Width(), screenH = ui::Screen::Height();
  double left = main->Left(), top = main->Top() + main->Height() + offset;
  if (side == PlaceSide::Beside && (screenW <= 0 || main->Left() + main->Width() + w.Width() <= screenW)) {
    left = main->Left() + main->Width();
    top = main->Top() + offset;
  }
  if (screenW > 0) left = std::max(0.0, std::min(left, screenW - w.Width()));
  if (screenH > 0) top = std::max(0.0, std::min(top, screenH - w.Height()));
  w.Left = left;
  w.Top = top;
}

void PlaceNewWindowsByMainWindow() {
  ui::SetWindowPlacer([](ui::Form& w) { PlaceByMainWindow(w, PlaceSide::Beside); });
}

}  // namespace mainwin
