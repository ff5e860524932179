#pragma once
// Where the windows stand: one rule for every path that puts a window on the screen (made,
// shown, brought forward from a menu, reopened at start, a place read back from its file,
// shown long after it was loaded hidden, grown while shown, put on top or released). Every
// window stays on the screen, the main window too. Where it can, a window hides no other
// window's title or menu bar, none kept on top hides its own, none covers the large display's
// face or the main window's bars; a new window takes free space before it covers another
// one. The large display keeps its left edge on the main window's: only its top moves.
// station_if/place_rule.h weighs the places.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/form.h"

namespace station {

enum class PlaceSide { Below, Beside };

// Moves `w` where it hides least (station_if/place_rule.h): the places given (left, top in twips)
// come first among equals, then the nearest to the first of them. Every place is kept on
// the screen. The main window only that: it stays where it stands on the screen, and the
// windows shown over it are placed again (station_if/window_place.cpp, ClearOfMain).
void PlaceFree(ui::Form& w, const std::vector<std::pair<double, double>>& preferred);

// PlaceFree with the places below the main window (`offset` twips further down), to its
// right and to its left, in that order or with the right first. The window's first place:
// it counts as a window without a place of its own until it is shown or moved.
void PlaceByMainWindow(ui::Form& w, PlaceSide side, double offset = 0);

// The window's own place stays when it is free (hides no title or menu bar and no display,
// as station_if/place_rule.h says, wherever it overlaps), else PlaceFree near it. A window never
// shown that still stands on its first place gets its first place again.
void KeepPlaceFree(ui::Form& w);

// A window's load read its place from its file: a place of its own, also where it is the
// first place the rule would give it.
void PlaceReadFromFile(const ui::Form& w);

// Whether `w` stands on a place of its own: shown, read from its file, or moved from its
// first place.
bool HasOwnPlace(const ui::Form& w);

// Shows the windows a start reopens, each loaded hidden before (with its own place read),
// by the step given: the windows with a place of their own first, ordered so that none
// hides the title or menu bar (or a display's face) of one shown before it, as far as an
// order can; then the others, in the order given, around them.
struct Reopened {
  ui::FormRef<ui::Form> window;  // a window unloaded meanwhile is left out
  std::function<void()> show;
};
void ShowReopened(const std::vector<Reopened>& windows);

// Makes this the program's rule (ui::SetWindowPlacer): a new window gets a place beside the
// main window before its load runs (which may move it to a saved place), and every show,
// growth or change of its keeping on top keeps the window's place or moves it where it
// hides nothing. Then the windows it still hides a bar or a display's face of (for the
// main window: that it covers), or that hide its own, are placed again where that frees
// them, and come up over it. Where it still hides a bar or a display's face (a window shown,
// not a start reopening its windows), the tool windows go into a cascade that leaves every
// title and menu bar in sight, where one does (station_if/place_rule.h, Cascade).
void PlaceWindowsByRule();

// The two lines of a window's state file that hold its place: `fresh` (the place as the file
// writes it) when the window has been on the screen and stands there in the normal state;
// else the lines `first` and `first + 1` the file already holds when they hold a place (the
// place it had on the screen before); else `fresh`, the place the program gave it (a window
// never shown: its first place).
std::array<std::string, 2> PlaceLines(const ui::Form& w, std::string_view file, std::array<std::string, 2> fresh,
                                      size_t first = 0);
// The same for a window that read its place from its file itself: `stored` as it read it.
std::array<std::string, 2> PlaceLines(const ui::Form& w, std::array<std::string, 2> fresh,
                                      std::array<std::string, 2> stored);

}  // namespace station
