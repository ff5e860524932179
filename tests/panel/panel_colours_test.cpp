// Panel colours and button state (SetBColor), the large labels' hover highlight
// (SwitchColor), the meter faces and the always-on-top box.
#include <set>

#include "platform/files/files.h"
#include "rig/session.h"
#include "rig/toggles.h"
#include "tests/support/faces.h"
#include "tests/panel/panel_fixture.h"
#include "tuning/ldisplay.h"

namespace {

// Writes recognisable colours, captions and flags into a started main window, calls one painting
// or menu routine, then reads the controls back. Starting values differ from the expected ones
// wherever a test must tell a painted control from one left alone. The fixture supplies the window
// f, Lit to compare a button's colour with LitColor, and Wire to take and empty the text sent to
// the rig. Labels on the large display also depend on that form being shown, so the order of Show
// and SwitchColor matters.
class PanelColours : public PanelTest {};

// The set drops repeats, so 72 in both the list and the set means 72 distinct buttons. The loop
// then goes the other way, from the window's controls to the list, so a button added to the window
// but not to PanelButtons fails here by name.
TEST_F(PanelColours, ThePanelButtonsAreEveryDrawnButtonOfTheWindow) {
  auto buttons = panel::PanelButtons(*f);
  EXPECT_EQ(buttons.size(), 72u);
  std::set<widgets::CandyButton*> listed(buttons.begin(), buttons.end());
  EXPECT_EQ(listed.size(), 72u) << "no button twice";
  for (ui::Control* c : f->Controls())
    if (auto* b = dynamic_cast<widgets::CandyButton*>(c)) {
      EXPECT_TRUE(listed.count(b)) << b->Name() << b->Index();
    }
}

// The odd values 123, 456, 789 and 5 are markers: where one survives SetBColor the control was
// skipped, where white (16777215) stands it was painted. Label6 is painted from 1 to 400, with 0
// and 401 upwards outside the range, and only the first twelve lines change.
TEST_F(PanelColours, SetBColorPaintsLinesMarksAndLabelsAndLeavesFlagsAlone) {
  for (int i = 0; i <= 407; ++i) {
    f->Label6(i).ForeColor = 123;
    f->Label6(i).BackColor = 456;
  }
  ui::Line* lines[] = {&f->Line1, &f->Line2,  &f->Line3,  &f->Line4,  &f->Line5,  &f->Line6,  &f->Line7,  &f->Line8,
                       &f->Line9, &f->Line10, &f->Line11, &f->Line12, &f->Line13, &f->Line14, &f->Line15, &f->Line16};
  for (ui::Line* l : lines) l->BorderColor = 789;
  for (ui::Control* c :
       std::initializer_list<ui::Control*>{&f->Label9, &f->Label12, &f->Label2, &ReadFace(f->Label21), &f->Label5})
    c->ForeColor = 5;
  f->BodyColor = 4210752;
  f->LitColor = 255;
  // These flags live apart from the button colours. SetBColor must repaint without clearing them,
  // or the panel would lose track of what the rig has switched on.
  f->RigSession().UserToggleOn[5] = true;
  f->RigSession().BandToggleOn = true;
  f->RigSession().FunctionKeyOn[3] = true;
  f->PaddleFlag = 1;
  f->SetToggle(rig::Toggle::Rit, true);
  f->Light(f->CandyButton1(0), true);
  // The selected rig's label takes the lit colour and Rig4, holding 42 beforehand, must turn
  // white.
  f->RIGNUMBER = "3";
  f->Rig4.ForeColor = 42;
  f->SetBColor();

  EXPECT_EQ(f->Label6(0).ForeColor(), 123);
  EXPECT_EQ(f->Label6(0).BackColor(), 456);
  for (int i : {1, 200, 400}) {
    EXPECT_EQ(f->Label6(i).ForeColor(), 16777215) << i;
    EXPECT_EQ(f->Label6(i).BackColor(), 16777215) << i;
  }
  for (int i : {401, 407}) EXPECT_EQ(f->Label6(i).BackColor(), 456) << i;
  for (int i = 0; i < 16; ++i) EXPECT_EQ(lines[i]->BorderColor(), i < 12 ? 16777215 : 789) << lines[i]->Name();
  for (ui::Control* c :
       std::initializer_list<ui::Control*>{&f->Label9, &f->Label12, &f->Label2, &ReadFace(f->Label21), &f->Label5})
    EXPECT_EQ(c->ForeColor(), 16777215) << c->Name();
  for (ui::Control* c : std::initializer_list<ui::Control*>{&ReadFace(f->Label14), &f->CWSpeed, &ReadFace(f->Label10), &f->Label8}) {
    EXPECT_EQ(c->ForeColor(), 255) << c->Name() << ": the lit colour on a coloured body";
    EXPECT_EQ(c->BackColor(), 4210752);
  }
  EXPECT_EQ(f->Front.ForeColor(), 16777215);
  EXPECT_EQ(ReadFace(f->Rig3).ForeColor(), 255);
  EXPECT_EQ(ReadFace(f->Rig4).ForeColor(), 16777215);
  // every button reads off; flags kept elsewhere stay
  for (widgets::CandyButton* b : panel::PanelButtons(*f)) EXPECT_FALSE(Lit(*b)) << b->Name();
  EXPECT_TRUE(f->RigSession().UserToggleOn[5]);
  EXPECT_TRUE(f->RigSession().BandToggleOn);
  EXPECT_TRUE(f->RigSession().FunctionKeyOn[3]);
  EXPECT_EQ(f->PaddleFlag, 1);
  EXPECT_TRUE(ReadFace(f->Shape33).Visible());
  // Wire also empties the monitor, so the check after the press below sees that press alone.
  EXPECT_EQ(Wire(), "") << "nothing goes to the rig";
  // the engine's flag was on: the next press sends the off half and leaves the button off
  f->CandyButton1_MouseDown(0, ui::vbLeftButton, 0, 0, 0);
  EXPECT_EQ(Wire(), "NB0;");
  EXPECT_FALSE(Lit(f->CandyButton1(0)));
}

// Lit looks only at the colour. With both colours at 8421504 a button painted unlit equals
// LitColor and so reads as on.
TEST_F(PanelColours, LitAndUnlitTheSameReadsOn) {
  f->LitColor = 8421504;
  f->SavedUnlitColor = 8421504;
  f->SetBColor();
  EXPECT_TRUE(Lit(f->Command1));
}

TEST_F(PanelColours, SwitchColorActsOnlyWhileTheLargeDisplayIsShown) {
  ui::Label* all[] = {&f->LabelTwo, &f->LabelSix, &f->LabelTwelve, &f->LabelSeventeen, &f->LabelThirty,
                      &f->LabelSixty, &f->VioletUp, &f->VioletRight, &f->BlueLeft, &f->BlueRight,
                      &f->Red10, &f->Red15, &f->Red20, &f->Red40, &f->Red80, &f->Red160,
                      &f->GreenUSB, &f->GreenCW, &f->GreenAM, &f->GreenRtty, &f->GreenFM, &f->GreenLSB, &f->YellowGen};
  // Matched by position with the labels above, so both lists must change together. -1 marks the
  // six green labels, which rest in LitColor rather than in a colour of their own.
  const vb::Colour resting[] = {65535, 65535, 65535, 65535, 65535, 65535, 16744703, 16744703, 16776960, 16776960,
                                255,   255,   255,   255,   255,   255,   -1,       -1,       -1,       -1,
                                -1,    -1,    65535};
  // White is the highlight colour, so each label starts as if the pointer were on it and
  // SwitchColor has something to undo.
  for (ui::Label* l : all) l->BackColor = 16777215;
  f->SwitchColor("");
  for (ui::Label* l : all) EXPECT_EQ(l->BackColor(), 16777215) << l->Name() << ": no large display";

  ui::Forms::get<tuning::LDisplay>().Show();
  f->LitColor = 255;
  f->SwitchColor("");
  for (size_t i = 0; i < 23; ++i)
    EXPECT_EQ(all[i]->BackColor(), resting[i] < 0 ? 255 : resting[i]) << all[i]->Name();
}

// The large labels are black text on their blocks, so that a label highlighted white under
// the pointer keeps its caption readable.
TEST_F(PanelColours, LargeLabelsKeepBlackTextUnderThePointer) {
  // The highlight needs the large display on show.
  ui::Forms::get<tuning::LDisplay>().Show();
  f->SetBColor();
  for (ui::Label* l : {&f->LabelTwo, &f->VioletUp, &f->BlueLeft, &f->Red40, &f->GreenUSB, &f->GreenRtty, &f->YellowGen}) {
    l->InputMouseMove(0, 0, 10, 10);
    EXPECT_EQ(l->BackColor(), 16777215) << l->Name() << " highlighted";
    EXPECT_EQ(l->ForeColor(), 0) << l->Name();
  }
}

// The screen's texts: amber on the dark screen of a station that is off and on dark screen
// colours, black on light ones.
TEST_F(PanelColours, ScreenTextFollowsTheScreensBrightness) {
  const vb::Colour amber = 0x30B0FF;
  // Colours keep red in the lowest byte. 33023 is 0x0080FF, red 255 and green 128, and counts as
  // light; 0x800000 is blue 128 alone and counts as dark.
  struct Case {
    vb::Colour screen, text;
  } cases[] = {{0, amber},        {16777215, 0}, {8454143, 0}, {33023, 0},
               {0x800000, amber}, {12632256, 0}, {0x404040, amber}};
  for (const Case& c : cases) {
    f->ActiveScreenColor = c.screen;
    f->ScreenC("");
    for (ui::Control* t : std::initializer_list<ui::Control*>{&ReadFace(f->FreqDisp), &f->Mode, &f->MsgArea, &f->RIGGMT,
                                                               &f->Label1(1), &ReadFace(f->FromF), &f->VFO})
      EXPECT_EQ(t->ForeColor(), c.text) << t->Name() << " on " << c.screen;
  }
}

TEST_F(PanelColours, MeterFaceFromRigIniAndTheMenu) {
  // Face n is taken from Picture n+1, so face 3 sits in Picture4 and face 0 in Picture1. Only the
  // three faces this test reaches are given names.
  f->Picture4.Picture = "face3.png";
  f->Picture5.Picture = "face4.png";
  f->Picture1.Picture = "face0.png";
  f->Gauge1.Picture = "layout.png";
  f->MTR.Caption = "Meter";
  // 7 lies outside 0 to 4, so InitRig must leave the layout's picture and the plain caption as
  // they were.
  ASSERT_TRUE(files::WriteAtomic("rig.ini", "SCREENMETER=7\r\n"));
  f->InitRig(" ");
  EXPECT_EQ(f->Gauge1.Picture(), "layout.png");
  EXPECT_EQ(f->MTR.Caption(), "Meter");
  f->MTR_Click();
  EXPECT_EQ(f->MTR.Caption(), "Meter") << "a face outside 0..4: the menu does nothing";

  ASSERT_TRUE(files::WriteAtomic("rig.ini", "SCREENMETER=3\r\n"));
  f->InitRig(" ");
  EXPECT_EQ(f->Gauge1.Picture(), "face3.png");
  EXPECT_EQ(f->Gauge1.Face(), 3);
  EXPECT_EQ(f->MTR.Caption(), "Meter 3");
  f->MTR_Click();
  EXPECT_EQ(f->Gauge1.Picture(), "face4.png");
  EXPECT_EQ(f->MTR.Caption(), "Meter 4");
  // After face 4 the menu wraps round to 0.
  f->MTR_Click();
  EXPECT_EQ(f->Gauge1.Picture(), "face0.png");
  EXPECT_EQ(f->Gauge1.Face(), 0);
  EXPECT_EQ(f->MTR.Caption(), "Meter 0");
}

TEST_F(PanelColours, AlwaysOnTop) {
  f->StartedFlag = false;
  f->Front.Value = 1;
  EXPECT_FALSE(f->TopMost()) << "before the first activation the tick waits";
  // Back to 0 first, so that the next 1 is a change and runs the tick's handler again, now with
  // StartedFlag set.
  f->Front.Value = 0;
  f->StartedFlag = true;
  f->Front.Value = 1;
  EXPECT_TRUE(f->TopMost());
  f->Front.Value = 0;
  EXPECT_TRUE(f->TopMost()) << "unticking leaves the window on top";
  // Emptied so that the text found below can only come from the mouse move.
  f->Front.ToolTipText = "";
  f->Front.InputMouseMove(0, 0, 1, 1);
  EXPECT_EQ(f->Front.ToolTipText(), "Aways on top toggle.");
}

}  // namespace
