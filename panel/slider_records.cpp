#include "panel/slider_records.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "station_if/hub.h"
#include "panel/panel.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "widgets/sld60mdl.h"

namespace panel {

using widgets::PreviewRecord;
using widgets::SliderRec;

namespace {

// The defaults of a record in the slider colours of the main window.
void Reset(SliderRec& r, bool downward, bool preview) {
  const auto& f = station::Main();
  widgets::ResetSliderRecord(r, downward, preview,
                             static_cast<vb::Colour>(vb::RoundHalfEven(static_cast<double>(f.SliderColor1))),
                             static_cast<vb::Colour>(vb::RoundHalfEven(static_cast<double>(f.SliderColor2))));
}

// The integer part of a value as text ("-4" for -3.5).
std::string IntText(float v) { return vb::Trim(vb::Str(vb::Int(v))); }

ui::ScrollBar& BarOf(Panel& f, int k) {
  switch (k) {
    case 1: return f.VScroll1(3);
    case 2: return f.VScroll1(0);
    case 3: return f.VScroll1(1);
    case 4: return f.VScroll2;
    case 5: return f.VOX;
    case 6: return f.AFGain;
    case 7: return f.RFGain;
    case 8: return f.PGain;
    case 9: return f.Filter;
    case 10: return f.Knotch;
    default: return f.VScroll1(2);
  }
}

// Steps 1 to 5 of the refresh: value boxes, value texts and the status line.
void WriteTexts(Panel& f) {
  std::string t = IntText(f.Sliders[1].Value);
  f.CWSpeed.Text = t;
  if (t.size() == 1) f.CWSpeed.Text = "0" + t;
  t = IntText(f.Sliders[3].Value);
  f.SendTone.Text = t;
  if (t.size() == 1) f.SendTone.Text = "00" + t;
  else if (t.size() == 2) f.SendTone.Text = "0" + t;
  f.SliderValueText[3] = f.SendTone.Text();
  f.SliderValueText[1] = f.CWSpeed.Text();
  for (int r : {4, 5, 6, 7, 8, 9, 10, 2, 0}) {
    t = IntText(f.Sliders[static_cast<size_t>(r)].Value);
    if (t.size() == 1) t = "   0" + t;
    else if (t.size() == 2) t = "   " + t;
    f.SliderValueText[static_cast<size_t>(r)] = t;
  }
  std::string line;
  for (int r : {1, 3, 10, 2, 0, 4, 5, 6, 7, 8, 9}) {
    if (!line.empty()) line += " ";
    line += f.SliderValueText[static_cast<size_t>(r)];
  }
  f.Label8.Caption = line;
}

// Where a placement ends: a function of its start, its direction, the value and the
// slider's geometry alone, kept per slider so that the same placement again (a level reply
// that repeats the value) skips the walk.
struct Placement {
  bool valid = false;
  float startY = 0, set = 0;
  bool upward = false;
  float top = 0, bottom = 0, fraction = 0;
  int16_t intervals = 0, breadth = 0, bevel = 0, snap = 0, pixel = 0;
  double width = 0, height = 0;
  // the result
  float knobPos = 0, value = 0, lastX = 0, lastY = 0;
  bool reached = false, moved = false;
  int steps = 0;

