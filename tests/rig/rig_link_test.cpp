// The rig link end to end: the rig port opened by InitComm on a pseudo-terminal, a fake
// rig of the family on the far side, replies framed and parsed into the main window,
// frequency changes going out, and what the serial monitor shows of it all.
#include <memory>

#include "rigwin/engine.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "rig/toggles.h"
#include "rig/vfo.h"
#include "tests/rig/rig_fixture.h"
#include "tests/support/faces.h"

namespace {

using fakerig::Family;
using fakerig::FakeRig;
using fakerig::Reply;

// Hexadecimal pairs without blanks, a line break after each line feed: the received box.
std::string ReceivedHex(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    std::string pair = HexOf(std::string_view(&c, 1));
    out += pair;
    if (pair == "0A") out += "\r\n";
  }
  return out;
}
std::string SentHex(std::string_view bytes) {
  std::string out;
  for (char c : bytes) out += HexOf(std::string_view(&c, 1));
  return out;
}

class RigLink : public RigLinkFixture {
 protected:
  // The shipped model on COM1, opened as the power button opens it.
  void Connect(const std::string& model, Family family) {
    ASSERT_NO_FATAL_FAILURE(LoadOnPty(model));
    ASSERT_NO_FATAL_FAILURE(OpenRigPort());
    rig = std::make_unique<FakeRig>(family, pty);
    Display("14000.00");
    monitor->Command2_Click();
  }
  bool Lit(widgets::CandyButton& b) { return UpColour(b) == f->LitColor; }
  // The monitor shows exactly what crossed the line, both ways.
  void ExpectMonitorMatchesTheLine() {
    EXPECT_EQ(monitor->AscText.Text(), rig->sent());
    EXPECT_EQ(monitor->PacketRCV.Text(), ReceivedHex(rig->sent()));
    EXPECT_EQ(monitor->AscSend.Text(), rig->received());
    EXPECT_EQ(monitor->PacketSend.Text(), SentHex(rig->received()));
  }
};

// ---- Kenwood -------------------------------------------------------------------------------

TEST_F(RigLink, KenwoodStatusReplyReachesTheWindow) {
  Connect("TS-2000", Family::Kenwood);
  rig->send("IF00014250000     -001011000030000000;");
  Run(0.2);
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14250.00");
  EXPECT_EQ(f->Mode.Caption(), "  CW");
  EXPECT_TRUE(ReadFace(f->Shape33).Visible() && Lit(f->Command54)) << "RIT lamp";
  EXPECT_TRUE(ReadFace(f->Shape34).Visible() && Lit(f->Command58)) << "XIT lamp";
  EXPECT_EQ(f->Text4.Text(), "-0010");
  // a frequency from the rig never goes back to it; the band follows it
  EXPECT_EQ(rig->received(), "");
  EXPECT_EQ(f->BandCode, 20);
  ExpectMonitorMatchesTheLine();
}

TEST_F(RigLink, OperatorsFrequencyGoesOutKenwoodForm) {
  Connect("TS-2000", Family::Kenwood);
  f->FreqDisp.InputText("14070.5", 0);
  Run(0.1);
  EXPECT_EQ(rig->received(), "FA00014070500;");
  f->FreqDisp.InputText("144100.5", 0);
  Run(0.1);
  EXPECT_EQ(rig->received(), "FA00014070500;FA00144100500;") << "a 2 m frequency with all its digits";
  EXPECT_EQ(f->ReplyMuteTicks, 0);
  ExpectMonitorMatchesTheLine();
}

TEST_F(RigLink, OperatorsFrequencyGoesOutFtDxForm) {
  Connect("FT-DX5000", Family::FtDx);
  f->FreqDisp.InputText("14070.5", 0);
  Run(0.1);
  EXPECT_EQ(rig->received(), "FA14070500;");
  EXPECT_EQ(f->ReplyMuteTicks, 40) << "its own report of the change is not read back";
  ExpectMonitorMatchesTheLine();
}

