#include "station_if/window_place.h"

#include <algorithm>
#include <tuple>
#include <utility>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "station_if/place_rule.h"
#include "station_if/station.h"
#include "platform/basic/vb.h"
#include "platform/files/files.h"
#include "platform/ui/placement.h"

namespace station {

namespace {

using placing::Kind;

// The title bar and menu bar of a window: its outer top down to its inner area.
double BarsHeight(const ui::Form& f) { return std::max(0.0, f.Height() - f.ScaleHeight()); }

Kind KindOf(const ui::Form& f) {
  if (&f == Window()) return Kind::Main;
  if (&f == LargeDisplay()) return Kind::Large;
  return Kind::Tool;
}

// What a placement reads of a window, read once: each of its candidate places is weighed
// against every window on the screen, and a window's bar height and kind take a walk over
// its controls and over the loaded windows.
placing::Window FactsOf(const ui::Form& f) {
  return {{f.Left(), f.Top(), f.Width(), f.Height()}, BarsHeight(f), KindOf(f), f.TopMost()};
}

bool OnScreen(const ui::Form& f) { return f.Visible() && f.WindowState() != ui::vbMinimized; }

// The other windows on the screen, and the main window also while it loads (the windows
// its load reopens come before it is shown), and `coming`, a window about to be shown.
std::vector<placing::Window> Shown(const ui::Form& w, const ui::Form* coming = nullptr) {
  std::vector<placing::Window> out;
  const auto* main = Window();
  for (const ui::Form* f : ui::Forms::Loaded())
    if (f != &w && (f == main || f == coming || OnScreen(*f))) out.push_back(FactsOf(*f));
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

// The windows whose place was read from their file (a place of their own, also where it is
// the first place the rule gives them).
std::unordered_set<const ui::Form*>& ReadPlaces() {
  static std::unordered_set<const ui::Form*> places;
  return places;
}

// Where `w` goes by the rule; the main window only comes onto the screen.
placing::Choice Choose(const ui::Form& w, std::vector<std::pair<double, double>> preferred, bool keepFirst,
                       const ui::Form* coming = nullptr) {
  const auto* main = Window();
  placing::Request request;
  request.preferred = std::move(preferred);
  request.keepFirst = keepFirst;
  request.screenWidth = ui::Screen::Width();
  request.screenHeight = ui::Screen::Height();
  if (main && &w == LargeDisplay()) request.left = main->Left();
  return placing::Choose(FactsOf(w), Shown(w, coming), request);
}

void Place(ui::Form& w, std::vector<std::pair<double, double>> preferred, bool keepFirst) {
  const auto choice = Choose(w, std::move(preferred), keepFirst);
  w.Left = choice.place.first;
  w.Top = choice.place.second;
}

// What of `lower` no window over it may cover, as `upper` sees it (station_if/place_rule.h).
placing::Box Kept(const placing::Window& lower, const placing::Window& upper) {
  if (lower.kind == Kind::Large || (lower.kind == Kind::Main && upper.kind == Kind::Large)) return lower.outer;
  return lower.Bars();
}

// After `w` took its place on top of its layer: each window on the screen that it hides a
// bar or a display's face of, that hides its own (a window kept above it), or (for the main
// window) that it covers at all is placed again near where it stands, and comes to the top
// of its layer, where that place is free; else it stays as it is. A tool window the operator
// put over the main window's lower part so comes back over the main window when that is
// shown, and windows give way to the large display, which moves only up or down.
void Yield(const ui::Form& w) {
  const auto* main = Window();
  const placing::Window self = FactsOf(w);
  for (ui::Form* o : ui::Forms::Loaded()) {
    if (o == &w || o == main || !OnScreen(*o)) continue;
    const placing::Window other = FactsOf(*o);
    const bool over = !(other.topMost && !self.topMost);  // `w` over `o`
    const bool meets = over ? self.outer.meets(self.kind == Kind::Main ? other.outer : Kept(other, self))
                            : other.outer.meets(Kept(self, other));
    if (!meets) continue;
    const auto choice = Choose(*o, {{o->Left(), o->Top()}}, true, &w);
    if (!choice.hidden.free()) continue;
    o->Left = choice.place.first;
    o->Top = choice.place.second;
    o->ZOrder(0);
  }
}

// After `w` took its place and the windows it hid gave way where they could: where it still
// hides a bar or a display's face, or its own bars are hidden, the tool windows on the screen
// go into a cascade (station_if/place_rule.h) when one leaves every bar and display in sight, in
// the order they stand (`w` on top of its layer, where its show puts it); then `w` goes where
// it hides least among them.
bool& Reopening() {
  static bool reopening = false;
  return reopening;
}

void CascadeWhenNotFree(ui::Form& w) {
  // a start keeps the places the windows had; a display is no tool window to cascade
  if (Reopening() || KindOf(w) != Kind::Tool) return;
  // (`w` is on its way onto the screen: a show places it before it is visible)
  if (w.WindowState() == ui::vbMinimized || placing::Weigh(FactsOf(w), FactsOf(w).outer, Shown(w)).free()) return;
  const auto* main = Window();
  std::vector<ui::Form*> tools;
  std::vector<placing::Window> fixed;
  for (ui::Form* f : ui::Forms::Loaded()) {
    if (f != &w && f != main && !OnScreen(*f)) continue;
    if (KindOf(*f) == Kind::Tool)
      tools.push_back(f);
    else
      fixed.push_back(FactsOf(*f));
  }
  std::stable_sort(tools.begin(), tools.end(), [&w](const ui::Form* a, const ui::Form* b) {
    auto rank = [&w](const ui::Form* f) { return std::tuple(f->TopMost(), f == &w, f->ZOrderSequence()); };
    return rank(a) < rank(b);
  });
  std::vector<placing::Window> facts;
  for (const ui::Form* f : tools) facts.push_back(FactsOf(*f));
  const auto places = placing::Cascade(facts, fixed, ui::Screen::Width(), ui::Screen::Height());
  if (!places) return;
  for (size_t i = 0; i < tools.size(); ++i) {
    tools[i]->Left = (*places)[i].first;
    tools[i]->Top = (*places)[i].second;
  }
  // among the windows cascaded, `w` (on top) may have a free place clear of the main window
  Place(w, {{w.Left(), w.Top()}}, false);
}

}  // namespace

void PlaceFree(ui::Form& w, const std::vector<std::pair<double, double>>& preferred) {
  Place(w, preferred, false);
}

void PlaceByMainWindow(ui::Form& w, PlaceSide side, double offset) {
  const auto* main = Window();
  if (!main || main == &w) return;
  const std::pair<double, double> below{main->Left(), main->Top() + main->Height() + offset};
  const std::pair<double, double> beside{main->Left() + main->Width(), main->Top() + offset};
  const std::pair<double, double> left{main->Left() - w.Width(), main->Top() + offset};
  if (side == PlaceSide::Beside)
    Place(w, {beside, below, left}, false);
  else
    Place(w, {below, beside, left}, false);
  FirstPlaces()[&w] = {side, offset, w.Left(), w.Top()};
}

void PlaceReadFromFile(const ui::Form& w) { ReadPlaces().insert(&w); }

bool HasOwnPlace(const ui::Form& w) {
  if (w.EverShown() || ReadPlaces().count(&w)) return true;
  const auto& first = FirstPlaces();
  const auto it = first.find(&w);
  return it == first.end() || it->second.left != w.Left() || it->second.top != w.Top();
}

void KeepPlaceFree(ui::Form& w) {
  if (!HasOwnPlace(w)) {
    const FirstPlace again = FirstPlaces().at(&w);
    PlaceByMainWindow(w, again.side, again.offset);
    return;
  }
  Place(w, {{w.Left(), w.Top()}}, true);
}

void ShowReopened(const std::vector<Reopened>& windows) {
  struct Scope {
    bool before = std::exchange(Reopening(), true);
    ~Scope() { Reopening() = before; }
  } scope;
  std::vector<Reopened> own, other;
  for (const Reopened& r : windows)
    if (r.window) (HasOwnPlace(*r.window) ? own : other).push_back(r);
  // a window goes up once no window still to come (over it, in its layer) stands on its
  // bars, or on the face of a display
  auto kept = [](const ui::Form& f) {
    const placing::Window w = FactsOf(f);
    return w.kind == Kind::Tool ? w.Bars() : w.outer;
  };
  while (!own.empty()) {
    std::erase_if(own, [](const Reopened& r) { return !r.window; });
    if (own.empty()) break;
    auto next = std::find_if(own.begin(), own.end(), [&](const Reopened& r) {
      return std::none_of(own.begin(), own.end(), [&](const Reopened& o) {
        return o.window.get() != r.window.get() && o.window->TopMost() == r.window->TopMost() &&
               FactsOf(*o.window).outer.meets(kept(*r.window));
      });
    });
    if (next == own.end()) next = own.begin();
    const Reopened r = *next;
    own.erase(next);
    r.show();
  }
  for (const Reopened& r : other)
    if (r.window) r.show();
}

namespace {
// Place lines that hold a place: empty ones (written by a copy that stored no place for a
// window never shown) do not.
bool HoldsPlace(const std::array<std::string, 2>& lines) {
  return !vb::Trim(lines[0]).empty() && !vb::Trim(lines[1]).empty();
}
}  // namespace

std::array<std::string, 2> PlaceLines(const ui::Form& w, std::string_view file, std::array<std::string, 2> fresh,
                                      size_t first) {
  if (w.EverShown() && w.WindowState() == ui::vbNormal) return fresh;
  const auto old = files::ReadLines(file);
  if (old && old->size() >= first + 2 && HoldsPlace({(*old)[first], (*old)[first + 1]}))
    return {(*old)[first], (*old)[first + 1]};
  return fresh;
}

std::array<std::string, 2> PlaceLines(const ui::Form& w, std::array<std::string, 2> fresh,
                                      std::array<std::string, 2> stored) {
  return (w.EverShown() && w.WindowState() == ui::vbNormal) || !HoldsPlace(stored) ? fresh : stored;
}

void PlaceWindowsByRule() {
  ui::SetWindowPlacer([](ui::Form& w, bool made) {
    if (made) {
      // of a window unloaded before, made at the same address
      FirstPlaces().erase(&w);
      ReadPlaces().erase(&w);
      PlaceByMainWindow(w, PlaceSide::Beside);
    } else {
      KeepPlaceFree(w);
      Yield(w);
      CascadeWhenNotFree(w);
    }
  });
}

}  // namespace station
