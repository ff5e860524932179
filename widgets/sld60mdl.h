#pragma once
// The graphic slider module SLD60MDL: the defaults of the slider records, the faces of the
// main window's slider pictures Picture6(1..11) (which show records 0..10), dragging, and
// the refresh of the value boxes and status line after a slider value was set by code.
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

// Reset record k (0..10) to its defaults and prepare the picture that shows it; draws nothing.
void InitSlider0(ui::PictureBox& picture);
void InitSlider1(ui::PictureBox& picture);
void InitSlider2(ui::PictureBox& picture);
void InitSlider3(ui::PictureBox& picture);
void InitSlider4(ui::PictureBox& picture);
void InitSlider5(ui::PictureBox& picture);
void InitSlider6(ui::PictureBox& picture);
void InitSlider7(ui::PictureBox& picture);
void InitSlider8(ui::PictureBox& picture);
void InitSlider9(ui::PictureBox& picture);
void InitSlider10(ui::PictureBox& picture);
// The initialiser of record k (0..10).
void InitSlider(int record, ui::PictureBox& picture);
// The chooser's sample (record PreviewRecord): no labels, a longer knob.
void InitPreviewSlider(ui::PictureBox& picture);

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

// After a slider value was set by code: CW speed and side-tone boxes, value texts, status
// line, slider k's knob (1..11) and its level bar. Failures end it quietly.
void UpdateSliderTexts(int k);
// The same, placing the knob upward (after a raise) or downward (after a lowering) from its
// last drag position. Failures go to the caller.
void UpdateSliderTexts2(int k);
void UpdateSliderTexts3(int k);

}  // namespace widgets