TEST_F(RigLink, FtDxStatusReplyReachesTheWindow) {
  Connect("FT-DX5000", Family::FtDx);
  rig->send("IF00114250000+001000300000;");
  Run(0.2);
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14250.00");
  EXPECT_EQ(f->Mode.Caption(), "  CW");
  EXPECT_FALSE(ReadFace(f->Shape33).Visible());
  EXPECT_FALSE(ReadFace(f->Shape34).Visible());
  EXPECT_EQ(f->Text4.Text(), "+0010");
  EXPECT_EQ(rig->received(), "") << "a frequency from the rig never goes back to it";
  ExpectMonitorMatchesTheLine();

  // nothing was sent, so nothing mutes the rig's next reply
  EXPECT_EQ(f->ReplyMuteTicks, 0);
  rig->send("FA07050000;");
  Run(0.2);
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "7050");
}

TEST_F(RigLink, HundredsOfMegahertzKeepAllDigits) {
  Connect("TS-2000", Family::Kenwood);
  rig->send("IF00144200000     +000000000020000000;");
  Run(0.2);
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "144200.00");
  EXPECT_EQ(rig->received(), "") << "nothing goes back to the rig";
  ReadFace(f->FreqDisp).Text = "144200.5";
  Run(0.2);
  EXPECT_EQ(rig->received(), "FA00144200500;") << "the rig is not sent to 44.2 MHz";
  rig->send("FB00432100000;");
  Run(0.2);
  EXPECT_EQ(ReadFace(f->MemEnabled).Text(), "432100");
}

// ---- framing ---------------------------------------------------------------------------