  bool sameAs(const Placement& o) const {
    return valid && o.startY == startY && o.set == set && o.upward == upward && o.top == top && o.bottom == bottom &&
           o.fraction == fraction && o.intervals == intervals && o.breadth == breadth && o.bevel == bevel &&
           o.snap == snap && o.pixel == pixel && o.width == width && o.height == height;
  }
};

// Step 6: moves slider k's knob to its value, one twip a step from startY, upward or
// downward, after letting pending events run (the refresh; a level being set lets none
// run in its middle). The knob is painted once where it stops:
// painting and serving events at every twip cost about a millisecond a placement.
void PlaceKnob(Panel& f, int k, float startY, bool upward, bool letEventsRun) {
  static Placement last[12];
  ui::FormRef<Panel> alive(&f);
  if (letEventsRun) clk::DoEvents();
  if (!alive || clk::ShuttingDown()) return;
  SliderRec& rec = f.Sliders[static_cast<size_t>(k - 1)];
  ui::PictureBox& pic = f.Picture6(k);
  const float set = rec.Value;
  const double target = vb::Int(rec.Value);
  Placement now;
  now.valid = true;
  now.startY = startY;
  now.set = set;
  now.upward = upward;
  now.top = rec.TopValue;
  now.bottom = rec.BottomValue;
  now.fraction = rec.TrackFraction;
  now.intervals = rec.TickIntervals;
  now.breadth = rec.KnobBreadth;
  now.bevel = rec.KnobBevelWidth;
  now.snap = rec.SnapToTicks;
  now.pixel = widgets::PixelTwips;
  now.width = pic.ScaleWidth();
  now.height = pic.ScaleHeight();
  Placement& memo = last[k];
  bool reached = false, moved = false;
  int steps = 0;
  if (memo.sameAs(now)) {
    if (memo.moved) {  // a knob outside its band stays where it was
      rec.KnobPos = memo.knobPos;
      rec.Value = memo.value;
    }
    rec.LastX = memo.lastX;
    rec.LastY = memo.lastY;
    reached = memo.reached;
    moved = memo.moved;
    steps = memo.steps;
  } else {
    // A walk of one twip a step. The drag step may hold Y back (within a pixel below the top
    // end it snaps to the top end), so the walk goes on from whichever lies further along,
    // and it ends at the latest after the track's length in steps (plus the step onto the
    // track from outside it).
    const widgets::SliderTrack t(rec, pic);
    const float topEnd = t.M, bottomEnd = t.H - t.M;
    constexpr float kNear = 0.5f;  // twips: a position this close to an end is at it
    const double travel = std::fabs(static_cast<double>(bottomEnd) - topEnd);
    const int limit = std::isfinite(travel) ? static_cast<int>(std::ceil(std::min(travel, 32767.0))) + 2 : 2;
    float X = 75, at = startY;
    while (true) {
      float Y = at;
      const bool stepMoved = widgets::MoveSliderKnob(rec, pic, X, Y);
      moved = stepMoved || moved;
      ++steps;
      if (upward ? rec.Value >= target : rec.Value <= target) {
        reached = true;
        break;
      }
      // a knob outside its band never moves: walking on changes nothing
      if (!stepMoved || steps >= limit) break;
      if (upward ? Y <= topEnd + kNear : Y >= bottomEnd - kNear) break;
      at = upward ? std::min(at, Y) - 1 : std::max(at, Y) + 1;
      if (upward ? at < 0 : at > 805) break;
    }
    now.knobPos = rec.KnobPos;
    now.value = rec.Value;
    now.lastX = rec.LastX;
    now.lastY = rec.LastY;
    now.reached = reached;
    now.moved = moved;
    now.steps = steps;
    memo = now;
  }
  if (moved) widgets::PaintSliderKnob(rec, pic);
  // the knob stops up to a twip's worth past the value (more than a unit on long ranges); a
  // value within the range stays what was set, so the level bar does not move beyond it (and
  // its change does not send the rig a value nobody set)
  const float low = std::min(rec.TopValue, rec.BottomValue), high = std::max(rec.TopValue, rec.BottomValue);
  if (reached && steps > 1 && set >= low && set <= high) rec.Value = set;
}

// Step 7: the level bar of slider k takes the rounded value; the CW speed bar only when the
// speed set (before the placement) lies from 5 to 50.
void SetBar(Panel& f, int k, float speedSet) {
  const float v = f.Sliders[static_cast<size_t>(k - 1)].Value;
  if (k == 2 && !(speedSet >= 5 && speedSet <= 50)) return;
  auto n = vb::CInt(v);
  if (!n) throw std::range_error("Overflow");
  if (!BarOf(f, k).Value.set(*n)) throw std::range_error("Invalid property value");
}

void RefreshSliderTexts(Panel& f, int k, float startY, bool upward, bool fromLast, bool letEventsRun = true) {
  if (k < 1 || k > 11) return;
  ui::FormRef<Panel> alive(&f);
  WriteTexts(f);
  const float speedSet = f.Sliders[1].Value;
  PlaceKnob(f, k, fromLast ? f.Sliders[static_cast<size_t>(k - 1)].LastY : startY, upward, letEventsRun);
  if (!alive) return;
  SetBar(f, k, speedSet);
}

}  // namespace

// ---------------------------------------------------------------- initialisers

void InitSlider(int record, ui::PictureBox& picture) {
  if (record < 0 || record > 10) return;
  widgets::PrepareSliderPicture(picture);
  const bool downward = record == 3 || record == 4 || record == 6 || record == 8;
  Reset(station::Main().Sliders[static_cast<size_t>(record)], downward, false);
}

void InitSlider0(ui::PictureBox& p) { InitSlider(0, p); }
void InitSlider1(ui::PictureBox& p) { InitSlider(1, p); }
void InitSlider2(ui::PictureBox& p) { InitSlider(2, p); }
void InitSlider3(ui::PictureBox& p) { InitSlider(3, p); }
void InitSlider4(ui::PictureBox& p) { InitSlider(4, p); }
void InitSlider5(ui::PictureBox& p) { InitSlider(5, p); }
void InitSlider6(ui::PictureBox& p) { InitSlider(6, p); }
void InitSlider7(ui::PictureBox& p) { InitSlider(7, p); }
void InitSlider8(ui::PictureBox& p) { InitSlider(8, p); }
void InitSlider9(ui::PictureBox& p) { InitSlider(9, p); }
void InitSlider10(ui::PictureBox& p) { InitSlider(10, p); }

void InitPreviewSlider(ui::PictureBox& picture) {
  widgets::PrepareSliderPicture(picture);
  Reset(station::Main().Sliders[PreviewRecord], false, true);
}

namespace {

// While a refresh draws, the level bars follow the levels: their change handlers act on no
// level (the window may go while the knob's placement lets events run).
class Drawing {
 public:
  Drawing(Panel& f, int& count) : me_(&f), count_(count) { ++count_; }
  ~Drawing() {
    if (me_) --count_;
  }
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;

 private:
  ui::FormRef<Panel> me_;
  int& count_;
};

}  // namespace

void Panel::UpdateSliderTexts(int k) {
  Drawing drawing(F(), drawingLevels_);
  try {
    RefreshSliderTexts(F(), k, 805, true, false);
  } catch (const std::exception&) {
    // the first failing step ends it; what was done stays
  }
}

void Panel::UpdateSliderTexts2(int k) {
  Drawing drawing(F(), drawingLevels_);
  RefreshSliderTexts(F(), k, 0, true, true);
}

void Panel::UpdateSliderTexts3(int k) {
  Drawing drawing(F(), drawingLevels_);
  RefreshSliderTexts(F(), k, 0, false, true);
}

void Panel::WriteLevelTexts() { WriteTexts(F()); }

void Panel::RefreshLevel(int k, Knob knob) {
  Drawing drawing(F(), drawingLevels_);
  // a level is drawn at once: no other event runs in the middle of setting it
  if (knob == Knob::Down) RefreshSliderTexts(F(), k, 0, false, true, false);
  else RefreshSliderTexts(F(), k, knob == Knob::Up ? 0 : 805, true, knob == Knob::Up, false);
}

}  // namespace panel
