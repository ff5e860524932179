/*
 * Paints a vertical slider on a picture box and turns mouse positions into its value, all through
 * a SliderRec record. PrepareSliderPicture comes first, as it fills the shared pixel sizes that
 * the record reset, the painters and the drag use. PaintSliderValue draws frame, labels and ticks
 * and ends with PaintSliderKnob, which a drag calls alone. A drag writes the new position to the
 * record before the painter reads it back.
 */
#include "widgets/sld60mdl.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/basic/vb.h"

namespace widgets {

// Twips in one, two and three screen pixels; 0 until PrepareSliderPicture has run.
int16_t PixelTwips = 0, PixelTwips2 = 0, PixelTwips3 = 0;

namespace {

// To a 16-bit integer, halves to even; a value that does not fit fails the step.
int16_t nearest(double v) {
  if (auto n = vb::CInt(v)) return *n;
  throw std::range_error("Overflow");
}

}  // namespace

// ---------------------------------------------------------------- records

void ResetSliderRecord(SliderRec& r, bool downward, bool preview, vb::Colour face, vb::Colour knob) {
  // Sizes are stored in twips, so a record reset before PrepareSliderPicture gets a knob and
  // bevels of size 0.
  const int16_t p = PixelTwips;
  r.Orientation = 2;
  r.FrameBevelStyle = 1;
  r.FrameBevelWidth = PixelTwips2;
  r.FrameOutline = 0;
  r.FaceColor = face;
  r.KnobBevelStyle = 1;
  r.KnobBevelWidth = p;
  r.KnobOutline = 0;
  r.KnobColor = knob;
  r.KnobLength = static_cast<int16_t>((preview ? 28 : 11) * p);
  r.KnobBreadth = static_cast<int16_t>(17 * p);
  r.SnapToTicks = 0;
  r.TickIntervals = 4;
  // Position 0 is the top end: with 50 there the value grows as the knob goes up, and downward
  // swaps the two ends.
  r.TopValue = downward ? 5 : 50;
  r.BottomValue = downward ? 50 : 5;
  r.LabelFont = SliderFont{"MS Sans Serif", 8, 0, 0, 0};
  r.BottomLabel = preview ? "" : "Min";
  r.TopLabel = preview ? "" : "Max";
  r.TrackFraction = 0.85f;
  r.Value = 0;
  // Counted in tick intervals from the top, so 2 of 4 is the middle.
  r.KnobPos = 2.0f;
  r.KnobHeld = 0;
}

void PrepareSliderPicture(ui::PictureBox& picture) {
  picture.AutoRedraw = true;
  picture.Scale();
  PixelTwips = nearest(ui::TwipsPerPixel);
  PixelTwips2 = static_cast<int16_t>(2 * PixelTwips);
  PixelTwips3 = static_cast<int16_t>(3 * PixelTwips);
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
  // Other styles end here as a plain filled patch, which PaintSliderKnob uses to wipe the track.
  if (style != 1 || p <= 0) return;
  // One ring for each pixel of width: width 30 at 15 twips a pixel gives n = 1, so rings 0 and 1.
  // Light top and left edges against dark bottom and right ones make the box look raised.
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
  // Another alignment word leaves the print position where it was.
  if (a == "left" || a == "right" || a == "center") {
    const double w = pic.TextWidth(text);
    if (a == "left") pic.CurrentX = x1;
    else if (a == "right") pic.CurrentX = x2 - w;
    else pic.CurrentX = x1 + (x2 - x1) / 2.0 - w / 2;
    // Fraction 0 puts the text at the top of the box, 0.5 in the middle and 1 at the bottom.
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
  // The margin above and below the track: height 1000 at fraction 0.85 leaves about 150 at each
  // end, a track of 700 and, with 4 intervals, 175 a tick.
  const double m = H - H * rec.TrackFraction;
  const double s = rec.TickIntervals != 0 ? (H - 2 * m) / rec.TickIntervals : 0;
  DrawBevel(pic, 0, 0, nearest(W - p), nearest(H - p), rec.FaceColor, rec.FrameBevelStyle, rec.FrameBevelWidth,
            rec.FrameOutline);
  // Set before the labels are placed, because their boxes are measured with TextHeight in this
  // font.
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
  // Wipes the whole track strip, a little wider and longer than the knob at either end, so no
  // trace of its old place remains. The groove and then the knob go on top.
  DrawBevel(pic, nearest(W / 2 - halfB - 3 * p), nearest(m - halfL - 3 * p), nearest(W / 2 + halfB + 2 * p),
            nearest(H - m + halfL + 2 * p), rec.FaceColor, 0, 0, 0);
  const double mid = std::floor(W / 2);
  pic.Line(mid - p, m, mid - p, H - m + p, 0);
  pic.Line(mid, m, mid, H - m + p, vb::RGB(255, 255, 255));
  // With margin 150 and ticks of 175, position 2 centres the knob at 500. The margin and tick size
  // must match those in PaintSliderValue, or the knob misses the ticks.
  const double c = m + rec.KnobPos * s;
  DrawBevel(pic, nearest(W / 2 - halfB - p), nearest(c - halfL), nearest(W / 2 + halfB), nearest(c + halfL),
            rec.KnobColor, rec.KnobBevelStyle, rec.KnobBevelWidth, rec.KnobOutline);
}

// ---------------------------------------------------------------- dragging

void GrabSlider(SliderRec& rec, ui::PictureBox& pic, float& X, float& Y) {
  const SliderTrack t(rec, pic);
  // The height is checked only against the frame, not the knob's place, so a press away from the
  // knob can take hold too.
  if (t.inBand(rec, X) && rec.FrameBevelWidth < Y && Y < t.H - rec.FrameBevelWidth) rec.KnobHeld = -1;
}

bool MoveSliderKnob(SliderRec& rec, ui::PictureBox& pic, float& X, float& Y) {
  const SliderTrack t(rec, pic);
  // A zero interval would be divided by below, so such a slider does not move.
  const bool moved = t.inBand(rec, X) && t.S != 0;
  if (moved) {
    // X and Y are references: the caller gets back the Y held within the track.
    if (Y < t.M + PixelTwips) Y = t.M;
    else if (Y > t.H - t.M) Y = t.H - t.M;
    float pos = (Y - t.M) / t.S;
    // Halves go to the even tick, so 2.5 snaps to 2.
    if (rec.SnapToTicks != 0) pos = static_cast<float>(vb::RoundHalfEven(pos));
    rec.KnobPos = pos;
    rec.Value = rec.TopValue - t.V * rec.KnobPos;
  }
  // Kept even when the knob did not move.
  rec.LastY = Y;
  rec.LastX = X;
  return moved;
}

void DragSlider(SliderRec& rec, ui::PictureBox& pic, float& X, float& Y) {
  // Frame, labels and ticks are not redrawn here, so PaintSliderValue must have painted them
  // before.
  if (MoveSliderKnob(rec, pic, X, Y)) PaintSliderKnob(rec, pic);
}

// ---------------------------------------------------------------- value boxes

}  // namespace widgets
