// The level scroll bars: a change shows the value and sends the bar's command, except while
// the level comes from the rig (a reply or the slider set-up).
#include <optional>
#include <string>
#include <utility>

#include "rig/origin.h"
#include "rig/session.h"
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
    c.bar->Value = 42;
    EXPECT_EQ(monitor->AscSend.Text(), c.sent);
    EXPECT_EQ(f->Sliders[c.record].Value, 42);
    // the bars are hidden (the graphic sliders show): the level and its text follow all the same
    EXPECT_EQ(std::stoi(f->SliderValueText[static_cast<size_t>(c.record)]), 42);

    std::optional<rig::OriginScope> fromRig(std::in_place, f->RigSession().Changes, rig::Value::Level, rig::Origin::Rig);
    monitor->AscSend.Text = "";
    c.bar->Value = 43;
    EXPECT_EQ(monitor->AscSend.Text(), "") << "a value from the rig is not sent back";
    EXPECT_EQ(f->Sliders[c.record].Value, 43);
    EXPECT_EQ(std::stoi(f->SliderValueText[static_cast<size_t>(c.record)]), 43);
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
// bar and is not sent back (the filter bar's second command included); the rig's key speed
// (the MISC level) is shown as the others are. The operator's move of the same bar
// afterwards is sent.
TEST_F(LevelBars, ALevelTheRigReportsIsDrawnNotSentBackTheOperatorsMoveIsSent) {
  auto& d = TextRig("TS-X", "KENWOOD");
  d.AFGain = "AG0<AFGAIN>;";
  d.GetAF = "AG0;";
  d.Filter = "SH<FILTER>;{11-0}";
  d.User2 = "SH;";
  d.USER4 = "KS0<MISC>;{60-10}";
  d.USR1 = "KS;";
  f->SliderSet = 1;
  f->selslidert();  // the bars show
  ASSERT_TRUE(f->AFGain.Visible());
  struct Case {
    const char* reply;
    ui::VScrollBar* bar;
    int record;
    int top, bottom;
    int value;
    const char* text;  // the value's text in the status line
    int moved;         // the operator's move afterwards, and what it sends
    const char* sent;
  } cases[] = {
      {"AG0100;", &f->AFGain, 5, 255, 0, 100, "100", 101, "AG0101;"},
      {"SH10;", &f->Filter, 8, 11, 0, 10, "   10", 9, "SH09;SH09;"},
      {"KS020;", &f->VOX, 4, 60, 10, 20, "   20", 25, "KS025;"},
  };
  for (const Case& c : cases) {
    for (const char* pending : {"", "SL1"}) {
      SCOPED_TRACE(std::string(c.reply) + " pending query '" + pending + "'");
      Slider(c.record, static_cast<float>(c.bottom), static_cast<float>(c.top), static_cast<float>(c.bottom));
      c.bar->Max = c.bottom;
      c.bar->Min = c.top;
      c.bar->Value = c.bottom;
      f->RigSession().PendingSliderId = pending;
      monitor->AscSend.Text = "";
      EXPECT_EQ(Take(c.reply), "") << "the rig's own level goes nowhere";
      EXPECT_EQ(c.bar->Value(), c.value) << "drawn on the bar";
      EXPECT_EQ(f->Sliders[static_cast<size_t>(c.record)].Value, c.value);
      EXPECT_EQ(f->SliderValueText[static_cast<size_t>(c.record)], c.text);
      EXPECT_FALSE(f->RigSession().Changes.FromRig(rig::Value::Level)) << "released once the reply is parsed";

      monitor->AscSend.Text = "";
      c.bar->InputValue(c.moved);
      EXPECT_EQ(monitor->AscSend.Text(), c.sent);
      EXPECT_EQ(f->Sliders[static_cast<size_t>(c.record)].Value, c.moved);
    }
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
  EXPECT_FALSE(f->RigSession().Changes.FromRig(rig::Value::Level));
}

}  // namespace
