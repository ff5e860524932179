// The real program with the TS-2000 (a fake answering as the model does) switched on and
// polling off: what the operator or a client asks for reaches the rig also when it equals
// what the rig reported last (the rig's own dial may have moved since), the rig's split is
// the station's split, a client's frequency is carried out also with RIT on, the rig's own
// levels are not sent back to it, and the tone reaches it as its own pitch step.
#include <gtest/gtest.h>

#include <QProcess>
#include <algorithm>
#include <string>

#include "tests/app/program_fixture.h"

namespace {

using apptest::ServeUntil;

class RigEchoEndToEnd : public apptest::ProgramTest {
 protected:
  int Count(const std::string& request) const {
    const auto& r = rig->requests();
    return static_cast<int>(std::count(r.begin(), r.end(), request));
  }
  // Serves events until the rig has heard the request (true) or the time is up.
  bool Heard(const std::string& request) {
    return ServeUntil([&] { return Count(request) > 0; }, bounds::Ms(bounds::kEvent));
  }
  // The same for bytes that may hold several requests ("FR0;FT0;").
  bool HeardBytes(const std::string& bytes) {
    return ServeUntil([&] { return rig->received().find(bytes) != std::string::npos; }, bounds::Ms(bounds::kEvent));
  }
  // Switches the station on and waits until the power-on sequence has ended (its last
  // command selects the ALC meter).
  void PowerOn() {
    ASSERT_TRUE(StartAndSwitchOn()) << program.readAllStandardError().toStdString();
    ASSERT_TRUE(Heard("RM3;")) << rig->received();
    ASSERT_TRUE(Answers("on", bounds::Ms(bounds::kEvent)));
  }
  // The torvin-dde tool against the program's rig service: its exit status.
  int Execute(const std::string& command) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(folder.path().string()));
    tool.setProcessEnvironment(env);
    tool.start(TORVIN_DDE_BINARY, {"execute", "HRD_RADIO_000", "HRD_CAT", QString::fromStdString(command)});
    if (!tool.waitForStarted(bounds::Ms(bounds::kProcessStart))) return -1;
    if (!ServeUntil([&] { return tool.state() == QProcess::NotRunning; }, bounds::Ms(bounds::kProcessEnd))) {
      tool.kill();
      tool.waitForFinished(bounds::Ms(bounds::kProcessEnd));
      return -1;
    }
    return tool.exitCode();
  }
  void End() {
    Terminate();
    EXPECT_EQ(EndsWithin(bounds::Ms(bounds::kProcessEnd)), 0);
    ExpectNoSanitizerReport();
  }
};

// The display shows the rig's 14070 kHz; the rig's own dial then goes to 14080 kHz. The
// 20 m band key recalls 14070 kHz and a client asks for it: each time the rig is told.
TEST_F(RigEchoEndToEnd, AFrequencyAskedForReachesTheRigAfterItsOwnDialMoved) {
  rigState->freqA = 14070000;
  ASSERT_NO_FATAL_FAILURE(PowerOn());
  ASSERT_EQ(Count("FA00014070000;"), 0) << "the rig's own frequency never went back to it";

  rigState->freqA = 14080000;  // the rig's dial, polling off
  Send("click Command11");     // 20 m: its memory holds the 14070 kHz the rig reported
  EXPECT_TRUE(Heard("FA00014070000;")) << rig->received();
  EXPECT_EQ(rigState->freqA, 14070000);

  rigState->freqA = 14080000;
  rig->clearRecord();
  EXPECT_EQ(Execute("FREQ 14070000"), 0);
  EXPECT_TRUE(Heard("FA00014070000;")) << rig->received();
  EXPECT_EQ(rigState->freqA, 14070000);
  End();
}

// With RIT on, a client's mode and frequency both reach the rig; the frequency it was
// told "done" for is the rig's.
TEST_F(RigEchoEndToEnd, AClientsFrequencyIsCarriedOutWithRitOn) {
  ASSERT_NO_FATAL_FAILURE(PowerOn());
  Send("click Command54");  // RIT
  ASSERT_TRUE(Heard("RT1;"));
  rig->clearRecord();
  EXPECT_EQ(Execute("MODE LSB FREQ 7030000"), 0);
  EXPECT_TRUE(Heard("MD1;"));
  EXPECT_TRUE(Heard("FA00007030000;")) << rig->received();
  EXPECT_EQ(rigState->freqA, 7030000);
  EXPECT_EQ(rigState->mode, 1);
  End();
}

