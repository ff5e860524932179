// The port selector with its rig profiles, and the rig-address selector, against a rig on
// a pseudo-terminal.
#include "rigwin/debug_form.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "rig/vfo.h"
#include "tests/main/core_fixture.h"
#include "tests/support/faces.h"

namespace coretest {
namespace {

using fakerig::FakeRig;
using mainwin::RigForm;

class PortSelectorTest : public CoreTest {
 protected:
  static std::vector<ui::Label*> PortLabels(RigForm& w) {
    return {&ReadFace(w.xRig0), &ReadFace(w.xRig1), &ReadFace(w.xRig2), &ReadFace(w.xRig3), &ReadFace(w.xRig4), &ReadFace(w.xRig5), &ReadFace(w.xRig6), &ReadFace(w.xRig7), &ReadFace(w.xRig8)};
  }
  static std::vector<ui::Shape*> PortLamps(RigForm& w) {
    return {&ReadFace(w.xC0), &ReadFace(w.xC1), &ReadFace(w.xC2), &ReadFace(w.xC3), &ReadFace(w.xC4), &ReadFace(w.xC5), &ReadFace(w.xC6), &ReadFace(w.xC7), &ReadFace(w.xC8)};
  }
};

// Ports 1..8 switch polling, general coverage and the narrow lamp off and show VFO A (not
// port 6); port 0 changes only the marks, the paddle toggle and the rig port box. Every
// port first recolours the panel, which leaves no button lit.
TEST_F(PortSelectorTest, SelectingAPort) {
  for (int n = 0; n <= 8; ++n) {
    ui::Forms::Reset();
    RigForm& w = f();
    w.Show();
    w.ActiveScreenColor = 16777215;  // powered: the screen set-up leaves the lamps alone
    w.PollingOF();  // polling on
    w.GeneralCoverage = true;
    w.SetGeneralCoverage(true);
    w.Xnarrow.Value = 1;
    w.Nar1.Visible = true;
    w.SetVfo(rig::Vfo::B);
    w.PaddleFlag = 1;
    w.Rem1.Visible = true;
    w.InitStringSent = true;

    PortLabels(w)[n]->InputClick();

    const bool port = n != 0;
    EXPECT_EQ(w.RigPort(), n);
    EXPECT_EQ(ReadFace(w.PollOn).Visible(), !port) << n;
    EXPECT_EQ(UpColour(w.Polling), w.UnlitColor) << n;
    EXPECT_EQ(w.GeneralCoverage, !port) << n;
    EXPECT_EQ(ReadFace(w.GenDot).Visible(), !port) << n;
    EXPECT_EQ(ReadFace(w.Nar1).Visible(), !port) << n;
    EXPECT_EQ(w.Xnarrow.Value(), port ? 0 : 1) << n << ": the narrow state goes with its lamp";
    EXPECT_EQ(w.InitStringSent, !port) << n;
    const bool vfoA = port && n != 6;
    EXPECT_EQ(ReadFace(w.Shape29).Visible(), vfoA) << n;
    EXPECT_EQ(ReadFace(w.Shape30).Visible(), !vfoA) << n;
    EXPECT_EQ(w.PaddleFlag, 0) << n;
    EXPECT_FALSE(ReadFace(w.Rem1).Visible()) << n;
    for (int i = 0; i <= 8; ++i) {
      EXPECT_EQ(PortLabels(w)[i]->ForeColor(), i == n ? 255 : 16777215) << n << " " << i;
      EXPECT_EQ(PortLamps(w)[i]->Visible(), i == n) << n << " " << i;
    }
  }
}

// However the operator set the rig port (a click on its label, a click on the next-port
// label, rig.ini read at the start, also as a hand-edited " 3"), the hidden box shows it, the port opened is it, a
// command goes out on it alone, and the keying line is its profile's.
TEST_F(PortSelectorTest, EveryReaderFollowsTheRigPortWhicheverPathSetIt) {
  AddKenwood();
  enum class Path { Label, NextLabel, RigIni, RigIniBlank };
  for (int n = 1; n <= 8; ++n)
    for (Path path : {Path::Label, Path::NextLabel, Path::RigIni, Path::RigIniBlank}) {
      SCOPED_TRACE("port " + std::to_string(n) + " path " + std::to_string(static_cast<int>(path)));
      ui::Forms::Reset();
      std::vector<std::string> ini = {"XRIG=TEST-KW"};
      for (int k = 1; k <= 8; ++k) {
        ini.push_back("RIG " + std::to_string(k) + "=TEST-KW");
        ini.push_back("SPEED " + std::to_string(k) + "=9600");
        ini.push_back("STOPBIT " + std::to_string(k) + "=1");
      }
      if (path == Path::RigIni) ini.push_back("RIGPORT=" + std::to_string(n));
      if (path == Path::RigIniBlank) ini.push_back("RIGPORT= " + std::to_string(n) + " ");
      std::string text;
      for (const std::string& line : ini) text += line + "\r\n";
      Put("rig.ini", text);
      // a rig on this port, and one on the port beside it that must hear nothing
      FakeRig& rig = KenwoodOnPort(n);
      const int other = n % 8 + 1;
      PtyPair& otherPty = Pty(other);
      RigForm& w = f();
      w.Show();
      if (path == Path::Label) {
        PortLabels(w)[n]->InputClick();
      } else if (path == Path::NextLabel) {
        PortLabels(w)[n - 1]->InputClick();
        w.Label16.InputClick();
      }
      for (int k = 0; k <= 8; ++k) w.KeyerPorts[k] = "COM" + std::to_string(k % 8 + 1);

      ASSERT_EQ(w.RigPort(), n);
      EXPECT_EQ(ReadFace(w.Rport).Text(), std::to_string(n));
      EXPECT_EQ(PortLabels(w)[n]->ForeColor(), 255);
      EXPECT_EQ(w.CurrentKeyerPort(), n % 8 + 1);
      w.InitComm();
      ASSERT_TRUE(w.MSComm1.PortOpen()) << w.MSComm1.LastError();
      EXPECT_EQ(w.MSComm1.CommPortNumber(), n);
      w.StartedFlag = true;
      w.SendData("XGETFREQ");
      clk::DoEvents(20);
      EXPECT_NE(rig.received().find("FA;"), std::string::npos) << rig.received();
      EXPECT_EQ(otherPty.readMaster(1, 0.05), "");
      w.MSComm1.PortOpen(false);
    }
}

// A port's profile comes from rig.ini: the rig model (the window's caption), speed and
// bits. The port is not opened; port 0 keeps the model.
TEST_F(PortSelectorTest, PortProfileFromRigIni) {
  Put("rig.ini", Crlf({"XRIG=IC-7300", "RIG 3=TEST-KW", "SPEED 3=4800", "STARTBIT 3=1", "STOPBIT 3=2", "RIG 5=TEST-FT",
                       "SPEED 5=38400"}));
  PtyPair& pty = Pty(3);
  FakeRig rig(fakerig::Family::Kenwood, pty);
  RigForm& w = f();
  w.Show();
  EXPECT_EQ(w.Caption(), "IC-7300");

  w.xRig3.InputClick();
  EXPECT_EQ(w.Caption(), "TEST-KW");
  EXPECT_EQ(w.RigName, "TEST-KW");
  EXPECT_EQ(w.Rspeed.Text(), "4800");
  EXPECT_EQ(w.Rstart.Text(), "1");
  EXPECT_EQ(w.Rstop.Text(), "2");
  EXPECT_FALSE(w.MSComm1.PortOpen());
  clk::DoEvents(10);
  EXPECT_EQ(rig.received(), "");

  w.xRig5.InputClick();
  EXPECT_EQ(w.Caption(), "TEST-FT");
  EXPECT_EQ(w.Rspeed.Text(), "38400");

  w.xRig0.InputClick();
  EXPECT_EQ(w.RigPort(), 0);
  EXPECT_EQ(w.Caption(), "TEST-FT");
  EXPECT_EQ(w.Rspeed.Text(), "38400");
}

// An address without ";" asks the newly addressed rig for its frequency (VFO A or B, as the
// lamps show); one with ";" is written to the open rig port as it stands.
TEST_F(PortSelectorTest, SelectingARigAddress) {
  struct Case {
    const char* address;
    bool vfoA;
    bool started;
    std::string want;
  } cases[] = {
      {"", true, true, "FA;"},
      {"", false, true, "FB;"},
      {"5C", true, true, "FA;"},
      {"FR1;", true, true, "FR1;"},
      {"FR1;", true, false, "FR1;"},  // not a command of the engine: sent before the start too
      {"", true, false, ""},
  };
  for (const Case& c : cases) {
    ui::Forms::Reset();
    PtyPair& pty = Pty(3);
    FakeRig rig(fakerig::Family::Kenwood, pty);
    RigForm& w = f();
    w.RigSession().RigType = "KENWOOD";
    w.RigSession().RigDef.GetFreq = "FA;";
    w.RigSession().RigDef.ReadFreq = "FB;";
    w.RigSession().RigDef.Add[3] = c.address;
    w.SetRigPort(3);
    ASSERT_TRUE(Open(w.MSComm1, 3));
    w.StartedFlag = c.started;
    w.SetVfo(c.vfoA ? rig::Vfo::A : rig::Vfo::B);

    w.Rig3.InputClick();
    EXPECT_EQ(w.RIGNUMBER, "3");
    EXPECT_EQ(ReadFace(w.Rig3).ForeColor(), 255);
    EXPECT_EQ(ReadFace(w.Rig1).ForeColor(), 16777215);
    EXPECT_TRUE(ReadFace(w.C3).Visible());
    EXPECT_FALSE(ReadFace(w.C1).Visible());
    clk::DoEvents(20);
    EXPECT_EQ(rig.received(), c.want) << "[" << c.address << "] " << c.vfoA << c.started;
  }
}

TEST_F(PortSelectorTest, TextAddressWithThePortClosedSendsNothing) {
  RigForm& w = f();
  w.RigSession().RigDef.Add[2] = "FR1;";
  w.Rig2_Click();
  EXPECT_EQ(w.RIGNUMBER, "2");
  EXPECT_FALSE(w.MSComm1.PortOpen());
}

// Selecting the port again reads rig.ini again; without rig.ini the port changes while the
// profile boxes keep what they held.
TEST_F(PortSelectorTest, EachSelectionReadsRigIniAgain) {
  // (a per-port key reaches the boxes at the line after it)
  Put("rig.ini", Crlf({"RIG 3=TEST-KW", "SPEED 3=4800", "PDOFFSET=0"}));
  RigForm& w = f();
  w.Show();
  w.xRig3.InputClick();
  EXPECT_EQ(w.Rspeed.Text(), "4800");
  Put("rig.ini", Crlf({"RIG 3=TEST-FT", "SPEED 3=38400", "PDOFFSET=0"}));
  w.xRig3.InputClick();
  EXPECT_EQ(w.Rspeed.Text(), "38400");
  EXPECT_EQ(w.RigName, "TEST-FT");
  ASSERT_TRUE(files::Remove("rig.ini"));
  w.xRig4.InputClick();
  EXPECT_EQ(w.RigPort(), 4);
  EXPECT_EQ(w.Rspeed.Text(), "38400");
  EXPECT_EQ(w.RigName, "TEST-FT");
}

// The address changes before the query goes out, so the query already carries it.
TEST_F(PortSelectorTest, QueryCarriesTheNewAddress) {
  PtyPair& pty = Pty(3);
  FakeRig rig(fakerig::Family::Kenwood, pty);
  RigForm& w = f();
  w.RigSession().RigType = "KENWOOD";
  w.RigSession().RigDef.GetFreq = "FA<ADDR>;";
  for (int k = 1; k <= 7; ++k) w.RigSession().RigDef.Add[k] = std::to_string(k);
  w.SetRigPort(3);
  ASSERT_TRUE(Open(w.MSComm1, 3));
  w.StartedFlag = true;
  w.SetVfo(rig::Vfo::A);
  w.Rig5.InputClick();
  w.Rig2_Click();
  clk::DoEvents(20);
  EXPECT_EQ(rig.received(), "FA5;FA2;");
}

// A rig on port 3 named in rig.ini and comports.ini: selecting port 3 loads the profile
// without opening the port; with the port open and polling on, the rig is polled every 2 s
// of clock; the first queries go out once only.
class RigOnPortThree : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    AddKenwood("TEST-KW");
    KenwoodOnPort(3).Log = [this](const std::string& request, const std::optional<fakerig::Reply>&) {
      at.push_back({clock.monotonic(), request});
    };
  }
  // The rig port opened as the power button does, from the rig port boxes.
  void OpenRigPort(RigForm& w) {
    w.InitComm();
    ASSERT_TRUE(w.MSComm1.PortOpen()) << w.MSComm1.LastError();
    EXPECT_EQ(w.MSComm1.Settings(), "4800,N,8,2");
  }
  // Before the window is shown InitComm opens nothing: the port opened by hand, so that
  // what the first activation sends can be seen.
  void OpenBeforeStart(RigForm& w) { ASSERT_TRUE(Open(w.MSComm1, 3, "4800,N,8,2")); }
  // Seconds of clock, the 1 s timer ticking each second.
  void Run(RigForm& w, int seconds) {
    for (int s = 0; s < seconds; ++s) {
      clock.advance(1.0);
      w.Timer2.Fire();
      clk::DoEvents(5);
    }
  }
  std::vector<std::string> Requests() const {
    std::vector<std::string> out;
    for (const auto& [time, request] : at) out.push_back(request);
    return out;
  }

