// The power button: on opens the rig port chosen by the port selector, sends the rig's
// power-on text and asks for the frequency; off sends the power-off text and closes.
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "panel/power_button.h"
#include "tests/main/core_fixture.h"
#include "tests/support/damaged_db.h"
#include "tests/panel/panel_fixture.h"
#include "rig/origin.h"
#include "rig/rig_def.h"
#include "rig/toggles.h"
#include "tests/support/faces.h"

namespace {

using fakerig::Family;
using fakerig::FakeRig;

class PowerButton : public coretest::CoreTest {
 protected:
  // The TS-2000 on port 3, selected as an operator does, the window started; the port's
  // device and the rig database are the caller's.
  void StartWithPort3Selected() {
    Put("rig.ini", Crlf({"SCREENCOLOR=8454143", "RIG 3=TS-2000", "SPEED 3=9600", "STARTBIT 3=1", "STOPBIT 3=1"}));
    f().Timer1.Enabled = false;
    f().Timer2.Enabled = false;
    f().Show();
    f().xRig3_Click();
  }
  // The shipped TS-2000 on port 3, a fake rig on its pseudo-terminal.
  void StartWithRigOnPort3() {
    PtyPair& pty = Pty(3);
    ASSERT_TRUE(db::EnsureRigDatabase());
    StartWithPort3Selected();
    rig = std::make_unique<FakeRig>(Family::Kenwood, pty);
    rig->on("FA;", "FA00014070000;");
  }
  bool Lit(widgets::CandyButton& b) { return UpColour(b) == f().LitColor; }
  std::unique_ptr<FakeRig> rig;
};

TEST_F(PowerButton, OnOpensThePortSendsThePowerTextAndAsksForTheFrequency) {
  StartWithRigOnPort3();
  EXPECT_EQ(f().Caption(), "TS-2000");
  EXPECT_FALSE(f().MSComm1.PortOpen()) << "selecting a port does not open it";

  f().Command1.InputClick();
  EXPECT_TRUE(f().MSComm1.PortOpen()) << f().MSComm1.LastError();
  EXPECT_TRUE(Lit(f().Command1));
  EXPECT_EQ(f().RIGNUMBER, "4");
  const std::string wire = rig->received();
  EXPECT_NE(wire.find("PS1;"), std::string::npos) << wire;
  EXPECT_NE(wire.find("FA;"), std::string::npos) << wire;
  EXPECT_LT(wire.find("PS1;"), wire.find("FA;")) << "power text before the frequency query: " << wire;
  EXPECT_EQ(ReadFace(f().FreqDisp).Text(), "14070") << "the rig's answer reaches the display";
  EXPECT_FALSE(f().Changes().FromRig(rig::Value::Level));
  EXPECT_FALSE(f().Changes().FromRig(rig::Value::Frequency));
  // the lamp waits for the rig to report its power-on text
  EXPECT_FALSE(ReadFace(f().Shape2).Visible());
  rig->send("PS1;");
  clock.wait(0.3);
  EXPECT_TRUE(ReadFace(f().Shape2).Visible());
}

TEST_F(PowerButton, OffSendsThePowerOffTextAndClosesThePorts) {
  StartWithRigOnPort3();
  f().Command1.InputClick();
  rig->send("PS1;");
  clock.wait(0.3);
  ASSERT_TRUE(ReadFace(f().Shape2).Visible());
  const size_t before = rig->received().size();

  f().Command1.InputClick();
  clk::DoEvents(5);
  EXPECT_EQ(rig->received().substr(before), "PS0;");
  EXPECT_FALSE(f().MSComm1.PortOpen());
  EXPECT_FALSE(ReadFace(f().Shape2).Visible());
  EXPECT_FALSE(Lit(f().Command1));
  EXPECT_EQ(f().ActiveScreenColor, 0);
  EXPECT_EQ(f().ReplyMuteTicks, 40);
  // with the station off the level bars send nothing
  EXPECT_TRUE(f().Changes().FromRig(rig::Value::Level));
}

// A rig port whose device is not there: the notice says so and the station stays off; the
// next press tries again.
TEST_F(PowerButton, ARigPortThatDoesNotOpenLeavesPowerDark) {
  WriteComportsIni(3, (folder.path() / "no-such-device").string());
  ASSERT_TRUE(db::EnsureRigDatabase());
  StartWithPort3Selected();
  for (int press = 1; press <= 2; ++press) {
    SCOPED_TRACE(press);
    f().Command1.InputClick();
    EXPECT_FALSE(f().MSComm1.PortOpen());
    EXPECT_EQ(f().MsgArea.Text(), "Rig port COM3 not found");
    EXPECT_FALSE(ReadFace(f().Shape2).Visible());
    EXPECT_FALSE(Lit(f().Command1));
    EXPECT_EQ(f().ActiveScreenColor, 0) << "the off look";
  }
}

TEST_F(PowerButton, WithoutARigPortTheSequenceStillEnds) {
  Put("rig.ini", Crlf({"SCREENCOLOR=8454143"}));
  ASSERT_TRUE(db::EnsureRigDatabase());
  f().Timer1.Enabled = false;
  f().Timer2.Enabled = false;
  f().Show();
  f().Command1.InputClick();
  EXPECT_FALSE(f().MSComm1.PortOpen());
  EXPECT_TRUE(ReadFace(f().Shape2).Visible()) << "no power-on text: the lamp lights at once";
  EXPECT_EQ(f().ActiveScreenColor, 8454143) << "the saved screen colour comes on";
  EXPECT_TRUE(Lit(f().Command16));
  EXPECT_FALSE(f().Changes().FromRig(rig::Value::Level));
}

// A rig database that cannot give the rig's definition (the program's start-up check, then
// the load of the rig): one message names the file, Power stays dark, the rig is sent
// nothing, and the file is kept as it was.
class DamagedDatabase : public PowerButton, public ::testing::WithParamInterface<size_t> {};

TEST_P(DamagedDatabase, IsSaidOnceAndPowerStaysDark) {
  const damaged::Damage damage = damaged::Damages("TS-2000")[GetParam()];
  SCOPED_TRACE(damage.what);
  rig = std::make_unique<FakeRig>(Family::Kenwood, Pty(3));
  ASSERT_TRUE(db::EnsureRigDatabase());
  const std::filesystem::path file = files::Resolve(db::kRigDatabase);
  damage.apply(file);
  const std::string before = Get(db::kRigDatabase.data()).value_or("");
  StartWithPort3Selected();
  f().CheckRigDatabase();  // as the program does once its window is up
  for (int press = 1; press <= 2; ++press) {
    f().Command1.InputClick();
    clock.wait(4);
    EXPECT_FALSE(ReadFace(f().Shape2).Visible()) << press;
    EXPECT_FALSE(Lit(f().Command1)) << press;
    EXPECT_FALSE(f().MSComm1.PortOpen()) << press;
  }
  EXPECT_EQ(rig->received(), "");
  ASSERT_EQ(dialogs.prompts().size(), 1u) << "said once";
  const std::string said = dialogs.prompts()[0];
  EXPECT_NE(said.find(file.string()), std::string::npos) << said;
  EXPECT_NE(said.find("shipped definitions"), std::string::npos) << "how to get the shipped rigs back: " << said;
  if (damage.rowOnly) {
    EXPECT_NE(said.find("TS-2000"), std::string::npos) << said;
  }
  EXPECT_EQ(f().MsgArea.Text(), "Rig definition not read");
  EXPECT_EQ(f().MsgArea.ToolTipText(), said);
  EXPECT_EQ(Get(db::kRigDatabase.data()).value_or(""), before) << "the file is kept as it is";

  // mended (the shipped database written again): the next press reads the rig and switches on
  std::filesystem::remove(file);
  ASSERT_TRUE(db::EnsureRigDatabase());
  f().Command1.InputClick();
  EXPECT_TRUE(f().MSComm1.PortOpen());
  EXPECT_TRUE(Lit(f().Command1));
  EXPECT_NE(rig->received().find("PS1;"), std::string::npos);
  EXPECT_EQ(dialogs.prompts().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedDatabase, ::testing::Range<size_t>(0, damaged::Damages("").size()));

// A working folder the operator cannot write: the database cannot be made, and the one
// message says where and why.
TEST_F(PowerButton, ARigDatabaseThatCannotBeMadeIsSaidWithItsFolder) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes any folder";
  Put("rig.ini", Crlf({"XRIG=TS-2000"}));
  std::filesystem::permissions(folder.path(), std::filesystem::perms(0555));
  std::string error;
  EXPECT_FALSE(db::EnsureRigDatabase(&error));
  f().Timer1.Enabled = false;
  f().Timer2.Enabled = false;
  f().Show();
  f().CheckRigDatabase();
  f().Command1.InputClick();
  std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
  ASSERT_EQ(dialogs.prompts().size(), 1u);
  EXPECT_NE(dialogs.prompts()[0].find("cannot be made: the folder " + folder.path().string() + " cannot be written"),
            std::string::npos)
      << dialogs.prompts()[0];
  EXPECT_FALSE(Lit(f().Command1));
}

}  // namespace