TEST_F(RigLink, RepliesAreFramedByTheirEndAndByPauses) {
  Connect("TS-2000", Family::Kenwood);
  struct Case {
    const char* name;
    Reply reply;
    double probe;            // when to look in while the reply comes
    bool readingAtProbe;     // a GetData call is still collecting
    const char* bufferAtProbe;
    const char* freq;
    const char* memEnabled;
  } cases[] = {
      {"pieces 0.02 s apart: one read", Reply("FA0001").then(0.02, "40700").then(0.02, "00;"), 0.03, true, "",
       "14070", ""},
      {"pieces 0.2 s apart: joined in the buffer", Reply("FA0001").then(0.2, "4070000;"), 0.1, false, "FA0001",
       "14070", ""},
      {"two replies at once", Reply("FB00007050000;FA00014070000;"), 0.01, false, "", "14070", "7050"},
      {"garbage before the reply", Reply("\x13xyz;FA00014070000;"), 0.01, false, "", "14070", ""},
      {"garbage, then the reply later", Reply("\x13xyz").then(0.2, "FA00014070000;"), 0.1, false, "\x13xyz", "14070",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Display("14000.00");
    f->MemEnabled.Show(std::nullopt);
    f->RigSession().RcvBuffer.clear();
    bool busy = false;
    std::string buffer = "unprobed";
    const double start = clk::Monotonic();
    clock.after(c.probe, [&] {
      busy = f->GetDataBusy;
      buffer = f->RigSession().RcvBuffer;
    });
    rig->send(c.reply);
    Run(0.6);
    EXPECT_EQ(busy, c.readingAtProbe);
    EXPECT_EQ(buffer, c.bufferAtProbe);
    EXPECT_EQ(ReadFace(f->FreqDisp).Text(), c.freq);
    EXPECT_EQ(ReadFace(f->MemEnabled).Text(), c.memEnabled);
    EXPECT_EQ(f->RigSession().RcvBuffer, "");
    EXPECT_LT(clk::Monotonic() - start, 0.7);
  }
  EXPECT_EQ(rig->received(), "") << "frequency replies are not sent back";
}

// The pause that ends a reply is measured on a monotonic clock: it is not skipped in the
// first seconds after midnight, and it ends when midnight passes during it.
TEST_F(RigLink, ReplyPausesAroundMidnight) {
  Connect("TS-2000", Family::Kenwood);
  for (float dayStart : {86399.98f, 5.0f}) {
    SCOPED_TRACE(dayStart);
    clk::TestClock night(dayStart);  // in use until the end of this pass
    Display("14000.00");
    bool busy = false;
    night.after(0.03, [&] { busy = f->GetDataBusy; });
    rig->send(Reply("FA0001").then(0.02, "40700").then(0.02, "00;"));
    night.wait(0.3);
    EXPECT_TRUE(busy) << "still collecting the pieces of one reply";
    EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14070");
  }
}

// ---- replies dropped after a frequency change ------------------------------------------

TEST_F(RigLink, WithAutoInformationRepliesAfterASetAreDropped) {
  Connect("TS-2000", Family::Kenwood);
  for (bool aInfo : {true, false}) {
    SCOPED_TRACE(aInfo);
    f->SetToggle(rig::Toggle::AutoInfo, aInfo);
    Display("14000.00");
    monitor->Command2_Click();
    f->FreqDisp.InputText("14070.5", 0);
    EXPECT_EQ(f->DropRepliesFlag, aInfo);
    rig->send("FA00014100000;");  // a report from before the change, still on its way
    Run(0.2);
    EXPECT_EQ(ReadFace(f->FreqDisp).Text(), aInfo ? "14070.5" : "14100");
    EXPECT_EQ(monitor->AscText.Text(), aInfo ? "" : "FA00014100000;");
    EXPECT_EQ(f->MSComm1.InBufferCount(), 0);
    // the clock counts the flag down; at the third change replies are read again
    for (int i = 0; i < 3; ++i) f->RIGGMT_Change();
    EXPECT_FALSE(f->DropRepliesFlag);
    rig->send("FA00014120000;");
    Run(0.2);
    EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14120");
  }
}

// The answer to a query that the operator's newer frequency overtook does not move the
// display back; the rig's own report after it does; nothing goes back to the rig.
TEST_F(RigLink, AnAnswerToAnOlderQueryDoesNotUndoTheOperatorsFrequency) {
  Connect("TS-2000", Family::Kenwood);
  f->SetToggle(rig::Toggle::AutoInfo, false);  // no auto-information
  Display("14000.00");
  f->SendData("XGETFREQ");              // the poll asks ...
  f->FreqDisp.InputText("14070.5", 0);  // ... and the operator tunes before the answer
  Run(0.1);
  const std::string asked = rig->received();
  ASSERT_EQ(asked.substr(asked.size() - 14), "FA00014070500;");
  rig->send("FA00014000000;");  // the answer, from before the change
  Run(0.2);
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14070.5");
  rig->send("FA00014100000;");  // the rig's own report afterwards: its dial was turned
  Run(0.2);
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14100");
  f->SendData("XGETFREQ");  // a query after the operator's frequency is answered as ever
  rig->send("FA00014120000;");
  Run(0.2);
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14120");
  EXPECT_EQ(rig->received(), asked + "PS;FA;") << "only the last query went out";
}

// ---- the serial monitor's command line ------------------------------------------------------

TEST_F(RigLink, TypedCommandGoesToTheRigAndItsReplyShows) {
  Connect("TS-2000", Family::Kenwood);
  auto state = std::make_shared<fakerig::RigState>();
  state->freqA = 14074000;
  rig->onRequest(fakerig::SimpleRig(Family::Kenwood, state));
  monitor->Text1.InputText("fa;", 3);
  monitor->Command3.InputClick();
  Run(0.2);
  EXPECT_EQ(monitor->Text1.Text(), "FA;");
  EXPECT_EQ(rig->received(), "FA;");
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14074");
  ExpectMonitorMatchesTheLine();
}

// ---- bad input -------------------------------------------------------------------------

TEST_F(RigLink, BadRepliesChangeNothingTheyShouldNot) {
  Connect("TS-2000", Family::Kenwood);
  const std::string statusTail = "     +0000" "000000" "2" "0000000" ";";  // mode USB at 30
  struct Case {
    const char* name;
    Reply reply;
    const char* freq;
    size_t bufferAtMost;
    const char* sentBack;
  } cases[] = {
      {"cut off", Reply("FA000140"), "14000.00", 8, ""},
      {"cut off, then whole ones", Reply("FA000140").then(0.2, "FA00014070000;").then(0.2, "FA00014080000;"), "14080",
       0, ""},
      {"long run without an end, then a reply", Reply(std::string(600, 'A')).then(0.2, "FA00014070000;"), "14070", 0,
       ""},
      {"over-long frequency reply", Reply("FA00014070000123456789;"), "14000.00", 0, ""},
      {"over-long status reply", Reply("IF00014250000" + statusTail.substr(0, 24) + "EXTRA;"), "14000.00", 0, ""},
      {"NUL and FF around a reply", Reply(std::string("\0\xFF", 2) + "FA00014070000;" + std::string("\xFF\0", 2)),
       "14070", 2, ""},
      {"FF among the digits", Reply("FA000140\xFF""0000;"), "14000.00", 0, ""},
      {"NUL among the status digits", Reply(std::string("IF0001425") + '\0' + "000" + statusTail), "14000.00", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Display("14000.00");
    f->RigSession().RcvBuffer.clear();
    rig->clearRecord();
    monitor->Command2_Click();
    rig->send(c.reply);
    Run(0.8);
    EXPECT_EQ(ReadFace(f->FreqDisp).Text(), c.freq);
    EXPECT_LE(f->RigSession().RcvBuffer.size(), c.bufferAtMost);
    EXPECT_EQ(rig->received(), c.sentBack);
    EXPECT_TRUE(f->MSComm1.PortOpen());
    ExpectMonitorMatchesTheLine();
  }
}

// Replies of the text families that are not whole (digits where the row expects them and
// the ";" straight behind them) are dropped: nothing of them shows, the serial monitor shows
// them as they came, and the rig's next whole reply is taken.
TEST_F(RigLink, RepliesThatAreNotWholeAreDropped) {
  struct Case {
    const char* model;
    Family family;
    const char* query;    // what the program asks; nullptr: the rig sends the reply unasked
    const char* request;  // the request the rig answers with the reply
    std::string reply;
  } cases[] = {
      {"FT-DX5000", Family::FtDx, "XGETFREQ", "FA;", "FA" + std::string("123456789012345678901234567890") + ";"},
      {"FT-DX5000", Family::FtDx, "XGETFREQ", "FA;", "FA014074000;"},  // nine digits
      {"FT-DX5000", Family::FtDx, "XGETFREQ", "FA;", "FA0702550;"},    // seven
      {"FT-DX5000", Family::FtDx, "XGETFREQ", "FA;", "FA07025X00;"},
      {"FT-DX5000", Family::FtDx, "XGETFREQB", "FB;", "FB070255000;"},
      {"FT-DX5000", Family::FtDx, "XREADMODE", "IF;", "IF00107025500+0000003000000;"},  // one character more
      {"FT-DX5000", Family::FtDx, "XREADMODE", "IF;", "IF;"},
      {"FT-DX5000", Family::FtDx, "XGETSMETER", "SM0;", "SM0A5;"},
      {"FT-DX5000", Family::FtDx, "XGETAF", "AG0;", "AG0X;"},
      {"TS-2000", Family::Kenwood, "XGETFREQ", "FA;", "FA000070255000;"},  // twelve digits
      {"TS-2000", Family::Kenwood, "XGETFREQ", "FA;", "FA0000702550;"},    // ten
      {"TS-2000", Family::Kenwood, "XGETFREQB", "FB;", "FB00007025500123;"},
      {"TS-2000", Family::Kenwood, "XREADMODE", "IF;", "IF00007025500     +00000000003000000;"},  // one short
      {"TS-2000", Family::Kenwood, "XREADMODE", "IF;", "IF00007025500     +0000000000300000000;"},  // one more
      {"TS-2000", Family::Kenwood, "XGETSMETER", "SM0;", "SM00X15;"},
      {"TS-2000", Family::Kenwood, "XGETAF", "AG0;", "AG0 12;"},
      {"TS-2000", Family::Kenwood, nullptr, nullptr, "RM3ABCD;"},
  };
  auto state = std::make_shared<fakerig::RigState>();
  std::string loaded;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + c.reply);
    if (loaded != c.model) {
      rig.reset();
      if (f->MSComm1.PortOpen()) f->MSComm1.PortOpen(false);
      ASSERT_NO_FATAL_FAILURE(Connect(c.model, c.family));
      rig->onRequest(fakerig::SimpleRig(c.family, state));
      Run(1.0);  // the slider set-up of the port's opening is answered
      loaded = c.model;
    }
    *state = fakerig::RigState{};
    state->freqA = 7025500;
    state->mode = 3;
    rig->clearRules();
    if (c.request) rig->on(c.request, c.reply);
    rig->onRequest(fakerig::SimpleRig(c.family, state));
    Display("14000.00");
    f->Mode.Caption = "x";
    f->Gauge1.Value = 100;
    f->Sliders[5].Value = 77;
    f->SetVfo(rig::Vfo::A);  // VFO A: an FT-DX status reply may show its frequency
    for (auto* lamp : {&ReadFace(f->Shape33), &ReadFace(f->Shape34)}) lamp->Visible = false;
    f->RigSession().RcvBuffer.clear();
    monitor->Command2_Click();

    if (c.query) f->SendData(c.query);
    else rig->send(c.reply);
    Run(0.8);
    EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14000.00");
    EXPECT_EQ(f->Mode.Caption(), "x");
    EXPECT_EQ(f->Gauge1.Value(), 100);
    EXPECT_EQ(f->Sliders[5].Value, 77);
    EXPECT_FALSE(ReadFace(f->Shape33).Visible() || ReadFace(f->Shape34).Visible()) << "RIT and XIT lamps";
    EXPECT_NE(monitor->AscText.Text().find(c.reply), std::string::npos) << "the monitor shows it";

    // the rig's next whole reply is taken
    rig->clearRules();
    rig->onRequest(fakerig::SimpleRig(c.family, state));
    f->SendData("XGETFREQ");
    Run(0.8);
    EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "7025.5");
  }
}

