// Saving the port settings: rig.ini rewritten with every key of the window, and the
// default rig port applied to the main window.
#include "tests/ports/ports_fixture.h"
#include "rig/session.h"

namespace portstest {
namespace {

using ports::RigSpeedF;

class SaveTest : public PortsTest {
 protected:
  static std::string Golden(const std::string& name) {
    auto content = files::ReadAll(std::string(TORVIN_SOURCE_DIR) + "/tests/data/ports/" + name);
    EXPECT_TRUE(content.has_value()) << name;
    return content.value_or("");
  }
  // The rewrite alone, with the main window's boxes and tables as the test left them.
  bool Rewrite(RigSpeedF& w) { return w.RewriteRigIni(); }
  // Known values in every table and box that the rewrite writes.
  void Baseline() {
    for (int n = 0; n <= 8; ++n) {
      f().PortDevices[n] = "NONE";
      f().PortSpeeds[n] = "9600";
      f().PortStartBits[n] = "1";
      f().PortStopBits[n] = "1";
      f().KeyerPorts[n] = "";
      f().PortDtrOn[n] = f().PortRtsOn[n] = false;
    }
    f().RIGNUMBER = "1";
    f().WINKEY1 = f().WINKEY2 = 0;
    for (ui::TextBox* box : {&Comm().Cspeed, &Ant().Rspeed, &Ant().Rstart, &Ant().Rstop}) box->Text = "";
    Comm().SetTncPort(0);
    Ant().SetRotatorPort(0);
  }
};

// Every key of the window, appended to an empty file in its order, and the forms of the
// values: signed numbers, plain number, flags, texts as they stand.
TEST_F(SaveTest, MissingFileGetsEveryKeyInAppendOrder) {
  auto& w = Open();
  Baseline();
  f().SetRigPort(3);
  f().Rspeed.Text = "4800";
  f().Rstart.Text = "1";
  f().Rstop.Text = "2";
  f().RigName = "IC-706";
  f().RigSession().RigType = "ICOM";
  f().RIGNUMBER = "2";
  f().INVERT = 1;
  f().PADDLECOM = 0;
  f().PADDLELPT = 2;
  f().WINKEY1 = 3;
  f().WINKEY2 = -1;
  f().CWSKIMMER = 19;
  f().PortDevices[1] = "IC-706";
  f().PortDevices[3] = "Winkey";
  f().KeyerPorts[1] = "COM3";
  f().PortDtrOn[1] = true;
  f().PortRtsOn[2] = true;
  Comm().SetTncPort(0);
  Comm().Cspeed.Text = "1200";
  Ant().SetRotatorPort(5);
  Ant().Rspeed.Text = "9600";
  Ant().Rstart.Text = "1";
  Ant().Rstop.Text = "1";
  w.Option16.Value = true;
  w.RevPaddlex.Value = 1;
  w.CurrentPort = 3;
  files::Remove("rig.ini");
  ASSERT_TRUE(Rewrite(w));
  EXPECT_EQ(Get("rig.ini").value_or(""), Golden("new_rig.ini"));
  EXPECT_EQ(f().KeyerPorts[2], "") << "only a copied file normalises empty keying lines";
  EXPECT_EQ(f().Rstop.Text(), "1") << "the current port's appended stop bits apply";
}

// A file of other windows' keys in mixed case, two lines of one key, one RTSON line only,
// the current port's bit lines behind "RIGSTART=".
TEST_F(SaveTest, ExistingFileIsCopiedWithItsKeysReplaced) {
  auto& w = Open();
  Baseline();
  f().SetRigPort(2);
  f().Rspeed.Text = "9600";
  f().Rstart.Text = "1";
  f().Rstop.Text = "1";
  f().RigName = "TS-2000";
  f().RigSession().RigType = "KENWOOD";
  f().INVERT = 0;
  f().CWSKIMMER = 12;
  f().PortDevices[2] = "TS-2000";
  f().PortStartBits[2] = "2";
  f().PortStopBits[2] = "2";
  f().PortRtsOn[2] = true;
  w.CurrentPort = 2;
  Put("rig.ini", Golden("old_rig.ini"));
  ASSERT_TRUE(Rewrite(w));
  EXPECT_EQ(Get("rig.ini").value_or(""), Golden("old_rig_saved.ini"));
  EXPECT_EQ(f().Rstart.Text(), "2") << "set from the current port's STARTBIT line";
  EXPECT_EQ(f().Rstop.Text(), "2");
  EXPECT_EQ(f().KeyerPorts[5], "NONE");
}

TEST_F(SaveTest, LeftoverTemporaryFileIsWaitedForThenOverwritten) {
  auto& w = Open();
  Put("rig.ini", Crlf({"XRIG=NONE"}));
  Put("RIG.$$$", "leftover");
  const double start = clk::Monotonic();
  w.Command4.InputClick();
  EXPECT_GE(clk::Monotonic() - start, 6.0);
  EXPECT_FALSE(files::Exists("Rig.$$$"));
  EXPECT_NE(Get("rig.ini").value_or("").find("CWSKIMMER=19\r\n"), std::string::npos);
}

TEST_F(SaveTest, FailedWriteLeavesTheFileAndTellsTheOperator) {
  auto& w = Open();
  const std::string old = Crlf({"XRIG=IC-706", "FontName=Terminal"});
  Put("rig.ini", old);
  files::SetBeforeRenameHook([](const std::filesystem::path&) { return false; });
  w.Command1.InputClick();
  EXPECT_EQ(Get("rig.ini"), old);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("The port settings could not be written to rig.ini", 0), 0u);
  EXPECT_FALSE(w.SaveInProgress) << "the rest of the save still runs";
}

class ApplyTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    AddKenwood("TS-2000");
    f().Show();
  }
};

