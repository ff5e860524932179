#pragma once
// The records of the main window's graphic sliders Picture6(1..11) (records 0..10) and of
// the colour chooser's sample (record widgets::PreviewRecord), reset in the main window's
// slider colours. The refresh after a value set by code is RigForm.UpdateSliderTexts.
#include "platform/ui/controls.h"

namespace panel {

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
// The chooser's sample (record widgets::PreviewRecord): no labels, a longer knob.
void InitPreviewSlider(ui::PictureBox& picture);

}  // namespace panel
