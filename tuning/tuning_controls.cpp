/*
 * Lays out the controls of the tuning panel and gives them their starting captions, colours and
 * visibility. Key places the push buttons, and Large lays hidden coloured labels over many of them
 * at the same left and top, so that showing a label makes its button look lit. No event procedure
 * is attached here. Positions are fixed numbers, so a button and its cover have to be moved
 * together.
 */
#include "tuning/tuning_controls.h"

#include "main/layout.h"

namespace tuning {

using mainwin::Lamp;
using mainwin::Place;

namespace {

// Place comes before the caption because CandyButton's Caption setter repaints at once, so that
// paint has the final size. Keys 420 wide at a pitch of 450 leave gaps of 30: 60, 510, 960.
void Key(CandyButton& b, double left, double top, const char* caption, double width = 420) {
  Place(b, left, top, width, 240).Caption = caption;
}

// An opaque cover for a key: BackStyle 1 lets BackColor show. It has Key's default size and stays
// hidden until other code shows it. Colours hold blue in the high byte, so 0x0000FF is red and
// 0x00FFFF yellow.
void Large(ui::Label& l, double left, double top, const char* caption, vb::Colour back) {
  Place(l, left, top, 420, 240).Caption = caption;
  l.BackColor = back;
  l.BackStyle = 1;
  l.Visible = false;
  l.Font.modify([](ui::Font& f) { f.Bold = true; });
}

}  // namespace

TuningControls::TuningControls(ui::Form& f) : form_(f) {
  Place(FreqDisp, 1000, 60, 2650, 480).Text = "14000.00";
  FreqDisp.Font = ui::Font{"Arial", 22, true};
  FreqDisp.Alignment = ui::vbRightJustify;
  Place(Mode, 3720, 60, 640, 300).Caption = "  CW";
  Mode.Font.modify([](ui::Font& fo) { fo.Size = 12; fo.Bold = true; });
  Place(MemEnabled, 4500, 60, 1300, 300);
  Place(VFO, 4500, 420, 800, 285);
  Place(Channel, 5350, 420, 450, 285);
  Place(FromF, 5900, 420, 600, 240);
  Place(ToF, 6700, 420, 600, 240);
  Place(MsgArea, 1000, 600, 5000, 285);
  MsgArea.Locked = true;
  Place(Label13, 60, 3160, 3800, 180).Caption = "Novice/Tech General    Advanced   Extra";
  // The offsets count from the left edge of Label13 at 60, so this lamp lands at 910; moving the
  // label means moving the four lamps too.
  Lamp(Novice, 60 + 850, 3200, 65280, 100);
  Lamp(General, 60 + 1500, 3200, 65280, 100);
  Lamp(Advanced, 60 + 2350, 3200, 65280, 100);
  Lamp(Extra, 60 + 2900, 3200, 65280, 100);

  Place(HScroll1, 30, 3570, 8190, 200);
  // Min is above Max, so the bar runs backwards: its left end is 14350 and its right end 14000.
  // These are TuningState's default band edges, and the start value agrees with the text of
  // FreqDisp.
  HScroll1.Min = 14350;
  HScroll1.Max = 14000;
  HScroll1.Value = 14000;
  Place(Label6(0), 0, 3400, 15, 150).Caption = "Label6";
  Label6(0).Visible = false;
  Place(gh(0), 0, 0, 15, 255).Visible = false;
  Place(Label7, 7875, 3360, 45, 270).BackColor = 0x00FF00;
  Label7.BackStyle = 1;
  Place(Command48, 30, 3345, 200, 195).Caption = "<";
  Place(Command50, 7995, 3390, 200, 195).Caption = ">";

  Key(Command8, 60, 1000, "160");
  Key(Command9, 510, 1000, "80");
  Key(Command10, 960, 1000, "40");
  Key(Command11, 1410, 1000, "20");
  Key(Command12, 1860, 1000, "15");
  Key(Command13, 2310, 1000, "10");
  Key(Sixty, 2760, 1000, "60");
  Key(Thirty, 60, 1270, "30");
  Key(seventeen, 510, 1270, "17");
  Key(twelve, 960, 1270, "12");
  Key(six, 1410, 1270, "6");
  Key(two, 1860, 1270, "2");
  Key(Command24, 2310, 1270, "220");
  Key(Command23, 2760, 1270, "440");
  // These twelve covers repeat the positions of the band keys above; the 220 and 440 keys get
  // none.
  Large(Red160, 60, 1000, "  160", 0x0000FF);
  Large(Red80, 510, 1000, "    80", 0x0000FF);
  Large(Red40, 960, 1000, "    40", 0x0000FF);
  Large(Red20, 1410, 1000, "    20", 0x0000FF);
  Large(Red15, 1860, 1000, "    15", 0x0000FF);
  Large(Red10, 2310, 1000, "    10", 0x0000FF);
  Large(LabelSixty, 2760, 1000, "  60", 0x00FFFF);
  Large(LabelThirty, 60, 1270, "  30", 0x00FFFF);
  Large(LabelSeventeen, 510, 1270, "  17", 0x00FFFF);
  Large(LabelTwelve, 960, 1270, "  12", 0x00FFFF);
  Large(LabelSix, 1410, 1270, "   6", 0x00FFFF);
  Large(LabelTwo, 1860, 1270, "   2", 0x00FFFF);

  Key(USB, 3300, 1000, "USB");
  Key(LSB, 3750, 1000, "LSB");
  Key(CW, 3300, 1270, "CW");
  Key(Command32, 3750, 1270, "FM");
  Large(GreenUSB, 3300, 1000, "  USB", 65280);
  Large(GreenLSB, 3750, 1000, "  LSB", 65280);
  Large(GreenCW, 3300, 1270, "   CW", 65280);
  Large(GreenFM, 3750, 1270, "   FM", 65280);
  Large(GreenAM, 4200, 1270, "   AM", 65280);
  Large(GreenRtty, 4200, 1000, " RTY", 65280);
  Key(Command39, 3300, 1540, "Narrow", 870);
  Xnarrow.Visible = false;
  Lamp(Nar1, 4200, 1585, 65280, 150);

  Key(VFOA, 3750, 420, "A", 300);
  Key(VFOB, 4100, 420, "B", 300);
  Lamp(Shape29, 3780, 700, 65280, 120);
  Lamp(Shape30, 4130, 700, 65280, 120);
  Shape29.Visible = true;

  Key(Command27, 4395, 1485, "Up", 500);
  Key(Command26, 5925, 1485, "Down", 500);
  Key(Command22, 4395, 1760, "<", 450);
  Key(Command28, 6270, 1760, ">", 450);
  // These four keys fill the gap between Up, which ends at 4895, and Down, which begins at 5925.
  Key(Command16, 4920, 1485, ".5", 240);
  Key(Command17, 5165, 1485, "1", 240);
  Key(Command18, 5410, 1485, "10", 240);
  Key(Command14, 5655, 1485, "100", 260);
  Large(VioletUp, 4395, 1485, "    &Up", 0xFF80FF);
  Large(VioletRight, 5925, 1485, "  &Down", 0xFF80FF);
  Large(BlueLeft, 4395, 1760, "           <", 0xFFFF00);
  Large(BlueRight, 6270, 1760, "            >", 0xFFFF00);
  Place(Shape12, 4920, 2070, 375, 360).Shape = ui::vbShapeCircle;
  Shape12.BorderColor = 0xC0C0C0;
  Place(Shape15, 4980, 2100, 300, 300).Shape = ui::vbShapeCircle;
  Shape15.FillStyle = ui::vbFSSolid;
  Shape15.FillColor = 0x808080;
  Place(Label17, 4905, 2100, 1155, 840);

  Key(Command35, 4650, 1000, "Gen");
  Large(YellowGen, 4650, 1000, "    Gen", 0x00FFFF);
  Lamp(GenDot, 5100, 1045, 65280, 150);
  Key(Command44, 6300, 2100, "Z", 400);
  Key(Command37, 6300, 2380, "Scan", 400);
  Command37.ToolTipText = "Set up scan mode";
  Key(Command38, 6300, 2660, "Base", 400);
  Command38.ToolTipText = "Recall freq that was set by double clicking on freq display";
}

}  // namespace tuning