TEST_F(RigLink, ARigThatNeverAnswers) {
  Connect("TS-2000", Family::Kenwood);
  f->SendData("XGETFREQ");
  Run(1.0);
  EXPECT_EQ(rig->received(), "PS;FA;");
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14000.00");
  const double start = clk::Monotonic();
  f->GetData();
  EXPECT_LT(clk::Monotonic() - start, 0.001) << "nothing waiting: no wait at all";
  EXPECT_FALSE(f->GetDataBusy);
}

TEST_F(RigLink, ARigThatNeverStopsIsReadForABoundedTime) {
  Connect("TS-2000", Family::Kenwood);
  auto served = std::make_shared<int>(0);
  for (int i = 1; i <= 30; ++i) clock.after(0.1 * i, [served] { ++*served; });  // other events of the program
  rig->send(Reply::Paced(std::string(600, '7'), 0.01));
  const double start = clk::Monotonic();
  Run(0.001);  // the first byte's receive event reads until the bound
  const double read = clk::Monotonic() - start;
  EXPECT_GE(read, rig::Engine::kReplyReadLimit);
  EXPECT_LE(read, rig::Engine::kReplyReadLimit + 0.1);
  EXPECT_GE(*served, 19) << "events were served while the reply was read";
  EXPECT_LE(f->RigSession().RcvBuffer.size(), 255u);
  EXPECT_FALSE(f->GetDataBusy);
  Run(4.5);  // the rest comes in further bounded reads
  EXPECT_EQ(*served, 30);
  EXPECT_EQ(rig->sent().size(), 600u);
  EXPECT_LE(f->RigSession().RcvBuffer.size(), 255u);
}

