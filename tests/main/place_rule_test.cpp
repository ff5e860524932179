// The placement rule (station_if/place_rule.h) over generated window sets: random screens from
// 800 x 600 to 3840 x 2160, the main window (sometimes kept on top, sometimes stored far off
// the screen), the large display, and tool windows of random sizes, kept on top or not, some
// with a place of their own. They are shown one by one in a random order, then grow, are put
// on top or released, and the main window is put on top or released. Each placement is
// checked against a plain model: a scan of every pixel column for a place that hides nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "station_if/place_rule.h"

namespace {

using station::placing::Box;
using station::placing::Choose;
using station::placing::Kind;
using station::placing::Request;
using station::placing::Window;

constexpr double kTwips = 15;  // a pixel

// A window of the generated set, in pixels.
struct Win {
  int left = 0, top = 0, width = 0, height = 0, bars = 0;
  Kind kind = Kind::Tool;
  bool topMost = false;
  std::optional<std::pair<int, int>> own;  // a place of its own (from its file, by the operator)
  Box box() const { return {double(left), double(top), double(width), double(height)}; }
  Box kept(Kind other) const {  // what no window over it may cover, as `other` sees it
    if (kind == Kind::Large || (kind == Kind::Main && other == Kind::Large)) return box();
    return {double(left), double(top), double(width), double(bars)};
  }
  Window facts() const {
    return {{left * kTwips, top * kTwips, width * kTwips, height * kTwips}, bars * kTwips, kind, topMost};
  }
};

std::string Text(const Win& w) {
  std::ostringstream s;
  s << (w.kind == Kind::Main ? "main" : w.kind == Kind::Large ? "large display" : "tool") << (w.topMost ? " (on top)" : "")
    << " " << w.width << "x" << w.height << "+" << w.left << "+" << w.top;
  return s.str();
}

// The plain model. What `self` at (x, y), on top of its layer, hides: a bar or a display's
// face of a window under it, or its own bars (a display: its face) under a window kept above
// it; with `all`, any part of any window.
bool Hides(const Win& self, int x, int y, const std::vector<const Win*>& others, bool all) {
  const Box at{double(x), double(y), double(self.width), double(self.height)};
  for (const Win* o : others) {
    if (all && at.meets(o->box())) return true;
    const bool under = o->topMost && !self.topMost;
    if (!under && at.meets(o->kept(self.kind))) return true;
    if (under && o->box().meets(self.kind == Kind::Large ? at : Box{at.left, at.top, at.width, double(self.bars)}))
      return true;
  }
  return false;
}

// Whether some place on the screen hides nothing (as Hides says): every pixel column the
// window may take, each swept from the top past the places each window rules out.
bool SomePlaceHidesNothing(const Win& self, const std::vector<const Win*>& others, int screenW, int screenH,
                           std::optional<int> left, bool all) {
  struct Out {
    int x0, x1, y0, y1;  // (x, y) is ruled out when x0 < x < x1 and y0 < y < y1
  };
  std::vector<Out> outs;
  auto out = [&](const Box& b, int height) {
    outs.push_back({int(b.left) - self.width, int(b.right()), int(b.top) - height, int(b.bottom())});
  };
  for (const Win* o : others) {
    if (all) out(o->box(), self.height);
    if (!(o->topMost && !self.topMost)) out(o->kept(self.kind), self.height);
    else out(o->box(), self.kind == Kind::Large ? self.height : self.bars);
  }
  const int lastX = std::max(0, screenW - self.width), lastY = std::max(0, screenH - self.height);
  const int firstColumn = left ? std::clamp(*left, 0, lastX) : 0, lastColumn = left ? firstColumn : lastX;
  std::vector<std::pair<int, int>> spans;
  for (int x = firstColumn; x <= lastColumn; ++x) {
    spans.clear();
    for (const Out& o : outs)
      if (o.x0 < x && x < o.x1) spans.emplace_back(o.y0, o.y1);
    std::sort(spans.begin(), spans.end());
    int y = 0;
    for (const auto& [y0, y1] : spans) {
      if (y0 >= y) break;
      if (y < y1) y = y1;
    }
    if (y <= lastY) return true;
  }
  return false;
}

class Generated {
 public:
  explicit Generated(unsigned seed) : rng_(seed) {}
  int Int(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  std::mt19937& rng() { return rng_; }

 private:
  std::mt19937 rng_;
};

struct Tally {
  int placements = 0, impossible = 0, keptOwn = 0, moved = 0, yielded = 0, cascades = 0;
  std::size_t mostWeighed = 0, mostCascadeWeighed = 0;
};

// One screen with its windows.
class Station {
 public:
  Station(int screenW, int screenH, Tally& tally) : screenW_(screenW), screenH_(screenH), tally_(tally) {}

