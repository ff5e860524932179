#include "widgets/panel_controls.h"

#include "widgets/layout.h"

namespace panel {

using widgets::Key;
using widgets::KeyHeight;
using widgets::Lamp;
using widgets::Place;


// Power and the display captions at the top; function keys and toggles in rows on the
// left; meter and level sliders on the right.
PanelControls::PanelControls(ui::Form& f) : form_(f) {
  constexpr double rowF = 1590, rowFunc = 1880, rowToggles = 2170, rowLinks = 2460;

  Key(Command1, 60, 60, "Power", 760);
  Lamp(Shape2, 870, 112, 65280, 150);

  // captions on the display screen, and the screen behind them
  Place(Label1(0), 4880, 90, 420, 240).Caption = "VFO";
  Place(Label1(1), 6280, 90, 480, 240).Caption = "GMT:";
  Place(Label1(2), 5600, 690, 240, 240).Caption = "to";
  for (int i = 0; i < 3; ++i) Label1(i).ForeColor = widgets::ScreenText;
  Place(Shape1, 1020, 30, 6680, 960).Visible = false;
  Place(Shape4, 1020, 30, 6680, 960).Visible = false;

  // function keys F1..F9, each with its value box below it
  CandyButton* keys[] = {&Command2, &Command3, &Command4, &Command5, &Command6,
                         &Command7, &Command19, &Command20, &Command21};
  for (int i = 0; i < 9; ++i) {
    Key(*keys[i], 60 + i * 490, rowF, std::to_string(i + 1).c_str(), 460);
    Place(Text5(i), 60 + i * 490, rowF + KeyHeight, 460, 285).Visible = false;
  }
  Key(Command25, 60, rowFunc, "Func", 560);
  Key(Command30, 650, rowFunc, "Clear", 560);
  Key(Command45, 1240, rowFunc, " M", 460);
  Command45.ToolTipText = "Display memory list";
  Key(Command40, 1760, rowFunc, "Paddle", 640);
  Command40.ToolTipText = "Turn paddle on and off";
  Lamp(Rem1, 2430, rowFunc + 60, 65280, 130);
  Key(Command41, 2620, rowFunc, "Speaker", 700);
  Command41.ToolTipText = "Turn computer speaker on and off";
  Lamp(SDDe, 3350, rowFunc + 60, 65280, 130);
  Key(Command42, 3540, rowFunc, "Noise R", 700);
  Command42.ToolTipText = "Noise Reduction";

  // panel toggles: a row of rig functions, then the links, beat and RIT/XIT
  const char* toggles[] = {"NB", "IPO", "RTTY", "AM", "RFa", "Winkey", "Brk In", "M",
                           "A", " S", "Beat", "PR", "RCV", "A Info", "B = A"};
  for (int i = 0; i < 15; ++i) Key(CandyButton1(i), 0, 0, toggles[i], 540);
  int column = 0;
  for (int i : {0, 1, 4, 6, 11, 12, 13, 14}) CandyButton1(i).Move(60 + column++ * 555, rowToggles);
  CandyButton1(5).Move(60, rowLinks, 660);
  CandyButton1(9).Move(740, rowLinks, 440);
  CandyButton1(10).Move(1200, rowLinks, 520);
  // RTTY and AM sit with the mode keys, M and A (meter and AGC) under the meter
  CandyButton1(2).Move(5580, 1000, 480);
  CandyButton1(3).Move(5580, 1280, 480);
  CandyButton1(7).Move(9800, 1185, 450);
  CandyButton1(8).Move(10300, 1185, 450);

  Key(Command54, 1760, rowLinks, "RIT", 460);
  Key(Command59, 2240, rowLinks, "<", 230);
  Key(Command60, 2490, rowLinks, ">", 230);
  Lamp(Shape33, 2740, rowLinks + 75, 65280, 110);
  Key(Command58, 2900, rowLinks, "XIT", 460);
  Key(Command61, 3380, rowLinks, "<", 230);
  Key(Command62, 3630, rowLinks, ">", 230);
  Lamp(Shape34, 3880, rowLinks + 75, 65280, 110);

  // meter
  Place(Gauge1, 7650, 60, 3100, 1090);
  Gauge1.BorderStyle = 1;
  // the five faces the gauge can show, drawn on their pictures
  ui::PictureBox* faces[] = {&Picture1, &Picture2, &Picture3, &Picture4, &Picture5};
  for (int n = 0; n < 5; ++n) {
    Place(*faces[n], 7650, 60, 3100, 1090).Visible = false;
    faces[n]->BorderStyle = 1;
    faces[n]->AutoRedraw = true;
    DrawMeterFace(*faces[n], n);
  }
  Place(Label10, 7650, 1200, 620, 220).Caption = "ALC";
  Place(Label14, 8300, 1200, 620, 220);
  Place(Label16, 8950, 1200, 700, 220).Caption = "HiSWR";
  Label16.Visible = false;
  Label16.ForeColor = 255;
  Place(Shape13, 7725, 1000, 75, 75).Visible = false;
  Shape13.Shape = ui::vbShapeRectangle;
  Shape13.FillStyle = ui::vbFSSolid;
  Shape13.FillColor = 255;

  // level bars, left to right in the order of the short names "cw tn na na na sh af rf pw
  // fl nt"; the graphic sliders take the same places
  ui::VScrollBar* bars[] = {&VScroll1(0), &VScroll2, &VScroll1(2), &VScroll1(1), &VScroll1(3), &VOX,
                            &AFGain,      &RFGain,   &PGain,       &Filter,      &Knotch};
  for (int k = 0; k < 11; ++k) {
    Place(*bars[k], 7650 + k * 320, 1500, 240, 975);
    bars[k]->Min = 255;
    bars[k]->Max = 0;
    bars[k]->Visible = false;
  }
  Place(Label2, 7600, 2500, 3600, 210).Caption = "cw tn na na na sh af rf pw fl nt";
  Place(Label8, 7600, 2720, 3600, 210);
  // each short name and each value centred under its slider, as wide as the slider pitch
  const double pitch = bars[1]->Left() - bars[0]->Left();
  std::vector<ui::TextColumn> underBars;
  for (ui::VScrollBar* bar : bars) {
    const double middle = bar->Left() + bar->Width() / 2 - Label2.Left();
    underBars.push_back({middle - pitch / 2, middle + pitch / 2});
  }
  Label2.Columns = underBars;
  Label8.Columns = underBars;
  // the floating value box appears beside the dragged slider, level with its middle (a
  // drag moves it sideways only)
  Place(Text6, 0, 1500 + (975 - 480) / 2, 960, 480).Visible = false;
  Text6.MultiLine = true;

  // zero-beat and side-tone pitch
  Place(HScroll2, 6900, 2480, 560, 195);
  HScroll2.Min = 0;
  HScroll2.Max = 3000;
  HScroll2.Value = 700;
  Place(Label21, 6900, 2700, 560, 240).Caption = "700";
  Label21.Alignment = ui::vbCenter;
  Place(Label5, 4600, 2200, 470, 240).Caption = "CW=";

  // frames of the blocks: keys, tuning, sliders (white) and the selectors (grey)
  auto frame = [](ui::Line* l[4], double left, double top, double right, double bottom, vb::Colour colour) {
    const double at[4][4] = {{left, top, right, top}, {left, bottom, right, bottom},
                             {left, top, left, bottom}, {right, top, right, bottom}};
    for (int i = 0; i < 4; ++i) {
      l[i]->X1 = at[i][0];
      l[i]->Y1 = at[i][1];
      l[i]->X2 = at[i][2];
      l[i]->Y2 = at[i][3];
      l[i]->BorderColor = colour;
    }
  };
  ui::Line* keyBlock[] = {&Line1, &Line2, &Line3, &Line4};
  ui::Line* tuning[] = {&Line5, &Line6, &Line7, &Line8};
  ui::Line* sliders[] = {&Line9, &Line10, &Line11, &Line12};
  ui::Line* selectors[] = {&Line13, &Line14, &Line15, &Line16};
  frame(keyBlock, 30, 970, 4530, 2745, 16777215);
  frame(tuning, 4560, 970, 7530, 3045, 16777215);
  frame(sliders, 7590, 1440, 11250, 2960, 16777215);
  frame(selectors, 8310, 2975, 11250, 3750, 8421504);
}

}  // namespace panel
