/*
 * Scores a place by what a window standing there would hide, and searches for the lowest score.
 * Sum adds up a Hidden window by window; Weigh runs it to the end, while Choose lets it stop once
 * a candidate is worse than the best so far. Cascade lays several windows from each start,
 * weighing each against the fixed ones and those already laid. No state outlives a call and no
 * window is moved: the caller gets coordinates back.
 */
#include "station_if/place_rule.h"

#include <algorithm>
#include <tuple>

namespace station::placing {

double Box::overlap(const Box& o) const {
  // Without this test, boxes apart on both axes would multiply two negative spans into a positive
  // area.
  if (!meets(o)) return 0;
  return (std::min(right(), o.right()) - std::max(left, o.left)) * (std::min(bottom(), o.bottom()) - std::max(top, o.top));
}

bool Hidden::operator<(const Hidden& o) const {
  // An earlier item outranks all later ones: two bars hidden and no display touched is less than
  // one display touched and no bars.
  return std::tie(displays, bars, mainFace, overlap) < std::tie(o.displays, o.bars, o.mainFace, o.overlap);
}

namespace {

// A display part touched: 1, and the share of it covered.
double Touched(const Box& part, const Box& by) {
  // A quarter covered gives 1.25. Two displays barely touched (just over 2) thus weigh more than
  // one covered whole (2). A part without area counts 1 and is not divided by.
  const double area = part.width * part.height;
  return 1 + (area > 0 ? part.overlap(by) / area : 0);
}

// Adds what `self` at `at` hides to `h`; false as soon as that is more than `worst` (it only
// grows from there), with `h` then only partly summed.
bool Sum(const Window& self, const Box& at, const std::vector<Window>& others, Hidden& h, const Hidden* worst) {
  // Taken from `at`, since the bars move with the candidate place; self.outer is still the old
  // one.
  const Box ownBars{at.left, at.top, at.width, self.Bars().height};
  for (const Window& o : others) {
    const bool under = o.topMost && !self.topMost;  // `o` stays above `self`
    if (!under) {
      switch (o.kind) {
        case Kind::Large:
          if (at.meets(o.outer)) h.displays += Touched(o.outer, at);
          break;
        case Kind::Main: {
          // the large display covers no part of the main window, a tool window not its bars
          const Box kept = self.kind == Kind::Large ? o.outer : o.Bars();
          if (at.meets(kept)) h.displays += Touched(kept, at);
          h.mainFace += at.overlap(o.outer);
          break;
        }
        case Kind::Tool:
          if (at.meets(o.Bars())) ++h.bars;
          h.overlap += at.overlap(o.outer);
          break;
      }
    } else {
      if (self.kind == Kind::Large) {
        // The roles are swapped here: `o` is on top, so the part covered is this window at `at`.
        if (o.outer.meets(at)) h.displays += Touched(at, o.outer);
      } else if (o.outer.meets(ownBars)) {
        ++h.bars;
      }
      (o.kind == Kind::Main ? h.mainFace : h.overlap) += at.overlap(o.outer);
    }
    // Every term is zero or more, so a sum already worse cannot recover. An equal sum goes on,
    // because Choose settles ties by rank and distance.
    if (worst && *worst < h) return false;
  }
  return true;
}

}  // namespace

Hidden Weigh(const Window& self, const Box& at, const std::vector<Window>& others) {
  Hidden h;
  Sum(self, at, others, h, nullptr);
  return h;
}

Choice Choose(const Window& self, const std::vector<Window>& others, const Request& request) {
  const double width = self.outer.width, height = self.outer.height;
  const bool screen = request.screenWidth > 0 && request.screenHeight > 0;
  auto keptLeft = [&](double x) {
    if (request.left) x = *request.left;
    // The min comes before the max so that a window wider than the screen ends at 0: width 12000
    // on 10000 turns x = 500 into -2000, then 0.
    return screen ? std::max(0.0, std::min(x, request.screenWidth - width)) : x;
  };
  auto keptTop = [&](double y) { return screen ? std::max(0.0, std::min(y, request.screenHeight - height)) : y; };
  auto kept = [&](const Place& p) { return Place{keptLeft(p.first), keptTop(p.second)}; };

  Choice choice;
  const Place own = kept({self.outer.left, self.outer.top});
  auto at = [&](const Place& p) { return Box{p.first, p.second, width, height}; };
  if (self.kind == Kind::Main) {
    choice.place = own;
    choice.hidden = Weigh(self, at(own), others);
    return choice;
  }
  // A free first place ends the search here. One that is not free is weighed again below, with the
  // others.
  if (request.keepFirst && !request.preferred.empty()) {
    const Place first = kept(request.preferred.front());
    ++choice.weighed;
    choice.hidden = Weigh(self, at(first), others);
    if (choice.hidden.free()) {
      choice.place = first;
      return choice;
    }
  }

  const Place anchor = request.preferred.empty() ? own : kept(request.preferred.front());
  bool found = false;
  Hidden least;
  std::size_t leastRank = 0;
  double leastDistance = 0;
  auto weigh = [&](const Place& p, std::size_t rank) {
    ++choice.weighed;
    Hidden h;
    // The first candidate has no best to be measured against, so it is summed in full and always
    // taken.
    if (!Sum(self, at(p), others, h, found ? &least : nullptr)) return;
    const double dx = p.first - anchor.first, dy = p.second - anchor.second;
    const double distance = dx * dx + dy * dy;
    // Compared in order: what is hidden, rank, squared distance from the anchor, then top and
    // left. With `<=` a full tie keeps the place found earlier.
    if (found && std::tie(least, leastRank, leastDistance, choice.place.second, choice.place.first) <=
                     std::tie(h, rank, distance, p.second, p.first))
      return;
    found = true;
    least = choice.hidden = h;
    leastRank = rank;
    leastDistance = distance;
    choice.place = p;
  };
  for (std::size_t i = 0; i < request.preferred.size(); ++i) weigh(kept(request.preferred[i]), i);

  // the edges a place that hides least can slide to: of the screen, of the places asked for,
  // and each edge of a window, of its bars and of its face, met by either edge of this one
  std::vector<double> lefts, tops;
  lefts.push_back(keptLeft(0));
  tops.push_back(keptTop(0));
  if (screen) {
    lefts.push_back(keptLeft(request.screenWidth - width));
    tops.push_back(keptTop(request.screenHeight - height));
  }
  for (const Place& p : request.preferred) {
    lefts.push_back(keptLeft(p.first));
    tops.push_back(keptTop(p.second));
  }
  const double ownBars = self.Bars().height;
  for (const Window& o : others) {
    // For a window from 1000 to 4000 and a width of 2000 these are -1000, 1000, 2000 and 4000:
    // side by side on the left, left edges level, right edges level, side by side on the right.
    // keptLeft then brings them onto the screen, or all to the one left edge allowed.
    for (double x : {o.outer.left - width, o.outer.left, o.outer.right() - width, o.outer.right()})
      lefts.push_back(keptLeft(x));
    const double barsEnd = o.outer.top + o.Bars().height;
    // The last three use the bars: this window starting or ending where the other's bars end, and
    // its own bars ending at the other's top, which keeps them in sight above a window kept on
    // top.
    for (double y : {o.outer.top - height, o.outer.top, o.outer.bottom() - height, o.outer.bottom(), barsEnd,
                     barsEnd - height, o.outer.top - ownBars})
      tops.push_back(keptTop(y));
  }
  for (auto* list : {&lefts, &tops}) {
    // std::unique drops only neighbours that are equal, so the list is sorted first.
    std::sort(list->begin(), list->end());
    list->erase(std::unique(list->begin(), list->end()), list->end());
  }
  // One past the last index asked for, so an edge place wins only by hiding less, never on a tie
  // with a place asked for.
  const std::size_t rank = request.preferred.size();
  for (double top : tops)
    for (double left : lefts) weigh({left, top}, rank);
  return choice;
}

std::optional<std::vector<Place>> Cascade(const std::vector<Window>& windows, const std::vector<Window>& fixed,
                                          double screenWidth, double screenHeight, std::size_t* weighed) {
  std::vector<double> lefts{0}, tops{0};
  for (const Window& f : fixed) {
    lefts.insert(lefts.end(), {f.outer.left, f.outer.right()});
    tops.insert(tops.end(), {f.outer.top + f.Bars().height, f.outer.bottom()});
  }
  for (auto* list : {&lefts, &tops}) {
    // A start must lie on the screen. With a width or height of 0 no start is left and the result
    // is empty.
    std::erase_if(*list, [&](double v) { return v < 0 || v >= (list == &lefts ? screenWidth : screenHeight); });
    std::sort(list->begin(), list->end());
    list->erase(std::unique(list->begin(), list->end()), list->end());
  }
  std::optional<std::vector<Place>> best;
  double bestFace = 0, bestOverlap = 0;
  std::vector<Window> others;
  std::vector<Place> places;
  for (double top0 : tops)
    for (double left0 : lefts) {
      // Each start begins again from the fixed windows, as the loop below adds every window it
      // lays.
      others = fixed;
      places.clear();
      double left = left0, top = top0, face = 0, overlap = 0;
      bool free = true;
      for (const Window& w : windows) {
        const Place p{std::max(0.0, std::min(left, screenWidth - w.outer.width)),
                      std::max(0.0, std::min(top, screenHeight - w.outer.height))};
        const Box at{p.first, p.second, w.outer.width, w.outer.height};
        if (weighed) ++*weighed;
        // Weigh takes `w` as on top of its layer, which is why `windows` must come lowest first.
        const Hidden h = Weigh(w, at, others);
        if (!h.free()) {
          free = false;
          break;
        }
        face += h.mainFace;
        overlap += h.overlap;
        places.push_back(p);
        Window placed = w;
        placed.outer = at;
        others.push_back(placed);
        // With bars 400 high, a start at 0, 0 puts the next window at 400, 400: its top touches
        // the end of the bars above, and touching edges do not count as covering.
        left += w.Bars().height;
        top += w.Bars().height;
      }
      // The strict comparison keeps the earlier of equal starts, which is the higher one, then the
      // one further left.
      if (free && (!best || std::tie(face, overlap) < std::tie(bestFace, bestOverlap))) {
        best = places;
        bestFace = face;
        bestOverlap = overlap;
      }
    }
  return best;
}

std::size_t MostWeighed(std::size_t others, std::size_t preferred, bool fixedLeft) {
  // An upper bound, counted before duplicates are dropped. With 3 others, 1 place asked for and a
  // free left edge: 15 lefts, 24 tops, so 1 + 1 + 360 = 362. The leading 1 is the `keepFirst` try.
  const std::size_t lefts = fixedLeft ? 1 : 2 + preferred + 4 * others;
  const std::size_t tops = 2 + preferred + 7 * others;
  return 1 + preferred + lefts * tops;
}

}  // namespace station::placing