  std::vector<std::pair<double, std::string>> at;
};

TEST_F(RigOnPortThree, SelectingThePortLoadsTheProfileAndPollingAsksEveryTwoSeconds) {
  Put("rig.ini", Crlf({"RIG 3=TEST-KW", "SPEED 3=4800", "STARTBIT 3=1", "STOPBIT 3=2"}));
  RigForm& w = f();
  w.Show();
  w.xRig3.InputClick();
  EXPECT_EQ(w.Caption(), "TEST-KW");
  EXPECT_EQ(w.RigSession().RigType, "KENWOOD");
  EXPECT_FALSE(w.MSComm1.PortOpen());
  Run(w, 3);
  EXPECT_TRUE(Requests().empty());

  OpenRigPort(w);
  w.Polling.InputClick();
  ASSERT_TRUE(ReadFace(w.PollOn).Visible());
  at.clear();
  Run(w, 6);
  ASSERT_EQ(Requests(), (std::vector<std::string>{"SM0;", "MD;", "SM0;", "MD;", "SM0;", "MD;"}));
  EXPECT_NEAR(at[2].first - at[0].first, 2.0, 0.05);
  EXPECT_NEAR(at[4].first - at[2].first, 2.0, 0.05);

  w.Polling.InputClick();  // off
  at.clear();
  Run(w, 4);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(RigOnPortThree, FirstQueriesGoOutOnce) {
  Put("rig.ini", Crlf({"RIGPORT=3", "XRIG=TEST-KW", "RIG 3=TEST-KW", "SPEED 3=4800", "STOPBIT 3=2"}));
  RigForm& w = f();
  EXPECT_EQ(w.RigPort(), 3);
  OpenBeforeStart(w);
  w.Show();
  clk::DoEvents(20);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"FR0;", "FR0;", "MD;", "MD;", "FA;"}));
  EXPECT_TRUE(w.FirstQueriesSent);
  EXPECT_EQ(w.Caption(), "TEST-KW");

  at.clear();
  ui::Forms::Show<rig::DebugFormF>();
  w.InputActivate();
  ui::Forms::Show<rig::DebugFormF>();
  w.InputActivate();
  clk::DoEvents(20);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(RigOnPortThree, YaesuGetsNoModeQueries) {
  AddRig("TEST-FT", {{"RigType", "yaesu"}, {"VFOA", "VA;"}, {"ReadMode", "MD;"}, {"GetFreq", "FA;"}});
  Put("rig.ini", Crlf({"RIGPORT=3", "XRIG=TEST-FT", "RIG 3=TEST-FT"}));
  RigForm& w = f();
  OpenBeforeStart(w);
  w.Show();
  clk::DoEvents(20);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"VA;", "VA;", "FA;"}));
}

TEST_F(RigOnPortThree, NoFrequencyQueryNoFirstQueries) {
  AddRig("QUIET", {{"RigType", "KENWOOD"}, {"VFOA", "FR0;"}, {"ReadMode", "MD;"}});
  Put("rig.ini", Crlf({"RIGPORT=3", "XRIG=QUIET", "RIG 3=QUIET"}));
  RigForm& w = f();
  OpenBeforeStart(w);
  w.Front.Value = 1;
  w.Show();
  clk::DoEvents(20);
  EXPECT_TRUE(Requests().empty());
  EXPECT_FALSE(w.FirstQueriesSent);
  EXPECT_TRUE(w.TopMost());  // the later steps still run
  EXPECT_EQ(UpColour(w.Command16), w.LitColor);
  EXPECT_TRUE(w.DdeReady);
  EXPECT_EQ(ReadFace(w.xRig3).ForeColor(), 255);  // the port was selected
  EXPECT_TRUE(ReadFace(w.xC3).Visible());
  EXPECT_FALSE(ReadFace(w.xC1).Visible());
}

}  // namespace
}  // namespace coretest