// The sequence read from the serial monitor, on a rig port that opens and a rig that does
// not answer: the panel comes into its powered state.
namespace {

class PowerSequence : public PanelTest {
 protected:
  PtyPair pty;
  void SetUp() override {
    PanelTest::SetUp();
    ASSERT_TRUE(pty.ok()) << pty.error();
    WriteComportsIni(1, pty.slavePath());  // the rig port opens; nobody answers
    f->Show();
    f->SCREENCOLOR = 8454143;
  }
};

TEST_F(PowerSequence, OnSendsItsCommandsInOrderAndTakesAboutThreeAndAHalfSeconds) {
  f->RigSession().RigDef.Cap[1] = "Tuner";  // F1 is the tuner key
  f->Mode.Caption = "RTTY";
  f->SetAgcWord("");
  for (int r = 0; r <= 10; ++r) Slider(r, 99, 255, 0);  // ranges as a rig definition gives them
  f->Sliders[1].Value = 24;
  f->Sliders[3].Value = 700;
  Wire();
  const double start = clk::Monotonic();
  f->Command1_Click();
  const double took = clk::Monotonic() - start;
  EXPECT_GE(took, 3.5);
  EXPECT_LT(took, 3.8);
  // rig number 4 asks for the frequency; the rig's break-in is left as it is
  EXPECT_EQ(Wire(), "FA;GT2;F1;FA;RM1;");
  EXPECT_EQ(ReadFace(f->Label14).Caption(), "Auto");
  EXPECT_EQ(ReadFace(f->Label10).Caption(), "ALC");
  EXPECT_EQ(f->RIGNUMBER, "4");
  EXPECT_TRUE(ReadFace(f->Shape2).Visible()) << "no power-on text: the lamp at once";
  EXPECT_FALSE(ReadFace(f->Nar1).Visible()) << "the narrow lamp shows the narrow state, which power-on leaves wide";
  EXPECT_EQ(f->Xnarrow.Value(), 0);
  EXPECT_EQ(f->ActiveScreenColor, 8454143);
  for (int r : {0, 2, 4, 5, 6, 7, 8, 9, 10}) EXPECT_EQ(std::floor(f->Sliders[static_cast<size_t>(r)].Value), 0) << r;
  EXPECT_EQ(f->Sliders[1].Value, 24) << "CW speed and tone keep their values";
  EXPECT_EQ(f->Sliders[3].Value, 700);
  EXPECT_TRUE(Lit(f->CandyButton1(2)));
  for (auto* b : {&f->USB, &f->LSB, &f->CW, &f->Command32, &f->CandyButton1(3)}) EXPECT_FALSE(Lit(*b)) << b->Name();
  EXPECT_TRUE(Lit(f->Command16));
  for (auto* b : {&f->Command17, &f->Command18, &f->Command14}) EXPECT_FALSE(Lit(*b));
  EXPECT_FALSE(f->Changes().FromRig(rig::Value::Level));
  EXPECT_FALSE(f->Changes().FromRig(rig::Value::Frequency));
}

TEST_F(PowerSequence, ModeButtonOfTheCaption) {
  struct Case {
    const char* caption;
    int lit;  // 0 CW, 1 USB, 2 LSB, 3 FM, 4 AM, 5 RTTY; -1 none changes
  } cases[] = {{"  CW", 0}, {"CW R", 0}, {"USB", 1}, {"LSB", 2}, {"  FM", 3}, {"  AM", 4}, {"RTTY", 5}, {"xyz", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    widgets::CandyButton* buttons[] = {&f->CW, &f->USB, &f->LSB, &f->Command32, &f->CandyButton1(3),
                                       &f->CandyButton1(2)};
    for (int i = 0; i < 6; ++i) buttons[i]->ColorButtonUp = i % 2 ? f->LitColor : 12345;
    f->SetPower(panel::Power::Off);
    f->Mode.Caption = c.caption;
    f->Command1_Click();
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(UpColour(*buttons[i]),
                c.lit < 0 ? (i % 2 ? f->LitColor : 12345) : (i == c.lit ? f->LitColor : f->UnlitColor))
          << buttons[i]->Name();
  }
}

TEST_F(PowerSequence, OnlyTheCaptionTunerSendsTheFirstKey) {
  for (const char* caption : {"tuner", " Tuner", "Tuner "}) {
    f->Command2.Caption = caption;
    f->SetPower(panel::Power::Off);
    Wire();
    f->Command1_Click();
    EXPECT_EQ(Wire().find("F1;"), std::string::npos) << caption;
  }
}

TEST_F(PowerSequence, ABlackScreenColourStillLeavesTheStationOn) {
  f->SCREENCOLOR = 0;
  f->Command1_Click();
  EXPECT_TRUE(ReadFace(f->Shape2).Visible());
  EXPECT_TRUE(Lit(f->Command1));
  EXPECT_NE(f->ActiveScreenColor, 0);
  EXPECT_EQ(ReadFace(f->FreqDisp).BackColor(), 1) << "painted black as near as a colour other than 0 goes";
  // the next press switches off
  f->Command1_Click();
  EXPECT_FALSE(ReadFace(f->Shape2).Visible());
  EXPECT_EQ(f->ActiveScreenColor, 0);
}

TEST_F(PowerSequence, APressWhileTheSequenceRunsIsNotTaken) {
  clock.after(0.5, [this] { f->Command1.InputClick(); });
  f->Command1_Click();
  EXPECT_TRUE(ReadFace(f->Shape2).Visible()) << "still on: the second press did not switch off";
  f->Command1_Click();
  EXPECT_FALSE(ReadFace(f->Shape2).Visible()) << "a press after the sequence is taken";
}

TEST_F(PowerSequence, OffRepaintsEveryButtonAndLeavesTheLocksHeld) {
  f->Command1_Click();
  f->SetToggle(rig::Toggle::Processor, true);
  f->SetToggle(rig::Toggle::Rit, true);
  Wire();
  f->Command1_Click();
  EXPECT_EQ(Wire(), "");
  for (widgets::CandyButton* b : panel::PanelButtons(*f))
    EXPECT_EQ(Lit(*b), b == &f->VFOA) << b->Name() << ": only VFO A lit in the off look";
  EXPECT_FALSE(ReadFace(f->Shape33).Visible());
  for (rig::Toggle t : rig::kToggles) EXPECT_FALSE(f->Toggles()[t]) << "the rig toggles off";
  EXPECT_TRUE(f->Changes().FromRig(rig::Value::Level));
  EXPECT_TRUE(f->Changes().FromRig(rig::Value::Frequency));
  EXPECT_FALSE(f->InitStringSent);
  // a level bar moved while off sends nothing
  f->SliderSet = 1;
  f->selslidert();
  f->AFGain.Value = 7;
  EXPECT_EQ(Wire(), "");
}

}  // namespace
