// The rig port carries no more than its line can: while an arrow is held the display steps
// every few milliseconds, but a set-frequency command that has not reached the wire is
// replaced by the newer one. On a pseudo-terminal the line's pace is the port's own account
// of the speed and stop bits; the fake rig notes when each command arrives.
#include <memory>

#include "tests/rig/rig_fixture.h"
#include "tests/support/faces.h"

namespace {

using fakerig::Family;
using fakerig::FakeRig;

class RigPace : public RigLinkFixture {
 protected:
  struct Arrival {
    double at;
    std::string request;
  };

  void Connect(const std::string& speed, const std::string& stop) {
    ASSERT_NO_FATAL_FAILURE(LoadOnPty("TS-2000"));
    rig = std::make_unique<FakeRig>(Family::Kenwood, pty);
    rig->onRequest(fakerig::SimpleRig(Family::Kenwood, state));
    rig->Log = [this](const std::string& q, const std::optional<fakerig::Reply>&) {
      arrivals.push_back({clk::Monotonic(), q});
    };
    f->SetRigPort(1);
    f->Rspeed.Text = speed;
    f->Rstop.Text = stop;
    f->Show();
    f->InitComm();
    ASSERT_TRUE(f->MSComm1.PortOpen()) << f->MSComm1.LastError();
    f->BandCode = 20;
    f->SetLimits("");
    f->TuneStep = 0.05;
    Display("14100.00");
    Run(0.5);
    arrivals.clear();
  }

  std::shared_ptr<fakerig::RigState> state = std::make_shared<fakerig::RigState>();
  std::vector<Arrival> arrivals;
};

TEST_F(RigPace, HeldArrowNeverSendsMoreThanTheLineCarries) {
  ASSERT_NO_FATAL_FAILURE(Connect("4800", "2"));
  const double byteTime = 11.0 / 4800;  // start bit, 8 data bits, 2 stop bits
  EXPECT_DOUBLE_EQ(f->MSComm1.ByteTime(), byteTime);

  const double pressed = clk::Monotonic();
  double released = 0;
  clock.after(2.0, [&] {
    released = clk::Monotonic();
    f->TuneHeld = false;  // the arrow is let go
  });
  f->RepeatUp(ui::vbLeftButton);
  const std::string lastShown = ReadFace(f->FreqDisp).Text();
  Run(0.5);

  ASSERT_GT(arrivals.size(), 10u);
  EXPECT_GT(vb::Val(lastShown), 14105) << "the display went on stepping while the commands waited";
  // one command on the line at a time: each starts after the one before has left the line
  for (size_t i = 1; i < arrivals.size(); ++i)
    EXPECT_GE(arrivals[i].at + 1e-9, arrivals[i - 1].at + arrivals[i - 1].request.size() * byteTime)
        << "command " << i;
  // so no second carries more than the line does
  for (const Arrival& from : arrivals) {
    size_t bytes = 0;
    for (const Arrival& a : arrivals)
      if (a.at >= from.at && a.at < from.at + 1.0) bytes += a.request.size();
    EXPECT_LE(bytes, 1.0 / byteTime + 14) << "in the second from " << from.at - pressed;
  }
  // the rig ends on the last frequency shown, within one command's wire time of the release
  const long long hz = static_cast<long long>(vb::Val(lastShown) * 1000 + 0.5);
  std::string digits = std::to_string(hz);
  digits.insert(0, 11 - digits.size(), '0');
  EXPECT_EQ(arrivals.back().request, "FA" + digits + ";");
  EXPECT_EQ(state->freqA, hz);
  EXPECT_LE(arrivals.back().at, released + 14 * byteTime + 0.01);
}

}  // namespace