TEST_F(ApplyTest, SaveAppliesTheDefaultRigPort) {
  PtyPair& rigPort = Pty(3);
  (void)rigPort;
  Put("rig.ini", Crlf({"RIGPORT=1", "RIGSPEED=9600", "XRIG=NONE", "SPEED 3=4800", "STOPBIT 3=2"}));
  auto& w = Open();
  Choose(w, 3, "TS-2000");
  EXPECT_TRUE(w.Option3.Value());
  w.Option9.InputClick();  // "Com3"
  w.Option42(12).InputClick();
  w.Command1.InputClick();

  EXPECT_EQ(ui::Forms::find<RigSpeedF>(), nullptr);
  EXPECT_EQ(f().RigPort(), 3);
  EXPECT_EQ(f().Rspeed.Text(), "4800");
  EXPECT_EQ(f().Rstop.Text(), "2");
  EXPECT_EQ(f().RigName, "TS-2000");
  EXPECT_FALSE(f().RigSession().RigType.empty()) << "the definition is loaded";
  EXPECT_TRUE(f().MSComm1.PortOpen());
  EXPECT_EQ(f().MSComm1.CommPortNumber(), 3);
  EXPECT_EQ(f().MSComm1.Settings(), "4800,N,8,2");
  EXPECT_EQ(f().WinkeyInPort, 12);
  EXPECT_EQ(RigSpeedF::kept().CurrentPort, 3);
  EXPECT_FALSE(RigSpeedF::kept().SaveInProgress);
  const std::string file = Get("rig.ini").value_or("");
  for (const char* line : {"RIGPORT=3\r\n", "RIGSPEED=4800\r\n", "XRIG=TS-2000\r\n", "RIG 3=TS-2000\r\n",
                           "STOPBIT 3=2\r\n"})
    EXPECT_NE(file.find(line), std::string::npos) << line;
  EXPECT_NE(file.find("RIGTYPE=" + f().RigSession().RigType + "\r\n"), std::string::npos);
}

// The speed options show the port whose list was used last; the rig port keeps its own.
TEST_F(ApplyTest, RigPortKeepsItsOwnSpeedWhenAnotherPortWasShownLast) {
  Pty(3);
  Put("rig.ini", Crlf({"RIGPORT=3", "RIGSPEED=4800", "XRIG=TS-2000"}));
  auto& w = Open();
  Choose(w, 5, "ANTENNA");
  w.Option4.InputClick();  // "9600" for the rotator
  EXPECT_EQ(f().Rspeed.Text(), "9600");
  w.Command1.InputClick();
  EXPECT_EQ(f().Rspeed.Text(), "4800");
  EXPECT_TRUE(f().MSComm1.PortOpen());
  EXPECT_EQ(f().MSComm1.Settings().rfind("4800,", 0), 0u) << f().MSComm1.Settings();
  EXPECT_EQ(Ant().Rspeed.Text(), "9600");
}

TEST_F(ApplyTest, NoneOnTheDefaultPortMeansNoRig) {
  Pty(2);
  Put("rig.ini", Crlf({"RIGPORT=2", "XRIG=TS-2000"}));
  auto& w = Open();
  Choose(w, 2, "NONE");
  w.Command1.InputClick();
  EXPECT_EQ(f().RigName, "NONE");
  EXPECT_FALSE(f().MSComm1.PortOpen());
}

