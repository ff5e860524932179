/*
 * Lays out the front panel once, when PanelControls is constructed: controls get their positions
 * and, where needed, a caption, tooltip, range or starting visibility. Loops place the repeated
 * rows by index, so the order of an array decides what stands where, and a later call on the same
 * control overrides an earlier one. No event handlers are connected here.
 */
#include "panel/panel_controls.h"

#include "main/layout.h"

namespace panel {

using mainwin::Lamp;
using mainwin::Place;

namespace {
// The default width of 420 leaves a gap of 30 between keys set at a pitch of 450, as the number
// keys are.
void Key(CandyButton& b, double left, double top, const char* caption, double width = 420) {
  Place(b, left, top, width, 240).Caption = caption;
}
}  // namespace

PanelControls::PanelControls(ui::Form& f) : form_(f) {
  Key(Command1, 60, 60, "Power", 700);
  Lamp(Shape2, 800, 105, 65280, 150);

  CandyButton* keys[] = {&Command2, &Command3, &Command4, &Command5, &Command6,
                         &Command7, &Command19, &Command20, &Command21};
  // The bound must match the length of keys. The Text5 boxes reach from 2100 to 2385, across the
  // key row at 2120, so they start hidden.
  for (int i = 0; i < 9; ++i) {
    Key(*keys[i], 60 + i * 450, 1850, std::to_string(i + 1).c_str());
    Place(Text5(i), 60 + i * 450, 2100, 420, 285).Visible = false;
  }
  Key(Command25, 60, 2120, "Func");
  Key(Command30, 510, 2120, "Clear");
  Key(Command45, 960, 2120, " M");
  Command45.ToolTipText = "Display memory list";

  const char* toggles[] = {"NB", "IPO", "RTTY", "AM", "RFa", "Winkey", "Brk In", "M",
                           "A", " S", "Beat", "PR", "RCV", "A Info", "B = A"};
  // Eight toggles fill the upper row and seven the lower: i = 10 lands at 60 + 2 * 520 = 1100, top
  // 2660. Toggles 2, 3, 7 and 8 get a slot here too but are moved by the calls below, which must
  // therefore stay after the loop.
  for (int i = 0; i < 15; ++i) {
    double left = i < 8 ? 60 + i * 520 : 60 + (i - 8) * 520;
    double top = i < 8 ? 2390 : 2660;
    Key(CandyButton1(i), left, top, toggles[i], 480);
  }
  // the AM and RTTY toggles sit with the mode keys
  Key(CandyButton1(3), 4200, 1270, "AM");
  Key(CandyButton1(2), 4200, 1000, "RTTY");
  Key(CandyButton1(7), 1410, 2120, "M");
  Key(CandyButton1(8), 1860, 2120, "A");

  Key(Command54, 60, 2930, "RIT", 420);
  Key(Command59, 510, 2930, "<", 200);
  Key(Command60, 730, 2930, ">", 200);
  Key(Command58, 1000, 2930, "XIT", 420);
  Key(Command61, 1450, 2930, "<", 200);
  Key(Command62, 1670, 2930, ">", 200);
  Lamp(Shape33, 60 + 430, 2880 - 20, 65280, 80);
  Lamp(Shape34, 1000 + 430, 2880 - 20, 65280, 80);
  Key(Command40, 2000, 2930, "Paddle", 600);
  Command40.ToolTipText = "Turn paddle on and off";
  Lamp(Rem1, 2620, 2975, 65280, 120);
  Key(Command41, 2800, 2930, "Speaker", 700);
  Command41.ToolTipText = "Turn computer speaker on and off";
  Lamp(SDDe, 3520, 2975, 65280, 120);
  Key(Command42, 3700, 2930, "Noise R", 700);
  Command42.ToolTipText = "Noise Reduction";

  Place(Gauge1, 7800, 420, 2400, 1000);
  Gauge1.BackColor = 0xC0E0FF;
  // These share the gauge's rectangle, so they start hidden and leave the gauge in view.
  for (ui::PictureBox* p : {&Picture1, &Picture2, &Picture3, &Picture4, &Picture5}) {
    Place(*p, 7800, 420, 2400, 1000).Visible = false;
  }
  Place(Label10, 7800, 1440, 600, 220).Caption = "ALC";
  Place(Label14, 8450, 1440, 600, 220);
  Place(Label16, 9100, 1440, 700, 220).Caption = "HiSWR";
  Label16.Visible = false;
  Label16.ForeColor = 255;
  Place(Shape13, 7875, 1300, 60, 60).Visible = false;

  // level bars in the slider panel; the graphic sliders take the same places
  // left to right in the order of the short names "cw tn na na na sh af rf pw fl nt"
  ui::VScrollBar* bars[] = {&VScroll1(0), &VScroll2, &VScroll1(2), &VScroll1(1), &VScroll1(3), &VOX,
                            &AFGain,      &RFGain,   &PGain,       &Filter,      &Knotch};
  for (int k = 0; k < 11; ++k) {
    Place(*bars[k], 7450 + k * 340, 1720, 240, 975);
    // Min above Max turns the scale over: a vertical scroll bar has Min at its top end, so 255 is
    // at the top and 0 at the bottom.
    bars[k]->Min = 255;
    bars[k]->Max = 0;
    bars[k]->Visible = false;
  }
  Place(Label2, 7450, 2720, 3750, 200).Caption = "cw tn na na na sh af rf pw fl nt";
  Place(Label8, 7450, 2930, 3750, 200);
  Place(Text6, 0, 0, 960, 480).Visible = false;
  Text6.MultiLine = true;
  Place(HScroll2, 5500, 2960, 1200, 200);
  HScroll2.Min = 0;
  HScroll2.Max = 3000;
  // Label21 repeats this starting value as text, so change both together.
  HScroll2.Value = 700;
  Place(Label21, 6750, 2960, 450, 200).Caption = "700";
  Place(Label5, 6750, 2100, 450, 220).Caption = "CW=";
  Place(Label1(0), 4500, 740, 400, 200).Caption = "VFO";
  Place(Label1(1), 6200, 60, 480, 300).Caption = "GMT:";
  Place(Label1(2), 6520, 420, 180, 240).Caption = "to";
  Shape1.Visible = false;
  Shape4.Visible = false;
}

}  // namespace panel
