// VFO A/B and the split hook.
#include <QLineEdit>

#include "platform/ui/qt/view.h"
#include "tests/support/key_strokes.h"
#include "tests/tuning/tuning_fixture.h"
#include "rig/origin.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "tests/support/faces.h"

namespace tuningtest {
namespace {

class Vfo : public TuningTest {
 protected:
  widgets::CandyButton& Key(int n) {
    widgets::CandyButton* k[] = {&f->Command2, &f->Command3, &f->Command4,  &f->Command5, &f->Command6,
                                 &f->Command7, &f->Command19, &f->Command20, &f->Command21};
    return *k[n - 1];
  }
  // Key n is a split key (captioned "SPLT" by the rig definition, in the case given) and on
  // or off; its face shows the other state, which decides nothing.
  void SplitKey(int n, bool on, const char* caption = "SPLT") {
    f->RigSession().RigDef.Cap[static_cast<size_t>(n)] = caption;
    Key(n).Caption = caption;
    f->RigSession().FunctionKeyOn[static_cast<size_t>(n)] = on;
    Key(n).ColorButtonUp = on ? f->UnlitColor : f->LitColor;
  }
  // Function keys pressed, in order.
  std::vector<int> pressed;
  void WatchKeys() {
    for (int n = 1; n <= 9; ++n) Key(n).Click.connect([this, n] { pressed.push_back(n); });
  }
};

TEST_F(Vfo, VfoClicksSelectWaitAndAskForTheFrequency) {
  const double start = clk::Monotonic();
  f->VFOB.InputClick();
  EXPECT_TRUE(ReadFace(f->Shape30).Visible());
  EXPECT_FALSE(ReadFace(f->Shape29).Visible());
  EXPECT_EQ(UpColour(f->VFOB), f->LitColor);
  EXPECT_EQ(UpColour(f->VFOA), f->UnlitColor);
  EXPECT_EQ(Sent(), "VB;FB;");
  EXPECT_GE(clk::Monotonic() - start, 1.0);
  Clear();
  f->VFOA_Click();
  EXPECT_TRUE(ReadFace(f->Shape29).Visible());
  EXPECT_FALSE(ReadFace(f->Shape30).Visible());
  EXPECT_EQ(Sent(), "VA;FA;");
}

// Two quick clicks: the second comes while the first waits for the rig. The first asks for
// no frequency and presses no key, so the display ends on the VFO lit last.
TEST_F(Vfo, AQuickSecondClickTakesOver) {
  WatchKeys();
  SplitKey(2, true);
  clock.after(0.3, [this] { f->VFOB_Click(); });
  f->VFOA_Click();
  EXPECT_EQ(Sent(), "VA;VB;FB;");
  EXPECT_TRUE(ReadFace(f->Shape30).Visible());
  EXPECT_FALSE(ReadFace(f->Shape29).Visible());
  EXPECT_EQ(pressed, (std::vector<int>{2})) << "the split key is pressed once, by the click that finished";
  // the rig's answer to the last click is the frequency shown
  f->TakeReply("FB00007050000;");
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "7050");
}

// The split keys' state decides, not their faces: keys that are on are pressed, F1 first.
TEST_F(Vfo, AVfoClickPressesEverySplitKeyThatIsOnInOrder) {
  WatchKeys();
  SplitKey(3, true, "splt");
  SplitKey(7, true);
  SplitKey(5, false);
  Key(4).Caption = "SPLT";  // a caption the rig definition does not give
  f->Light(Key(4), true);
  f->RigSession().FunctionKeyOn[4] = true;
  f->VFOA_Click();
  EXPECT_EQ(pressed, (std::vector<int>{3, 7}));
}

// The rig reports split (a Kenwood status reply): the split keys are on and lit, and the
// transmit hook follows; a report of no split switches them off again.
TEST_F(Vfo, TheRigsSplitReportSetsTheSplitKeys) {
  f->RigSession().RigType = "KENWOOD";
  f->RigSession().RigDef.SetFreq = "FA<FREQ11>;";
  SplitKey(9, false);
  f->Light(Key(9), false);
  f->Light(Key(2), false);
  f->TakeReply("IF00014020000     +000000000020010000;");
  EXPECT_TRUE(f->RigSession().FunctionKeyOn[9]);
  EXPECT_TRUE(f->SplitOn());
  EXPECT_EQ(UpColour(Key(9)), f->LitColor);
  EXPECT_FALSE(f->RigSession().FunctionKeyOn[2]) << "not a split key";
  EXPECT_EQ(UpColour(Key(2)), f->UnlitColor);
  f->TakeReply("IF00014020000     +000000000020000000;");
  EXPECT_FALSE(f->SplitOn());
  EXPECT_EQ(UpColour(Key(9)), f->UnlitColor);
}

TEST_F(Vfo, SwitchShowsTheTransmitFrequencyWithSplit) {
  f->Switch();  // no split key: nothing
  EXPECT_EQ(Sent(), "");
  SplitKey(1, true);

  f->SetTransmitting(true);
  f->Switch();  // MemEnabled empty, nothing kept yet: nothing
  EXPECT_EQ(f->SplitRxFreq, "");
  f->SetTransmitting(false);
  f->Switch();
  EXPECT_EQ(Sent(), "");

  Display("14020.00");
  f->MemEnabled.Show(rig::FrequencyValue::Read("14025.00"));
  f->SetTransmitting(true);
  f->Switch();
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14025.00");
  EXPECT_EQ(f->SplitRxFreq, "14020.00");
  EXPECT_EQ(Sent(), "") << "no set-frequency command";
  f->SetTransmitting(false);
  f->Switch();
  EXPECT_EQ(Sent(), "FA;");
  EXPECT_FALSE(f->Changes().FromRig(rig::Value::Frequency));
}

// VFO B's box on the screen: it shows VFO B's frequency, and what the operator types there is
// the value the split hook transmits on; an emptied box is none.
class VfoBox : public Vfo {
 protected:
  void SetUp() override {
    Vfo::SetUp();
    ui::qt::InstallView();
    ShowWindow();
  }
  void TearDown() override {
    ui::qt::RemoveView();
    Vfo::TearDown();
  }
};

TEST_F(VfoBox, WhatIsTypedInVfoBsBoxIsTheSplitsTransmitFrequency) {
  auto* box = qobject_cast<QLineEdit*>(ui::qt::WidgetOf(ReadFace(f->MemEnabled)));
  ASSERT_NE(box, nullptr);
  SplitKey(1, true);
  Display("14020.00");
  f->MemEnabled.Show(rig::FrequencyValue::Read("14025"));
  EXPECT_EQ(box->text().toStdString(), "14025");

  f->MemEnabled.SetFocus();
  box->selectAll();
  keystrokes::TypeInOneMs(box, "14030.5");
  EXPECT_EQ(box->text().toStdString(), "14030.5");
  ASSERT_TRUE(f->VfoBFrequency);
  EXPECT_EQ(f->VfoBFrequency->Hz(), 14'030'500);
  f->SetTransmitting(true);
  f->Switch();
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14030.5");
  EXPECT_EQ(f->SplitRxFreq, "14020.00");
  f->SetTransmitting(false);
  f->Switch();

  // emptied: nothing to transmit on
  Display("14020.00");
  f->SplitRxFreq.clear();
  box->selectAll();
  keystrokes::Send(box, {{true, Qt::Key_Delete, {}, ""}, {false, Qt::Key_Delete, {}, ""}},
                   [](size_t) { return quint64{6000}; });
  EXPECT_EQ(box->text().toStdString(), "");
  EXPECT_FALSE(f->VfoBFrequency);
  f->SetTransmitting(true);
  f->Switch();
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14020.00");
  f->SetTransmitting(false);
}

TEST_F(Vfo, DisplayIsCopiedForVfoB) {
  f->VFOB_Click();
  ReadFace(f->FreqDisp).Text = "14030";
  EXPECT_EQ(ReadFace(f->MemEnabled).Text(), "14030");
  f->VFOA_Click();
  ReadFace(f->FreqDisp).Text = "14040";
  EXPECT_EQ(ReadFace(f->MemEnabled).Text(), "14030");
}

}  // namespace
}  // namespace tuningtest
