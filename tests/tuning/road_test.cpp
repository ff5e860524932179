// The road of a frequency change: the display's change event, FChange, CIt, the lost focus
// and the base frequency.
#include <functional>

#include "rig/origin.h"
#include "rig/toggles.h"
#include "tests/support/faces.h"
#include "rig/vfo.h"
#include "tests/tuning/tuning_fixture.h"
#include "tests/support/faces.h"

namespace tuningtest {
namespace {

using Road = TuningTest;

TEST_F(Road, AWrittenFrequencyIsPlacedInItsBandAndSentOnce) {
  ReadFace(f->FreqDisp).Text = "7050";
  EXPECT_EQ(f->BandCode, 40);
  EXPECT_EQ(f->BandLow, 7000);
  EXPECT_EQ(f->BandHigh, 7300);
  EXPECT_EQ(ReadFace(f->FromF).Caption(), " 7000");
  EXPECT_EQ(ReadFace(f->ToF).Caption(), " 7300");
  EXPECT_EQ(f->MsgArea.Text(), "CW,RTTY,Data");
  EXPECT_EQ(f->HScroll1.Min(), 7300);
  EXPECT_EQ(f->HScroll1.Max(), 7000);
  EXPECT_EQ(f->HScroll1.Value(), 7050);
  EXPECT_EQ(f->VFO.Text(), " 5450");
  EXPECT_EQ(f->Dial(), 7050);
  EXPECT_EQ(f->PreviousFreqHz, 7'050'000);
  EXPECT_EQ(Sent(), "F00007050000;");
}

TEST_F(Road, BandDetectionByTheRangesOfTheRoad) {
  struct Case {
    const char* text;
    int band;
  } cases[] = {{"1799.99", 0}, {"1800", 160},  {"2000", 160},     {"5300", 60},      {"5405", 60},
               {"24880", 12},  {"24990", 12},  {"15000", 0},      {"54000", 6},      {"146000", 2},
               {"223000", 220}, {"432000", 440}, {"915000", 35},  {"1296000", 23},   {"0", 0},
               {"", 20}};  // an emptied display is no frequency yet: the band stays
  for (const Case& c : cases) {
    Display("14000");
    f->BandCode = 20;
    ReadFace(f->FreqDisp).Text = c.text;
    EXPECT_EQ(f->BandCode, c.band) << c.text;
  }
}

// A frequency shown under the echo lock (read from the rig) is never sent, but the band,
// its edges, lamps, ruler and slider follow it; the dial box and VFO B's copy stay.
TEST_F(Road, LockedWritesOnlyMoveTheBand) {
  f->SetVfo(rig::Vfo::B);
  const std::string dial = f->VFO.Text();
  Display("7050");
  EXPECT_EQ(f->BandCode, 40);
  EXPECT_EQ(f->BandLow, 7000);
  EXPECT_EQ(f->BandHigh, 7300);
  EXPECT_EQ(ReadFace(f->FromF).Caption(), " 7000");
  EXPECT_EQ(f->HScroll1.Value(), 7050);
  EXPECT_EQ(UpColour(f->Command10), f->LitColor) << "the 40 m lamp";
  EXPECT_TRUE(f->Label6(300).Visible()) << "the 40 m ruler has 300 ticks";
  EXPECT_FALSE(f->Label6(301).Visible());
  EXPECT_EQ(f->VFO.Text(), dial);
  EXPECT_EQ(ReadFace(f->MemEnabled).Text(), "");
  EXPECT_EQ(Sent(), "");
  // beyond every band: the band shown stays
  Display("15000");
  EXPECT_EQ(f->BandCode, 40);
  EXPECT_EQ(Sent(), "");
}

TEST_F(Road, WithRitShownOnlyTheCopyForVfoBHappens) {
  f->SetToggle(rig::Toggle::Rit, true);
  f->SetVfo(rig::Vfo::B);
  ReadFace(f->FreqDisp).Text = "7050";
  EXPECT_EQ(f->BandCode, 20);
  EXPECT_EQ(ReadFace(f->MemEnabled).Text(), "7050");
  EXPECT_EQ(Sent(), "");
}

TEST_F(Road, OutOfBandKeepsTheEdgesAndStillSends) {
  ReadFace(f->FreqDisp).Text = "15000";
  EXPECT_EQ(f->BandCode, 0);
  EXPECT_EQ(f->BandLow, 14000);
  EXPECT_EQ(f->BandHigh, 14350);
  EXPECT_EQ(f->HScroll1.Value(), 14000) << "outside the edges the value stays";
  EXPECT_EQ(f->VFO.Text(), "-9500");
  EXPECT_EQ(Sent(), "F00015000000;");
}

TEST_F(Road, SixtyMetresBelowTheEdgeGetsTheBandButNoSliderValue) {
  ReadFace(f->FreqDisp).Text = "5310";
  EXPECT_EQ(f->BandCode, 60);
  EXPECT_EQ(f->BandLow, 5332);
  EXPECT_EQ(f->HScroll1.Min(), 5405);
  EXPECT_EQ(f->HScroll1.Max(), 5332);
  EXPECT_EQ(f->VFO.Text(), "5500") << "60 m leaves the dial box alone";
}

// A change into a band whose slider values do not fit beside the old band's mapping is
// still sent, and the slider maps the new band at once.
TEST_F(Road, ACrossBandChangeToTwoMetresIsSentAndMapsTheSlider) {
  ReadFace(f->FreqDisp).Text = "145000";
  EXPECT_EQ(f->BandCode, 2);
  EXPECT_EQ(Sent(), "F00145000000;");
  EXPECT_EQ(f->HScroll1.Min(), 5000);
  EXPECT_EQ(f->HScroll1.Max(), 1000);
  EXPECT_EQ(f->HScroll1.Value(), 2000);
  Clear();
  ReadFace(f->FreqDisp).Text = "14025";
  EXPECT_EQ(Sent(), "F00014025000;");
  EXPECT_EQ(f->HScroll1.Value(), 14025);
}

TEST_F(Road, TwentyThreeCentimetresSliderUsesFactorTwo) {
  ReadFace(f->FreqDisp).Text = "1250000";
  ReadFace(f->FreqDisp).Text = "1296000";
  EXPECT_EQ(f->HScroll1.Min(), 30000);
  EXPECT_EQ(f->HScroll1.Max(), 0);
  EXPECT_EQ(f->HScroll1.Value(), 28000);
  EXPECT_EQ(f->VFO.Text(), "-50500");
}

TEST_F(Road, GeneralCoverageLeavesTheSliderAlone) {
  f->GeneralCoverage = true;
  ReadFace(f->FreqDisp).Text = "7050";
  EXPECT_EQ(f->HScroll1.Value(), 14000);
  EXPECT_EQ(f->BandCode, 40);
  EXPECT_EQ(f->BandLow, 14000) << "SetLimits leaves the edges while general coverage is on";
  EXPECT_EQ(Sent(), "F00007050000;");
}

TEST_F(Road, TypingRunsTheRoadPerKeystrokeAndLeavingSendsAgain) {
  ShowWindow();
  f->FreqDisp.SetFocus();
  ReadFace(f->FreqDisp).Text = "";
  Clear();
  for (char c : std::string("7050")) f->FreqDisp.InputKeyPress(c);
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "7050");
  EXPECT_EQ(Sends(), 3) << "70, 705 and 7050; 7 kHz lies below every band the program knows";
  EXPECT_EQ(Sent().substr(Sent().size() - 13), "F00007050000;");
  Clear();
  f->Command38.SetFocus();
  EXPECT_EQ(Sent(), "F00007050000;");
}

// Enter sends the displayed frequency once; the focus stays.
TEST_F(Road, EnterSendsTheDisplayOnce) {
  ShowWindow();
  f->FreqDisp.SetFocus();
  ReadFace(f->FreqDisp).Text = "";
  for (char c : std::string("14025")) f->FreqDisp.InputKeyPress(c);
  Clear();
  f->FreqDisp.InputKeyPress(13);
  EXPECT_EQ(Sent(), "F00014025000;");
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14025") << "Enter types nothing";
  EXPECT_TRUE(f->FreqDisp.HasFocus());
  // typed text that is no frequency the band logic knows is never sent
  ReadFace(f->FreqDisp).Text = "";
  Clear();
  for (char c : std::string("1e19")) f->FreqDisp.InputKeyPress(c);
  f->FreqDisp.InputKeyPress(13);
  EXPECT_EQ(Sends(), 0) << Sent();
}

// The rig's frequency reply is shown and never goes back: not as it comes in, not when the
// display's focus comes and goes; the operator's own frequency after it goes out once.
TEST_F(Road, TheRigsFrequencyIsShownAndNeverSentBack) {
  ShowWindow();
  Display("14000.00");
  Clear();
  f->TakeReply("FA00014070000;");
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14070");
  EXPECT_EQ(f->BandCode, 20);
  EXPECT_TRUE(f->Changes().Settled());
  f->FreqDisp.SetFocus();
  f->Command38.SetFocus();
  EXPECT_EQ(Sends(), 0) << Sent();

  ReadFace(f->FreqDisp).Text = "14071";
  EXPECT_EQ(Sent(), "F00014071000;");
}

// The rig reported 14070 kHz and its own dial has moved since (polling off). A frequency
// the operator asks for reaches the rig also when it equals that report: the 20 m key's
// memory, the base frequency, Enter in the display. Only the focus coming and going sends
// nothing (the TheRigsFrequency... test above).
TEST_F(Road, AFrequencyAskedForIsSentAlsoWhenItEqualsTheRigsReport) {
  ShowWindow();
  f->BaseFrequency[1][1] = "14070";  // rig number 1 on port 1
  struct Case {
    const char* name;
    std::function<void()> ask;
  } cases[] = {
      {"the 20 m key", [&] { f->Command11.InputClick(); }},
      {"the base frequency", [&] { f->Command38.InputClick(); }},
      {"Enter", [&] {
         f->FreqDisp.SetFocus();
         f->FreqDisp.InputKeyPress(13);
       }},
  };
  for (const Case& c : cases) {
    f->BandMemory[4] = {"14070", "USB"};
    f->Command16.SetFocus();
    f->TakeReply("FA00014070000;");
    ASSERT_EQ(ReadFace(f->FreqDisp).Text(), "14070") << c.name;
    Clear();
    c.ask();
    EXPECT_NE(Sent().find("F00014070000;"), std::string::npos) << c.name << ": " << Sent();
  }
}

// A frequency read from the rig does not overwrite what the operator is typing while the
// display has the focus; once the focus moves on, the rig's frequency shows again.
TEST_F(Road, TheRigDoesNotOverwriteTyping) {
  ShowWindow();
  Display("14000.00");
  f->FreqDisp.SetFocus();
  f->FreqDisp.InputKeyPress('7');
  ASSERT_NE(ReadFace(f->FreqDisp).Text().find('7'), std::string::npos);
  const std::string typed = ReadFace(f->FreqDisp).Text();
  f->TakeReply("FA00014070000;");
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), typed);
  f->Command38.SetFocus();
  f->TakeReply("FA00014070000;");
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14070");
}

