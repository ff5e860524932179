#include "widgets/tuning_controls.h"

#include <initializer_list>
#include <utility>

#include "widgets/layout.h"

namespace tuning {

using widgets::Key;
using widgets::KeyHeight;
using widgets::Lamp;
using widgets::Place;

namespace {

// A large label in the place of the button it stands for (large-display mode).
void Large(LargeKey& l, const CandyButton& over, const char* caption, vb::Colour back) {
  Place(l, over.Left(), over.Top(), over.Width(), over.Height()).Caption = caption;
  l.BackColor = back;
  l.ForeColor = 0;  // black on the coloured block, also on the white of the highlight
  l.Alignment = ui::vbCenter;
  l.BackStyle = 1;
  l.Visible = false;
  l.Font.modify([](ui::Font& f) { f.Bold = true; });
}

void Screen(ui::Control& c) { c.ForeColor = widgets::ScreenText; }

}  // namespace

// Rows of keys from the top of the key area; the band keys on the left, the mode and
// tuning keys in the middle column.
TuningControls::TuningControls(ui::Form& f) : form_(f) {
  constexpr double row1 = 1000, row2 = 1280, row3 = 1590, row4 = 1880, mid = 4600;

  // display screen
  Place(FreqDisp, 1080, 45, 2620, 540);  // draws the frequency it keeps (RigForm)
  FreqDisp.Font = ui::Font{"Arial", 22, true};
  FreqDisp.Alignment = ui::vbRightJustify;
  FreqDisp.BorderStyle = 0;
  Place(Mode, 3780, 60, 800, 330).Caption = "  CW";
  Mode.Font.modify([](ui::Font& fo) { fo.Size = 13; fo.Bold = true; });
  Place(VFO, 5320, 60, 880, 285);
  Place(MemEnabled, 4880, 390, 1320, 285);
  Place(Channel, 6940, 390, 700, 285);
  Place(MsgArea, 1080, 660, 3280, 285);
  MsgArea.Locked = true;
  Place(FromF, 4880, 690, 700, 240);
  Place(ToF, 5860, 690, 700, 240);
  for (ui::TextBox* t : {&VFO, &Channel, &MsgArea}) t->BorderStyle = 0;
  MemEnabled.BorderStyle = 0;
  FreqDisp.ForeColor = widgets::ScreenText;
  MemEnabled.ForeColor = widgets::ScreenText;
  for (ui::Control* c : std::initializer_list<ui::Control*>{&Mode, &VFO, &Channel, &MsgArea, &Label13}) Screen(*c);
  for (ui::StateLabel* l : {&FromF, &ToF}) l->ForeColor = widgets::ScreenText;

  // licence classes under the key area
  Place(Label13, 240, 3120, 4150, 195).Caption = "Novice/Tech General    Advanced   Extra";
  Label13.Font = ui::Font{"Courier New", 8, false};
  Lamp(Novice, 240 + 560, 2985, 65280, 100);
  Lamp(General, 240 + 1600, 2985, 65280, 100);
  Lamp(Advanced, 240 + 2820, 2985, 65280, 100);
  Lamp(Extra, 240 + 3830, 2985, 65280, 100);

  // band chart
  Place(HScroll1, 30, 3570, 8190, 195);
  HScroll1.Min = 14350;
  HScroll1.Max = 14000;
  HScroll1.Value = 14000;
  Place(Label6(0), 0, 3400, 15, 255).Caption = "Label6";
  Label6(0).Visible = false;
  for (int i = 1; i <= 407; ++i) Label6.Load(i);
  Place(gh(0), 0, 0, 15, 255).Visible = false;
  for (int i = 1; i <= 55; ++i) gh.Load(i);
  Place(Label7, 7875, 3360, 45, 270).BackColor = 0x00FF00;
  Label7.BackStyle = 1;
  Place(Command48, 30, 3345, 200, 195).Caption = "<";
  Place(Command50, 7995, 3390, 200, 195).Caption = ">";

  // band keys
  CandyButton* bands[] = {&Command8, &Command9, &Command10, &Command11, &Command12, &Command13, &Sixty,
                          &Thirty,   &seventeen, &twelve,   &six,       &two,       &Command24, &Command23};
  const char* bandCaptions[] = {"160", "80", "40", "20", "15", "10", "60", "30", "17", "12", "6", "2", "220", "440"};
  for (int i = 0; i < 14; ++i) Key(*bands[i], 60 + (i % 7) * 500, i < 7 ? row1 : row2, bandCaptions[i]);
  Large(Red160, Command8, "  160", 0x0000FF);
  Large(Red80, Command9, "    80", 0x0000FF);
  Large(Red40, Command10, "    40", 0x0000FF);
  Large(Red20, Command11, "    20", 0x0000FF);
  Large(Red15, Command12, "    15", 0x0000FF);
  Large(Red10, Command13, "    10", 0x0000FF);
  Large(LabelSixty, Sixty, "  60", 0x00FFFF);
  Large(LabelThirty, Thirty, "  30", 0x00FFFF);
  Large(LabelSeventeen, seventeen, "  17", 0x00FFFF);
  Large(LabelTwelve, twelve, "  12", 0x00FFFF);
  Large(LabelSix, six, "   6", 0x00FFFF);
  Large(LabelTwo, two, "   2", 0x00FFFF);

  // modes (the AM and RTTY keys are panel toggles in the same block)
  Key(USB, mid, row1, "USB");
  Key(LSB, mid + 490, row1, "LSB");
  Key(CW, mid, row2, "CW");
  Key(Command32, mid + 490, row2, "FM");
  Large(GreenUSB, USB, "  USB", 65280);
  Large(GreenLSB, LSB, "  LSB", 65280);
  Large(GreenCW, CW, "   CW", 65280);
  Large(GreenFM, Command32, "   FM", 65280);
  Place(GreenAM, mid + 980, row2, 470, KeyHeight);
  Place(GreenRtty, mid + 980, row1, 470, KeyHeight);
  for (auto [label, caption] : {std::pair{&GreenAM, "   AM"}, std::pair{&GreenRtty, " RTY"}}) {
    label->Caption = caption;
    label->BackColor = 65280;
    label->ForeColor = 0;
    label->Alignment = ui::vbCenter;
    label->BackStyle = 1;
    label->Visible = false;
    label->Font.modify([](ui::Font& fo) { fo.Bold = true; });
  }
  Key(Command39, mid + 1490, row2, "Narrow", 600);
  Xnarrow.Visible = false;
  Lamp(Nar1, mid + 2110, row2 + 60, 65280, 140);
  Key(Command35, mid + 1490, row1, "Gen", 600);
  Large(YellowGen, Command35, "    Gen", 0x00FFFF);
  Lamp(GenDot, mid + 2110, row1 + 60, 65280, 140);

  // VFO A / B beside the mode text
  Key(VFOA, 3780, 420, "A", 330);
  Key(VFOB, 4300, 420, "B", 330);
  Lamp(Shape29, 4130, 487, 65280, 120);
  Lamp(Shape30, 4650, 487, 65280, 120);
  Shape29.Visible = true;

  // tuning: step keys between Up and Down, arrows either side of the knob
  Key(Command27, mid, row3, "Up", 430);
  Key(Command16, mid + 450, row3, ".5", 310);
  Key(Command17, mid + 780, row3, "1", 260);
  Key(Command18, mid + 1060, row3, "10", 300);
  Key(Command14, mid + 1380, row3, "100", 380);
  Key(Command26, mid + 1780, row3, "Down", 480);
  Key(Command22, mid, row4, "<", 300);
  Key(Command28, mid + 1780, row4, ">", 480);
  Large(VioletUp, Command27, "    &Up", 0xFF80FF);
  Large(VioletRight, Command26, "  &Down", 0xFF80FF);
  Large(BlueLeft, Command22, "           <", 0xFFFF00);
  Large(BlueRight, Command28, "            >", 0xFFFF00);
  // the knob: its mouse area, and the dot (ring position 0) with its halo beneath
  Place(Label17, 4905, 2100, 1155, 840).BackStyle = 0;
  Place(Shape12, 4920, 2070, 375, 360).Shape = ui::vbShapeCircle;
  Shape12.FillStyle = ui::vbFSSolid;
  Shape12.FillColor = 0xC0C0C0;
  Shape12.BorderColor = 0xC0C0C0;
  Place(Shape15, 4980, 2100, 300, 300).Shape = ui::vbShapeCircle;
  Shape15.FillStyle = ui::vbFSSolid;
  Shape15.FillColor = 0x808080;

  Key(Command44, 6900, row3, "Z", 560);
  Key(Command37, 6900, row4, "Scan", 560);
  Command37.ToolTipText = "Set up scan mode";
  Key(Command38, 6900, row4 + 290, "Base", 560);
  Command38.ToolTipText = "Recall freq that was set by double clicking on freq display";
}

}  // namespace tuning
