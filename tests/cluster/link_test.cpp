// The cluster terminal's set-up from rig.ini, its TNC port, the Telnet link and the
// receive path.
#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/cluster/cluster_fixture.h"
#include "tests/support/faces.h"

namespace clustertest {
namespace {

using cluster::CommForm;

class LinkTest : public ClusterTest {};

// ------------------------------------------------------------------ set-up

TEST_F(LinkTest, SetUpReadsItsKeysFromRigIni) {
  Put("rig.ini", Crlf({"CommSpeed=1200", "xCommSpeed=4800",  // a key counts only at the start of a line
                       "HOSTNAME=hosta,hostb,hostc", "COMMPORT=0", "FONTNAME=", "FontSize=9",
                       "SPOTPATH=c:\\spots", "SERIALPATH=x", "PACKETUSERIG= 1"}));
  auto& t = T();
  EXPECT_EQ(t.Cspeed.Text(), "1200");
  EXPECT_EQ(t.TncPort(), 0);
  EXPECT_EQ(t.UseRig.Value(), 1);
  const char* hosts[] = {"HOSTA", "HOSTB", "HOSTC"};
  for (int n = 1; n <= 20; ++n) EXPECT_EQ(t.HostItem(n).Caption(), hosts[(n - 1) % 3]) << n;
  const ui::Font want{"Terminal", 9, true};
  EXPECT_EQ(t.Font(), want);
  EXPECT_EQ(t.PacketRCV.Font(), want);
  EXPECT_EQ(t.Packetxmt.Font(), want);
  const double w = ui::MeasureText(want, "A").width;
  EXPECT_EQ(t.Width(), 84 * w);
  EXPECT_EQ(t.PacketRCV.Width(), 83 * w);
  EXPECT_FALSE(t.MSComm1.PortOpen());
}

TEST_F(LinkTest, EmptyHostListEmptiesEveryItemAndBadValuesArePassedOver) {
  Put("rig.ini", Crlf({"HOSTNAME=", "FONTNAME=Courier", "FONTSIZE=big", "PACKETUSERIG=7"}));
  auto& t = T();
  for (int n = 1; n <= 20; ++n) EXPECT_EQ(t.HostItem(n).Caption(), "") << n;
  EXPECT_EQ(t.Font().Name, "COURIER");
  EXPECT_EQ(t.Font().Size, 6);     // no number: the default size
  EXPECT_EQ(t.UseRig.Value(), 0);  // a value the box does not take
  // an empty host item asks for a host
  t.HostItem_Click(3);
  EXPECT_EQ(dialogs.prompts(), std::vector<std::string>{"Please click on setup and enter a host name for the telnet session."});
}

TEST_F(LinkTest, WithoutRigIniTheSetUpEndsAtOnce) {
  Put("Colors.Dat", Crlf({"255", "65535", "16711680", "65280"}));
  auto& t = T();
  EXPECT_EQ(t.Cspeed.Text(), "");
  EXPECT_EQ(t.HostItem(1).Caption(), "1");
  EXPECT_EQ(t.HostItem(20).Caption(), "20");
  EXPECT_EQ(t.Packetxmt.BackColor(), 0);  // the colours were not read
  EXPECT_EQ(t.PacketRCV.ForeColor(), 16777215);
  EXPECT_EQ(t.Caption(), "Packet or Telnet 1");
  EXPECT_EQ(ReadFace(t.Telnetlogin).Caption(), "Telnet");
  t.Timer1.Fire();
  EXPECT_EQ(ReadFace(t.Telnetlogin).Caption(), "Telnet Login");
}

TEST_F(LinkTest, TncPortOpensFromTheStoredPortAndSpeed) {
  auto& pty = Pty(3);
  Put("rig.ini", Crlf({"COMMPORT=3", "COMMSPEED=4800"}));
  Put("Colors.Dat", Crlf({"255", "65535", "16711680", "65280"}));
  auto& t = T();
  ASSERT_TRUE(t.MSComm1.PortOpen()) << t.MSComm1.LastError();
  EXPECT_EQ(t.MSComm1.CommPortNumber(), 3);
  EXPECT_EQ(t.MSComm1.Settings(), "4800,N,8,1");
  EXPECT_EQ(t.MSComm1.RThreshold(), 1);
  EXPECT_TRUE(t.MSComm1.RTSEnable());
  EXPECT_EQ(t.Packetxmt.BackColor(), 255);
  EXPECT_EQ(t.Packetxmt.ForeColor(), 65535);
  EXPECT_EQ(t.PacketRCV.BackColor(), 16711680);
  EXPECT_EQ(t.PacketRCV.ForeColor(), 65280);

  // what the TNC sends shows up as received, and a BEL rings once per piece
  t.SetBell(true);
  ASSERT_TRUE(pty.writeMaster("DX de K1ABC: 14025.0 CQ\a\r\n"));
  ASSERT_TRUE(ShowsSoon("CQ\a\r\n"));
  EXPECT_EQ(t.PacketRCV.Text(), "DX de K1ABC: 14025.0 CQ\a\r\n");
  EXPECT_FALSE(bells.empty());
  EXPECT_EQ(t.LineBuffer, "\n");
}

TEST_F(LinkTest, PortIsNotOpenedWhenUsingTheRigPortOrWithoutPort) {
  struct Case {
    std::vector<std::string> lines;
    bool colours;  // whether Colors.Dat was read
  };
  Pty(3);
  const Case cases[] = {
      {{"COMMPORT=3", "COMMSPEED=9600", "PACKETUSERIG= 1"}, true},
      {{"COMMPORT=0"}, true},
      {{"COMMSPEED=9600"}, true},
      {{"COMMPORT=5"}, false},   // no such device: the set-up ends before the colours
      {{"COMMPORT=25"}, false},  // a number the port refuses
  };
  WriteComportsIni(5, (folder.path() / "no-such-device").string());
  Put("Colors.Dat", Crlf({"255", "65535", "16711680", "65280"}));
  for (const auto& c : cases) {
    ui::Forms::Reset();
    std::string content;
    for (const auto& l : c.lines) content += l + "\r\n";
    Put("rig.ini", content);
    auto& t = T();
    EXPECT_FALSE(t.MSComm1.PortOpen()) << content;
    EXPECT_EQ(t.Packetxmt.BackColor(), c.colours ? 255 : 0) << content;
  }
}

TEST_F(LinkTest, ColourFileNeedsFourNumbers) {
  struct Case {
    const char* content;
    bool read;
  };
  const Case cases[] = {
      {"1\r\n2\r\n3\r\n4\r\n", true},
      {"1,2,3,4\r\n", true},
      {" 1 \r\n 2 \r\n 3 \r\n 4 \r\n 5 \r\n", true},
      {"1\r\n2\r\n3\r\n", false},
      {"1\r\nred\r\n3\r\n4\r\n", false},
      {"", false},
  };
  Put("rig.ini", Crlf({"COMMPORT=0"}));
  for (const auto& c : cases) {
    ui::Forms::Reset();
    Put("Colors.Dat", c.content);
    auto& t = T();
    if (c.read) {
      EXPECT_EQ(t.Packetxmt.BackColor(), 1) << c.content;
      EXPECT_EQ(t.PacketRCV.ForeColor(), 4) << c.content;
    } else {
      EXPECT_EQ(t.Packetxmt.BackColor(), 0) << c.content;
      EXPECT_EQ(t.PacketRCV.ForeColor(), 16777215) << c.content;
    }
  }
}

// ------------------------------------------------------------------ receive path

TEST_F(LinkTest, RigLinkTextIsFilteredAndShownAsReceived) {
  struct Case {
    std::string text, shown;
  };
  const Case cases[] = {
      {"FA00014025000;IF;", "FA00014025000;IF;"},
      {"Hello there. Ok!", "Hello there Ok"},
      {"a-b{c}\x80\t\a\r\n", "abc\a\r\n"},
      {"/:z", "/:z"},
  };
  auto& t = T();
  t.UseRig.Value = 1;
  for (const auto& c : cases) {
    t.PacketRCV.Text = "";
    const std::string text = c.text;
    t.DisplayRCV(text);
    EXPECT_EQ(t.PacketRCV.Text(), c.shown) << c.text;
  }
}

TEST_F(LinkTest, CompleteLinesLeaveTheLineBufferUpperCased) {
  auto& t = T();
  t.UseRig.Value = 1;
  t.DisplayRCV("dx de k1abc\r\nw1aw\r");
  EXPECT_EQ(t.LineBuffer, "");
  t.DisplayRCV("partial");
  EXPECT_EQ(t.LineBuffer, "PARTIAL");
  EXPECT_EQ(t.PacketRCV.Text(), "dx de k1abc\r\nw1aw\rpartial");
  // the rest behind a line is kept to 26000 characters
  t.LineBuffer.clear();
  t.DisplayRCV("\r" + std::string(30000, 'a'));
  EXPECT_EQ(t.LineBuffer, std::string(26000, 'A'));
}

TEST_F(LinkTest, BellRingsOncePerPieceWhileTheSpeakerIsOn) {
  auto& m = f();
  m.PADDLECOM = 4;
  auto& t = T();
  t.UseRig.Value = 1;
  t.DisplayRCV("two bells \a\a");
  EXPECT_TRUE(bells.empty());  // speaker not marked at creation
  t.SpeakerON_Click();
  EXPECT_TRUE(ReadFace(t.SpeakerON).Checked());
  t.DisplayRCV("two bells \a\a");
  ASSERT_EQ(bells.size(), 1u);
  const auto& a = bells[0];
  EXPECT_EQ(std::vector<int>({a.tone, a.speed, a.code, a.portCode, a.output, a.scale, a.mode, a.dtr, a.paddlePort,
                              a.paddleMode}),
            std::vector<int>({600, 40, 69, 2, 1, 2000, 3, 0, 4, 0}));
  t.DisplayRCV("no bell");
  EXPECT_EQ(bells.size(), 1u);
  t.SpeakerON_Click();
  t.DisplayRCV("\a");
  EXPECT_EQ(bells.size(), 1u);
  // without the library the bell is silent
  cluster::KeyerSendChar() = nullptr;
  t.SpeakerON_Click();
  t.DisplayRCV("\a");
}

TEST_F(LinkTest, ReceiveBoxKeepsItsNewestText) {
  struct Case {
    std::string held, piece, shown;
  };
  std::string noBreaks;
  for (int i = 0; i < 8001; ++i) noBreaks += static_cast<char>('a' + i % 26);
  std::string lines;  // 8027 characters in lines of 23
  for (int i = 0; i < 349; ++i) lines += "line " + std::string(16, static_cast<char>('a' + i % 26)) + "\r\n";
  const size_t firstLine = ((lines.size() - 6000) / 23 + 1) * 23;
  const std::string longPiece = std::string(9000, 'x') + "\r\nlast\r\n";
  const Case cases[] = {
      // more than 8000 held: the newest 6000 before the piece
      {noBreaks, "NEW", noBreaks.substr(8001 - 6000) + "NEW"},
      // exactly 8000: kept
      {noBreaks.substr(1), "NEW", noBreaks.substr(1) + "NEW"},
      // with line breaks the box starts at the beginning of a line
      {lines, "NEW", lines.substr(firstLine) + "NEW"},
      // a piece longer than the limit shows its newest 8000 characters
      {"", longPiece, longPiece.substr(longPiece.size() - 8000)},
  };
  auto& t = T();
  t.UseRig.Value = 1;
  for (const auto& c : cases) {
    t.PacketRCV.Text = c.held;
    t.DisplayRCV(c.piece);
    EXPECT_EQ(t.PacketRCV.Text(), c.shown) << c.held.size() << " + " << c.piece.size();
  }
}

TEST_F(LinkTest, ModifierKeysAloneTypeNothing) {
  auto& t = T();
  for (int code : {16, 17, 18, 65, 16, 66}) {
    int k = code;
    t.PacketRCV_KeyDown(k, 1);
  }
  EXPECT_EQ(t.Packetxmt.Text(), "AB");
}

// ------------------------------------------------------------------ a busy node

class BusyNodeTest : public LinkTest {
 protected:
  // The terminal connected to the node, and everything the node has sent so far.
  void SetUp() override {
    LinkTest::SetUp();
    Put("rig.ini", Crlf({"COMMPORT=0"}));
    Connect(node);
  }
  void Send(const std::string& bytes) {
    sent += bytes;
    node.Send(bytes);
  }
  // Runs the terminal until the box ends with `tail` (big transfers take a while under
  // the sanitizers); afterwards the buffers are bounded and the box is the newest text.
  void ShowsAtTheEnd(const std::string& tail) {
    auto& t = T();
    ASSERT_TRUE(Spin(
        [&] {
          t.Timer1.Fire();
          maxLineBuffer = std::max(maxLineBuffer, t.LineBuffer.size());
          const std::string& box = t.PacketRCV.Text();
          return box.size() >= tail.size() && box.compare(box.size() - tail.size(), tail.size(), tail) == 0;
        },
        120000));
    const std::string& box = t.PacketRCV.Text();
    EXPECT_LE(box.size(), 8000u + 8000u);
    EXPECT_GE(box.size(), std::min<size_t>(sent.size(), 5000));
    EXPECT_TRUE(sent.size() >= box.size() && sent.compare(sent.size() - box.size(), box.size(), box) == 0)
        << "the box is not the newest text received";
    EXPECT_LE(maxLineBuffer, 26000u + 0u);
    EXPECT_EQ(t.TelnetBuffer, "");
  }
  static std::string Spot(int n) {
    char line[96];
    std::snprintf(line, sizeof line, "DX de K1ABC:     14025.0  W1AW         spot number %05d         1200Z\r\n", n);
    return line;
  }
  TelnetPeer node;
  std::string sent;
  size_t maxLineBuffer = 0;
};

TEST_F(BusyNodeTest, ABurstOfSpotsThenOneMoreLeavesTheNewestLines) {
  std::string burst;
  for (int n = 0; n < 500; ++n) burst += Spot(n);
  Send(burst);
  ShowsAtTheEnd(Spot(499));
  Send(Spot(500));
  ShowsAtTheEnd(Spot(499) + Spot(500));
  // whole lines only, none glued to another
  const std::string box = T().PacketRCV.Text();
  for (size_t at = 0; at < box.size();) {
    const size_t end = box.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(box.substr(at, 15), "DX de K1ABC:   ") << at;
    at = end + 2;
  }
  EXPECT_EQ(T().LineBuffer, "\n");
}

TEST_F(BusyNodeTest, TextWithoutLineBreaksIsTakenInWithBoundedBuffers) {
  std::string text;
  for (size_t i = 0; i < 2 * 1024 * 1024; ++i) text += static_cast<char>('A' + i % 26);
  Send(text);
  Send("\r\nEND\r\n");
  ShowsAtTheEnd("\r\nEND\r\n");
  EXPECT_EQ(T().LineBuffer, "\n");
}

TEST_F(BusyNodeTest, LinesEndedByLineFeedsAloneKeepTheBuffersBounded) {
  // 16 MB in all, a thousand spots at a time
  int n = 0;
  for (size_t total = 0; total < 16 * 1024 * 1024;) {
    std::string chunk;
    for (int i = 0; i < 1000; ++i, ++n) {
      std::string spot = Spot(n);
      spot.erase(spot.size() - 2, 1);  // "\n" alone
      chunk += spot;
    }
    total += chunk.size();
    Send(chunk);
    ASSERT_NO_FATAL_FAILURE(ShowsAtTheEnd(chunk.substr(chunk.size() - 200)));
  }
  EXPECT_EQ(T().LineBuffer.size(), 26000u);
}

// ------------------------------------------------------------------ Telnet

TEST_F(LinkTest, TelnetConnectsShowsTheNodeAndSendsUpperCase) {
  TelnetPeer node;
  Put("rig.ini", Crlf({"COMMPORT=0"}));
  Connect(node);
  auto& t = T();
  EXPECT_EQ(ReadFace(t.Telnetlogin).Caption(), "LOGOUT of 127.0.0.1");
  EXPECT_EQ(t.setup.Caption(), "");
  EXPECT_EQ(t.fonts.Caption(), "");
  EXPECT_EQ(t.Colorit.Caption(), "");

  node.Send("Hello K1ABC, this is node\a\r\nDX de W1AW: 14025.0\r\n");
  ASSERT_TRUE(ShowsSoon("14025.0\r\n"));
  EXPECT_EQ(t.PacketRCV.Text(), "Hello K1ABC, this is node\a\r\nDX de W1AW: 14025.0\r\n");
  EXPECT_EQ(t.TelnetBuffer, "");
  EXPECT_FALSE(t.ReceiveBusy);

  t.Packetxmt.Text = "sh/dx";
  t.SendLine();
  ASSERT_TRUE(node.WaitReceived(7));
  EXPECT_EQ(node.received, "SH/DX\r\n");
  EXPECT_EQ(t.Packetxmt.Text(), "");

  // the node closes the link: the next tick shows it; the other menus stay empty
  node.peer->disconnectFromHost();
  ASSERT_TRUE(Spin([&] {
    t.Timer1.Fire();
    return ReadFace(t.Telnetlogin).Caption() == "Telnet Login";
  }));
  EXPECT_EQ(t.fonts.Caption(), "");
}

TEST_F(LinkTest, TelnetMenuLogsOutAndGivesTheMenusBack) {
  TelnetPeer node;
  Connect(node);
  auto& t = T();
  t.PacketRCV.Text = "old text";
  t.Telnetlogin_Click();
  EXPECT_NE(t.Winsock1.State(), net::sckConnected);
  EXPECT_EQ(t.fonts.Caption(), "&Fonts");
  EXPECT_EQ(t.Colorit.Caption(), "&Color");
  EXPECT_EQ(t.setup.Caption(), "&Setup");
  EXPECT_EQ(t.PacketRCV.Text(), "");
  t.Timer1.Fire();
  EXPECT_EQ(ReadFace(t.Telnetlogin).Caption(), "Telnet Login");
  // with no connection the menu changes nothing
  t.PacketRCV.Text = "kept";
  t.Telnetlogin_Click();
  EXPECT_EQ(t.PacketRCV.Text(), "kept");
}

TEST_F(LinkTest, ChoosingAHostWhileConnectedOnlyEndsTheConnection) {
  TelnetPeer node;
  Connect(node);
  auto& t = T();
  t.PacketRCV.Text = "old text";
  t.two.Caption = node.Entry();
  t.HostItem_Click(2);
  EXPECT_NE(t.Winsock1.State(), net::sckConnected);
  EXPECT_EQ(t.PacketRCV.Text(), "");
  EXPECT_EQ(ReadFace(t.Telnetlogin).Caption(), "LOGOUT of 127.0.0.1");
  t.Timer1.Fire();
  EXPECT_EQ(ReadFace(t.Telnetlogin).Caption(), "Telnet Login");
  EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(LinkTest, FailedConnectionsTellTheOperator) {
  TelnetPeer node;
  const std::string closedEntry = node.Entry();
  node.server.close();
  struct Case {
    std::string entry, message;
  };
  const Case cases[] = {
      {closedEntry, "Could not connect with 127.0.0.1"},
      {"HOSTA:0", "Could not connect with HOSTA"},
      {"HOSTA:", "Could not connect with HOSTA"},
      {":23", "Could not connect with "},
  };
  auto& t = T();
  for (const auto& c : cases) {
    dialogs.shown.clear();
    t.SetTelnet(cluster::CommForm::Telnet::Off);
    t.Loginhost(c.entry);
    EXPECT_EQ(ReadFace(t.Telnetlogin).Caption(), "Telnet Login") << c.entry;
    EXPECT_EQ(dialogs.prompts(), std::vector<std::string>{c.message}) << c.entry;
    EXPECT_EQ(t.Winsock1.State(), net::sckClosed) << c.entry;
  }
}

TEST_F(LinkTest, HostItemsEightToTwentyTakeNoAction) {
  auto& t = T();
  t.Timer1.Fire();
  for (int n = 8; n <= 20; ++n) {
    t.HostItem(n).Caption = "";
    t.HostItem_Click(n);
  }
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(ReadFace(t.Telnetlogin).Caption(), "Telnet Login");
}

TEST_F(LinkTest, BytesThatArriveWhileBusyAreReadByTheNextTick) {
  TelnetPeer node;
  Connect(node);
  auto& t = T();
  t.ReceiveBusy = true;
  node.Send("while busy\r\n");
  ASSERT_TRUE(Spin([&] { return t.Winsock1.BytesReceived() > 0; }));
  EXPECT_EQ(t.TelnetBuffer, "");  // the arrival handler read nothing
  t.ReceiveBusy = false;
  t.Timer1.Fire();
  EXPECT_EQ(t.PacketRCV.Text(), "while busy\r\n");
}

TEST_F(LinkTest, TelnetTextIsShownWhileTheRigPortIsUsed) {
  TelnetPeer node;
  Connect(node);
  auto& t = T();
  t.UseRig.Value = 1;
  node.Send("from the node.\r\n");
  ASSERT_TRUE(ShowsSoon("from the node.\r\n"));  // not filtered: it is no rig text
  t.DisplayRCV("RIG;");
  EXPECT_EQ(t.PacketRCV.Text(), "from the node.\r\nRIG;");
}

TEST_F(LinkTest, UnloadClosesTheLinks) {
  TelnetPeer node;
  auto& pty = Pty(3);
  Put("rig.ini", Crlf({"COMMPORT=3", "COMMSPEED=9600"}));
  Connect(node);
  ASSERT_TRUE(T().MSComm1.PortOpen());
  ASSERT_TRUE(ui::Forms::Unload<CommForm>());
  EXPECT_EQ(Loaded(), nullptr);
  ASSERT_TRUE(Spin([&] { return !node.peer || node.peer->state() != QAbstractSocket::ConnectedState; }));
  // the port can be opened again by the next terminal
  EXPECT_TRUE(T().MSComm1.PortOpen());
  (void)pty;
}

}  // namespace
}  // namespace clustertest
