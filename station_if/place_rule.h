#pragma once
// Where one window goes among the windows on the screen, as plain geometry in twips: the
// placement rule of station/window_place.h without the windows themselves.
//
// The window comes to the top of its layer (a window kept on top over every window, another
// one over the windows not kept on top). What its place hides is weighed in this order:
//  1. the face of the large display, or the title and menu bar of the main window (for the
//     large display, any of the main window), covered;
//  2. title and menu bars covered: of a window under it, or its own under a window kept
//     above it;
//  3. how much of the main window's face it covers;
//  4. how much of other windows it covers or lies under.
// A place that hides nothing of 1 and 2 is free.
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace station::placing {

struct Box {
  double left = 0, top = 0, width = 0, height = 0;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
  // Whether the two share a point inside both (edges that touch do not).
  bool meets(const Box& o) const {
    return left < o.right() && o.left < right() && top < o.bottom() && o.top < bottom();
  }
  // The area the two have in common.
  double overlap(const Box& o) const;
};

enum class Kind { Tool, Main, Large };  // a tool window, the main window, the large display

struct Window {
  Box outer;
  double bars = 0;  // the title and menu bar: the top of `outer`, this high
  Kind kind = Kind::Tool;
  bool topMost = false;
  Box Bars() const { return {outer.left, outer.top, outer.width, bars < outer.height ? bars : outer.height}; }
};

// What a place hides, compared item by item in the order above.
struct Hidden {
  double displays = 0;  // each display part touched counts 1, plus the share of it covered
  int bars = 0;
  double mainFace = 0, overlap = 0;  // areas
  bool free() const { return displays == 0 && bars == 0; }
  bool operator<(const Hidden& o) const;
  bool operator==(const Hidden& o) const = default;
};

// What `self`, standing at `at` on top of its layer, hides among `others`.
Hidden Weigh(const Window& self, const Box& at, const std::vector<Window>& others);

using Place = std::pair<double, double>;  // left, top

struct Request {
  std::vector<Place> preferred;  // in order; the first one is also what "near" means
  bool keepFirst = false;        // the first place stays when it is free (the window's own)
  std::optional<double> left;    // the only left edge the window may take
  double screenWidth = 0, screenHeight = 0;  // 0: not known, no place is kept inside
};

struct Choice {
  Place place;
  Hidden hidden;            // what it hides there
  std::size_t weighed = 0;  // places weighed to find it
};

// The place of `self`: every place is kept inside the screen (at its left or top edge when
// the window is larger). The main window only that: it stays where it stands on the screen.
// Else the first place asked for when `keepFirst` and it is free; else the place that hides
// least, among those asked for, and the places where the window's edges meet an edge of
// another window or of the screen (which hold a place that hides least: every free place,
// and every place as good as any, slides to one of them). Among equals: the first place
// asked for, then the nearest to it.
Choice Choose(const Window& self, const std::vector<Window>& others, const Request& request);

// Where `windows` (tool windows, in the order they stand, the lowest first; those kept on top
// after the others) go when one of them has no free place among the others as they stand: a
// cascade, each the height of the bars of the one before it lower and as much further right,
// so each title and menu bar stays in sight. `fixed` (the main window, the large display)
// keep their places. The cascade starts at the screen's corner or at an edge of a fixed
// window; the first start where every window is free wins, else the one that covers least
// of the main window and of the other windows. Nothing when no start leaves every window
// free. `weighed` counts the places weighed.
std::optional<std::vector<Place>> Cascade(const std::vector<Window>& windows, const std::vector<Window>& fixed,
                                          double screenWidth, double screenHeight, std::size_t* weighed = nullptr);

// The most places Choose weighs with `others` windows on the screen and `preferred` places
// asked for.
std::size_t MostWeighed(std::size_t others, std::size_t preferred, bool fixedLeft);

}  // namespace station::placing
