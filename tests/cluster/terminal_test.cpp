// The cluster terminal window: sending and its routes, the command buttons, the keys of
// the receive box, the operator's call and name, the font choice, the layout and
// "CommForm.Pos".
#include <string>

#include "tests/cluster/cluster_fixture.h"
#include "tests/support/faces.h"

namespace clustertest {
namespace {

using cluster::CommForm;

class TerminalTest : public ClusterTest {
 protected:
  // The terminal with its TNC port on a pseudo-terminal (port 3).
  CommForm& WithTnc() {
    tnc = &Pty(3);
    Put("rig.ini", Crlf({"COMMPORT=3", "COMMSPEED=9600"}));
    auto& t = T();
    EXPECT_TRUE(t.MSComm1.PortOpen());
    return t;
  }
  // The main window's rig port on a pseudo-terminal (port 1).
  void WithRigPort() {
    rigPty = &Pty(1);
    ASSERT_TRUE(Open(f().MSComm1, 1));
  }
  PtyPair* tnc = nullptr;
  PtyPair* rigPty = nullptr;
};

TEST_F(TerminalTest, EnterSendsByTheRouteOfTheTable) {
  TelnetPeer node;
  WithRigPort();
  auto& t = WithTnc();
  struct Case {
    int useRig;
    bool telnet;
    const char* route;  // "telnet", "rig", "tnc"
    const char* sent;
  };
  const Case cases[] = {
      {1, true, "telnet", "SH/DX\r\n"},
      {1, false, "rig", "SH/DX\r\n"},
      {0, true, "telnet", "SH/DX\r\n"},
      {0, false, "tnc", "sh/dx\r\n"},
      {2, false, "tnc", "sh/dx\r\n"},  // only 1 means the rig's port
  };
  Connect(node);
  for (const auto& c : cases) {
    if (!c.telnet) t.Winsock1.Close();
    if (c.telnet && t.Winsock1.State() != net::sckConnected) {
      t.SetTelnet(cluster::CommForm::Telnet::Off);
      Connect(node);
    }
    node.received.clear();
    t.UseRig.Value = c.useRig;
    t.Packetxmt.Text = "sh/dx";
    int enter = 13;
    t.Packetxmt.KeyDown(enter, 0);
    EXPECT_EQ(t.Packetxmt.Text(), "") << c.route;
    const std::string route = c.route;
    if (route == "telnet") {
      ASSERT_TRUE(node.WaitReceived(7));
      EXPECT_EQ(node.received, c.sent);
    } else {
      EXPECT_EQ(Received(route == "rig" ? *rigPty : *tnc, 7), c.sent) << route;
    }
  }
}

TEST_F(TerminalTest, SendingOnAClosedPortOnlyEmptiesTheBox) {
  auto& t = T();  // no TNC port
  t.Packetxmt.Text = "lost";
  t.SendLine();
  EXPECT_EQ(t.Packetxmt.Text(), "");
  t.UseRig.Value = 1;  // the rig port is closed too
  t.Packetxmt.Text = "lost";
  t.SendLine();
  EXPECT_EQ(t.Packetxmt.Text(), "");
}

TEST_F(TerminalTest, CtrlCGoesToTheSerialRouteNeverToTelnet) {
  TelnetPeer node;
  WithRigPort();
  auto& t = WithTnc();
  Connect(node);
  int ctrlC = 3;
  t.Packetxmt.KeyPress(ctrlC);
  EXPECT_EQ(Received(*tnc, 2), "\x03\r");
  t.UseRig.Value = 1;
  ctrlC = 3;
  t.Packetxmt.KeyPress(ctrlC);
  EXPECT_EQ(Received(*rigPty, 2), "\x03\r");
  Spin([] { return false; }, 50);
  EXPECT_EQ(node.received, "");
}

TEST_F(TerminalTest, CommandButtonsSendTheirCommandAfterAPause) {
  auto& t = WithTnc();
  struct Case {
    int button;
    const char* sent;
  };
  const Case cases[] = {{1, "BYE"},
                        {2, "SH/DX"},
                        {3, "SH/WWV"},
                        {4, "SH/F"},
                        {5, "ACC/ANN ALL"},
                        {6, "SET DX FILTER FREQ < 3000"},
                        {7, "SET DX FILTER FREQ > 3000"},
                        {11, "SH/MUF W"}};
  for (const auto& c : cases) {
    t.Packetxmt.Text = "typed, not sent";
    const double before = clock.monotonic();
    t.Button(c.button).Click();
    EXPECT_GE(clock.monotonic() - before, 1.0) << c.sent;
    EXPECT_EQ(Received(*tnc, std::string(c.sent).size() + 2), std::string(c.sent) + "\r\n");
    EXPECT_EQ(t.Packetxmt.Text(), "");
  }
  t.PacketRCV.Text = "received";
  t.Command8.Click();
  EXPECT_EQ(t.PacketRCV.Text(), "");
}

TEST_F(TerminalTest, CommandButtonsPauseAlsoJustAfterMidnight) {
  auto& t = WithTnc();
  clk::TestClock night(10.0f);  // 00:00:10
  const double before = night.monotonic();
  t.CommandButton_Click(4);
  EXPECT_GE(night.monotonic() - before, 1.0);
  EXPECT_EQ(Received(*tnc, 6), "SH/F\r\n");
}

TEST_F(TerminalTest, ASecondButtonDuringThePauseLeavesTheFirstAnEmptyLine) {
  auto& t = WithTnc();
  clock.after(0.5, [&] { t.CommandButton_Click(2); });
  t.CommandButton_Click(1);
  EXPECT_EQ(Received(*tnc, 9), "SH/DX\r\n\r\n");
}

TEST_F(TerminalTest, KeysInTheReceiveBoxTypeIntoTheSendBox) {
  auto& t = WithTnc();
  auto key = [&](int code) {
    int k = code;
    t.PacketRCV.KeyDown(k, 0);
  };
  for (int k : {65, 66, 8, 67}) key(k);
  EXPECT_EQ(t.Packetxmt.Text(), "AC");
  key(191);
  EXPECT_EQ(t.Packetxmt.Text(), "AC/");
  key(37);
  key(10);
  EXPECT_EQ(t.Packetxmt.Text(), "AC");
  key(49);
  EXPECT_EQ(t.Packetxmt.Text(), "AC1");
  key(13);
  EXPECT_EQ(t.Packetxmt.Text(), "");
  EXPECT_EQ(Received(*tnc, 5), "AC1\r\n");
  key(8);  // nothing left to drop
  EXPECT_EQ(t.Packetxmt.Text(), "");
}

TEST_F(TerminalTest, YouAndNameAskSendAndComplain) {
  auto& t = WithTnc();
  auto& m = f();
  m.OperatorCall.clear();
  m.OperatorName.clear();
  dialogs.shown.clear();

  // left click with nothing stored
  t.Command9.MouseDown(ui::vbLeftButton, 0, 0, 0);
  t.Command10.MouseDown(ui::vbLeftButton, 0, 0, 0);
  EXPECT_EQ(dialogs.prompts(), (std::vector<std::string>{"Call is blank, Please right click on button to enter your callsign",
                                                         "Please right click on this button to enter your name."}));

  // right click asks, offering the stored value; the answer is kept in capitals
  dialogs.inputAnswers = {{"k1abc", false}, {"pat", false}};
  t.Command9.MouseDown(ui::vbRightButton, 0, 0, 0);
  t.Command10.MouseDown(ui::vbMiddleButton, 0, 0, 0);
  EXPECT_EQ(m.OperatorCall, "K1ABC");
  EXPECT_EQ(m.OperatorName, "PAT");
  auto inputs = dialogs.prompts("InputBox");
  ASSERT_EQ(inputs.size(), 2u);
  EXPECT_EQ(inputs[0], "Please enter your callsign");
  EXPECT_EQ(dialogs.shown[2].title, "Callsign");
  EXPECT_EQ(inputs[1], "Please enter your name");
  EXPECT_EQ(dialogs.shown[3].title, "Enter Name");

  t.Command9.MouseDown(ui::vbLeftButton, 0, 0, 0);
  EXPECT_EQ(Received(*tnc, 7), "K1ABC\r\n");
  t.Command10.MouseDown(ui::vbLeftButton, 0, 0, 0);
  EXPECT_EQ(Received(*tnc, 14), "SET/NAME PAT\r\n");

  // cancelling keeps the stored call; an empty answer empties it
  dialogs.inputAnswers = {{"", true}};
  t.Command9.MouseDown(ui::vbRightButton, 0, 0, 0);
  EXPECT_EQ(m.OperatorCall, "K1ABC");
  dialogs.inputAnswers = {{"", false}};
  t.Command9.MouseDown(ui::vbRightButton, 0, 0, 0);
  EXPECT_EQ(m.OperatorCall, "");
}

TEST_F(TerminalTest, FontChoiceRewritesRigIniAndLaysOutTheWidths) {
  Put("rig.ini", Crlf({"FontName=Old Font", "rport=3", "FONTSIZE=7", "SpotPath=c:\\Spots"}));
  auto& t = T();
  t.PacketRCV.Text = "received text";
  dialogs.fontAnswers = {ui::Font{"Courier New", 10.5, false}};
  t.fonts_Click();
  EXPECT_EQ(t.PacketRCV.Text(), "");
  EXPECT_EQ(Get("rig.ini"), Crlf({"FontName=Courier New", "rport=3", "FontSize=10.5", "SpotPath=c:\\Spots"}));
  const ui::Font want{"Courier New", 10.5, true};  // only name and size change
  EXPECT_EQ(t.Font(), want);
  EXPECT_EQ(t.PacketRCV.Font(), want);
  EXPECT_EQ(t.Packetxmt.Font(), want);
  EXPECT_EQ(t.Width(), 84 * ui::MeasureText(want, "A").width);

  // cancelled: the font shown is stored; missing keys are appended in order
  Put("rig.ini", Crlf({"a=b"}));
  t.PacketRCV.Text = "more text";
  t.fonts_Click();
  EXPECT_EQ(t.PacketRCV.Text(), "");
  EXPECT_EQ(Get("rig.ini"), Crlf({"a=b", "FontName=Courier New", "FontSize=10.5"}));
}

TEST_F(TerminalTest, FontChoiceWaitsABoundedTimeForALeftoverTemporaryFile) {
  Put("rig.ini", Crlf({"COMMPORT=0"}));
  auto& t = T();
  Put("RIG.$$$", "left over");
  const double before = clock.monotonic();
  t.fonts_Click();
  EXPECT_GE(clock.monotonic() - before, 6.0);
  EXPECT_LT(clock.monotonic() - before, 7.0);
  EXPECT_EQ(Get("rig.ini"), Crlf({"COMMPORT=0", "FontName=Terminal", "FontSize=6"}));
}

TEST_F(TerminalTest, LayoutFollowsTheWindowSize) {
  auto& t = T();
  const double w = ui::MeasureText(t.Font(), "A").width;
  t.Width = 9000;
  t.Height = 5400;
  EXPECT_EQ(t.Packetxmt.Top(), 3920);
  EXPECT_EQ(t.PacketRCV.Height(), 3930);
  EXPECT_EQ(t.PacketRCV.Top(), 0);
  EXPECT_EQ(t.PacketRCV.Width(), 9000 - w);
  EXPECT_EQ(t.Packetxmt.Width(), 9000 - w);
  EXPECT_EQ(t.Front.Top(), 4310);
  EXPECT_EQ(t.Front.Left(), 8200);
  for (int n = 1; n <= 11; ++n) {
    EXPECT_EQ(t.Button(n).Top(), 4310) << n;
    EXPECT_EQ(t.Button(n).Left(), 120 + 600 * (n - 1)) << n;
    EXPECT_EQ(t.Button(n).Width(), 615) << n;
  }
  t.Height = 1000;  // too small: the boxes keep a size of 1
  EXPECT_EQ(t.Packetxmt.Top(), 1);
  EXPECT_EQ(t.PacketRCV.Height(), 1);
  EXPECT_EQ(t.Front.Top(), 391);
  t.WindowState = ui::vbMinimized;
  t.Height = 5400;  // not laid out while minimised
  EXPECT_EQ(t.Packetxmt.Top(), 1);
}

TEST_F(TerminalTest, PositionFileIsWrittenAtCloseAndReadAtCreation) {
  auto& t = T();
  t.Show();  // the operator opens it and moves it
  t.Top = 100;
  t.Left = 200;
  t.Height = 3000;
  t.Front.Value = 1;
  EXPECT_TRUE(t.TopMost());
  ASSERT_TRUE(ui::Forms::Unload<CommForm>());
  EXPECT_EQ(Get("CommForm.Pos"), " 100 \r\n 200 \r\n 3000 \r\n 1 \r\n");

  auto& again = T();
  EXPECT_EQ(again.Top(), 100);
  EXPECT_EQ(again.Left(), 200);
  EXPECT_EQ(again.Height(), 3000);
  EXPECT_EQ(again.Front.Value(), 1);
  EXPECT_TRUE(again.TopMost());
  // clearing "F" keeps the window on top until it is created again
  again.Front.Value = 0;
  EXPECT_TRUE(again.TopMost());
  ASSERT_TRUE(ui::Forms::Unload<CommForm>());
  EXPECT_FALSE(T().TopMost());
}

TEST_F(TerminalTest, PositionValuesOutOfRangeBecomeOne) {
  struct Case {
    const char* file;
    double top, left, height;
    int front;
  };
  const double beyond = ui::Screen::Width() + 1;
  const std::string wide = " 10 \r\n " + std::to_string(static_cast<long long>(beyond)) + " \r\n 2000 \r\n";
  const Case cases[] = {
      {" 0 \r\n -5 \r\n 0 \r\n", 1, 1, 1, 0},
      {wide.c_str(), 10, 1, 2000, 0},
      {" 300 \r\n 400 \r\n 2500 \r\n 1 \r\n", 300, 400, 2500, 1},
      {"300,400,2500\r\n", 300, 400, 2500, 0},
  };
  for (const auto& c : cases) {
    ui::Forms::Reset();
    Put("CommForm.Pos", c.file);
    auto& t = T();
    EXPECT_EQ(t.Top(), c.top) << c.file;
    EXPECT_EQ(t.Left(), c.left) << c.file;
    EXPECT_EQ(t.Height(), c.height) << c.file;
    EXPECT_EQ(t.Front.Value(), c.front) << c.file;
  }
}

TEST_F(TerminalTest, AWindowNeverShownKeepsThePlaceItRead) {
  // either form of the file: a close before the window is shown writes the place it read
  for (const char* file : {" 300 \r\n 400 \r\n 2500 \r\n 1 \r\n", "300,400,2500\r\n"}) {
    ui::Forms::Reset();
    Put("CommForm.Pos", file);
    T();
    ASSERT_TRUE(ui::Forms::Unload<CommForm>());
    const auto lines = Get("CommForm.Pos");
    ASSERT_TRUE(lines) << file;
    EXPECT_EQ(lines->substr(0, 14), " 300 \r\n 400 \r\n") << file;
  }
}

TEST_F(TerminalTest, MinimisedOrTinyWindowLeavesThePositionFile) {
  Put("CommForm.Pos", "kept\r\n");
  auto& t = T();
  t.WindowState = ui::vbMinimized;
  ASSERT_TRUE(ui::Forms::Unload<CommForm>());
  EXPECT_EQ(Get("CommForm.Pos"), "kept\r\n");
  auto& u = T();
  u.Height = 600;
  ASSERT_TRUE(ui::Forms::Unload<CommForm>());
  EXPECT_EQ(Get("CommForm.Pos"), "kept\r\n");
}

TEST_F(TerminalTest, MenusOpenTheOtherWindowsAndActivationClosesTheSettings) {
  auto& t = T();
  t.Show();
  t.speed_Click();
  ASSERT_TRUE(ui::Forms::Visible<cluster::SetSpeed>());
  t.InputActivate();
  EXPECT_EQ(ui::Forms::find<cluster::SetSpeed>(), nullptr);
  EXPECT_TRUE(Get("rig.ini").has_value());  // its close stored the settings
  t.Colorit_Click();
  EXPECT_TRUE(ui::Forms::Visible<cluster::SETCOLOR>());
  EXPECT_FALSE(ReadFace(t.SpeakerON).Checked());
  t.SpeakerON_Click();
  EXPECT_TRUE(ReadFace(t.SpeakerON).Checked());
}

}  // namespace
}  // namespace clustertest
