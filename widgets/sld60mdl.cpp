#include "widgets/sld60mdl.h"

#include <algorithm>
#include <cmath>

#include "main/rig_form.h"
#include "platform/basic/vb.h"

namespace widgets {

namespace {

constexpr double P = 15;  // one pixel in twips
constexpr int TickIntervals = 4;
constexpr double TrackFraction = 0.85;
constexpr double KnobLength = 11 * P, KnobBreadth = 17 * P;

void Bevel(ui::PictureBox& pic, double x1, double y1, double x2, double y2, vb::Colour colour, bool raised,
           int rings) {
  pic.FillStyle = ui::vbFSSolid;
  pic.FillColor = colour;
  pic.Line(x1, y1, x2, y2, colour, 1);
  if (!raised) return;
  for (int i = 0; i < rings; ++i) {
    double d = i * P;
    pic.Line(x1 + d, y2 - d, x2 - d + P, y2 - d, 0x5C5C5C);
    pic.Line(x1 + d, y1 + d, x2 - d + P, y1 + d, 0xFFFFFF);
    pic.Line(x2 - d, y1 + d, x2 - d, y2 - d, 0x5C5C5C);
    pic.Line(x1 + d, y1 + d, x1 + d, y2 - d, 0xFFFFFF);
  }
}

}  // namespace

void InitSlider(int record, ui::PictureBox& picture) {
  if (record < 0 || record > 10) return;
  auto& f = mainwin::Main();
  picture.AutoRedraw = true;
  picture.Scale();
  SliderRec& rec = f.Sliders[record];
  const bool downward = record == 3 || record == 4 || record == 6 || record == 8;
  rec.TopValue = downward ? 5 : 50;
  rec.BottomValue = downward ? 50 : 5;
  rec.Value = 0;
  rec.Colour1 = f.SliderColor1;
  rec.Colour2 = f.SliderColor2;
  rec.MinLabel = "Min";
  rec.MaxLabel = "Max";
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

void PaintSliderValue(const SliderRec& rec, ui::PictureBox& pic) {
  const double w = pic.InnerWidth(), h = pic.InnerHeight();
  if (w <= 0 || h <= 0) return;
  pic.Cls();
  Bevel(pic, 0, 0, w - P, h - P, rec.Colour1, true, 2);
  const double m = h - h * TrackFraction;
  const double s = (h - 2 * m) / TickIntervals;
  for (int i = 0; i <= TickIntervals; ++i) pic.Line(w - 2 * P - 12 * P, m + i * s, w - 4 * P, m + i * s, 0);
  // slot
  const double mid = std::floor(w / 2);
  pic.Line(mid - P, m, mid - P, h - m + P, 0);
  pic.Line(mid, m, mid, h - m + P, 0xFFFFFF);
  // knob where the value lies between the two ends of the scale (the middle without a range)
  double at = 0.5;
  if (rec.TopValue != rec.BottomValue)
    at = std::clamp(static_cast<double>((rec.TopValue - rec.Value) / (rec.TopValue - rec.BottomValue)), 0.0, 1.0);
  const double c = m + at * (h - 2 * m);
  Bevel(pic, w / 2 - KnobBreadth / 2 - P, c - KnobLength / 2, w / 2 + KnobBreadth / 2, c + KnobLength / 2, rec.Colour2,
        true, 1);
}

void UpdateSliderTexts(int n) {
  auto& f = mainwin::Main();
  for (int r = 0; r <= 10; ++r) {
    std::string text = vb::Trim(vb::Str(vb::Int(f.Sliders[r].Value)));
    while (text.size() < 4) text = " " + text;
    f.SliderValueText[r] = text;
  }
  if (n >= 1 && n <= 11) PaintSliderValue(f.Sliders[n - 1], f.Picture6(n));
}

}  // namespace widgets
