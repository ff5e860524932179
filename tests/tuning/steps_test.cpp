// Tuning steps, step buttons, repeat arrows, knob and wheel.
#include "rig/toggles.h"
#include "tests/tuning/tuning_fixture.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

#include "platform/ui/qt/view.h"
#include "tests/support/faces.h"

namespace tuningtest {
namespace {

// Drives the tuning controls of the main window and checks what each one writes into the display,
// how many set-frequency commands go out and which step, poll and hold state it leaves. AdjLeft
// steps the frequency up and AdjRight steps it down, both by TuneStep and both stopped at the band
// edge they move towards. At puts a case on a known frequency in the 14000 to 14350 band with an
// empty send log, and Writes records the display texts while an action runs. Buttons, knob, wheel
// and arrows are then expected to end in the same kind of step.
class Steps : public TuningTest {
 protected:
  // Texts written into the display, in order.
  std::vector<std::string> Writes(const std::function<void()>& action) {
    std::vector<std::string> texts;
    // The handler holds a reference to the local vector, so it has to be disconnected before the
    // function returns.
    int id = f->FreqDisp.Change.connect([&] { texts.push_back(ReadFace(f->FreqDisp).Text()); });
    action();
    f->FreqDisp.Change.disconnect(id);
    return texts;
  }
  void At(const std::string& khz, double step) {
    Display(khz);
    f->BandCode = 20;
    f->BandLow = 14000;
    f->BandHigh = 14350;
    f->TuneStep = step;
    // Cleared last, so that Sends() counts only what the case itself causes.
    Clear();
  }
};

TEST_F(Steps, OneStepInsideAndAtTheEdges) {
  using W = std::vector<std::string>;
  At("14000.00", 0);
  EXPECT_EQ(Writes([&] { f->AdjLeft(""); }), W{"14000.05"});
  EXPECT_EQ(f->TuneStep, 0.05) << "a step of 0 becomes 0.05";
  EXPECT_EQ(Sends(), 2) << "by the change and again directly";

  At("14000.05", 0.05);
  EXPECT_EQ(Writes([&] { f->AdjLeft(""); }), W{"14000.1"});
  At("14000.1", 0.05);
  EXPECT_EQ(Writes([&] { f->AdjRight(""); }), W{"14000.05"});
  At("14000.05", 0.05);
  // Landing exactly on the edge already counts as reaching it: 14000.05 - 0.05 gives 14000, then
  // the edge is written as well. The leading space tells the edge's text from the stepped value.
  EXPECT_EQ(Writes([&] { f->AdjRight(""); }), (W{"14000", " 14000"}));
  EXPECT_EQ(Sends(), 2) << "the stepped value and the edge, both by the change";

  At("14300", 100);
  f->VFO.Text = " 5500";
  // 14300 + 100 = 14400 is shown first and only then pulled back to 14350, so the change handler
  // runs twice.
  EXPECT_EQ(Writes([&] { f->AdjLeft(""); }), (W{"14400", " 14350"}));
  EXPECT_EQ(f->VFO.Text(), " 5500") << "the dial ends where it began";

  At("14349.95", 0.05);
  EXPECT_EQ(Writes([&] { f->AdjLeft(""); }), (W{"14350", " 14350"}));
  EXPECT_EQ(Sends(), 2) << "no direct send on the edge path";

  At("0", 0.05);
  EXPECT_EQ(Writes([&] { f->AdjLeft(""); }), W{".05"}) << "below the band: only the upper edge is tested";
  // a frequency already past the edge the step goes towards stays: the edge would put it
  // back over the band, against the step
  At("0", 0.05);
  EXPECT_EQ(Writes([&] { f->AdjRight(""); }), W{});
  At("14400", 0.05);
  EXPECT_EQ(Writes([&] { f->AdjLeft(""); }), W{});
  // 14399.95 is still above the band, yet a step down is not pulled to the upper edge.
  EXPECT_EQ(Writes([&] { f->AdjRight(""); }), (W{"14399.95"}));
}

// 60 m: the band key's 5302 lies below the edge 5332. Down stays, up steps.
TEST_F(Steps, SixtyMetresFromItsDefault) {
  using W = std::vector<std::string>;
  f->setband60();
  ASSERT_EQ(ReadFace(f->FreqDisp).Text(), "5302.00");
  ASSERT_EQ(f->BandLow, 5332);
  // Drops whatever the band key sent, so that the counts below belong to the steps.
  Clear();
  EXPECT_EQ(Writes([&] { f->AdjRight(""); }), W{});
  EXPECT_EQ(Sends(), 0);
  EXPECT_EQ(Writes([&] { f->AdjLeft(""); }), W{"5302.05"});
  EXPECT_EQ(Sends(), 2);
}

// A normal step is sent twice, by the display's change and directly. With RIT on the change sends
// nothing, which leaves one; at the upper edge there is no direct send either, which leaves none.
TEST_F(Steps, WithRitShownAStepIsSentOnlyDirectly) {
  f->SetToggle(rig::Toggle::Rit, true);
  At("14100", 0.05);
  f->AdjLeft("");
  EXPECT_EQ(Sends(), 1);
  At("14350", 0.05);
  f->AdjLeft("");
  EXPECT_EQ(Sends(), 0);
}

TEST_F(Steps, StepButtonsSetTheStepAndLightAlone) {
  struct Case {
    widgets::CandyButton* button;
    double step;
    const char* text;
  } cases[] = {{&f->Command18, 10, "10"},
               {&f->Command17, 1, "1.0"},
               {&f->Command14, 100, "100"},
               {&f->Command16, 0.05, ".05"}};
  // The cases share one window, so each button also has to put out the one lit by the case before.
  for (const Case& c : cases) {
    f->Command17.ColorButtonUp = 255;  // a third colour is written over too
    c.button->InputClick();
    EXPECT_EQ(f->TuneStep, c.step);
    EXPECT_EQ(f->Channel.Text(), c.text);
    for (auto* b : {&f->Command16, &f->Command17, &f->Command18, &f->Command14})
      EXPECT_EQ(UpColour(*b), b == c.button ? f->LitColor : f->UnlitColor) << c.text;
  }
  EXPECT_EQ(Sent(), "");
}

// Direction comes from comparing x with KnobLastX: 300 after 0 is a move to the right and steps
// down, 100 after 300 steps up. The Channel text matters as well as the step: "1" is the coarse
// drag of button 2 and falls back to ".05" under button 1, while "1.0" from the step button stays.
TEST_F(Steps, KnobDrag) {
  struct Case {
    const char* channel;
    int button;
    float x;
    int16_t lastX;
    const char* channelAfter;
    int up, down;
  } cases[] = {
      {".05", 1, 300, 0, ".05", 0, 1},   // the first drag steps down
      {".05", 1, 100, 300, ".05", 1, 0},  // to the left: up
      {"1", 1, 100, 300, ".05", 1, 0},
      {"1.0", 1, 100, 300, "1.0", 1, 0},
      {"10", 1, 100, 300, "10", 1, 0},
      {"100", 2, 100, 300, "100", 1, 0},
      {".05", 2, 100, 300, "1", 1, 0},
      {"1.0", 2, 100, 300, "1", 1, 0},
      {".05", 3, 100, 300, ".05", 0, 0},  // both buttons: nothing
      {".05", 0, 100, 300, ".05", 0, 0},  // no button: nothing
  };
  for (const Case& c : cases) {
    At("14100", 0.05);
    f->Channel.Text = c.channel;
    f->KnobLastX = c.lastX;
    f->PollDivider = 1;
    const auto texts = Writes([&] { f->Label17.InputMouseMove(c.button, 0, c.x, 500); });
    EXPECT_EQ(f->Channel.Text(), c.channelAfter) << c.channel << " " << c.button;
    // Holds for the rows without a step too: any move over the knob holds off the poll.
    EXPECT_EQ(f->PollDivider, -2);
    EXPECT_FALSE(f->KnobDragFlag);
    const double now = vb::Val(ReadFace(f->FreqDisp).Text());
    EXPECT_EQ(now > 14100, c.up == 1) << c.channel << " " << c.button;
    EXPECT_EQ(now < 14100, c.down == 1) << c.channel << " " << c.button;
    if (c.up || c.down) {
      EXPECT_EQ(f->KnobLastX, c.x);
    }
  }
  f->TuneStep = 10;
  f->Channel.Text = "10";
  // Releasing the knob returns to the fine step, even from a step of 10.
  f->Label17.InputMouseUp(1, 0, 0, 0);
  EXPECT_EQ(f->Channel.Text(), ".05");
  EXPECT_EQ(f->TuneStep, 0.05);
}

TEST_F(Steps, WheelStepsAndToggles) {
  At("14100", 0.05);
  f->InputMouseWheel(120, 0, 10, 10);
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14100.05");
  f->MouseWheel1_Wheel(0);
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14100") << "rotation 0 steps down";
  f->PollDivider = 1;
  f->InputMouseWheel(-120, 0, 10, 10);
  // Unlike the knob and the arrows, the wheel leaves the poll divider alone.
  EXPECT_EQ(f->PollDivider, 1);

  // The middle button goes to "1" only from ".05"; every other text listed, "1.0" included, goes
  // back to ".05".
  for (auto [before, after] : {std::pair{".05", "1"}, {"1", ".05"}, {"1.0", ".05"}, {"10", ".05"}, {"100", ".05"}}) {
    f->Channel.Text = before;
    f->Label17.InputMouseDown(ui::vbMiddleButton, 0, 10, 10);
    EXPECT_EQ(f->Channel.Text(), after) << before;
    EXPECT_EQ(f->TuneStep, std::string(after) == "1" ? 1 : 0.05);
  }
}

TEST_F(Steps, RepeatArrowShortClickMakesOneStep) {
  At("14100", 0.05);
  f->VFO.Text = " 5500";
  // InputMouseDown repeats inside the call until the hold ends, so the release must be scheduled
  // before the press. At 0.01 s it falls within the first pause, before a second step.
  clock.after(0.01, [&] { f->Command22.InputMouseUp(1, 0, 0, 0); });
  const auto texts = Writes([&] { f->Command22.InputMouseDown(1, 0, 5, 5); });
  EXPECT_EQ(texts, std::vector<std::string>{"14100.05"});
  EXPECT_EQ(Sends(), 2) << "the change and the arrow's own send";
  EXPECT_FALSE(f->TuneHeld);
  EXPECT_EQ(f->PollDivider, -2);
}

TEST_F(Steps, RepeatArrowPacesAndStopsAtTheEdge) {
  // Four steps of 0.05 lead from 14349.8 to 14350, enough changes to compare the first pause with
  // the later ones.
  At("14349.8", 0.05);
  std::vector<double> when;
  f->FreqDisp.Change.connect([&] { when.push_back(clk::Monotonic()); });
  const double start = clk::Monotonic();
  f->Command22.InputMouseDown(1, 0, 5, 5);  // held: runs to the edge
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), " 14350");
  EXPECT_TRUE(f->TuneHeld) << "held until released";
  ASSERT_GE(when.size(), 4u);
  EXPECT_GE(when[1] - start, 0.05);
  EXPECT_LT(when[2] - when[1], 0.02) << "then the short pauses";
  // The release arrives at a different control from the one pressed and still ends the hold.
  f->BlueLeft.InputMouseUp(1, 0, 0, 0);
  EXPECT_FALSE(f->TuneHeld);

