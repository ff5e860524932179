// The graphic sliders' events (press, drag, release, arrow keys, focus) with the floating
// value box Text6, and the switch between the graphic sliders (set 1) and the level
// scroll bars (set 2).
#include "panel/slider_set.h"

#include <cmath>
#include <string>

#include "station_if/hub.h"
#include "panel/panel.h"
#include "panel/value_text.h"
#include "platform/basic/vb.h"
#include "rig/origin.h"
#include "widgets/sld60mdl.h"

namespace panel {

namespace {

struct SliderRow {
  int record;
  int title;  // entry of SliderTitles
};

// Picture6(1..11) in index order.
const SliderRow kRows[12] = {
    {-1, -1}, {0, 4}, {1, 0}, {2, 3}, {3, 1}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 10}, {10, 2},
};

// The whole part of a value (the largest whole number not above it) as text.
std::string WholeText(float v) { return std::to_string(static_cast<long long>(std::floor(v))); }

}  // namespace

void selslidert(Panel& f) { f.selslidert(); }

void Panel::selslidert() {
  auto& f = F();
  ui::VScrollBar* bars[] = {&f.VScroll1(0), &f.VScroll1(1), &f.VScroll1(2), &f.VScroll1(3), &f.VOX,
                            &f.AFGain,      &f.RFGain,      &f.PGain,       &f.Filter,      &f.Knotch};
  if (f.SliderSet == 1) {
    for (ui::VScrollBar* b : bars) b->Visible = true;
    for (int k = 1; k <= 11; ++k) f.Picture6(k).Visible = false;
    f.VScroll2.Visible = true;
    f.SliderSet = 2;
    f.SliderSL.Caption = "Slider 2";
  } else {
    f.SliderSet = 1;
    for (ui::VScrollBar* b : bars) b->Visible = false;
    f.VScroll2.Visible = false;
    for (int k = 1; k <= 11; ++k) f.Picture6(k).Visible = true;
    f.SliderSL.Caption = "Slider 1";
  }
}

void Panel::Picture6_MouseDown(int Index, int, int, float X, float Y) {
  if (Index < 1 || Index > 11) return;
  auto& f = F();
  f.ReleaseLevels();  // the operator moves it: a held level no longer holds
  f.GetDataBusy = false;
  // a pressed slider takes the keyboard focus: its arrow keys step it, losing the focus
  // hides the value box
  f.Picture6(Index).SetFocus();
  widgets::GrabSlider(f.Sliders[static_cast<size_t>(Index - 1)], f.Picture6(Index), X, Y);
}

namespace {

// The level a drag step or a key gives a slider; the record keeps its level until the
// level is set.
struct Trial {
  widgets::SliderRec& rec;
  float kept;
  explicit Trial(widgets::SliderRec& r) : rec(r), kept(r.Value) {}
  float taken() {
    const float v = rec.Value;
    rec.Value = kept;
    return v;
  }
};

}  // namespace

void Panel::Picture6_MouseMove(int Index, int Button, int, float X, float Y) {
  if (Index < 1 || Index > 11 || Button == 0) return;
  auto& f = F();
  ui::FormRef<Panel> me(&f);
  const SliderRow& row = kRows[Index];
  widgets::SliderRec& rec = f.Sliders[static_cast<size_t>(row.record)];
  ui::PictureBox& picture = f.Picture6(Index);
  valueBoxRecord_ = row.record;
  if (rec.KnobHeld) {
    Trial trial(rec);
    widgets::DragSlider(rec, picture, X, Y);
    const float dragged = trial.taken();
    // a move that leaves the level as it is asks for nothing
    if (vb::RoundHalfEven(dragged) != rec.Value) SetLevel(row.record, dragged, rig::Origin::Operator, Knob::Kept);
    if (!me) return;
  } else {
    WriteLevelTexts();  // the value as it is
  }

  std::string title;
  if (row.title >= 0 && static_cast<size_t>(row.title) < f.SliderTitles.size())
    title = f.SliderTitles[static_cast<size_t>(row.title)].substr(0, 6);
  if (!f.SliderQueryActive) {
    f.Text6.Text = title + "\r\n" + WholeText(rec.Value);
    f.Text6.Left = picture.Left() - f.Text6.Width();
    f.Text6.Visible = true;
    f.Text6.ZOrder(0);
  }
}

void Panel::Picture6_MouseUp(int Index, int, int, float X, float Y) {
  if (Index < 1 || Index > 11) return;
  auto& f = F();
  ui::FormRef<Panel> me(&f);
  f.ReleaseLevels();
  widgets::SliderRec& rec = f.Sliders[static_cast<size_t>(Index - 1)];
  if (rec.KnobHeld) {
    // the release's point is the level (a click on the track moves the knob there)
    Trial trial(rec);
    widgets::DragSlider(rec, f.Picture6(Index), X, Y);
    const float dragged = trial.taken();
    rec.KnobHeld = 0;
    if (vb::RoundHalfEven(dragged) != rec.Value) SetLevel(Index - 1, dragged, rig::Origin::Operator, Knob::Kept);
    if (!me) return;
  }
  rec.KnobHeld = 0;
  f.Text6.Visible = false;
}

void Panel::Picture6_KeyDown(int Index, int& KeyCode, int) {
  if (Index < 1 || Index > 11) return;
  if (KeyCode < 37 || KeyCode > 40) return;
  auto& f = F();
  widgets::SliderRec& rec = f.Sliders[static_cast<size_t>(Index - 1)];
  const float step = rec.TickIntervals == 0 ? 0.0f : (rec.TopValue - rec.BottomValue) / rec.TickIntervals;
  float v = rec.Value;
  switch (KeyCode) {
    case 38:  // up
      v = rec.Value + step <= rec.TopValue ? rec.Value + step : rec.TopValue;
      break;
    case 40:  // down
      v = rec.Value - step < rec.BottomValue ? rec.BottomValue : rec.Value - step;
      break;
    case 37: v = rec.BottomValue; break;  // left
    case 39: v = rec.TopValue; break;     // right
  }
  // the key sets the level as a move of the knob does: shown, sent, kept
  ui::FormRef<Panel> me(&f);
  if (!SetLevel(Index - 1, v, rig::Origin::Operator, Knob::Kept) || !me) return;
  // a slider without a range (or without ticks) keeps its knob where it is
  if (step != 0) rec.KnobPos = (rec.TopValue - rec.Value) / step;
  widgets::PaintSliderKnob(rec, f.Picture6(Index));
}

void Panel::Picture6_LostFocus(int) { F().Text6.Visible = false; }

}  // namespace panel
