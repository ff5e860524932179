#pragma once
// The colour and style chooser of the main window's buttons, body and sliders. Every choice
// goes into the panel colour settings at once; "Apply Button Color" and "Apply Slider
// Color" repaint the main window.
#include <cstdint>

#include "platform/ui/control_array.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "widgets/candy_button.h"

namespace panel {

// The colour taken from a colour chart.
struct PickedColour {
  vb::Colour Colour = 0;
  int16_t Red = 0, Green = 0, Blue = 0;
};

class ColorPicker {
 public:
  // The colour of the picture's pixel at (X, Y) (twips of the picture); outside the
  // picture white.
  static void PickColor(const ui::PictureBox& picture, float X, float Y, PickedColour& picked);
  // The chart every colour chart shows: hues across, light to dark down (71 x 137 pixels).
  static std::shared_ptr<const ui::PixelBlock> Chart();
};

class SelButF : public ui::Form {
 public:
  SelButF();

  // Kept for the whole run, also while the window is closed (true = -1).
  static inline int16_t ColorChosen = 0, TypeChosen = 0, BackgroundChosen = 0;
  static inline PickedColour PickedColor;

  // body colour
  ui::Label Label13{*this, "Label13"};
  ui::Label Label4{*this, "Label4"}, Label1{*this, "Label1"}, Label2{*this, "Label2"}, Label3{*this, "Label3"},
      Label5{*this, "Label5"};
  ui::PictureBox Picture1{*this, "Picture1"};
  // button colour
  ui::Label Label8{*this, "Label8"}, Label9{*this, "Label9"}, Label10{*this, "Label10"}, Label11{*this, "Label11"},
      Label12{*this, "Label12"};
  ui::PictureBox Picture2{*this, "Picture2"};
  // edge colour
  ui::Label Label34{*this, "Label34"};
  ui::Label Label25{*this, "Label25"}, Label24{*this, "Label24"}, Label23{*this, "Label23"}, Label22{*this, "Label22"},
      Label21{*this, "Label21"};
  ui::PictureBox Picture3{*this, "Picture3"};
  // caption colour
  ui::Label Label20{*this, "Label20"};
  ui::Label Label15{*this, "Label15"}, Label16{*this, "Label16"}, Label17{*this, "Label17"}, Label18{*this, "Label18"},
      Label19{*this, "Label19"};
  ui::PictureBox Pic1{*this, "Pic1"};
  // lit colour
  ui::Label Label26{*this, "Label26"};
  ui::Label Label31{*this, "Label31"}, Label30{*this, "Label30"}, Label29{*this, "Label29"}, Label28{*this, "Label28"},
      Label27{*this, "Label27"};
  ui::PictureBox Picture4{*this, "Picture4"};
  // sliders
  ui::Label Label47{*this, "Label47"}, Label48{*this, "Label48"};
  ui::Label Label40{*this, "Label40"};
  ui::Label Label35{*this, "Label35"}, Label36{*this, "Label36"}, Label37{*this, "Label37"}, Label38{*this, "Label38"},
      Label39{*this, "Label39"};
  ui::PictureBox Picture5{*this, "Picture5"};
  ui::Label Label46{*this, "Label46"};
  ui::Label Label41{*this, "Label41"}, Label42{*this, "Label42"}, Label43{*this, "Label43"}, Label44{*this, "Label44"},
      Label45{*this, "Label45"};
  ui::PictureBox Picture6{*this, "Picture6"};
  ui::ControlArray<ui::PictureBox> Picture7{*this, "Picture7", {1}};
  // previews
  ui::Label Label7{*this, "Label7"};
  ui::Label Label14{*this, "Label14"};
  ui::ControlArray<widgets::CandyButton> CandyButton1{*this, "CandyButton1", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}};
  ui::Label Label33{*this, "Label33"}, Label32{*this, "Label32"};
  ui::Label Label6{*this, "Label6"};
  ui::CommandButton Command3{*this, "Command3"}, Command2{*this, "Command2"}, Command1{*this, "Command1"},
      Command5{*this, "Command5"}, Command4{*this, "Command4"};

  // Choices.
  void BodyChoice(vb::Colour c);
  void ButtonChoice(vb::Colour c, int captions);  // captions: 0 black, 1 black/white, 2 unchanged
  void EdgeChoice(vb::Colour c);
  void CaptionChoice(vb::Colour c);
  void LitChoice(vb::Colour c);
  void SliderBackChoice(vb::Colour c);
  void SliderButtonChoice(vb::Colour c);
  void CandyButton1_Click(int k);
  void Command2_Click();  // "Apply Button Color"
  void Command3_Click();  // "Restore Defaults" (buttons)
  void Command4_Click();  // "Apply Slider Color"
  void Command5_Click();  // "Restore Defaults" (sliders)
  void Command1_Click();  // "Close"

 protected:
  void Form_Load() override;

 private:
  void PaintPreviewSlider();
  vb::Colour ChartColour(float X, float Y);
};

}  // namespace panel
