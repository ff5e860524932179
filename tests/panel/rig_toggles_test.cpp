// "A Info", "RCV", "PR", RIT and XIT: state of the rig session, drawn as faces and lamps,
// sent as the half of the state switched to.
#include "panel/sel_but_f.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "rig/report.h"
#include "rig/toggles.h"
#include "tests/panel/panel_fixture.h"
#include "tests/support/faces.h"

namespace {

using rig::Toggle;

class RigToggles : public PanelTest {
 protected:
  void Press(int index) { f->CandyButton1(index).InputMouseDown(ui::vbLeftButton, 0, 1, 1); }
};

TEST_F(RigToggles, ThePressedStateIsSentAndDrawn) {
  struct Case {
    Toggle toggle;
    widgets::CandyButton* key;
    ui::Shape* lamp;  // none: the face alone shows it
    const char *on, *off;
  } cases[] = {
      {Toggle::AutoInfo, &f->CandyButton1(13), nullptr, "AI1;", "AI0;"},
      {Toggle::Receive, &f->CandyButton1(12), nullptr, "RX1;", "RX0;"},
      {Toggle::Processor, &f->CandyButton1(11), nullptr, "PR1;", "PR0;"},
      {Toggle::Rit, &f->Command54, &ReadFace(f->Shape33), "RT1;", "RT0;"},
      {Toggle::Xit, &f->Command58, &ReadFace(f->Shape34), "XT1;", "XT0;"},
  };
  auto press = [&](const Case& c) {
    if (c.lamp) c.key->InputClick();
    else c.key->InputMouseDown(ui::vbLeftButton, 0, 1, 1);
  };
  auto shows = [&](const Case& c, bool on) {
    EXPECT_EQ(f->Toggles()[c.toggle], on);
    EXPECT_EQ(UpColour(*c.key), on ? f->LitColor : f->UnlitColor);
    if (c.lamp) {
      EXPECT_EQ(c.lamp->Visible(), on);
    }
  };
  Wire();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key->Name());
    press(c);
    EXPECT_EQ(Wire(), c.on);
    shows(c, true);
    press(c);
    EXPECT_EQ(Wire(), c.off);
    shows(c, false);
    // a state set elsewhere (a set-up, a report) is what the next press turns round
    f->SetToggle(c.toggle, true);
    shows(c, true);
    EXPECT_EQ(Wire(), "");
    press(c);
    EXPECT_EQ(Wire(), c.off);
    shows(c, false);
  }
}

TEST_F(RigToggles, TheRigsReportSetsRitAndXit) {
  rig::Report r;
  r.Rit = true;
  r.Xit = false;
  f->DrawReport(r);
  EXPECT_TRUE(f->Toggles().Rit && ReadFace(f->Shape33).Visible() && Lit(f->Command54));
  EXPECT_FALSE(f->Toggles().Xit || ReadFace(f->Shape34).Visible() || Lit(f->Command58));
  EXPECT_EQ(Wire(), "") << "a report goes nowhere";
  f->Command54.InputClick();
  EXPECT_EQ(Wire(), "RT0;");
  EXPECT_FALSE(f->Toggles().Rit || ReadFace(f->Shape33).Visible());
}

// The operator picks other button colours in the chooser (applied later, or never): a dark
// toggle stays off and a lit one on. Judged by the face, "A Info" sent its off half at
// the first press and the rig's reports were no longer held back after a new frequency.
TEST_F(RigToggles, NewButtonColoursLeaveTheStatesAsTheyWere) {
  auto& chooser = ui::Forms::get<panel::SelButF>();
  const vb::Colour unlit = f->UnlitColor, lit = f->LitColor;
  Press(13);
  Press(12);
  EXPECT_EQ(Wire(), "AI1;RX1;");
  chooser.Label11.InputClick();  // another off colour
  chooser.Label30.InputClick();  // another lit colour
  ASSERT_NE(f->UnlitColor, unlit);
  ASSERT_NE(f->LitColor, lit);

  Press(11);
  EXPECT_EQ(Wire(), "PR1;") << "dark in the old colour: off";
  EXPECT_EQ(UpColour(f->CandyButton1(11)), f->LitColor);
  Press(12);
  EXPECT_EQ(Wire(), "RX0;") << "lit in the old colour: on";
  EXPECT_EQ(UpColour(f->CandyButton1(12)), f->UnlitColor);

  // "A Info" on: the rig's reports of the frequency just sent are held back
  f->RigSession().RigDef.SetFreq = "FA<FREQ11>;";
  f->DropRepliesFlag = false;
  std::string freq = "14070";
  f->SendFreq(freq);
  EXPECT_TRUE(f->DropRepliesFlag);
}

}  // namespace