  At("14100", 0.05);
  f->Command28.InputMouseDown(ui::vbRightButton, 0, 5, 5);  // another button: one step
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14099.95");
  EXPECT_FALSE(f->TuneHeld);
}

TEST_F(Steps, AWheelTurnDuringAHoldEndsTheRepeat) {
  At("14100", 0.05);
  // No release is scheduled: without the wheel the repeat would run on to 14350. The turn falls in
  // the first pause, so 14100 gains 0.05 from the arrow and 0.05 from the wheel.
  clock.after(0.02, [&] { f->InputMouseWheel(120, 0, 0, 0); });
  f->Command22.InputMouseDown(1, 0, 5, 5);
  EXPECT_FALSE(f->TuneHeld);
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14100.1") << "one arrow step and the wheel's own";
}

TEST_F(Steps, SingleStepControlsHoldOffThePoll) {
  At("14100", 0.05);
  f->PollDivider = 1;
  f->Command27.InputClick();
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14100.05");
  EXPECT_EQ(f->PollDivider, -2);
  f->VioletRight.InputClick();
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14100");
}

// The large display's Up and Down on screen. Two quick clicks, as the window system reports
// them (press, release, press, double click, release), step twice, as on the keys they
// stand for; a single click steps once.
TEST_F(Steps, TwoQuickClicksOnTheLargeUpAndDownStepTwice) {
  ui::qt::InstallView();
  ui::SetDialogs(&dialogs);  // the boxes answer by script, the rest is real
  f->Show();
  tuning::DispLarge(*f);
  At("14100", 0.05);
  struct Case {
    ui::Label* key;
    bool twice;
    const char* shown;
  };
  // The frequency carries over from case to case: 14100 up twice is 14100.1, down twice 14100, up
  // once 14100.05, down once 14100.
  for (const Case& k : {Case{&f->VioletUp, true, "14100.1"}, Case{&f->VioletRight, true, "14100"},
                        Case{&f->VioletUp, false, "14100.05"}, Case{&f->VioletRight, false, "14100"}}) {
    SCOPED_TRACE(k.key->Name());
    ASSERT_TRUE(k.key->Visible());
    QWidget* w = ui::qt::WidgetOf(*k.key);
    ASSERT_NE(w, nullptr);
    QWidget* top = w->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
    // The clicks go to the top-level window, so the key's centre is given in that window's
    // coordinates.
    const QPoint at = w->mapTo(top, QPoint(w->width() / 2, w->height() / 2));
    // past the double-click time of the case before
    if (k.twice)
      QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, at, QTest::mouseDoubleClickInterval + 100);
    else
      QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, at, QTest::mouseDoubleClickInterval + 100);
    EXPECT_EQ(ReadFace(f->FreqDisp).Text(), k.shown);
  }
  windows.Close();
  ui::qt::RemoveView();
}

}  // namespace
}  // namespace tuningtest