TEST_F(ApplyTest, EmptiedDefaultListMeansNoRig) {
  Put("rig.ini", Crlf({"RIGPORT=2"}));  // no "XRIG=" line: the list of COM2 is emptied
  auto& w = Open();
  EXPECT_EQ(w.ComPort(1).Text(), "");
  w.Command4.InputClick();
  EXPECT_EQ(f().RigName, "NONE");
  EXPECT_NE(Get("rig.ini").value_or("").find("XRIG=NONE\r\n"), std::string::npos);
}

TEST_F(ApplyTest, NoDefaultPortKeepsTheRig) {
  f().RigName = "TS-2000";
  Put("rig.ini", Crlf({"RIGPORT=0", "XRIG=TS-2000"}));
  auto& w = Open();
  EXPECT_TRUE(w.Option11.Value());
  w.Command1.InputClick();
  EXPECT_EQ(f().RigPort(), 0);
  EXPECT_EQ(f().RigName, "TS-2000");
  EXPECT_FALSE(f().MSComm1.PortOpen());
}

// "Save and Initialize Winkey" opens the keyer's port before the plain opening that
// follows every save; a port that cannot open shows which step failed.
TEST_F(ApplyTest, KeyerPortIsOpenedAfterSaveAndInitialize) {
  WriteComportsIni(4, (folder.path() / "no-such-device").string());
  struct Case {
    ui::CommandButton RigSpeedF::*button;
    std::vector<std::string> messages;
  } cases[] = {
      {&RigSpeedF::Command6, {"Unable to open port. Possible Conflict.", "Unable to open WINKEYER output port 4"}},
      {&RigSpeedF::Command4, {"Unable to open WINKEYER output port 4"}},
  };
  for (const auto& c : cases) {
    Put("rig.ini", Crlf({"RIGPORT=2", "XRIG=TS-2000", "KEYERPORT 2=COM4", "RIG 4=Winkey", "WINKEY1=2"}));
    auto& w = Open();
    dialogs.shown.clear();
    (w.*c.button).InputClick();
    auto shown = Messages();
    ASSERT_EQ(shown.size(), c.messages.size());
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_NE(shown[i].find(c.messages[i]), std::string::npos) << shown[i];
  }
  // with a device there, the keyer's port is left open at 1200 baud
  PtyPair& keyer = Pty(4);
  (void)keyer;
  Put("rig.ini", Crlf({"RIGPORT=2", "XRIG=TS-2000", "KEYERPORT 2=COM4", "RIG 4=Winkey", "WINKEY1=2"}));
  Open().Command6.InputClick();
  EXPECT_TRUE(f().MSComm2.PortOpen());
  EXPECT_EQ(f().MSComm2.CommPortNumber(), 4);
  EXPECT_EQ(f().MSComm2.Settings(), "1200,N,8,1");
}

TEST_F(ApplyTest, ParallelKeyingLineOpensNoKeyerPort) {
  Put("rig.ini", Crlf({"RIGPORT=2", "XRIG=TS-2000", "KEYERPORT 2=LPT1"}));
  Open().Command6.InputClick();
  EXPECT_FALSE(f().MSComm2.PortOpen());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ApplyTest, KeyerInputNoneIsEight) {
  f().WinkeyInPort = 12;
  auto& w = Open();
  w.Option42(8).InputClick();
  w.Command4.InputClick();
  EXPECT_EQ(f().WinkeyInPort, 8);
}

TEST_F(ApplyTest, DiscardWritesNothingAndOpensNothing) {
  const std::string file = Crlf({"RIGPORT=2", "XRIG=TS-2000"});
  Put("rig.ini", file);
  f().WinkeyInPort = 12;
  auto& w = Open();
  w.Option42(14).InputClick();
  w.Option13.InputClick();  // "Com6": the main window's port box follows at once
  w.InputClose();
  EXPECT_EQ(Get("rig.ini"), file);
  EXPECT_EQ(f().WinkeyInPort, 12);
  EXPECT_EQ(f().RigPort(), 6);
  EXPECT_EQ(f().RigName, "NONE");
  EXPECT_FALSE(f().MSComm1.PortOpen());
}

// The keying sense is written at a save and comes back at the next start.
TEST_F(ApplyTest, InvertSurvivesARestart) {
  auto& w = Open();
  w.XPser.InputClick();
  w.Command4.InputClick();
  EXPECT_NE(Get("rig.ini").value_or("").find("INVERT= 1\r\n"), std::string::npos);
  ui::Forms::Reset();
  EXPECT_EQ(f().INVERT, 1) << "read at start-up";
  EXPECT_EQ(Load().XPser.Value(), 1);
}

}  // namespace
}  // namespace portstest
