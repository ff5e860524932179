#pragma once
// Controls of the front panel: power, function keys, toggles, RIT/XIT, meters, level bars.
#include "widgets/gauge.h"
#include "platform/ui/control_array.h"
#include "platform/ui/controls.h"
#include "platform/ui/face.h"
#include "platform/ui/form.h"
#include "widgets/candy_button.h"

namespace panel {

using widgets::CandyButton;

struct PanelControls {
  explicit PanelControls(ui::Form& f);
  ui::Form& form_;

  CandyButton Command1{form_, "Command1"};  // power
  ui::Lamp Shape2{form_, "Shape2"};        // power lamp

  // function keys F1..F9 and their value boxes
  CandyButton Command2{form_, "Command2"}, Command3{form_, "Command3"}, Command4{form_, "Command4"},
      Command5{form_, "Command5"}, Command6{form_, "Command6"}, Command7{form_, "Command7"},
      Command19{form_, "Command19"}, Command20{form_, "Command20"}, Command21{form_, "Command21"};
  ui::ControlArray<ui::TextBox> Text5{form_, "Text5", {0, 1, 2, 3, 4, 5, 6, 7, 8}};
  CandyButton Command25{form_, "Command25"}, Command30{form_, "Command30"}, Command45{form_, "Command45"};

  ui::ControlArray<CandyButton> CandyButton1{form_, "CandyButton1", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}};

  CandyButton Command54{form_, "Command54"}, Command58{form_, "Command58"};  // RIT, XIT
  ui::Lamp Shape33{form_, "Shape33"}, Shape34{form_, "Shape34"};
  CandyButton Command59{form_, "Command59"}, Command60{form_, "Command60"}, Command61{form_, "Command61"},
      Command62{form_, "Command62"};
  CandyButton Command40{form_, "Command40"};  // paddle
  ui::Lamp Rem1{form_, "Rem1"};
  CandyButton Command41{form_, "Command41"};  // computer speaker
  ui::Lamp SDDe{form_, "SDDe"};
  CandyButton Command42{form_, "Command42"};  // noise reduction

  // meters
  Gauge Gauge1{form_, "Gauge1"};
  ui::PictureBox Picture1{form_, "Picture1"}, Picture2{form_, "Picture2"}, Picture3{form_, "Picture3"},
      Picture4{form_, "Picture4"}, Picture5{form_, "Picture5"};
  ui::StateLabel Label10{form_, "Label10"}, Label14{form_, "Label14"};  // meter and AGC words
  ui::Label Label16{form_, "Label16"};
  ui::Lamp Shape13{form_, "Shape13"};

  // level bars (Min is the value at the top end, Max at the bottom end)
  ui::ControlArray<ui::VScrollBar> VScroll1{form_, "VScroll1", {0, 1, 2, 3}};
  ui::VScrollBar VScroll2{form_, "VScroll2"}, VOX{form_, "VOX"}, AFGain{form_, "AFGain"}, RFGain{form_, "RFGain"},
      PGain{form_, "PGain"}, Filter{form_, "Filter"}, Knotch{form_, "Knotch"};
  ui::Label Label2{form_, "Label2"}, Label8{form_, "Label8"};
  ui::TextBox Text6{form_, "Text6"};
  ui::HScrollBar HScroll2{form_, "HScroll2"};  // zero-beat / side-tone pitch
  ui::StateLabel Label21{form_, "Label21"};  // the zero-beat pitch, drawn from HScroll2
  ui::Label Label5{form_, "Label5"};
  ui::ControlArray<ui::Label> Label1{form_, "Label1", {0, 1, 2}};
  ui::Shape Shape1{form_, "Shape1"}, Shape4{form_, "Shape4"};

  // panel lines: 1..12 frame the key, tuning and slider blocks (white), 13..16 the selectors
  ui::Line Line1{form_, "Line1"}, Line2{form_, "Line2"}, Line3{form_, "Line3"}, Line4{form_, "Line4"},
      Line5{form_, "Line5"}, Line6{form_, "Line6"}, Line7{form_, "Line7"}, Line8{form_, "Line8"},
      Line9{form_, "Line9"}, Line10{form_, "Line10"}, Line11{form_, "Line11"}, Line12{form_, "Line12"},
      Line13{form_, "Line13"}, Line14{form_, "Line14"}, Line15{form_, "Line15"}, Line16{form_, "Line16"};
};

}  // namespace panel