TEST_F(RigLink, TheLineGoingAwayMidReply) {
  Connect("TS-2000", Family::Kenwood);
  f->SetPower(panel::Power::On);  // the station was on and polled
  f->SetPolling(true);
  rig->send(Reply("IF0001425").thenClose(0.01));
  Run(0.5);
  EXPECT_FALSE(f->MSComm1.PortOpen());
  EXPECT_EQ(f->MsgArea.Text(), "Rig port lost: COM1") << "the whole notice fits its box";
  EXPECT_NE(f->MsgArea.ToolTipText().find(pty.slavePath()), std::string::npos) << "the full reason in its tip";
  EXPECT_FALSE(ReadFace(f->Shape2).Visible()) << "the power lamp goes out";
  EXPECT_FALSE(ReadFace(f->PollOn).Visible()) << "so does the polling lamp";
  EXPECT_FALSE(Lit(f->Polling));
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14000.00");
  // the band plan does not write over the notice
  ReadFace(f->FreqDisp).Text = "14025";
  EXPECT_EQ(f->MsgArea.Text(), "Rig port lost: COM1");
  // the program goes on without the rig
  f->SendData("XGETFREQ");
  f->FreqDisp.InputText("14070.5", 0);
  f->GetData();
  Run(0.1);
  EXPECT_FALSE(f->GetDataBusy);
  EXPECT_EQ(dialogs.shown.size(), 0u);

  // opening it again says why it cannot
  WriteComportsIni(1, (folder.path() / "no-such-tty").string());
  f->InitComm();
  EXPECT_EQ(f->MsgArea.Text(), "Rig port COM1 not found");
  EXPECT_EQ(f->MsgArea.ToolTipText(), "Cannot open the rig port COM1 (" + (folder.path() / "no-such-tty").string() +
                                          "): no such device");
  EXPECT_EQ(dialogs.shown.size(), 0u);
  // and once the port is back the notice goes and the band plan shows again
  PtyPair again;
  WriteComportsIni(1, again.slavePath());
  f->InitComm();
  EXPECT_TRUE(f->MSComm1.PortOpen());
  f->SetPriv("");
  EXPECT_EQ(f->MsgArea.Text().find("Rig port"), std::string::npos) << f->MsgArea.Text();
  f->MSComm1.PortOpen(false);
}