// The rig reports split (it receives on A, transmits on B). The VFO A click ends split on
// the rig, and so does a click on the lit SPLT key after the rig reported it again.
TEST_F(RigEchoEndToEnd, TheRigsSplitIsTheStationsSplit) {
  ASSERT_NO_FATAL_FAILURE(PowerOn());
  rigState->settings["FR"] = "0";
  rigState->settings["FT"] = "1";  // split, set on the rig
  Send("click Polling");
  ASSERT_TRUE(Heard("IF;"));
  ASSERT_TRUE(Answers("polled", bounds::Ms(bounds::kEvent)));
  Send("click Polling");  // off again
  ASSERT_TRUE(Answers("off", bounds::Ms(bounds::kEvent)));
  rig->clearRecord();

  Send("click VFOA");
  EXPECT_TRUE(HeardBytes("FR0;FT0;")) << rig->received();
  ASSERT_TRUE(HeardBytes("PS;FA;")) << "the frequency query after the VFO's second";
  EXPECT_TRUE(HeardBytes("PS;FA;FT0;")) << "then the split key, switched off: " << rig->received();
  ASSERT_TRUE(Answers("vfo", bounds::Ms(bounds::kEvent)));
  EXPECT_EQ(Count("FT1;"), 0) << rig->received();
  EXPECT_EQ(rigState->settings["FT"], "0") << "split ends";

  // split again on the rig, reported, then the operator clicks SPLT (F9)
  rigState->settings["FT"] = "1";
  Send("click Polling");
  ASSERT_TRUE(Heard("IF;"));
  ASSERT_TRUE(Answers("polled again", bounds::Ms(bounds::kEvent)));
  Send("click Polling");
  ASSERT_TRUE(Answers("off again", bounds::Ms(bounds::kEvent)));
  rig->clearRecord();
  Send("click Command21");
  EXPECT_TRUE(Heard("FT0;")) << rig->received();
  EXPECT_EQ(Count("FT1;"), 0);
  End();
}

// With the level bars shown, the levels the rig answers at power-on stay on the rig: no
// set command with the rig's own value goes back (the fake's filter is at 11).
TEST_F(RigEchoEndToEnd, TheRigsOwnLevelsAreNotSentBack) {
  ASSERT_TRUE(Start()) << program.readAllStandardError().toStdString();
  Send("menu SliderSL");  // the level bars
  ASSERT_TRUE(Answers("bars", bounds::Ms(bounds::kEvent)));
  Send("click Command1");
  ASSERT_TRUE(Heard("RM3;")) << rig->received();
  ASSERT_TRUE(Heard("SH;"));
  ASSERT_TRUE(Answers("on", bounds::Ms(bounds::kEvent)));
  for (const std::string& q : rig->requests()) EXPECT_NE(q, "SH11;") << rig->received();
  End();
}

// The CW tone column stepped up and down (10 Hz on the short names, 1 Hz on the values)
// from 500 Hz: the TS-2000 is told the pitch step nearest each tone the panel shows
// (PT00..PT12 for 400..1000 Hz; before, every tone from 500 to 583 Hz sent "PT06;", which
// is 700 Hz).
TEST_F(RigEchoEndToEnd, TheToneSliderSendsTheRigThePitchItShows) {
  ASSERT_NO_FATAL_FAILURE(PowerOn());
  rig->clearRecord();
  for (const char* c : {"click Label2 at 0.15 0.5", "click Label2 right at 0.15 0.5", "click Label8 at 0.12 0.5"}) {
    Send(c);
    ASSERT_TRUE(Answers(c, bounds::Ms(bounds::kEvent)));
  }
  ASSERT_TRUE(Heard("PT02;")) << rig->received();  // 510, 500 and 501 Hz: 500 Hz
  for (const std::string& q : rig->requests())
    if (q.rfind("PT", 0) == 0) {
      EXPECT_EQ(q, "PT02;") << rig->received();
    }
  EXPECT_EQ(rigState->settings["PT"], "02");
  End();
}

}  // namespace
