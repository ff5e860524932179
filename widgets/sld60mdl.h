#pragma once
// The graphic slider module SLD60MDL: the defaults of a slider record, its face on a
// picture, and dragging its knob. What the main window's eleven sliders do with it (their
// records, the refresh after a value set by code) is in panel/slider_records.h.
//
// Geometry is in twips of the picture's drawing area. A coordinate that does not fit in 16
// bits throws std::range_error (the caller skips the step).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/controls.h"
#include "widgets/slider_state.h"

namespace widgets {

// One screen pixel in twips, its double and triple (set by every initialiser).
extern int16_t PixelTwips, PixelTwips2, PixelTwips3;

// The record of the colour chooser's sample slider (apart from the main window's eleven).
constexpr int PreviewRecord = 11;

// The defaults of a slider record: 5 to 50 (50 to 5 downward), knob in the middle, face and
// knob colours as given; the colour chooser's sample (preview) has no labels and a longer
// knob.
void ResetSliderRecord(SliderRec& r, bool downward, bool preview, vb::Colour face, vb::Colour knob);
// Prepares a picture to show a slider (redrawn from memory, twips) and sets PixelTwips.
void PrepareSliderPicture(ui::PictureBox& picture);

// The track of a picture as the drag code works it out (32-bit floats).
struct SliderTrack {
  float H, W, M, S, V;
  SliderTrack(const SliderRec& rec, const ui::PictureBox& pic)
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

// The whole face: frame, labels, ticks, slot and knob.
void PaintSliderValue(const SliderRec& rec, ui::PictureBox& picture);
// The knob's travel strip, the slot and the knob at KnobPos.
void PaintSliderKnob(const SliderRec& rec, ui::PictureBox& picture);
// A box filled in colour with `width` of raised edges (style 1) or none (style 0).
void DrawBevel(ui::PictureBox& picture, int16_t x1, int16_t y1, int16_t x2, int16_t y2, vb::Colour colour,
               int16_t style, int16_t width, int16_t outline);
// Prints the text "left", "right" or "center" aligned in the box, `fraction` down its height;
// another alignment prints at the current position.
void PrintAligned(ui::PictureBox& picture, int16_t x1, int16_t y1, int16_t x2, int16_t y2, const std::string& text,
                  std::string_view alignment, float fraction);
void SetSliderFont(const SliderFont& font, ui::PictureBox& picture);

// A press at (X, Y) takes the knob when it lies in the knob band inside the frame.
void GrabSlider(SliderRec& rec, ui::PictureBox& picture, float& X, float& Y);
// One drag step: inside the knob band the knob and value follow Y (clamped to the track and
// written back); LastX/LastY always take the position.
void DragSlider(SliderRec& rec, ui::PictureBox& picture, float& X, float& Y);
// What DragSlider does without painting; true when the knob moved (paint it then).
bool MoveSliderKnob(SliderRec& rec, ui::PictureBox& picture, float& X, float& Y);

}  // namespace widgets