// ---- opening the rig port ------------------------------------------------------------------

TEST_F(RigLink, InitCommOpensThePortWithItsProfile) {
  ASSERT_TRUE(pty.ok());
  WriteComportsIni(1, pty.slavePath());
  PtyPair second;
  WriteComportsIni(2, second.slavePath());
  ASSERT_TRUE(db::EnsureRigDatabase());
  ASSERT_TRUE(Load("TS-2000"));
  f->Rspeed.Text = " 4800 ";
  f->Rstop.Text = " 2 ";
  f->PortRtsOn[1] = true;
  f->PortDtrOn[1] = false;

  f->SetRigPort(1);
  f->InitComm();
  EXPECT_FALSE(f->MSComm1.PortOpen()) << "the main window is hidden";
  f->Show();
  f->InitComm();
  ASSERT_TRUE(f->MSComm1.PortOpen());
  EXPECT_EQ(f->MSComm1.Settings(), "4800,N,8,2");
  EXPECT_TRUE(f->MSComm1.RTSEnable());
  EXPECT_FALSE(f->MSComm1.DTREnable());
  EXPECT_EQ(f->MSComm1.RThreshold(), 1);

  // guards leave an open port as it is
  f->SetRigPort(0);
  f->InitComm();
  EXPECT_TRUE(f->MSComm1.PortOpen());
  f->SetRigPort(2);
  f->RigName = "None";
  f->InitComm();
  EXPECT_EQ(f->MSComm1.CommPortNumber(), 1);

  // a second call reopens, on the port now selected
  f->RigName = "TS-2000";
  f->InitComm();
  EXPECT_TRUE(f->MSComm1.PortOpen());
  EXPECT_EQ(f->MSComm1.CommPortNumber(), 2);

  // a port in use elsewhere stays closed, and the message area says why
  comm::CommPort other;
  other.CommPortNumber(1);
  ASSERT_TRUE(other.PortOpen(true));
  f->SetRigPort(1);
  f->InitComm();
  EXPECT_FALSE(f->MSComm1.PortOpen());
  EXPECT_EQ(dialogs.shown.size(), 0u);
  EXPECT_EQ(f->MsgArea.Text(), "Rig port COM1 in use");
  EXPECT_NE(f->MsgArea.ToolTipText().find("port is busy"), std::string::npos) << f->MsgArea.ToolTipText();
}

TEST_F(RigLink, DropRepliesFlagThrowsInputAway) {
  Connect("TS-2000", Family::Kenwood);
  f->DropRepliesFlag = true;
  f->DropRepliesCount = 5;
  rig->send("FA00014070000;IF00014070000     +000000000020000000;");
  Run(0.2);
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14000.00");
  EXPECT_EQ(f->RigSession().RcvBuffer, "");
  EXPECT_EQ(monitor->AscText.Text(), "") << "never reached the reply reader";
  EXPECT_EQ(f->MSComm1.InBufferCount(), 0);
}

TEST_F(RigLink, AReadWithNothingWaiting) {
  Connect("TS-2000", Family::Kenwood);
  f->RigSession().PendingSliderId = "SL1";
  f->RigSession().RcvBuffer = "FA0";
  f->GetData();
  EXPECT_EQ(f->RigSession().PendingSliderId, "");
  EXPECT_EQ(f->RigSession().RcvBuffer, "FA0");
  EXPECT_FALSE(f->GetDataBusy);
  f->RigSession().RigDef.SendAsHex = true;
  f->RigSession().PendingSliderId = "SL1";
  f->GetData();
  EXPECT_EQ(f->RigSession().PendingSliderId, "SL1") << "kept for a byte-coded reply";
}

}  // namespace
