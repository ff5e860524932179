#include "main/window_place.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "main/rig_form.h"
#include "platform/files/files.h"
#include "platform/ui/placement.h"
#include "tuning/ldisplay.h"

namespace mainwin {

namespace {

struct Rect {
  double left, top, width, height;
  bool meets(const Rect& o) const {
    return left < o.left + o.width && o.left < left + width && top < o.top + o.height && o.top < top + height;
  }
  // The part of `o` this one covers, 0 to 1.
  double share(const Rect& o) const {
    if (!meets(o) || o.width <= 0 || o.height <= 0) return 0;
    const double w = std::min(left + width, o.left + o.width) - std::max(left, o.left);
    const double h = std::min(top + height, o.top + o.height) - std::max(top, o.top);
    return w * h / (o.width * o.height);
  }
};

Rect Outer(const ui::Form& f) { return {f.Left(), f.Top(), f.Width(), f.Height()}; }

// The title bar and menu bar of a window: its outer top down to its inner area.
double BarsHeight(const ui::Form& f) { return std::max(0.0, f.Height() - f.ScaleHeight()); }

// The station's displays, the main window and the large display: no window covers any of
// their face.
bool IsDisplay(const ui::Form& f) {
  return &f == ui::Forms::find<RigForm>() || &f == ui::Forms::find<tuning::LDisplay>();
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

// The first place each window got by the main window, while it has not been shown: a window
// loaded hidden (often before the main window had its place) and still standing there when
// first shown gets its first place again, among the windows shown by then.
struct FirstPlace {
  PlaceSide side;
  double offset, left, top;
};
std::unordered_map<const ui::Form*, FirstPlace>& FirstPlaces() {
  static std::unordered_map<const ui::Form*, FirstPlace> places;
  return places;
}

// Grid of the search when no place next to a window is free.
constexpr double kGrid = 300;

// Weights of what a place hides: a display covered outweighs any number of the others, and
// the more of it is covered the more it weighs (its title and menu bar once more); the
// window's own bars hidden outweigh any number of other windows' bars.
constexpr double kDisplayCovered = 1000000, kOwnHidden = 1000;

// What a placement reads of a window, read once: each of its candidate places is weighed
// against every window on the screen, and a window's bar height and whether it is a display
// take a walk over its controls and over the loaded windows.
struct Facts {
  Rect outer;
  double bars = 0;
  bool display = false, topMost = false;
};

Facts FactsOf(const ui::Form& f) { return {Outer(f), BarsHeight(f), IsDisplay(f), f.TopMost()}; }

// How much `w` standing at `r` would hide, once it comes to the top of its layer (a window
// kept on top over every window, another one over the windows not kept on top): a display
// covered, or `w`'s own title and menu bar (or its face, for a display) under a window kept
// above it, weigh most; then each title or menu bar of a window under it.
double Hidden(const Facts& w, const Rect& r, const std::vector<Facts>& others) {
  // what of `w` no window above it may cover: a display's whole face, else its title and
  // menu bar
  const Rect kept = w.display ? r : Rect{r.left, r.top, r.width, w.bars};
  double cost = 0;
  for (const Facts& o : others) {
    const Rect bars{o.outer.left, o.outer.top, o.outer.width, o.bars};
    if (o.display) {
      for (const Rect& part : {o.outer, bars})
        if (r.meets(part)) cost += kDisplayCovered * (1 + r.share(part));
    } else if (w.display) {
      if (r.meets(o.outer)) cost += kOwnHidden;
    } else if (o.topMost && !w.topMost) {
      if (o.outer.meets(kept)) cost += kOwnHidden;
    } else if (r.meets(bars)) {
      cost += 1;
    }
  }
  return cost;
}

}  // namespace

void PlaceFree(ui::Form& w, const std::vector<std::pair<double, double>>& preferred) {
  if (&w == ui::Forms::find<RigForm>()) return;  // the main window stands where its file says
  const double screenW = ui::Screen::Width(), screenH = ui::Screen::Height();
  const bool knownScreen = screenW > 0 && screenH > 0;
  const std::vector<const ui::Form*> others = Shown(w);
  const Facts self = FactsOf(w);
  std::vector<Facts> facts;
  for (const ui::Form* o : others) facts.push_back(FactsOf(*o));

  // every place is kept on the screen where the window fits; the large display keeps its
  // left edge on the main window's
  const auto* main = ui::Forms::find<RigForm>();
  const bool aligned = main && &w == ui::Forms::find<tuning::LDisplay>();
  auto kept = [&](std::pair<double, double> p) {
    if (aligned) p.first = main->Left();
    if (knownScreen) {
      p.first = std::max(0.0, std::min(p.first, screenW - w.Width()));
      p.second = std::max(0.0, std::min(p.second, screenH - w.Height()));
    }
    return p;
  };

  // the places asked for first, in their order; then beside, below, on the left of and
  // just under the title and menu bar of each window, and a grid over the screen
  std::vector<std::pair<double, double>> more;
  for (const Facts& o : facts) {
    more.emplace_back(o.outer.left + o.outer.width, o.outer.top);
    more.emplace_back(o.outer.left, o.outer.top + o.outer.height);
    more.emplace_back(o.outer.left - w.Width(), o.outer.top);
    if (!o.display) more.emplace_back(o.outer.left, o.outer.top + o.bars);
  }
  if (knownScreen)
    for (double top = 0; top + w.Height() <= screenH; top += kGrid)
      for (double left = 0; left + w.Width() <= screenW; left += kGrid) more.emplace_back(left, top);

  auto costAt = [&](const std::pair<double, double>& p) {
    return Hidden(self, {p.first, p.second, self.outer.width, self.outer.height}, facts);
  };
  for (const auto& p : preferred)
    if (costAt(kept(p)) == 0) {
      w.Left = kept(p).first;
      w.Top = kept(p).second;
      return;
    }
  // else the place that hides least; among equals, a window kept on top goes as low and far
  // right as it can (its face stays over every other window: the top rows stay free for the
  // bars of the windows under it), another one as high and far left (its bars next to the
  // others')
  const double sign = w.TopMost() ? -1 : 1;
  bool found = false;
  double least = 0;
  std::pair<double, double> place;
  const std::vector<std::pair<double, double>>* lists[] = {&preferred, &more};
  for (const auto* candidate : lists)
    for (const auto& c : *candidate) {
      const auto p = kept(c);
      const double cost = costAt(p);
      const bool better = !found || cost < least ||
                          (cost == least && candidate == &more &&
                           std::pair(sign * p.second, sign * p.first) < std::pair(sign * place.second, sign * place.first));
      if (better) {
        found = true;
        least = cost;
        place = p;
      }
    }
  if (!found) return;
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
  FirstPlaces()[&w] = {side, offset, w.Left(), w.Top()};
}

void KeepPlaceFree(ui::Form& w) {
  auto& first = FirstPlaces();
  const auto it = first.find(&w);
  if (it != first.end() && !w.EverShown() && it->second.left == w.Left() && it->second.top == w.Top()) {
    const FirstPlace again = it->second;
    PlaceByMainWindow(w, again.side, again.offset);
    return;
  }
  PlaceFree(w, {{w.Left(), w.Top()}});
}

std::array<std::string, 2> PlaceLines(const ui::Form& w, std::string_view file, std::array<std::string, 2> fresh,
                                      size_t first) {
  if (w.EverShown() && w.WindowState() == ui::vbNormal) return fresh;
  const auto old = files::ReadLines(file);
  if (old && old->size() >= first + 2) return {(*old)[first], (*old)[first + 1]};
  return {};
}

std::array<std::string, 2> PlaceLines(const ui::Form& w, std::array<std::string, 2> fresh,
                                      std::array<std::string, 2> stored) {
  return w.EverShown() && w.WindowState() == ui::vbNormal ? fresh : stored;
}

void PlaceWindowsByRule() {
  ui::SetWindowPlacer([](ui::Form& w, bool made) {
    if (made) {
      FirstPlaces().erase(&w);  // of a window unloaded before, made at the same address
      PlaceByMainWindow(w, PlaceSide::Beside);
    } else {
      KeepPlaceFree(w);
    }
  });
}

}  // namespace mainwin
