// The level scroll bars: a change shows the value and sends the bar's command, except while
// the level comes from the rig (a reply or the slider set-up).
#include <optional>
#include <utility>

#include "rig/origin.h"
#include "tests/rig/rig_fixture.h"

namespace {

class LevelBars : public RigFixture {};

TEST_F(LevelBars, ChangesSendTheirCommandUnlessTheEchoLockIsHeld) {
  auto& d = TextRig("TS-X", "KENWOOD");
  d.AFGain = "AG0<AFGAIN>;";
  d.RFGain = "RG<RFGAIN>;";
  d.Power = "PC<POWER>;";
  d.Filter = "SH<FILTER>;";
  d.Notch = "BP<NOTCH>;";
  d.USER4 = "MS<MISC>;";
  d.SET_BRAVO = "KB<BRAVO>;";
  d.SET_ALPHA = "KA<ALPHA>;";
  d.SET_CHAR = "KS<CHAR>;";
  d.Memo4 = "PT<TONE>;";
  struct Case {
    const char* name;
    ui::VScrollBar* bar;
    int record;
    const char* sent;  // for the value 42
  } cases[] = {
      {"AFGain", &f->AFGain, 5, "AG0042;"},     {"RFGain", &f->RFGain, 6, "RG042;"},
      {"PGain", &f->PGain, 7, "PC042;"},        {"Filter", &f->Filter, 8, "SH-0738;"},
      {"Knotch", &f->Knotch, 9, "BP42;"},       {"VOX", &f->VOX, 4, "MS042;"},
      {"VScroll1(1)", &f->VScroll1(1), 2, "KB42;"}, {"VScroll1(2)", &f->VScroll1(2), 10, "KA42;"},
      {"VScroll1(3)", &f->VScroll1(3), 0, "KS42;"}, {"VScroll2", &f->VScroll2, 3, "PT42;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    monitor->AscSend.Text = "";
    const std::string text = f->SliderValueText[static_cast<size_t>(c.record)];
    c.bar->Value = 42;
    EXPECT_EQ(monitor->AscSend.Text(), c.sent);
    EXPECT_EQ(f->Sliders[c.record].Value, 42);
    // the bars are hidden (the graphic sliders show): the record takes the value, the
    // value texts are left to the graphic sliders
    EXPECT_EQ(f->SliderValueText[static_cast<size_t>(c.record)], text);

    std::optional<rig::OriginScope> fromRig(std::in_place, f->Changes, rig::Value::Level, rig::Origin::Rig);
    monitor->AscSend.Text = "";
    c.bar->Value = 43;
    EXPECT_EQ(monitor->AscSend.Text(), "") << "a value from the rig is not sent back";
    EXPECT_EQ(f->Sliders[c.record].Value, 43);
    EXPECT_EQ(f->SliderValueText[static_cast<size_t>(c.record)], text);
    fromRig.reset();
  }
  // the operator's move of the bar goes out like a program's write
  monitor->AscSend.Text = "";
  f->AFGain.InputValue(7);
  EXPECT_EQ(monitor->AscSend.Text(), "AG0007;");
  // VScroll1(0) has no command
  monitor->AscSend.Text = "";
  f->VScroll1(0).Value = 5;
  EXPECT_EQ(monitor->AscSend.Text(), "");
}

// A level the rig reports (asked for by the slider set-up or on its own) moves the shown
// bar and is not sent back; the operator's move of the same bar afterwards is.
TEST_F(LevelBars, ALevelTheRigReportsIsDrawnNotSentBackTheOperatorsMoveIsSent) {
  auto& d = TextRig("TS-X", "KENWOOD");
  d.AFGain = "AG0<AFGAIN>;";
  d.GetAF = "AG0;";
  f->SliderSet = 1;
  f->selslidert();  // the bars show
  ASSERT_TRUE(f->AFGain.Visible());
  Slider(5, 0);
  f->AFGain.Max = 0;
  f->AFGain.Min = 255;
  for (const char* pending : {"", "SL1"}) {
    SCOPED_TRACE(std::string("pending query '") + pending + "'");
    f->AFGain.Value = 0;
    f->PendingSliderId = pending;
    EXPECT_EQ(Take("AG0100;"), "") << "the rig's own level goes nowhere";
    EXPECT_EQ(f->AFGain.Value(), 100) << "drawn on the bar";
    EXPECT_EQ(f->Sliders[5].Value, 100);
    EXPECT_EQ(f->SliderValueText[5], "100");
    EXPECT_FALSE(f->Changes.FromRig(rig::Value::Level)) << "released once the reply is parsed";

    monitor->AscSend.Text = "";
    f->AFGain.InputValue(101);
    EXPECT_EQ(monitor->AscSend.Text(), "AG0101;");
    EXPECT_EQ(f->Sliders[5].Value, 101);
  }
}

TEST_F(LevelBars, ANewRangeFromTheRigDefinitionSendsNothing) {
  AddRow("Ranges", {{"RigType", "Kenwood"}, {"AFGain", "AG0<AFGAIN>;{60-10}"}, {"Notch", "BP<NOTCH>;{90-20}"}});
  f->AFGain.Value = 0;
  f->Knotch.Value = 0;
  monitor->AscSend.Text = "";
  ASSERT_TRUE(Load("Ranges"));
  EXPECT_EQ(f->AFGain.Value(), 10) << "moved into the new range";
  EXPECT_EQ(f->Knotch.Value(), 20);
  EXPECT_EQ(monitor->AscSend.Text(), "") << "the rig keeps its own values";
  EXPECT_FALSE(f->Changes.FromRig(rig::Value::Level));
}

}  // namespace