TEST_F(Road, LostFocusAddsTheSidebandOffsetToTheDial) {
  struct Case {
    bool carrier, lower, upper;
    double dial;
    const char* vfo;
  } cases[] = {{true, false, false, 14025, " 5475"},
               {false, false, true, 14026.8, " 5473.2"},
               {false, true, false, 14023.2, " 5476.8"}};
  for (const Case& c : cases) {
    Display("14025");
    f->BandCode = 20;
    f->CarrierMode = c.carrier;
    f->LowerSideband = c.lower;
    f->UpperSideband = c.upper;
    Clear();
    f->FreqDisp_LostFocus();
    EXPECT_DOUBLE_EQ(f->Dial(), c.dial);
    EXPECT_EQ(f->VFO.Text(), c.vfo);
    EXPECT_EQ(Sent(), "F00014025000;");
  }
}

// The digital-mode program reads the frequency in MHz, in the number's print form.
TEST_F(Road, TheDigitalProgramGetsTheDisplayPlusItsOffsetInMHz) {
  f->DigitalPokeOn = true;
  struct Row {
    const char *offset, *display, *poked;
  } rows[] = {{"0", "14074", " 14.074"}, {"1.5", "14080", " 14.0815"}, {"0", "7025.5", " 7.0255"},
              {"0", "144300", " 144.3"},  {"0", "475", " .475"}};
  for (const Row& r : rows) {
    f->DigitalPokeOffset = r.offset;
    ReadFace(f->FreqDisp).Text = r.display;
    EXPECT_EQ(f->Freq.Text(), r.poked) << r.display << " + " << r.offset;
  }
}

