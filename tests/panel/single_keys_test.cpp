// RIT and XIT, the step keys that repeat while held, and "Paddle", "Speaker", "Noise R".
#include <random>

#include "keying/key_screen.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "rig/toggles.h"
#include "tests/panel/panel_fixture.h"
#include "tests/support/faces.h"

namespace {

class SingleKeys : public PanelTest {};

TEST_F(SingleKeys, RitAndXitSendTheHalfOfTheStateSwitchedTo) {
  struct Case {
    widgets::CandyButton* key;
    ui::Shape* lamp;
    const char* on;
    const char* off;
  } cases[] = {{&f->Command54, &ReadFace(f->Shape33), "RT1;", "RT0;"}, {&f->Command58, &ReadFace(f->Shape34), "XT1;", "XT0;"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key->Name());
    c.key->Click();
    EXPECT_EQ(Wire(), c.on);
    EXPECT_TRUE(c.lamp->Visible());
    EXPECT_TRUE(Lit(*c.key));
    c.key->Click();
    EXPECT_EQ(Wire(), c.off);
    EXPECT_FALSE(c.lamp->Visible());
    EXPECT_FALSE(Lit(*c.key));
  }
  // the rig reported RIT on: the next click sends the off half
  f->SetToggle(rig::Toggle::Rit, true);
  f->Command54_Click();
  EXPECT_EQ(Wire(), "RT0;");
  // without a template the lamp and colour switch all the same
  f->RigSession().RigDef.RITON = "";
  f->Command54_Click();
  EXPECT_EQ(Wire(), "");
  EXPECT_TRUE(ReadFace(f->Shape33).Visible());
  EXPECT_TRUE(Lit(f->Command54));
}

TEST_F(SingleKeys, AHeldStepKeyRepeatsEveryFifthOfASecond) {
  struct Case {
    widgets::CandyButton* key;
    const char* sent;
  } cases[] = {{&f->Command59, "RD;"}, {&f->Command60, "RU;"}, {&f->Command61, "XD;"}, {&f->Command62, "XU;"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key->Name());
    Wire();
    const double start = clk::Monotonic();
    clock.after(1.0, [&] { c.key->InputMouseUp(ui::vbLeftButton, 0, 1, 1); });
    c.key->InputMouseDown(ui::vbLeftButton, 0, 1, 1);
    const double held = clk::Monotonic() - start;
    ASSERT_GE(times.size(), 5u);
    EXPECT_LE(times.size(), 6u);
    for (const auto& [t, sent] : times) EXPECT_EQ(sent, c.sent);
    EXPECT_LT(times.front().first - start, 0.01) << "the first at the press";
    for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i].first - times[i - 1].first, 0.2, 0.01);
    EXPECT_LT(times.back().first, start + 1.0) << "none after the release";
    EXPECT_LT(held, 1.25);
    EXPECT_FALSE(f->RitXitHeld);
  }
  // the right button sends nothing; its release clears the flag
  Wire();
  f->Command59.InputMouseDown(ui::vbRightButton, 0, 1, 1);
  EXPECT_EQ(Wire(), "");
  f->RitXitHeld = true;
  f->Command59.InputMouseUp(ui::vbRightButton, 0, 1, 1);
  EXPECT_FALSE(f->RitXitHeld);
  // releasing another step key ends the repeat
  clock.after(0.3, [&] { f->Command62.InputMouseUp(ui::vbLeftButton, 0, 1, 1); });
  f->Command59.InputMouseDown(ui::vbLeftButton, 0, 1, 1);
  EXPECT_EQ(Wire(), "RD;RD;");
}

