// The power button: on opens the rig port chosen by the port selector, sends the rig's
// power-on text and asks for the frequency; off sends the power-off text and closes.
#include "panel/power_button.h"
#include "tests/main/core_fixture.h"

namespace {

using fakerig::Family;
using fakerig::FakeRig;

class PowerButton : public coretest::CoreTest {
 protected:
  // The shipped TS-2000 on port 3, selected as an operator does, the window started.
  void StartWithRigOnPort3() {
    PtyPair& pty = Pty(3);
    Put("rig.ini", Crlf({"SCREENCOLOR=8454143", "RIG 3=TS-2000", "SPEED 3=9600", "STARTBIT 3=1", "STOPBIT 3=1"}));
    ASSERT_TRUE(db::EnsureRigDatabase());
    f().Timer1.Enabled = false;
    f().Timer2.Enabled = false;
    f().Show();
    f().xRig3_Click();
    rig = std::make_unique<FakeRig>(Family::Kenwood, pty);
    rig->on("FA;", "FA00014070000;");
  }
  bool Lit(widgets::CandyButton& b) { return b.ColorButtonUp() == f().LitColor; }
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
  EXPECT_EQ(f().FreqDisp.Text(), "14070") << "the rig's answer reaches the display";
  EXPECT_FALSE(f().SliderEchoLock);
  EXPECT_FALSE(f().FreqEchoLock);
  // the lamp waits for the rig to report its power-on text
  EXPECT_FALSE(f().Shape2.Visible());
  rig->send("PS1;");
  clock.wait(0.3);
  EXPECT_TRUE(f().Shape2.Visible());
}

TEST_F(PowerButton, OffSendsThePowerOffTextAndClosesThePorts) {
  StartWithRigOnPort3();
  f().Command1.InputClick();
  rig->send("PS1;");
  clock.wait(0.3);
  ASSERT_TRUE(f().Shape2.Visible());
  const size_t before = rig->received().size();

  f().Command1.InputClick();
  clk::DoEvents(5);
  EXPECT_EQ(rig->received().substr(before), "PS0;");
  EXPECT_FALSE(f().MSComm1.PortOpen());
  EXPECT_FALSE(f().Shape2.Visible());
  EXPECT_FALSE(Lit(f().Command1));
  EXPECT_EQ(f().ActiveScreenColor, 0);
  EXPECT_EQ(f().ReplyMuteTicks, 40);
  // with the station off the level bars send nothing
  EXPECT_TRUE(f().SliderEchoLock);
}

TEST_F(PowerButton, WithoutARigPortTheSequenceStillEnds) {
  Put("rig.ini", Crlf({"SCREENCOLOR=8454143"}));
  ASSERT_TRUE(db::EnsureRigDatabase());
  f().Timer1.Enabled = false;
  f().Timer2.Enabled = false;
  f().Show();
  f().Command1.InputClick();
  EXPECT_FALSE(f().MSComm1.PortOpen());
  EXPECT_TRUE(f().Shape2.Visible()) << "no power-on text: the lamp lights at once";
  EXPECT_EQ(f().ActiveScreenColor, 8454143) << "the saved screen colour comes on";
  EXPECT_TRUE(Lit(f().Command16));
  EXPECT_FALSE(f().SliderEchoLock);
}

}  // namespace