TEST_F(Road, KnobDotTurnsWithEveryChange) {
  // the first change after start: higher than the empty previous text, clockwise
  ReadFace(f->FreqDisp).Text = "14010";
  EXPECT_EQ(f->Shape15.Left(), 5085);
  EXPECT_EQ(f->Shape15.Top(), 1980);
  EXPECT_EQ(f->Shape12.Left(), 5025);
  EXPECT_EQ(f->Shape12.Top(), 1950);
  ReadFace(f->FreqDisp).Text = "14010.00";  // equal counts as not higher: anticlockwise
  EXPECT_EQ(f->Shape15.Left(), 4980);
  EXPECT_EQ(f->Shape15.Top(), 2100);
  ReadFace(f->FreqDisp).Text = "14005";
  EXPECT_EQ(f->Shape15.Left(), 4920);
  EXPECT_EQ(f->Shape15.Top(), 2175);
}

TEST_F(Road, NineteenStepsEitherWayComeBackAndTheHaloFollows) {
  for (bool left : {true, false}) {
    for (int i = 0; i < 19; ++i) {
      if (left)
        f->CircleLeft();
      else
        f->CircleRight();
      EXPECT_EQ(f->Shape12.Left(), f->Shape15.Left() - 60);
      EXPECT_EQ(f->Shape12.Top(), f->Shape15.Top() - 30);
      if (i < 18) {
        EXPECT_FALSE(f->Shape15.Left() == 4980 && f->Shape15.Top() == 2100);
      }
    }
    EXPECT_EQ(f->Shape15.Left(), 4980);
    EXPECT_EQ(f->Shape15.Top(), 2100);
  }
  f->Shape15.Left = 4981;  // off the ring: nothing moves
  f->CircleLeft();
  EXPECT_EQ(f->Shape15.Left(), 4981);
  EXPECT_EQ(f->Shape15.Top(), 2100);
}

