// The colour procedures the settings and state files end with: SetBColor, ScreenC, ScreenM.
#include "tests/main/main_fixture.h"
#include "rig/session.h"
#include "rig/vfo.h"
#include "tests/support/faces.h"

namespace maintest {
namespace {

// Sets lamps, buttons and colour fields of the main window to known values, calls one colour
// procedure and reads the controls back. SetBColor repaints the buttons and labels from the saved
// colours, ScreenC paints the screens from ActiveScreenColor, and ScreenM puts a numbered meter
// face on the gauge. The value 0 in ActiveScreenColor is more than black: it makes ScreenC switch
// the panel to its powered-off look. The fields are therefore set to something other than the
// expected result before the call.
class ScreenColoursTest : public MainWindowTest {};

TEST_F(ScreenColoursTest, SetBColorShowsEveryButtonOff) {
  auto& m = f();
  m.SavedUnlitColor = 12632256;
  // Starts at 0, so the 12632256 expected later can only have been copied from SavedUnlitColor.
  m.ButtonBrightColor = 0;
  m.ButtonForeColor = 255;
  m.ButtonStyle = 2;
  m.BodyColor = -2147483633;  // the system button face: dark text on the meter labels
  // Two buttons are lit first, so that the loop below proves SetBColor puts lit buttons out as
  // well as repainting unlit ones.
  m.Light(m.CandyButton1(13), true);
  m.Light(m.Command2, true);
  m.SetRigPort(3);  // the selected port's label stays red
  // 123 is neither the red nor the white used for port labels, so the white found on xRig1 must
  // have been written by the call.
  m.xRig1.ForeColor = 123;
  m.SetBColor();
  EXPECT_EQ(m.ButtonBrightColor, 12632256);
  for (auto* b : {&m.CandyButton1(13), &m.Command2, &m.Command1, &m.TuneIt, &m.VFOA}) {
    EXPECT_EQ(UpColour(*b), 12632256) << b->Name();
    EXPECT_EQ(b->ColorBright(), 12632256);
    EXPECT_EQ(b->ForeColor(), 255);
    EXPECT_EQ(b->ButtonStyle(), 2);
  }
  EXPECT_EQ(m.BackColor(), -2147483633);
  EXPECT_EQ(ReadFace(m.Label10).ForeColor(), 0);
  EXPECT_EQ(ReadFace(m.xRig3).ForeColor(), 255);
  EXPECT_EQ(ReadFace(m.xRig1).ForeColor(), 16777215);
}

TEST_F(ScreenColoursTest, ScreenCPoweredOnColoursOnly) {
  auto& m = f();
  m.ActiveScreenColor = 16777152;
  m.SetPower(panel::Power::On);
  m.Shape33.Visible = true;
  // The number in the caption comes from this field: step 3 gives "Screen Color 3".
  m.ScreenColorStep = 3;
  m.ScreenC("");
  EXPECT_TRUE(ReadFace(m.Shape2).Visible());
  EXPECT_TRUE(ReadFace(m.Shape33).Visible());
  EXPECT_EQ(ReadFace(m.FreqDisp).BackColor(), 16777152);
  EXPECT_EQ(m.Shape4.FillColor(), 16777152);
  EXPECT_EQ(m.SCLR.Caption(), "Screen Color 3");

  // The same window goes on from its powered state, so the lamps just seen lit must now be put out
  // by ScreenC itself.
  m.ActiveScreenColor = 0;
  m.PaddleFlag = 1;
  m.ScreenC("");
  EXPECT_FALSE(ReadFace(m.Shape2).Visible());
  EXPECT_FALSE(ReadFace(m.Shape33).Visible());
  EXPECT_EQ(UpColour(m.Command54), m.UnlitColor);
  EXPECT_EQ(UpColour(m.VFOA), m.LitColor);
  EXPECT_EQ(m.PaddleFlag, 0);
  EXPECT_EQ(ReadFace(m.FreqDisp).BackColor(), 0);
}

// Every lamp and button of the powered-off look, each set the other way first.
TEST_F(ScreenColoursTest, ScreenCDarkGivesTheWholePoweredOffLook) {
  auto& m = f();
  for (ui::Shape* lamp : {&ReadFace(m.Shape2), &ReadFace(m.Novice), &ReadFace(m.General), &ReadFace(m.Advanced), &ReadFace(m.Extra), &ReadFace(m.Shape33), &ReadFace(m.Shape34), &ReadFace(m.Shape30),
                          &ReadFace(m.Nar1), &ReadFace(m.GenDot), &ReadFace(m.Rem1), &ReadFace(m.PollOn)})
    lamp->Visible = true;
  m.SetVfo(rig::Vfo::B);
  for (auto* b : {&m.Command1, &m.Command54, &m.Command58, &m.VFOB, &m.Polling}) m.Light(*b, true);
  // VFOA is the one button put out here, because it is the one that must end up lit.
  m.Light(m.VFOA, false);
  m.Xnarrow.Value = 1;
  m.PaddleFlag = 1;
  m.ActiveScreenColor = 0;
  m.ScreenC("");
  for (ui::Shape* lamp : {&ReadFace(m.Shape2), &ReadFace(m.Novice), &ReadFace(m.General), &ReadFace(m.Advanced), &ReadFace(m.Extra), &ReadFace(m.Shape33), &ReadFace(m.Shape34), &ReadFace(m.Shape30),
                          &ReadFace(m.Nar1), &ReadFace(m.GenDot), &ReadFace(m.Rem1), &ReadFace(m.PollOn)})
    EXPECT_FALSE(lamp->Visible()) << lamp->Name();
  EXPECT_TRUE(ReadFace(m.Shape29).Visible());
  EXPECT_EQ(m.RigSession().VfoInUse, rig::Vfo::A);
  for (auto* b : {&m.Command1, &m.Command54, &m.Command58, &m.VFOB, &m.Polling})
    EXPECT_EQ(UpColour(*b), m.UnlitColor) << b->Name();
  EXPECT_EQ(UpColour(m.VFOA), m.LitColor);
  EXPECT_EQ(m.Xnarrow.Value(), 0);
  EXPECT_EQ(m.PaddleFlag, 0);
  for (ui::Control* screen : std::initializer_list<ui::Control*>{&ReadFace(m.FreqDisp), &m.MsgArea, &m.Mode, &m.VFO, &ReadFace(m.MemEnabled)})
    EXPECT_EQ(screen->BackColor(), 0) << screen->Name();
}

TEST_F(ScreenColoursTest, ScreenMShowsFacesZeroToFour) {
  auto& m = f();
  m.Picture5.Picture = "meter4.png";
  m.SCREENMETER = 4;
  m.ScreenM("");
  EXPECT_EQ(m.Gauge1.Picture(), "meter4.png");
  EXPECT_EQ(m.MTR.Caption(), "Meter 4");
  // Face 5 is outside the range, so the caption of face 4 has to stay.
  m.SCREENMETER = 5;
  m.ScreenM("");
  EXPECT_EQ(m.MTR.Caption(), "Meter 4");
}

}  // namespace
}  // namespace maintest