TEST_F(SingleKeys, PaddleIsOneOrZero) {
  f->PaddleFlag = 0;
  f->Command40.Click();
  EXPECT_EQ(f->PaddleFlag, 1);
  EXPECT_TRUE(ReadFace(f->Rem1).Visible());
  f->Command40.Click();
  EXPECT_EQ(f->PaddleFlag, 0);
  EXPECT_FALSE(ReadFace(f->Rem1).Visible());
  f->Command40.InputMouseMove(0, 0, 1, 1);
  EXPECT_EQ(f->Command40.ToolTipText(), "Turn paddle on and off");
}

TEST_F(SingleKeys, SpeakerTicksTheKeyboardWindowsAudioBox) {
  ui::Forms::Unload<keying::KeyScreen>();
  f->SDDe.Visible = false;
  f->Command41.Click();
  auto* keys = ui::Forms::find<keying::KeyScreen>();
  ASSERT_TRUE(keys) << "made for its box";
  EXPECT_FALSE(keys->Visible()) << "and not shown";
  EXPECT_EQ(keys->LocalCW.Value(), 1);
  EXPECT_EQ(f->SpeakerOn, 1);
  EXPECT_TRUE(ReadFace(f->SDDe).Visible());
  f->Command41.Click();
  EXPECT_EQ(keys->LocalCW.Value(), 0);
  EXPECT_EQ(f->SpeakerOn, 0);
  EXPECT_FALSE(ReadFace(f->SDDe).Visible());
  f->Command41.InputMouseMove(0, 0, 1, 1);
  EXPECT_EQ(f->Command41.ToolTipText(), "Turn computer speaker on and off");
}

// The lamp shows a rig's split report too; the Speaker key goes by the local tone alone.
TEST_F(SingleKeys, SpeakerKeyGoesByTheLocalToneNotBySplitsLamp) {
  f->SetSpeaker(false);
  f->SetRigSplit(true);
  EXPECT_TRUE(ReadFace(f->SDDe).Visible());
  f->Command41.Click();
  EXPECT_EQ(f->SpeakerOn, 1) << "the tone was off: the key turns it on";
  EXPECT_TRUE(ReadFace(f->SDDe).Visible());
  EXPECT_TRUE(f->RigSplit) << "the rig's split stays as reported";
  f->SetRigSplit(false);
  EXPECT_FALSE(ReadFace(f->SDDe).Visible());
  f->Command41.Click();
  EXPECT_EQ(f->SpeakerOn, 0) << "the tone was on though its lamp was dark: the key turns it off";
  EXPECT_FALSE(ReadFace(f->SDDe).Visible());
}

// Random presses of the Speaker key and split reports against a plain model: the tone
// follows the key alone, the split the reports alone, and the lamp shows what was set last.
TEST_F(SingleKeys, SpeakerLampIsDrawnFromTheToneAndTheSplit) {
  std::mt19937 rng(50);
  bool tone = f->SpeakerOn != 0, split = f->RigSplit, lampShowsSplit = false;
  f->SetSpeaker(tone);
  for (int step = 0; step < 300; ++step) {
    SCOPED_TRACE(step);
    if (rng() % 2) {
      f->Command41.Click();
      tone = !tone;
      lampShowsSplit = false;
    } else {
      split = rng() % 2;
      f->SetRigSplit(split);
      lampShowsSplit = true;
    }
    ASSERT_EQ(f->SpeakerOn != 0, tone);
    ASSERT_EQ(f->RigSplit, split);
    ASSERT_EQ(ReadFace(f->SDDe).Visible(), lampShowsSplit ? split : tone);
  }
}

TEST_F(SingleKeys, NoiseReductionTogglesThroughTheEngine) {
  f->Command42.Click();
  EXPECT_EQ(Wire(), "NR1;");
  EXPECT_TRUE(Lit(f->Command42));
  f->Command42.Click();
  EXPECT_EQ(Wire(), "NR0;");
  EXPECT_FALSE(Lit(f->Command42));
  f->Command42.InputMouseMove(0, 0, 1, 1);
  EXPECT_EQ(f->Command42.ToolTipText(), "Noise Reduction");
}

}  // namespace
