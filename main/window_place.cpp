#include "main/window_place.h"

#include <algorithm>
#include <vector>

#include "main/rig_form.h"
#include "platform/ui/placement.h"

namespace mainwin {

namespace {

struct Rect {
  double left, top, width, height;
  bool meets(const Rect& o) const {
    return left < o.left + o.width && o.left < left + width && top < o.top + o.height && o.top < top + height;
  }
};

Rect Outer(const ui::Form& f) { return {f.Left(), f.Top(), f.Width(), f.Height()}; }

// The title bar and menu bar of a window: its outer top down to its inner area.
Rect TitleAndMenus(const ui::Form& f) {
  const double strip = std::max(0.0, f.Height() - f.ScaleHeight());
  return {f.Left(), f.Top(), f.Width(), strip};
}

// The other windows on the screen, and the main window also while it loads (the windows
// its load reopens come before it is shown).
std::vector<const ui::Form*> Shown(const ui::Form& w) {
  std::vector<const ui::Form*> out;
  const auto* main = ui::Forms::find<RigForm>();
  for (const ui::Form* f : ui::Forms::Loaded())
    if (f != &w && (f == main || (f->Visible() && f->WindowState() != ui::vbMinimized))) out.push_back(f);
  return out;
}

// Grid of the search when no place next to a window is free.
constexpr double kGrid = 300;

}  // namespace

void PlaceFree(ui::Form& w, const std::vector<std::pair<double, double>>& preferred) {
  const double screenW = ui::Screen::Width(), screenH = ui::Screen::Height();
  const auto* main = ui::Forms::find<RigForm>();
  const std::vector<const ui::Form*> others = Shown(w);
  const bool knownScreen = screenW > 0 && screenH > 0;

  auto onScreen = [&](double left, double top) {
    return !knownScreen || (left >= 0 && top >= 0 && left + w.Width() <= screenW && top + w.Height() <= screenH);
  };
  auto clearOfMain = [&](double left, double top) {
    const Rect r{left, top, w.Width(), w.Height()};
    return !main || main == &w || !r.meets(Outer(*main));
  };
  auto barsFree = [&](double left, double top) {
    const Rect r{left, top, w.Width(), w.Height()};
    for (const ui::Form* o : others)
      if (r.meets(TitleAndMenus(*o))) return false;
    return true;
  };

  std::vector<std::pair<double, double>> candidates = preferred;
  for (const ui::Form* o : others) {
    candidates.emplace_back(o->Left() + o->Width(), o->Top());   // to its right
    candidates.emplace_back(o->Left(), o->Top() + o->Height());  // below it
    candidates.emplace_back(o->Left() - w.Width(), o->Top());    // to its left
  }
  if (knownScreen)
    for (double top = 0; top + w.Height() <= screenH; top += kGrid)
      for (double left = 0; left + w.Width() <= screenW; left += kGrid) candidates.emplace_back(left, top);

  // best: clear of the main window and of every title and menu bar; then clear of the main
  // window (its display and menus come first)
  for (const bool bars : {true, false})
    for (const auto& [left, top] : candidates)
      if (onScreen(left, top) && clearOfMain(left, top) && (!bars || barsFree(left, top))) {
        w.Left = left;
        w.Top = top;
        return;
      }
  // nowhere on the screen (a window larger than the room left): the first preferred place,
  // kept on the screen, that stays clear of the main window, else the first one
  if (preferred.empty()) return;
  auto kept = [&](std::pair<double, double> p) {
    if (knownScreen) {
      p.first = std::max(0.0, std::min(p.first, screenW - w.Width()));
      p.second = std::max(0.0, std::min(p.second, screenH - w.Height()));
    }
    return p;
  };
  std::pair<double, double> place = kept(preferred.front());
  bool clear = false;
  for (const auto& p : preferred)
    if (clearOfMain(kept(p).first, kept(p).second)) {
      place = kept(p);
      clear = true;
      break;
    }
  // else the first place the window fits across (below the main window rather than moved
  // over it from its right)
  if (!clear)
    for (const auto& p : preferred)
      if (!knownScreen || (p.first >= 0 && p.first + w.Width() <= screenW)) {
        place = kept(p);
        break;
      }
  w.Left = place.first;
  w.Top = place.second;
}

void PlaceByMainWindow(ui::Form& w, PlaceSide side, double offset) {
  const auto* main = ui::Forms::find<RigForm>();
  if (!main || main == &w) return;
  const std::pair<double, double> below{main->Left(), main->Top() + main->Height() + offset};
  const std::pair<double, double> beside{main->Left() + main->Width(), main->Top() + offset};
  const std::pair<double, double> left{main->Left() - w.Width(), main->Top() + offset};
  if (side == PlaceSide::Beside)
    PlaceFree(w, {beside, below, left});
  else
    PlaceFree(w, {below, beside, left});
}

void PlaceNewWindowsByMainWindow() {
  ui::SetWindowPlacer([](ui::Form& w) { PlaceByMainWindow(w, PlaceSide::Beside); });
}

}  // namespace mainwin
