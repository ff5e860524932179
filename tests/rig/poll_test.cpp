// The rig poll against a fake rig on a pseudo-terminal: what each cycle asks, in which
// order and at which times, how it holds back while the operator tunes, and how it reads a
// reply already waiting instead of asking again.
#include <memory>
#include <vector>

#include "tests/rig/rig_fixture.h"
#include "rig/session.h"
#include "tests/support/faces.h"

namespace {

using fakerig::Family;
using fakerig::FakeRig;
using fakerig::Hex;
using fakerig::Reply;

class Poll : public RigLinkFixture {
 protected:
  void Connect(const std::string& model, Family family) {
    ASSERT_NO_FATAL_FAILURE(LoadOnPty(model));
    ASSERT_NO_FATAL_FAILURE(OpenRigPort());
    rig = std::make_unique<FakeRig>(family, pty);
    rig->Log = [this](const std::string& request, const std::optional<Reply>&) {
      log.push_back({request, clk::Monotonic()});
    };
    monitor->Command2_Click();
  }

  struct Request {
    std::string bytes;
    double at;
  };
  std::vector<Request> log;
};

const std::string kSMeter = Hex("FE FE 94 E0 15 02 FD");
const std::string kMode = Hex("FE FE 94 E0 04 FD");
const std::string kFreq = Hex("FE FE 94 E0 03 FD");

TEST_F(Poll, KenwoodCycle) {
  Connect("TS-2000", Family::Kenwood);
  struct Case {
    const char* family;
    bool transmitting;
    const char* meter;
    bool open;
    const char* wire;
    const char* echo;
  } cases[] = {
      {"KENWOOD", true, "0", true, "RM0;RM;", "RM0;RM;"},
      {"KENWOOD", true, "", true, "RM;RM;", "RM;RM;"},
      {"Kenwood", true, "1", false, "", "RM1;RM;"},  // shown in the monitor though not written
      {"kenwood", false, "1", true, "SM0;IF;", "SM0;IF;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.echo);
    if (!f->MSComm1.PortOpen()) f->InitComm();
    if (!c.open) f->MSComm1.PortOpen(false);
    f->RigSession().RigType = c.family;
    f->SetTransmitting(c.transmitting);
    f->RigSession().MeterNumber = c.meter;
    f->KnobDragFlag = true;  // the Kenwood cycle does not look at tuning
    f->PollDivider = 2;
    rig->clearRecord();
    monitor->Command2_Click();
    const double start = clk::Monotonic();
    f->PollRig("2");
    EXPECT_EQ(clk::Monotonic() - start, 0) << "no pauses";
    Run(0.1);
    EXPECT_EQ(rig->received(), c.wire);
    EXPECT_EQ(monitor->AscSend.Text(), c.echo);
    EXPECT_EQ(f->PollDivider, 2);
  }
}

// Driven by the one-second timer: a cycle at every second clock change, each asking for
// the S-meter, 0.3 s later the mode and another 0.15 s later the frequency.
TEST_F(Poll, GeneralCycleOrderAndSpacing) {
  Connect("IC-7300", Family::Civ);
  f->Timer2.Enabled = true;  // fired by hand below
  f->PollingOF();
  ASSERT_TRUE(ReadFace(f->PollOn).Visible());
  const double start = clk::Monotonic();
  for (int tick = 1; tick <= 6; ++tick) {
    const double next = start + tick;
    f->Timer2.Fire();
    Run(next - clk::Monotonic());
  }
  ASSERT_EQ(log.size(), 9u);
  for (size_t cycle = 0; cycle < 3; ++cycle) {
    const Request* r = &log[cycle * 3];
    EXPECT_EQ(r[0].bytes, kSMeter);
    EXPECT_EQ(r[1].bytes, kMode);
    EXPECT_EQ(r[2].bytes, kFreq);
    EXPECT_NEAR(r[1].at - r[0].at, 0.30, 0.005);
    EXPECT_NEAR(r[2].at - r[1].at, 0.15, 0.005);
    if (cycle > 0) {
      EXPECT_NEAR(r[0].at - log[(cycle - 1) * 3].at, 2.0, 0.005) << "every second clock change";
    }
  }
  EXPECT_NEAR(log[0].at - start, 1.0, 0.005) << "the first cycle at the second change";
}

TEST_F(Poll, GeneralCycleHoldsBackWhileTheOperatorTunes) {
  Connect("IC-7300", Family::Civ);
  // tuning already under way: nothing is asked, the next cycle comes later
  f->KnobDragFlag = true;
  f->PollDivider = 2;
  f->PollRig("2");
  Run(0.5);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(f->PollDivider, -2);
  f->KnobDragFlag = false;

  // tuning begins during the pauses: the cycle stops there
  for (double when : {0.2, 0.35}) {
    log.clear();
    f->TuneHeld = false;
    f->PollDivider = 2;
    clock.after(when, [this] { f->TuneHeld = true; });
    f->PollRig("2");
    Run(0.5);
    EXPECT_EQ(f->PollDivider, -2) << when;
    ASSERT_EQ(log.size(), when < 0.3 ? 1u : 2u) << when;
    EXPECT_EQ(log[0].bytes, kSMeter);
  }
}

TEST_F(Poll, GeneralCycleReadsWaitingInputInsteadOfAsking) {
  Connect("FT-817", Family::Yaesu5);
  f->MSComm1.RThreshold(0);  // no receive event: what arrives stays waiting for the poll
  const std::string status = Hex("01 40 70 50 01");
  struct Case {
    const char* name;
    bool waitingAtStart;
    size_t requests;
  } cases[] = {{"a reply already waiting", true, 0}, {"the S-meter reply still waiting", false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    rig->clearRules();
    f->RigSession().RcvBuffer.clear();
    if (c.waitingAtStart) {
      rig->send(status);
      Run(0.05);
      ASSERT_GT(f->MSComm1.InBufferCount(), 0);
    } else {
      rig->onPrefix(std::string(4, '\0'), Reply(Hex("8A")));  // the status byte
    }
    f->PollRig("2");
    Run(0.5);
    EXPECT_EQ(log.size(), c.requests);
    EXPECT_EQ(f->MSComm1.InBufferCount(), 0);
    EXPECT_FALSE(f->RigSession().RcvBuffer.empty()) << "read by the poll";
  }
}

TEST_F(Poll, PausesAroundMidnight) {
  Connect("IC-7300", Family::Civ);
  for (float dayStart : {86399.9f, 3.0f}) {
    clk::TestClock night(dayStart);
    log.clear();
    f->PollRig("2");
    night.wait(0.1);
    ASSERT_EQ(log.size(), 3u) << dayStart;
    EXPECT_NEAR(log[1].at - log[0].at, 0.30, 0.005) << dayStart;
    EXPECT_NEAR(log[2].at - log[1].at, 0.15, 0.005) << dayStart;
  }
}

TEST_F(Poll, ClosedPortCycleEndsQuietly) {
  Connect("IC-7300", Family::Civ);
  f->MSComm1.PortOpen(false);
  const double start = clk::Monotonic();
  f->PollRig("2");
  EXPECT_NEAR(clk::Monotonic() - start, 0.45, 0.005);
  Run(0.1);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(monitor->AscSend.Text(), kSMeter + kMode + kFreq) << "the queries still show in the monitor";
}

}  // namespace
