// The rig port: a port that does not open asks the rig nothing.
#include "tests/rig/rig_fixture.h"

namespace {

class RigPortOpen : public RigLinkFixture {};

TEST_F(RigPortOpen, APortInUseGetsNoSliderQueries) {
  ASSERT_NO_FATAL_FAILURE(LoadOnPty("TS-2000"));
  f->SetPower(panel::Power::On);  // the station is on
  comm::CommPort other;
  other.CommPortNumber(1);
  ASSERT_TRUE(other.PortOpen(true));

  f->SetRigPort(1);
  f->Rspeed.Text = "9600";
  f->Rstop.Text = "1";
  f->Show();
  monitor->AscSend.Text = "";
  const double started = clock.monotonic();
  f->InitComm();
  EXPECT_FALSE(f->MSComm1.PortOpen());
  EXPECT_EQ(monitor->AscSend.Text(), "") << "no slider query was even tried";
  EXPECT_LT(clock.monotonic() - started, 1.0) << "no reply was waited for";
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(f->MsgArea.Text(), "Rig port COM1 in use") << "the message area says why";

  // the port free again: the same call opens it and asks for the slider values
  other.PortOpen(false);
  f->InitComm();
  EXPECT_TRUE(f->MSComm1.PortOpen());
  EXPECT_NE(monitor->AscSend.Text().find("AG0;"), std::string::npos) << monitor->AscSend.Text();
}

}  // namespace
