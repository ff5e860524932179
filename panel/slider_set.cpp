// The graphic sliders' events (press, drag, release, arrow keys, focus) with the floating
// value box Text6, and the switch between the graphic sliders (set 1) and the level
// scroll bars (set 2).
#include "panel/slider_set.h"

#include <cmath>
#include <string>

#include "main/rig_form.h"
#include "panel/value_text.h"
#include "platform/basic/vb.h"
#include "widgets/sld60mdl.h"

namespace panel {

namespace {

struct SliderRow {
  int record;
  int title;  // entry of SliderTitles
  bool speed;  // the bar takes values 5..50 only (CW speed)
};

// Picture6(1..11) in index order.
const SliderRow kRows[12] = {
    {-1, -1, false}, {0, 4, false}, {1, 0, true},  {2, 3, false}, {3, 1, false}, {4, 5, false},
    {5, 6, false},   {6, 7, false}, {7, 8, false}, {8, 9, false}, {9, 10, false}, {10, 2, false},
};

ui::VScrollBar& BarOf(mainwin::RigForm& f, int index) {
  ui::VScrollBar* bars[] = {nullptr,  &f.VScroll1(3), &f.VScroll1(0), &f.VScroll1(1), &f.VScroll2, &f.VOX,
                            &f.AFGain, &f.RFGain,     &f.PGain,       &f.Filter,      &f.Knotch,   &f.VScroll1(2)};
  return *bars[index];
}

// The whole part of a value (the largest whole number not above it) as text.
std::string WholeText(float v) { return std::to_string(static_cast<long long>(std::floor(v))); }

}  // namespace

void selslidert(mainwin::RigForm& f) { f.selslidert(); }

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

void Panel::Picture6_MouseMove(int Index, int Button, int, float X, float Y) {
  if (Index < 1 || Index > 11 || Button == 0) return;
  auto& f = F();
  ui::FormRef<mainwin::RigForm> me(&f);
  const SliderRow& row = kRows[Index];
  widgets::SliderRec& rec = f.Sliders[static_cast<size_t>(row.record)];
  ui::PictureBox& picture = f.Picture6(Index);
  if (rec.KnobHeld) widgets::DragSlider(rec, picture, X, Y);

  // every value text; the CW speed with blanks in front
  for (int r : {1, 3, 4, 5, 6, 7, 8, 9, 10, 2, 0}) {
    const std::string t = WholeText(f.Sliders[static_cast<size_t>(r)].Value);
    std::string& text = f.SliderValueText[static_cast<size_t>(r)];
    if (r == 1) text = t.size() == 1 ? "   " + t : t;
    else text = t.size() == 1 ? "   0" + t : t.size() == 2 ? "   " + t : t;
  }
  f.Label8.Caption = SliderStatusLine();

  // the slider's bar; its change handler sends the value
  const float low = row.speed ? 5.0f : rec.BottomValue, high = row.speed ? 50.0f : rec.TopValue;
  if (rec.Value >= low && rec.Value <= high) {
    const double v = vb::RoundHalfEven(rec.Value);
    if (v >= -32768 && v <= 32767) BarOf(f, Index).Value.set(static_cast<int>(v));  // a refused value stays out
    if (!me) return;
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
  f.ReleaseLevels();
  widgets::SliderRec& rec = f.Sliders[static_cast<size_t>(Index - 1)];
  if (rec.KnobHeld) widgets::DragSlider(rec, f.Picture6(Index), X, Y);
  rec.KnobHeld = 0;
  f.Text6.Visible = false;
}

void Panel::Picture6_KeyDown(int Index, int& KeyCode, int) {
  if (Index < 1 || Index > 11) return;
  if (KeyCode < 37 || KeyCode > 40) return;
  auto& f = F();
  widgets::SliderRec& rec = f.Sliders[static_cast<size_t>(Index - 1)];
  const float step = rec.TickIntervals == 0 ? 0.0f : (rec.TopValue - rec.BottomValue) / rec.TickIntervals;
  switch (KeyCode) {
    case 38:  // up
      rec.Value = rec.Value + step <= rec.TopValue ? rec.Value + step : rec.TopValue;
      break;
    case 40:  // down
      rec.Value = rec.Value - step < rec.BottomValue ? rec.BottomValue : rec.Value - step;
      break;
    case 37: rec.Value = rec.BottomValue; break;  // left
    case 39: rec.Value = rec.TopValue; break;     // right
  }
  // a slider without a range (or without ticks) keeps its knob where it is
  if (step != 0) rec.KnobPos = (rec.TopValue - rec.Value) / step;
  widgets::PaintSliderKnob(rec, f.Picture6(Index));
}

void Panel::Picture6_LostFocus(int) { F().Text6.Visible = false; }

}  // namespace panel