TEST_F(Road, BaseFrequencyIsKeptPerRigNumberAndPort) {
  ShowWindow();
  Display("14025.50");
  f->FreqDisp_DblClick();
  ASSERT_EQ(dialogs.prompts().size(), 1u);
  EXPECT_EQ(dialogs.prompts()[0], "Base frequency set to 14025.50");
  EXPECT_EQ(f->BaseFrequency[1][1], "14025.50");

  f->RIGNUMBER = "2";
  dialogs.shown.clear();
  f->Command38_Click();
  EXPECT_EQ(dialogs.prompts(),
            std::vector<std::string>{"Double click on frequency display to set the default frequency for this rig"});
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14025.50");

  f->RIGNUMBER = "1";
  Display("7000");
  f->BandCode = 40;
  Clear();
  f->Command38_Click();
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14025.50");
  EXPECT_EQ(f->BandCode, 20);
  EXPECT_EQ(Sends(), 2) << "by the change and again when the display loses the focus";
  EXPECT_EQ(f->ActiveControl(), &f->Command38);
}

TEST_F(Road, BaseFrequencyRecallRunsTheAutomaticMode) {
  Display("7010");
  f->FreqDisp_DblClick();
  f->SetAutoMode(true);
  Display("14200");
  f->Command38_Click();
  EXPECT_EQ(f->Mode.Caption(), "  CW");
  EXPECT_NE(Sent().find("CW;"), std::string::npos);
}

}  // namespace
}  // namespace tuningtest
