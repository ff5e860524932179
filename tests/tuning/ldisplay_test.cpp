// The large display window and the large-label mode.
#include "platform/files/files.h"
#include "rig/origin.h"
#include "rig/toggles.h"
#include "tests/tuning/tuning_fixture.h"
#include "tests/support/faces.h"

namespace tuningtest {
namespace {

class Large : public TuningTest {
 protected:
  tuning::LDisplay* L() { return ui::Forms::find<tuning::LDisplay>(); }
  std::vector<ui::Label*> Labels() {
    return {&f->LabelTwo,  &f->LabelSix,  &f->LabelTwelve, &f->LabelSeventeen, &f->LabelThirty, &f->LabelSixty,
            &f->Red160,    &f->Red80,     &f->Red40,       &f->Red20,          &f->Red15,       &f->Red10,
            &f->GreenUSB,  &f->GreenLSB,  &f->GreenCW,     &f->GreenAM,        &f->GreenFM,     &f->GreenRtty,
            &f->VioletUp,  &f->VioletRight, &f->BlueLeft,  &f->BlueRight,      &f->YellowGen};
  }
  std::vector<ui::Control*> Buttons() {
    return {&f->two,       &f->six,       &f->twelve,    &f->seventeen, &f->Thirty,    &f->Sixty,
            &f->Command8,  &f->Command9,  &f->Command10, &f->Command11, &f->Command12, &f->Command13,
            &f->USB,       &f->LSB,       &f->CW,        &f->CandyButton1(3), &f->Command32, &f->CandyButton1(2),
            &f->Command27, &f->Command26, &f->Command22, &f->Command28, &f->Command35};
  }
};

TEST_F(Large, ZOpensAndClosesAndSwapsTheButtons) {
  ShowWindow();
  f->Command44.InputClick();
  ASSERT_TRUE(L() && L()->Visible());
  for (auto* l : Labels()) EXPECT_TRUE(l->Visible()) << l->Name();
  for (auto* b : Buttons()) EXPECT_FALSE(b->Visible()) << b->Name();
  EXPECT_TRUE(f->Command44.Visible());
  f->Command44.InputClick();
  EXPECT_FALSE(ui::Forms::Visible<tuning::LDisplay>());
  for (auto* l : Labels()) EXPECT_FALSE(l->Visible()) << l->Name();
  for (auto* b : Buttons()) EXPECT_TRUE(b->Visible()) << b->Name();

  f->DispLarge();
  L()->InputClose();  // the close box does the same
  for (auto* b : Buttons()) EXPECT_TRUE(b->Visible()) << b->Name();
}

// The stored top is kept where it leaves the main window free; the left is the main
// window's. A stored top over the main window goes below it, the left still the main
// window's.
TEST_F(Large, PositionFileKeepsTheTopOnly) {
  const double below = f->Top() + f->Height();
  files::WriteAtomic("LDisplay.Pos", " 6000 \r\n 3000 \r\n");
  f->Left = 450;
  f->DispLarge();
  EXPECT_EQ(L()->Top(), 6000);
  EXPECT_EQ(L()->Left(), 450);
  L()->Top = 7500;
  f->DispLarge();
  EXPECT_EQ(files::ReadAll("LDisplay.Pos").value_or(""), " 7500 \r\n 450 \r\n");

  f->DispLarge();
  L()->Height = 600;  // too small to keep
  L()->Top = 100;
  f->DispLarge();
  EXPECT_EQ(files::ReadAll("LDisplay.Pos").value_or(""), " 7500 \r\n 450 \r\n");

  files::WriteAtomic("LDisplay.Pos", " 1200 \r\n 3000 \r\n");  // over the main window
  f->DispLarge();
  EXPECT_EQ(L()->Top(), below);
  EXPECT_EQ(L()->Left(), 450);
}

TEST_F(Large, OpeningShowsTheMainWindowsTexts) {
  ReadFace(f->FreqDisp).Text = "7050";
  f->GenClick();
  f->DispLarge();
  EXPECT_EQ(L()->Screen.Text(), "7050");
  EXPECT_EQ(L()->Text1.Text(), "  CW");
  EXPECT_EQ(L()->Text2.Text(), "GEN");
  EXPECT_EQ(L()->Text3.Text(), "CW,RTTY,Data");
  f->DispLarge();
  f->SetGeneralCoverage(false);  // the powered-off look ends it
  f->DispLarge();
  EXPECT_EQ(L()->Text2.Text(), "");
}

TEST_F(Large, MirrorsWhileShown) {
  ShowWindow();
  f->DispLarge();
  L()->Show();
  f->Command9.Visible = true;
  f->VFO.SetFocus();
  ReadFace(f->FreqDisp).Text = "7100";
  EXPECT_EQ(L()->Screen.Text(), "7100");
  EXPECT_EQ(L()->Text3.Text(), "Automatically controlled data stations");
  f->SetUpper();
  EXPECT_EQ(L()->Text1.Text(), "USB");
  EXPECT_EQ(L()->ActiveControl(), &L()->Screen);
}

// The band-plan box shows the message area's text whole, a notice as well as a band-plan
// text: a long one in a smaller font, a short one at the full 24 points.
TEST_F(Large, BandPlanBoxShowsTheWholeText) {
  ShowWindow();
  f->DispLarge();
  auto& box = L()->Text3;
  for (const char* text : {"Keyer port COM5 lost", "Automatically controlled data stations", "CW", ""}) {
    SCOPED_TRACE(text);
    f->MsgArea.Text = text;
    EXPECT_EQ(box.Text(), text);
    EXPECT_LE(ui::MeasureText(box.Font(), box.Text()).width, box.TextRoom());
    EXPECT_GE(box.Font().Size, ui::MinFittedSize);
  }
  EXPECT_EQ(box.Font().Size, 24) << "a short text at the full size";
}

// The frequency box follows the display whatever wrote it: a rig's reply (written under
// the echo lock, so no tuning runs) and a VFO switch as well as typing.
TEST_F(Large, FollowsFrequenciesFromTheRig) {
  ShowWindow();
  f->DispLarge();
  ASSERT_TRUE(L() && L()->Visible());
  {
    rig::OriginScope fromRig(f->Changes(), rig::Value::Frequency, rig::Origin::Rig);
    ReadFace(f->FreqDisp).Text = "14070.00";
  }
  EXPECT_EQ(L()->Screen.Text(), "14070.00");
  f->SetToggle(rig::Toggle::Rit, true);  // RIT lit: the display's change does no tuning either
  ReadFace(f->FreqDisp).Text = "14071.00";
  f->SetToggle(rig::Toggle::Rit, false);
  EXPECT_EQ(L()->Screen.Text(), "14071.00");
  f->DispLarge();
  ReadFace(f->FreqDisp).Text = "7000";  // closed: nothing to follow
  f->DispLarge();
  EXPECT_EQ(L()->Screen.Text(), "7000") << "opening brings it up to date";
  {
    rig::OriginScope fromRig(f->Changes(), rig::Value::Frequency, rig::Origin::Rig);
    ReadFace(f->FreqDisp).Text = "7001.00";
  }
  EXPECT_EQ(L()->Screen.Text(), "7001.00") << "and it follows again after a reopening";
}

// Without a stored position the large display first opens below the main window, clear of
// its keys, aligned with its left edge.
TEST_F(Large, FirstOpenedBelowTheMainWindow) {
  ShowWindow();
  f->Move(300, 600);
  f->DispLarge();
  ASSERT_TRUE(L());
  EXPECT_EQ(L()->Left(), f->Left());
  EXPECT_GE(L()->Top(), f->Top() + f->Height());
}

// While the operator types into the frequency display, the band plan's changes do not take
// the focus away from it.
TEST_F(Large, TypingKeepsTheFocusInTheDisplay) {
  ShowWindow();
  f->DispLarge();
  L()->Text1.SetFocus();
  f->FreqDisp.SetFocus();
  ReadFace(f->FreqDisp).Text = "";
  for (char c : std::string("7050")) f->FreqDisp.InputKeyPress(c);
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "7050");
  EXPECT_TRUE(f->FreqDisp.HasFocus());
  EXPECT_EQ(L()->ActiveControl(), &L()->Text1);
}

}  // namespace
}  // namespace tuningtest
