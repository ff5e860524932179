// Timing and speed: the outlier window and re-estimate, a speed followed inside the window,
// the first marks of an over seeding the speed, a run of odd marks, a slower sender's dots,
// a faster sender's first letter read again, and the silences judged by the dot.
#include "sound/morse_timing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/basic/vb.h"
#include "sound/morse_decoder.h"

namespace sound {

namespace {
constexpr double kHeardWeight = 0.25;    // of each new dot or element gap in their averages
constexpr int kOddRun = 4;               // marks in a row all longer (or shorter) than the speed allows
constexpr double kSlowerLow = 1.4;       // a slower sender's dots and element gaps, in dots of the speed:
constexpr double kSlowerHigh = 2.3;      // 0.65 to 0.5 times it, a hand's spread with them
constexpr double kSlowerAlike = 1.4;     // and alike within this ratio
constexpr double kSlowerGap = 1.35;      // the silence after such a mark inside a character up to this much of it
constexpr double kTrackWeight = 0.25;    // of each dash inside the window in the dash estimate
constexpr double kSteadyDash = 0.05;     // a dash this near the estimate leaves it
constexpr double kSameSpeed = 1.15;      // an over's dashes this near the speed as it stood keep it
constexpr double kFastestMark = 0.35;    // a faster sender's dots are no shorter than this many dots of the speed
constexpr double kFastestChange = 1.75;  // his speed this many times the speed's at most
constexpr double kBetterFit = 0.5;       // and the misfit of his speed to the one as it stood, at most

// How far marks (silence before, length; ms) lie from a dot of `dot` ms: each mark from a
// dot or a dash, each silence after the first from an element, letter or word space (the
// sum of the logarithms' distances).
double Misfit(const std::vector<std::pair<double, double>>& marks, double dot) {
  auto off = [](double t, double unit) { return std::abs(std::log(t / unit)); };
  double sum = 0;
  for (size_t k = 0; k < marks.size(); ++k) {
    sum += std::min(off(marks[k].second, dot), off(marks[k].second, 3 * dot));
    if (k > 0) sum += std::min({off(marks[k].first, dot), off(marks[k].first, 3 * dot), off(marks[k].first, 7 * dot)});
  }
  return sum;
}

// The speed box's words a minute for a dash of `dash` ms (at most 50).
std::string SpeedText(double dash) { return vb::CStr(std::min(50.0, vb::RoundHalfEven(50.0 / (dash / 76)))); }
}  // namespace

double TimingStage::SpeedShown() const { return vb::Val(d_.Panel().Speed()); }

void TimingStage::ClearSpeed() {
  if (d_.State().Speed.SeedPending) SettleSeed();
  ForgetSpeed();
  if (!d_.State().FreqLock) d_.Panel().SetCenterF(1000);  // a locked frequency stays where the operator put it
}

void TimingStage::ForgetSpeed() {
  MorseState& m = d_.State();
  SpeedState& s = m.Speed;
  s.DashEstimate = s.DashReference = s.DotEstimate = 0;
  m.Characters.Spaces.clear();
  m.Characters.LastElements = 0;
  s.SeedPrior = 0;
  s.DotAverage = s.GapAverage = 0;
  s.OddRun = 0;
  s.SlowerDot = s.SlowerMark = 0;
  d_.Panel().SetSpeed("0");
  d_.Panel().SetSpeedLocked(false);
}

void TimingStage::StartOver() {
  SpeedState& s = d_.State().Speed;
  s.SeedMarks.clear();
  s.SeedPending = false;
  if (!d_.Panel().SpeedLocked()) {
    ForgetSpeed();  // the centre stays on the tone
    s.ResyncRequest = true;
  }
}

void TimingStage::TakeHeld(double dash, double dot) {
  SpeedState& s = d_.State().Speed;
  s.SeedMarks.clear();
  s.SeedPending = false;
  s.OutlierCount = 0;
  s.OddRun = 0;
  s.ResyncRequest = false;
  TakeSpeed(dash);
  s.DotAverage = std::min(dot, dash / 3);
}

bool TimingStage::MarkEnded(double e, double now) {
  MorseState& m = d_.State();
  SpeedState& s = m.Speed;
  const KeyState& k = m.Key;
  s.MarkLength = now - k.ToneStartTime;
  const bool seeding = SpeedUnknown();  // the first mark since the speed was reset
  // The first mark of an over begins its speed afresh, as at the start (the sender may be
  // another, at another speed): the marks wait until a long and a short one tell dots
  // from dashes; the speed as it stood reads marks of one length, and stands where the
  // over's marks agree with it.
  if (!seeding && !s.SeedPending && !s.ResyncRequest && OverStarts()) {
    s.OddRun = s.OutlierCount = 0;
    BeginSeed(e, s.DashEstimate);
    return false;
  }
  if (s.SeedPending && !seeding) {
    // no silence between elements is shorter than half a dot at the fastest speed shown:
    // a shorter one is a dip inside one mark (the first ripple of a rising tone)
    const double silence = k.ToneStartTime - k.EdgeBeforeTone;
    if (silence < kShortestSeed && !s.SeedMarks.empty())
      s.SeedMarks.back().second += silence + e;
    else
      s.SeedMarks.emplace_back(silence, e);
    const auto [shortest, longest] = std::minmax_element(
        s.SeedMarks.begin(), s.SeedMarks.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    if (longest->second >= 2 * shortest->second) SettleSeed();
    return false;
  }
  // (a dash estimate let go while the accepted dash stands, as "Lock Speed" leaves it
  // when released, comes back from the accepted dash: from this mark alone every mark
  // after it would be read as a dash)
  if (!(s.DashEstimate > 0 && s.DashEstimate <= 1000000)) s.DashEstimate = s.DashReference > 0 ? s.DashReference : e;
  if (s.DashReference == 0) s.DashReference = e;
  if (!seeding) FollowSlower(e);
  // the outlier window: a mark longer than 1.2 dashes or shorter than 0.8 dots
  const bool outlier =
      e > 1.2 * s.DashReference || e < 0.8 * s.DotReference || SpeedShown() == 0 || s.ResyncRequest;
  // OddRun: marks that all lie on one side of the window, one after another, say the speed
  // is wrong, not the marks (a speed taken from a click, or from noise): each re-estimate
  // would only move a third of the way. The speed is measured afresh from this mark on, as
  // after a reset.
  if (!seeding && !s.ResyncRequest) {
    const int side = e > 1.2 * s.DashReference ? 1 : e < 0.8 * s.DotReference ? -1 : 0;
    s.OddRun = side != 0 && (s.OddRun == 0 || (s.OddRun > 0) == (side > 0)) ? s.OddRun + side : side;
    if (std::abs(s.OddRun) >= kOddRun) {
      const bool shorter = s.OddRun < 0;
      s.OddRun = 0;
      s.OutlierCount = 0;
      // the run tells which the marks are: dots of a faster hand when shorter than the
      // dots, dashes of a slower one when longer than the dashes. The speed stands there
      // until the marks that follow tell it (a word may end on this mark: alone it would
      // tell nothing, and be read as a dash).
      TakeSpeed(shorter ? 3 * e : e);
      BeginSeed(e, s.DashEstimate);
      return false;
    }
  }
  if (!outlier) {
    s.OutlierCount = 0;
    // A dash inside the window moves the speed a share of the way to it (kTrackWeight): a
    // sender who speeds up or slows down by less than the window (a fifth faster keeps
    // every mark inside it) is followed, and the word spaces with him.
    // (a dash within kSteadyDash of the estimate is the sender's own spread: it leaves
    // the speed)
    if (!seeding && e >= 0.7 * s.DashEstimate && s.DashEstimate > 0 &&
        std::abs(e - s.DashEstimate) > kSteadyDash * s.DashEstimate) {
      s.DashEstimate += (e - s.DashEstimate) * kTrackWeight;
      s.DotEstimate = s.DashEstimate / 3;
      s.DashReference = s.DashEstimate;
      s.DotReference = s.DotEstimate;
      d_.Panel().SetSpeed(SpeedText(s.DashEstimate));
    }
  } else {
    // the re-estimate, after two outliers in a row (or on request)
    if (s.OutlierCount < INT16_MAX) ++s.OutlierCount;
    if (s.OutlierCount >= 2 || s.ResyncRequest) {
      s.OutlierCount = 0;
      s.ResyncRequest = false;
      // A mark shorter than the dots is a dot of a faster hand: it stands for a dash of
      // three times its length (taken as a dash it would drag the dash towards a dot).
      const double asDash = seeding || !(e < 0.8 * s.DotReference) ? 1 : 3;
      s.DashEstimate = (2 * s.DashReference + asDash * e) / 3;
      s.DotEstimate = s.DashEstimate / 3;
      // a mark of no length has no speed: the call ends here and the mark adds no element
      if (!(s.MarkLength != 0) || !std::isfinite(s.MarkLength)) return false;
      double speed = vb::RoundHalfEven(std::min(50.0 / (asDash * s.MarkLength / 76), 1e9));
      if (speed > 50) speed = 50;
      if (speed >= 0) {
        d_.Panel().SetSpeed(vb::CStr(speed));
        s.DashReference = s.DashEstimate;
        s.DotReference = s.DotEstimate;
      } else {
        s.DashEstimate = 0;
        d_.Panel().SetSpeed("0");
      }
    }
  }
  if (seeding) {  // the speed stands as if this were a dash; its element waits
    BeginSeed(e, 0);
    return false;
  }
  return true;
}

void TimingStage::DotRead(double e) {
  SpeedState& s = d_.State().Speed;
  if (e > 0) s.DotAverage = s.DotAverage > 0 ? s.DotAverage + (e - s.DotAverage) * kHeardWeight : e;
}

void TimingStage::ElementGap(double silence) {
  SpeedState& s = d_.State().Speed;
  s.GapAverage = s.GapAverage > 0 ? s.GapAverage + (silence - s.GapAverage) * kHeardWeight : silence;
}

void TimingStage::FollowSlower(double e) {
  MorseState& m = d_.State();
  SpeedState& s = m.Speed;
  // a mark longer than the dashes: a dash of a slower sender, his dot a third of it
  if (e > 1.2 * s.DashReference) {
    s.SlowerMark = 0;
    s.SlowerDot = e / 3;
    return;
  }
  // Before his first dash: two marks read as dots but longer than the speed's, and the
  // gap between them as long, all alike, are his dots. (A fade or the noise lengthens a
  // mark at the cost of the silence next to it, not both.)
  const double before = s.SlowerMark, gap = m.Key.ToneStartTime - m.Key.EdgeBeforeTone;
  auto slower = [&](double t) { return t >= kSlowerLow * s.DotEstimate && t <= kSlowerHigh * s.DotEstimate; };
  // (after an element gap shorter than his would be, the mark is none of his dots: a
  // faster sender's dash, read as a dot, keeps his letter spaces)
  const bool shortGap =
      !m.Key.GapBeforeTone && !m.Characters.ElementBuffer.empty() && gap < kSlowerLow * s.DotEstimate;
  s.SlowerMark = slower(e) && e < 0.7 * s.DashEstimate && !shortGap ? e : 0;
  if (s.SlowerMark > 0 && before > 0 && slower(gap) &&
      std::max({before, gap, e}) <= kSlowerAlike * std::min({before, gap, e}))
    s.SlowerDot = (before + gap + e) / 3;
  if (!(s.SlowerDot > s.DotEstimate)) {
    s.SlowerDot = 0;
    return;
  }
  // his dots and dashes keep him (a mark nearer them than the speed's, by ratio); a mark
  // of the speed as it stands lets him go
  const double unit = e >= 0.7 * s.DashEstimate ? e / 3 : e;
  if (unit * unit <= s.SlowerDot * s.DotEstimate) s.SlowerDot = 0;
}

double TimingStage::DotHeard() const {
  const SpeedState& s = d_.State().Speed;
  double dot = s.DotEstimate;
  // a fade shortens the dots by about as much as it lengthens the silences after them:
  // their mean holds the dot where either alone would narrow the window
  if (s.DotAverage > 0 && s.GapAverage > 0) {
    const double d = (s.DotAverage + s.GapAverage) / 2;
    return dot > 0 && dot < d ? dot : d;
  }
  for (double d : {s.DotAverage, s.GapAverage})
    if (d > 0 && (!(dot > 0) || d < dot)) dot = d;
  return dot;
}

void TimingStage::TakeSpeed(double dash) {
  SpeedState& s = d_.State().Speed;
  s.SlowerDot = s.SlowerMark = 0;
  s.DashEstimate = s.DashReference = s.MarkLength = dash;
  s.DotEstimate = s.DotReference = dash / 3;
  d_.Panel().SetSpeed(SpeedText(dash));
}

void TimingStage::BeginSeed(double mark, double prior) {
  MorseState& m = d_.State();
  m.Speed.SeedPending = true;
  m.Speed.SeedPrior = prior;
  m.Speed.SeedMarks.assign(1, {m.Key.ToneStartTime - m.Key.EdgeBeforeTone, mark});
}

bool TimingStage::OverStarts() const {
  const MorseState& m = d_.State();
  return m.Speed.DotEstimate > 0 && m.Key.ToneStartTime - m.Key.EdgeBeforeTone > kAloneDots * m.Speed.DotEstimate;
}

bool TimingStage::SpeedUnknown() const {
  const SpeedState& s = d_.State().Speed;
  return !(s.DashEstimate > 0 && s.DashEstimate <= 1000000) && s.DashReference == 0;
}

// (none while the operator holds the speed: it is his)
double TimingStage::SlowerDot() const { return d_.Panel().SpeedLocked() ? 0 : d_.State().Speed.SlowerDot; }

double TimingStage::SlowerMark() const { return d_.Panel().SpeedLocked() ? 0 : d_.State().Speed.SlowerMark; }

double TimingStage::SilenceDot() const { return std::max(d_.State().Speed.DotEstimate, SlowerDot()); }

double TimingStage::CharGapLimit() const {
  const SpeedState& s = d_.State().Speed;
  // (after a mark that may be a slower sender's first dot, his element gap: before the
  // next tells his dot, a silence alike to that mark)
  if (!s.SeedPending) return std::max(0.6 * std::max(s.DashEstimate, 3 * SlowerDot()), kSlowerGap * SlowerMark());
  double longest = 0;
  for (const auto& mark : s.SeedMarks) longest = std::max(longest, mark.second);
  // with no speed to read them at, marks of one length may be dots: a hand's letter space
  // after them (up to six) is no end of the first marks (a lone "E" would be a dash)
  return (s.SeedPrior > 0 ? 5 : kAloneDots) * longest;
}

// Marks of two lengths: the long ones are dashes. Marks of one length are dashes when
// silences shorter than they are lie between them (a dash's element gap is a third of
// it), dots of one character when they are evenly spaced, and a lone mark stays a dash.
void TimingStage::SettleSeed() {
  MorseState& m = d_.State();
  SpeedState& s = m.Speed;
  const auto marks = std::move(s.SeedMarks);
  const double prior = s.SeedPrior;  // the speed as it stood when an over began
  // the characters the marks close are decoded here; a character gap that asked for the
  // settling stays one, so the last character's elements wait for it, and no silence is
  // taken for a mark
  const bool gap = m.Key.CharGapFlag;
  s.SeedMarks.clear();
  s.SeedPending = false;
  s.SeedPrior = 0;
  s.SlowerDot = s.SlowerMark = 0;  // the over's own marks tell its speed
  if (marks.empty()) return;
  // a lone mark too short for a dash at the fastest speed shown is a click of the noise (a
  // speed taken from it would read what follows as runs of dashes): nothing is written and
  // the speed stays unknown, or as it stood. (On the narrow detector a click of the noise
  // never got this far: a short mark that did is a dot at the speed as it stood.)
  if (marks.size() == 1 && marks[0].second < kLoneClickMs && !d_.Panel().SpeedLocked() &&
      !(prior > 0 && d_.Level().NarrowFed() && m.AgcOn)) {
    if (!(prior > 0)) {
      ForgetSpeed();
      s.ResyncRequest = true;
    }
    s.OutlierCount = 0;
    return;
  }
  double shortest = marks[0].second, longest = marks[0].second, sum = 0, gaps = 1e300;
  for (size_t k = 0; k < marks.size(); ++k) {
    shortest = std::min(shortest, marks[k].second);
    longest = std::max(longest, marks[k].second);
    sum += marks[k].second;
    if (k > 0) gaps = std::min(gaps, marks[k].first);
  }
  const double mean = sum / static_cast<double>(marks.size());
  double dash = mean;
  // the speed as it stood stands where the over's marks agree with it (its dashes within
  // kSameSpeed of its own)
  auto same = [&](double d) { return prior > 0 && d > prior / kSameSpeed && d < prior * kSameSpeed; };
  bool kept = false;
  if (longest >= 2 * shortest) {
    dash = LongMarks(marks);
    kept = same(dash);
  } else if (marks.size() == 1) {
    kept = prior > 0;  // a lone mark tells nothing of the speed
  } else {
    // Marks of one length are dots or dashes. The speed as it stood tells which, where
    // one of them lies within a change of kSpeedChange of it (a sender a third slower or
    // half again as fast); otherwise the silences between them do. Where both readings
    // change the speed, a silence of two marks or more between them (a dot's letter space,
    // more than a word space of dashes) with no dash's element gap says dots: a sender at
    // half the speed sends "EE" so, not "T T".
    const double asDots = 3 * mean, asDashes = mean;
    auto off = [&](double d) { return std::abs(std::log(d / prior)); };
    bool dots = gaps >= 0.6 * mean;
    bool spaced = false;
    for (size_t k = 1; k < marks.size(); ++k) spaced = spaced || marks[k].first >= 2 * mean;
    if (prior > 0 && std::min(off(asDots), off(asDashes)) < std::log(kSpeedChange))
      dots = off(asDots) < off(asDashes) || (dots && spaced && !same(asDashes));
    dash = dots ? asDots : asDashes;
    kept = same(dash);
  }
  s.OutlierCount = 0;
  s.ResyncRequest = false;
  if (kept) {
    dash = s.DashEstimate;
  } else {
    if (!(dash > 0) || !std::isfinite(dash)) return;
    if (prior > 0) s.DotAverage = s.GapAverage = 0;  // heard of the sender before
    TakeSpeed(dash);
  }
  d_.Characters().AddMarks(marks, dash);
  m.Key.CharGapFlag = gap;
}

// The average length of the long marks among marks of two lengths (ms): those longer than
// where the ratio of lengths is the same to the shortest and the longest.
double TimingStage::LongMarks(const std::vector<std::pair<double, double>>& marks) {
  const auto [lo, hi] = std::minmax_element(marks.begin(), marks.end(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
  const double split = std::sqrt(lo->second * hi->second);
  double sum = 0;
  int n = 0;
  for (const auto& mark : marks)
    if (mark.second >= split) {
      sum += mark.second;
      ++n;
    }
  return sum / n;
}

void TimingStage::ReadFaster() {
  MorseState& m = d_.State();
  SpeedState& s = m.Speed;
  CharacterState& c = m.Characters;
  const auto& marks = c.ElementMarks;
  // (the speed as it stood before this character: its marks, read as dots too short for
  // it, already move the speed towards his)
  const double prior = s.DashEstimate > 0 ? std::max(s.DashEstimate, c.CharDash) : 0;
  if (d_.Panel().SpeedLocked() || marks.size() < 2 || !(prior > 0) || marks.size() != c.ElementBuffer.size()) return;
  const auto [lo, hi] = std::minmax_element(marks.begin(), marks.end(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
  const double shortest = lo->second, longest = hi->second;
  if (longest < 2 * shortest || shortest < kFastestMark * prior / 3) return;
  const double dash = LongMarks(marks);  // his dashes
  // read otherwise as they came (his dashes as dots), faster than the speed as it stands
  // but no faster than kFastestChange (a dot a fade halves beside one it lengthens by half
  // reads as a dot and a dash of a sender twice as fast); the marks and silences must fit
  // his speed far better than the one as it stands (a fade shortens a mark here and there,
  // a faster sender all of them)
  std::string again;
  for (const auto& mark : marks) again += mark.second >= 0.7 * dash ? '-' : '.';
  if (again == c.ElementBuffer || !(dash < prior && dash >= prior / kFastestChange)) return;
  if (!(Misfit(marks, dash / 3) < kBetterFit * Misfit(marks, prior / 3))) return;
  const auto heard = std::move(c.ElementMarks);
  const bool gap = m.Key.CharGapFlag;
  d_.Characters().ClearElements();
  s.OutlierCount = s.OddRun = 0;
  s.DotAverage = s.GapAverage = 0;
  TakeSpeed(dash);
  d_.Characters().AddMarks(heard, dash);
  m.Key.CharGapFlag = gap;
}

void TimingStage::SpeedStep(double g) {
  SpeedState& s = d_.State().Speed;
  if (s.SeedPending) SettleSeed();
  s.SlowerDot = s.SlowerMark = 0;  // the operator sets the speed
  if (s.DashEstimate == 0) s.DashEstimate = 200;
  if (s.DashReference == 0) s.DashReference = 200;
  s.DashReference *= g;
  s.MarkLength = s.DashReference;
  s.DashEstimate = (2 * s.DashReference + s.DashEstimate) / 3;
  s.DotEstimate = s.DashEstimate / 3;
  double speed = s.DashReference > 0 ? vb::RoundHalfEven(std::min(50 / (s.DashReference / 76), 1e9)) : 0;
  if (speed > 50) speed = 50;
  if (speed >= 0) {
    d_.Panel().SetSpeed(vb::CStr(speed));
    s.DashReference = s.DashEstimate;
  }
}

}  // namespace sound