  std::vector<Win> windows;  // the main window first
  std::vector<int> stack;    // indices of the windows shown, the lowest first

  std::vector<const Win*> OthersOf(int index) const {
    std::vector<const Win*> out;
    for (int i : stack)
      if (i != index) out.push_back(&windows[static_cast<size_t>(i)]);
    return out;
  }

  // To the top of its layer.
  void Raise(int index) {
    std::erase(stack, index);
    const Win& w = windows[static_cast<size_t>(index)];
    auto at = stack.end();
    if (!w.topMost)
      at = std::find_if(stack.begin(), stack.end(), [&](int i) { return windows[static_cast<size_t>(i)].topMost; });
    stack.insert(at, index);
  }

  // Shows window `index`, or puts it on top again after a change: on top of its layer, placed
  // by the rule, then the windows it hides (as Yield says) placed again.
  void Up(int index, std::optional<std::pair<int, int>> own) {
    Raise(index);
    Place(index, own);
    Yield(index);
    CascadeWhenNotFree(index);
  }

  // Where window `index` still hides something (or its own bars are hidden), the tool windows
  // go into a cascade when one leaves everything in sight: checked against the plain model.
  void CascadeWhenNotFree(int index) {
    const Win& w = windows[static_cast<size_t>(index)];
    if (!Hides(w, w.left, w.top, OthersOf(index), false)) return;
    std::vector<int> tools;
    std::vector<Window> facts, fixed;
    for (int i : stack) {
      const Win& o = windows[static_cast<size_t>(i)];
      if (o.kind == Kind::Tool) {
        tools.push_back(i);
        facts.push_back(o.facts());
      } else {
        fixed.push_back(o.facts());
      }
    }
    std::size_t weighed = 0;
    const auto places = station::placing::Cascade(facts, fixed, screenW_ * kTwips, screenH_ * kTwips, &weighed);
    // at most a start per corner and fixed window's edge, each window weighed once
    EXPECT_LE(weighed, (1 + 2 * fixed.size()) * (1 + 2 * fixed.size()) * facts.size());
    tally_.mostCascadeWeighed = std::max(tally_.mostCascadeWeighed, weighed);
    if (!places) return;
    for (size_t k = 0; k < tools.size(); ++k) {
      Win& o = windows[static_cast<size_t>(tools[k])];
      o.left = static_cast<int>((*places)[k].first / kTwips);
      o.top = static_cast<int>((*places)[k].second / kTwips);
      EXPECT_EQ(o.left * kTwips, (*places)[k].first) << "on a pixel";
      EXPECT_EQ(o.top * kTwips, (*places)[k].second) << "on a pixel";
      EXPECT_TRUE(o.left >= 0 && o.top >= 0 && o.left + o.width <= screenW_ && o.top + o.height <= screenH_)
          << Text(o) << " cascaded off the screen";
      Raise(tools[k]);
    }
    ++tally_.cascades;
    EXPECT_EQ(HiddenOnScreen(true), "") << "the cascade hides a bar or a display";
  }

