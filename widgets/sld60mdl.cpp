#include "widgets/sld60mdl.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "main/rig_form.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"

namespace widgets {

int16_t PixelTwips = 0, PixelTwips2 = 0, PixelTwips3 = 0;

namespace {

// To a 16-bit integer, halves to even; a value that does not fit fails the step.
int16_t nearest(double v) {
  if (auto n = vb::CInt(v)) return *n;
  throw std::range_error("Overflow");
}

// The track of a picture as the drag code works it out (32-bit floats).
struct Track {
  float H, W, M, S, V;
  Track(const SliderRec& rec, const ui::PictureBox& pic)
      : H(static_cast<float>(pic.ScaleHeight())), W(static_cast<float>(pic.ScaleWidth())) {
    M = H - H * rec.TrackFraction;
    S = rec.TickIntervals != 0 ? (H - 2 * M) / static_cast<float>(rec.TickIntervals) : 0.0f;
    V = rec.TickIntervals != 0 ? (rec.TopValue - rec.BottomValue) / static_cast<float>(rec.TickIntervals) : 0.0f;
  }
  bool inBand(const SliderRec& rec, float X) const {
    const float lo = static_cast<float>(W / 2.0 - rec.KnobBreadth / 2.0 - rec.KnobBevelWidth);
    const float hi = static_cast<float>(W / 2.0 + rec.KnobBreadth / 2.0);
    return lo < X && X < hi;
  }
};

void Reset(SliderRec& r, bool downward, bool preview) {
  const int16_t p = PixelTwips;
  r.Orientation = 2;
  r.FrameBevelStyle = 1;
  r.FrameBevelWidth = PixelTwips2;
  r.FrameOutline = 0;
  auto& f = mainwin::Main();
  r.FaceColor = static_cast<vb::Colour>(vb::RoundHalfEven(static_cast<double>(f.SliderColor1)));
  r.KnobBevelStyle = 1;
  r.KnobBevelWidth = p;
  r.KnobOutline = 0;
  r.KnobColor = static_cast<vb::Colour>(vb::RoundHalfEven(static_cast<double>(f.SliderColor2)));
  r.KnobLength = static_cast<int16_t>((preview ? 28 : 11) * p);
  r.KnobBreadth = static_cast<int16_t>(17 * p);
  r.SnapToTicks = 0;
  r.TickIntervals = 4;
  r.TopValue = downward ? 5 : 50;
  r.BottomValue = downward ? 50 : 5;
  r.LabelFont = SliderFont{"MS Sans Serif", 8, 0, 0, 0};
  r.BottomLabel = preview ? "" : "Min";
  r.TopLabel = preview ? "" : "Max";
  r.TrackFraction = 0.85f;
  r.Value = 0;
  r.KnobPos = 2.0f;
  r.KnobHeld = 0;
}

void Prepare(ui::PictureBox& picture) {
  picture.AutoRedraw = true;
  picture.Scale();
  PixelTwips = nearest(ui::TwipsPerPixel);
  PixelTwips2 = static_cast<int16_t>(2 * PixelTwips);
  PixelTwips3 = static_cast<int16_t>(3 * PixelTwips);
}

// The integer part of a value as text ("-4" for -3.5).
std::string IntText(float v) { return vb::Trim(vb::Str(vb::Int(v))); }

ui::ScrollBar& BarOf(mainwin::RigForm& f, int k) {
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
void WriteTexts(mainwin::RigForm& f) {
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

// Step 6: moves slider k's knob to its value, one twip a step from startY, upward or
// downward, letting pending events run before and at every step.
void PlaceKnob(mainwin::RigForm& f, int k, float startY, bool upward) {
  ui::FormRef<mainwin::RigForm> alive(&f);
  SliderRec& rec = f.Sliders[static_cast<size_t>(k - 1)];
  ui::PictureBox& pic = f.Picture6(k);
  const float set = rec.Value;
  const double target = vb::Int(rec.Value);
  clk::DoEvents();
  float X = 75, Y = startY;
  bool reached = false;
  int steps = 0;
  while (true) {
    clk::DoEvents();
    if (!alive || clk::ShuttingDown()) return;
    DragSlider(rec, pic, X, Y);
    ++steps;
    const Track t(rec, pic);
    if (upward) {
      if (rec.Value >= target) {
        reached = true;
        break;
      }
      if (Y == t.M) break;
      Y -= 1;
      if (Y < 0) break;
    } else {
      if (rec.Value <= target) {
        reached = true;
        break;
      }
      if (Y == t.H - t.M) break;
      Y += 1;
      if (Y > 805) break;
    }
  }
  // the knob stops up to a twip's worth past the value (more than a unit on long ranges); a
  // value within the range stays what was set, so the level bar does not move beyond it (and
  // its change does not send the rig a value nobody set)
  const float low = std::min(rec.TopValue, rec.BottomValue), high = std::max(rec.TopValue, rec.BottomValue);
  if (reached && steps > 1 && set >= low && set <= high) rec.Value = set;
}

// Step 7: the level bar of slider k takes the rounded value; the CW speed bar only when the
// speed set (before the placement) lies from 5 to 50.
void SetBar(mainwin::RigForm& f, int k, float speedSet) {
  const float v = f.Sliders[static_cast<size_t>(k - 1)].Value;
  if (k == 2 && !(speedSet >= 5 && speedSet <= 50)) return;
  auto n = vb::CInt(v);
  if (!n) throw std::range_error("Overflow");
  if (!BarOf(f, k).Value.set(*n)) throw std::range_error("Invalid property value");
}

void Refresh(int k, float startY, bool upward, bool fromLast) {
  if (k < 1 || k > 11) return;
  auto& f = mainwin::Main();
  ui::FormRef<mainwin::RigForm> alive(&f);
  WriteTexts(f);
  const float speedSet = f.Sliders[1].Value;
  PlaceKnob(f, k, fromLast ? f.Sliders[static_cast<size_t>(k - 1)].LastY : startY, upward);
  if (!alive) return;
  SetBar(f, k, speedSet);
}

}  // namespace

// ---------------------------------------------------------------- initialisers

void InitSlider(int record, ui::PictureBox& picture) {
  if (record < 0 || record > 10) return;
  Prepare(picture);
  const bool downward = record == 3 || record == 4 || record == 6 || record == 8;
  Reset(mainwin::Main().Sliders[static_cast<size_t>(record)], downward, false);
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
  Prepare(picture);
  Reset(mainwin::Main().Sliders[PreviewRecord], false, true);
}

// ---------------------------------------------------------------- painters

void DrawBevel(ui::PictureBox& pic, int16_t x1, int16_t y1, int16_t x2, int16_t y2, vb::Colour colour, int16_t style,
               int16_t width, int16_t outline) {
  (void)outline;  // 0 in every call
  pic.FillColor = colour;
  pic.FillStyle = ui::vbFSSolid;
  pic.DrawStyle = 0;
  pic.DrawWidth = 1;
  pic.Line(x1, y1, x2, y2, colour, 1);
  const int p = PixelTwips;
  if (style != 1 || p <= 0) return;
  const int n = nearest(static_cast<double>(width - p) / p);
  for (int i = 0; i <= n; ++i) {
    const int d = i * p;
    pic.Line(x1 + d, y2 - d, x2 - d + p, y2 - d, vb::RGB(92, 92, 92));
    pic.Line(x1 + d, y1 + d, x2 - d + p, y1 + d, vb::RGB(255, 255, 255));
    pic.Line(x2 - d, y1 + d, x2 - d, y2 - d, vb::RGB(92, 92, 92));
    pic.Line(x1 + d, y1 + d, x1 + d, y2 - d, vb::RGB(255, 255, 255));
  }
}

void PrintAligned(ui::PictureBox& pic, int16_t x1, int16_t y1, int16_t x2, int16_t y2, const std::string& text,
                  std::string_view alignment, float fraction) {
  const std::string a = vb::LCase(alignment);
  if (a == "left" || a == "right" || a == "center") {
    const double w = pic.TextWidth(text);
    if (a == "left") pic.CurrentX = x1;
    else if (a == "right") pic.CurrentX = x2 - w;
    else pic.CurrentX = x1 + (x2 - x1) / 2.0 - w / 2;
    pic.CurrentY = y1 + (y2 - y1) * static_cast<double>(fraction) - pic.TextHeight(text) * fraction;
  }
  if (!text.empty()) pic.Print(text);
}

void SetSliderFont(const SliderFont& font, ui::PictureBox& pic) {
  pic.Font.modify([&](ui::Font& f) {
    f.Name = font.FontName;
    f.Size = font.FontSize;
    f.Bold = font.FontBold != 0;
    f.Italic = font.FontItalic != 0;
  });
  pic.ForeColor = font.FontColor;
}

void PaintSliderValue(const SliderRec& rec, ui::PictureBox& pic) {
  const double W = pic.ScaleWidth(), H = pic.ScaleHeight();
  const int p = PixelTwips;
  const double m = H - H * rec.TrackFraction;
  const double s = rec.TickIntervals != 0 ? (H - 2 * m) / rec.TickIntervals : 0;
  DrawBevel(pic, 0, 0, nearest(W - p), nearest(H - p), rec.FaceColor, rec.FrameBevelStyle, rec.FrameBevelWidth,
            rec.FrameOutline);
  SetSliderFont(rec.LabelFont, pic);
  const int16_t x1 = static_cast<int16_t>(rec.FrameBevelWidth + p);
  const int16_t x2 = nearest(W - rec.FrameBevelWidth - 2 * p);
  const double half = rec.KnobLength / 2.0;
  PrintAligned(pic, x1, nearest(H - m + 2 * p + half), x2,
               nearest(H - m + 2 * p + half + pic.TextHeight(rec.BottomLabel) + 2 * p), rec.BottomLabel, "right",
               0.5f);
  PrintAligned(pic, x1, nearest(m - half - pic.TextHeight(rec.TopLabel) - 2 * p), x2, nearest(m - 2 * p - half),
               rec.TopLabel, "right", 0.5f);
  for (int i = 0; i <= rec.TickIntervals; ++i)
    pic.Line(W - rec.FrameBevelWidth - 12 * p, m + i * s, W - rec.FrameBevelWidth - 2 * p, m + i * s,
             rec.LabelFont.FontColor);
  PaintSliderKnob(rec, pic);
}

void PaintSliderKnob(const SliderRec& rec, ui::PictureBox& pic) {
  const double W = pic.ScaleWidth(), H = pic.ScaleHeight();
  const int p = PixelTwips;
  const double m = H - H * rec.TrackFraction;
  const double s = rec.TickIntervals != 0 ? (H - 2 * m) / rec.TickIntervals : 0;
  const double halfB = rec.KnobBreadth / 2.0, halfL = rec.KnobLength / 2.0;
  DrawBevel(pic, nearest(W / 2 - halfB - 3 * p), nearest(m - halfL - 3 * p), nearest(W / 2 + halfB + 2 * p),
            nearest(H - m + halfL + 2 * p), rec.FaceColor, 0, 0, 0);
  const double mid = std::floor(W / 2);
  pic.Line(mid - p, m, mid - p, H - m + p, 0);
  pic.Line(mid, m, mid, H - m + p, vb::RGB(255, 255, 255));
  const double c = m + rec.KnobPos * s;
  DrawBevel(pic, nearest(W / 2 - halfB - p), nearest(c - halfL), nearest(W / 2 + halfB), nearest(c + halfL),
            rec.KnobColor, rec.KnobBevelStyle, rec.KnobBevelWidth, rec.KnobOutline);
}

// ---------------------------------------------------------------- dragging

void GrabSlider(SliderRec& rec, ui::PictureBox& pic, float& X, float& Y) {
  const Track t(rec, pic);
  if (t.inBand(rec, X) && rec.FrameBevelWidth < Y && Y < t.H - rec.FrameBevelWidth) rec.KnobHeld = -1;
}

void DragSlider(SliderRec& rec, ui::PictureBox& pic, float& X, float& Y) {
  const Track t(rec, pic);
  if (t.inBand(rec, X) && t.S != 0) {
    if (Y < t.M + PixelTwips) Y = t.M;
    else if (Y > t.H - t.M) Y = t.H - t.M;
    float pos = (Y - t.M) / t.S;
    if (rec.SnapToTicks != 0) pos = static_cast<float>(vb::RoundHalfEven(pos));
    rec.KnobPos = pos;
    rec.Value = rec.TopValue - t.V * rec.KnobPos;
    PaintSliderKnob(rec, pic);
  }
  rec.LastY = Y;
  rec.LastX = X;
}

// ---------------------------------------------------------------- value boxes

void UpdateSliderTexts(int k) {
  try {
    Refresh(k, 805, true, false);
  } catch (const std::exception&) {
    // the first failing step ends it; what was done stays
  }
}

void UpdateSliderTexts2(int k) { Refresh(k, 0, true, true); }

void UpdateSliderTexts3(int k) { Refresh(k, 0, false, true); }

}  // namespace widgets
