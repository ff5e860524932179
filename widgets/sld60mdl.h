#pragma once
// The graphic slider painter (module SLD60MDL): the defaults of the slider records and the
// faces of the main window's slider pictures Picture6(1..11), which show records 0..10.
#include "platform/ui/controls.h"
#include "widgets/slider_state.h"

namespace widgets {

// Reset record k (0..10) to its defaults and prepare the picture that shows it.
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

// Paints the record's face into the picture: frame, ticks, slot and knob.
void PaintSliderValue(const SliderRec& rec, ui::PictureBox& picture);

// Writes every slider's value text (whole part, blank-padded to four characters) and
// repaints the graphic slider n (1..11) at its record's value.
void UpdateSliderTexts(int n);

}  // namespace widgets