  // The windows `index` hides a bar or a display's face of (the main window: any part), or
  // that hide its own, placed again near where they stand and put on top, where that frees
  // them.
  void Yield(int index) {
    const Win& w = windows[static_cast<size_t>(index)];
    for (int j = 1; j < static_cast<int>(windows.size()); ++j) {
      Win& o = windows[static_cast<size_t>(j)];
      if (j == index || std::find(stack.begin(), stack.end(), j) == stack.end()) continue;
      const bool over = !(o.topMost && !w.topMost);
      const bool meets = over ? w.box().meets(w.kind == Kind::Main ? o.box() : o.kept(w.kind)) : o.box().meets(w.kept(o.kind));
      if (!meets) continue;
      const Win before = o;
      if (Place(j, std::pair{o.left, o.top}, true)) {
        Raise(j);
        ++tally_.yielded;
      } else {
        o = before;
      }
    }
  }

  // Places window `index` by the rule, near `own` (kept when free) or by the main window, and
  // checks the place against the plain model; with `onlyFree`, a place that hides something is
  // not checked (the caller leaves the window where it stood). True when it is free.
  bool Place(int index, std::optional<std::pair<int, int>> own, bool onlyFree = false) {
    Win& w = windows[static_cast<size_t>(index)];
    const Win& main = windows[0];
    const std::vector<const Win*> others = OthersOf(index);
    std::vector<Window> facts;
    for (const Win* o : others) facts.push_back(o->facts());
    Request r;
    r.screenWidth = screenW_ * kTwips;
    r.screenHeight = screenH_ * kTwips;
    if (w.kind == Kind::Large) r.left = main.left * kTwips;
    if (own) {
      r.preferred = {{own->first * kTwips, own->second * kTwips}};
      r.keepFirst = true;
    } else {
      r.preferred = {{main.left * kTwips, (main.top + main.height) * kTwips},
                     {(main.left + main.width) * kTwips, main.top * kTwips},
                     {(main.left - w.width) * kTwips, main.top * kTwips}};
    }
    Window self = w.facts();
    if (w.kind == Kind::Main && own) self.outer.left = own->first * kTwips, self.outer.top = own->second * kTwips;
    const auto choice = Choose(self, facts, r);
    if (onlyFree && !choice.hidden.free()) return false;
    ++tally_.placements;
    tally_.mostWeighed = std::max(tally_.mostWeighed, choice.weighed);
    const int x = static_cast<int>(choice.place.first / kTwips), y = static_cast<int>(choice.place.second / kTwips);
    EXPECT_EQ(x * kTwips, choice.place.first) << "on a pixel";
    EXPECT_EQ(y * kTwips, choice.place.second) << "on a pixel";
    w.left = x;
    w.top = y;
    const std::string where = Text(w) + " among " + std::to_string(others.size()) + " windows";

    // on the screen
    EXPECT_GE(x, 0) << where;
    EXPECT_GE(y, 0) << where;
    EXPECT_LE(x + w.width, screenW_) << where;
    EXPECT_LE(y + w.height, screenH_) << where;
    // weighed: at most (2 + p + 4n) x (2 + p + 7n) places, and the first asked for once more
    const size_t n = others.size(), p = r.preferred.size();
    const size_t lefts = w.kind == Kind::Large ? 1 : 2 + p + 4 * n;
    if (w.kind == Kind::Main)
      EXPECT_EQ(choice.weighed, 0u);
    else
      EXPECT_LE(choice.weighed, 1 + p + lefts * (2 + p + 7 * n)) << where;
    if (w.kind == Kind::Main) return true;
    if (w.kind == Kind::Large) {
      EXPECT_EQ(x, std::clamp(main.left, 0, std::max(0, screenW_ - w.width)));
    }

    const bool hides = Hides(w, x, y, others, false);
    EXPECT_EQ(hides, !choice.hidden.free()) << where << ": the rule and the plain model differ";
    if (hides) {
      // only where every place hides something
      const bool possible = SomePlaceHidesNothing(w, others, screenW_, screenH_, LeftOf(w), false);
      EXPECT_FALSE(possible) << where << " hides a bar or a display though a free place exists";
      ++tally_.impossible;
    }
    if (own) {
      const int ownX = w.kind == Kind::Large ? LeftOf(w).value() : own->first;
      const int keptX = std::clamp(ownX, 0, std::max(0, screenW_ - w.width));
      const int keptY = std::clamp(own->second, 0, std::max(0, screenH_ - w.height));
      if (!Hides(w, keptX, keptY, others, false)) {
        EXPECT_TRUE(x == keptX && y == keptY) << where << ": its own free place " << keptX << "," << keptY << " not kept";
        ++tally_.keptOwn;
      } else {
        ++tally_.moved;
      }
    } else if (!hides && Hides(w, x, y, others, true)) {
      // a new window covers another only where no free place covers nothing
      EXPECT_FALSE(SomePlaceHidesNothing(w, others, screenW_, screenH_, LeftOf(w), true))
          << where << " covers a window though free space is left";
    }
    return !hides;
  }

  std::optional<int> LeftOf(const Win& w) const {
    if (w.kind != Kind::Large) return std::nullopt;
    return std::clamp(windows[0].left, 0, std::max(0, screenW_ - w.width));
  }

  // The main window put on top or released: it stays; the windows it now covers are placed
  // again, those of its layer back over it.
  void MainOnTop(bool on) {
    windows[0].topMost = on;
    Up(0, std::pair{windows[0].left, windows[0].top});
  }

  // Every pair: the one above hides no bar or display face of the one under it.
  // With `withTool`, only the pairs a tool window is one of.
  std::string HiddenOnScreen(bool withTool = false) const {
    std::string hidden;
    for (size_t a = 0; a < stack.size(); ++a)
      for (size_t b = 0; b < a; ++b) {
        const Win& upper = windows[static_cast<size_t>(stack[a])];
        const Win& lower = windows[static_cast<size_t>(stack[b])];
        if (withTool && upper.kind != Kind::Tool && lower.kind != Kind::Tool) continue;
        if (upper.box().meets(lower.kept(upper.kind))) hidden += Text(upper) + " over " + Text(lower) + "; ";
      }
    return hidden;
  }

 private:
  int screenW_, screenH_;
  Tally& tally_;
};

TEST(PlaceRule, GeneratedWindowSetsOnScreensFrom800x600To3840x2160) {
  Generated g(4821);
  Tally tally;
  int cleanCases = 0;
  for (int c = 0; c < 400; ++c) {
    const int screenW = c % 4 == 0 ? 800 : c % 4 == 1 ? 3840 : g.Int(800, 3840);
    const int screenH = c % 4 == 0 ? 600 : c % 4 == 1 ? 2160 : g.Int(600, 2160);
    SCOPED_TRACE("case " + std::to_string(c) + ", screen " + std::to_string(screenW) + "x" + std::to_string(screenH));
    Station s(screenW, screenH, tally);

    Win main{0, 0, 752, 303, 51, Kind::Main, g.Chance(0.2), std::nullopt};
    // a stored place: on the screen, or far off it (a monitor gone, a damaged file)
    const std::pair<int, int> stored = g.Chance(0.3) ? std::pair{g.Int(-4 * screenW, 4 * screenW), g.Int(-4 * screenH, 4 * screenH)}
                                                     : std::pair{g.Int(0, screenW - 200), g.Int(0, screenH - 100)};
    s.windows.push_back(main);
    s.Up(0, stored);
    if (g.Chance(0.6)) s.windows.push_back({0, 0, 544, 220, 0, Kind::Large, false, {}});
    const int tools = g.Int(0, c % 3 == 0 ? 16 : 9);
    for (int t = 0; t < tools; ++t) {
      Win w;
      w.width = g.Int(120, std::min(1100, screenW));
      w.height = g.Int(80, std::min(800, screenH));
      w.bars = g.Chance(0.5) ? 31 : 51;
      w.topMost = g.Chance(0.35);
      if (g.Chance(0.4)) w.own = std::pair{g.Int(-300, screenW), g.Int(-300, screenH)};
      s.windows.push_back(w);
    }
    std::vector<int> order;
    for (int i = 1; i < static_cast<int>(s.windows.size()); ++i) order.push_back(i);
    std::shuffle(order.begin(), order.end(), g.rng());
    const int before = tally.impossible;
    for (int i : order) s.Up(i, s.windows[static_cast<size_t>(i)].own);
    // then windows grow (a decoder opened), are put on top or released, and so is the main
    // window; each is placed again near where it stands, on top of its layer
    for (int e = 0; e < 6 && s.windows.size() > 1; ++e) {
      const int i = g.Int(0, static_cast<int>(s.windows.size()) - 1);
      Win& w = s.windows[static_cast<size_t>(i)];
      if (i == 0) {
        s.MainOnTop(!w.topMost);
        continue;
      }
      if (w.kind == Kind::Tool && g.Chance(0.5)) {
        w.height = std::min(screenH, w.height + g.Int(50, 500));
        w.width = std::min(screenW, w.width + g.Int(0, 300));
      } else if (w.kind == Kind::Tool) {
        w.topMost = !w.topMost;
      }
      s.Up(i, std::pair{w.left, w.top});
    }
    const std::string hidden = s.HiddenOnScreen();
    if (tally.impossible == before) {
      EXPECT_EQ(hidden, "");
    }
    if (hidden.empty()) ++cleanCases;
    if (HasFailure()) return;
  }
  std::printf("%d placements, %d with every place hiding something; %d windows placed again for another; %d cascades; "
              "cases with nothing hidden at the end: %d of 400; own places kept %d, moved %d; most places weighed %zu, "
              "by a cascade %zu\n",
              tally.placements, tally.impossible, tally.yielded, tally.cascades, cleanCases, tally.keptOwn, tally.moved,
              tally.mostWeighed, tally.mostCascadeWeighed);
}

// The weighing stops a place as soon as it hides more than the best so far: the place chosen
// is the least by Weigh over every place the rule looks at.
TEST(PlaceRule, TheChosenPlaceHidesNoMoreThanAnyPlaceOnAGrid) {
  Generated g(77);
  for (int c = 0; c < 60; ++c) {
    SCOPED_TRACE("case " + std::to_string(c));
    const double screenW = 1280 * kTwips, screenH = 1024 * kTwips;
    std::vector<Window> others = {{{double(g.Int(0, 500)) * kTwips, double(g.Int(0, 700)) * kTwips, 752 * kTwips, 303 * kTwips},
                                   51 * kTwips, Kind::Main, false}};
    for (int t = g.Int(1, 8); t > 0; --t)
      others.push_back({{double(g.Int(0, 1100)) * kTwips, double(g.Int(0, 900)) * kTwips, double(g.Int(100, 700)) * kTwips,
                         double(g.Int(80, 600)) * kTwips},
                        51 * kTwips, Kind::Tool, g.Chance(0.3)});
    const Window self{{0, 0, double(g.Int(100, 600)) * kTwips, double(g.Int(80, 500)) * kTwips}, 31 * kTwips, Kind::Tool, g.Chance(0.3)};
    Request r;
    r.screenWidth = screenW;
    r.screenHeight = screenH;
    const auto choice = Choose(self, others, r);
    const auto chosen = station::placing::Weigh(self, {choice.place.first, choice.place.second, self.outer.width, self.outer.height}, others);
    for (double y = 0; y + self.outer.height <= screenH; y += 8 * kTwips)
      for (double x = 0; x + self.outer.width <= screenW; x += 8 * kTwips) {
        const auto h = station::placing::Weigh(self, {x, y, self.outer.width, self.outer.height}, others);
        ASSERT_FALSE(h < chosen) << "at " << x / kTwips << "," << y / kTwips << " hides less than the place chosen, "
                                 << choice.place.first / kTwips << "," << choice.place.second / kTwips;
      }
  }
}

}  // namespace
