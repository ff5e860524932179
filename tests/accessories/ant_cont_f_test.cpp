// The rotator and antenna-switch window: the rotator command, the bearing check, the ports
// the command goes to, the antenna switching by pulse or latch, and its rig.ini keys and
// position file.
#include "rigwin/debug_form.h"
#include "tests/accessories/acc_fixture.h"

namespace acctest {
namespace {

using accessories::AntContF;
using Strings = std::vector<std::string>;

class AntCont : public AccTest {
 protected:
  // Ranges 0-90, 90-180, 181-270, 271-359 on LPT1.
  AntContF& Ranged(const char* msec) {
    auto& a = Ant();
    const char* ranges[4][2] = {{"0", "90"}, {"90", "180"}, {"181", "270"}, {"271", "359"}};
    ui::TextBox* from[] = {&a.Ant1From, &a.Ant2From, &a.Ant3From, &a.Ant4From};
    ui::TextBox* to[] = {&a.Ant1To, &a.Ant2To, &a.Ant3To, &a.Ant4To};
    for (int i = 0; i < 4; ++i) {
      from[i]->Text = ranges[i][0];
      to[i]->Text = ranges[i][1];
    }
    a.MSec.Text = msec;
    a.PPort.Text = "1";
    a.CommString.Text = "AP1<BEARING>;";
    return a;
  }
  void Send(AntContF& a, const std::string& bearing) {
    a.IBearing.Text = bearing;
    a.Command1_Click();
  }
};

TEST_F(AntCont, FormatIt) {
  struct Case {
    const char* tmpl;
    const char* bearing;
    const char* out;
  } cases[] = {{"AP1<BEARING>", "45", "AP1045"},
               {"AP1<BEARING>", "7.9", "AP1007"},
               {"AP1<BEARING>", "123.4", "AP1123"},
               {"AP1<BEARING>", ".5", "AP1"},
               {"AP1<BEARING>", "  45 ", "AP1045"},
               {"AP1<BEARING>", "1234", "AP11234"},
               {"<BEARING>;", "0", "000;"},
               {"AP1<BEARING>;<BEARING>", "45", "AP1045;<BEARING>"},  // only the first
               {"AP1<bearing>", "45", ""},                            // case counts
               {"NO PLACEHOLDER", "45", ""},
               {"", "45", ""}};
  auto& a = Ant();
  for (const Case& c : cases) EXPECT_EQ(a.FormatIt(c.tmpl, c.bearing), c.out) << c.tmpl << " " << c.bearing;
  // at most 255 characters of the template after the placeholder
  const std::string tail(300, 'X');
  EXPECT_EQ(a.FormatIt("<BEARING>" + tail, "1"), "001" + std::string(255, 'X'));
}

TEST_F(AntCont, BearingCheck) {
  struct Case {
    const char* typed;
    bool accepted;
  } cases[] = {{"0", true},  {"359", true}, {"45.5", true}, {"  12 ", true}, {"360", false}, {"-1", false},
               {"", false},  {"359.5", false}, {"abc", false}, {"45abc", false}};
  for (const Case& c : cases) {
    ui::Forms::Reset();
    dialogs.shown.clear();
    lpt = {};
    accessories::LastBearingText = "7";
    auto& a = Ranged("0");
    Send(a, c.typed);
    EXPECT_EQ(dialogs.prompts(), c.accepted ? Strings{} : Strings{"Please enter a bearing between 0 and 359"})
        << c.typed;
    EXPECT_EQ(accessories::LastBearingText, c.accepted ? c.typed : "7") << c.typed;
    EXPECT_EQ(a.LastBearing.Caption(), c.accepted ? c.typed : "7") << c.typed;
    EXPECT_EQ(!lpt.calls.empty(), c.accepted) << c.typed;  // an accepted bearing switches
  }
}

TEST_F(AntCont, CommandGoesToTheOwnPort) {
  PtyPair& pty = Pty(5);
  auto& a = Ranged("0");
  a.SetRotatorPort(5);
  a.Rspeed.Text = " 4800 ";
  a.Rstop.Text = "2";
  a.Show();  // the shown window opens its port
  ASSERT_TRUE(a.MSComm1.PortOpen());
  EXPECT_EQ(a.MSComm1.CommPortNumber(), 5);
  EXPECT_EQ(a.MSComm1.Settings(), "4800,N,8,2");
  Send(a, "45");
  EXPECT_EQ(Received(pty, 7), "AP1045;");  // no line end
  Send(a, "7.9");
  EXPECT_EQ(Received(pty, 7), "AP1007;");
}

// A window loaded hidden by the port settings opens its port when the Send button needs
// it, and again after the port settings changed.
TEST_F(AntCont, HiddenWindowOpensItsPortToSend) {
  PtyPair& first = Pty(5);
  PtyPair& second = Pty(6);
  auto& a = Ranged("0");
  a.SetRotatorPort(5);
  a.Rspeed.Text = "9600";
  a.Rstop.Text = "1";
  a.InitComm();  // hidden: nothing
  EXPECT_FALSE(a.MSComm1.PortOpen());
  Send(a, "123.4");
  EXPECT_EQ(Received(first, 7), "AP1123;");
  a.SetRotatorPort(6);
  Send(a, "5");
  EXPECT_EQ(Received(second, 7), "AP1005;");
  EXPECT_EQ(a.MSComm1.CommPortNumber(), 6);
}

TEST_F(AntCont, NoPortNamedSendsNothingButStillSwitches) {
  for (int rport : {0, 99, -1}) {
    ui::Forms::Reset();
    lpt = {};
    auto& a = Ranged("0");
    a.SetRotatorPort(rport);
    a.Show();
    Send(a, "100");
    EXPECT_FALSE(a.MSComm1.PortOpen()) << rport;
    EXPECT_EQ(Marks(a), "0100") << rport;
    EXPECT_EQ(lpt.reg[1], 0x08) << rport;
  }
}

TEST_F(AntCont, CommandGoesToTheRigPortWithTheMonitorEcho) {
  PtyPair& pty = Pty(3);
  auto& w = f();
  ASSERT_TRUE(Open(w.MSComm1, 3));
  auto& a = Ranged("0");
  a.UseRig.Value = 1;
  Send(a, "45");
  EXPECT_EQ(Received(pty, 7), "AP1045;");
  auto& monitor = ui::Forms::get<rig::DebugFormF>();
  monitor.Show();
  Send(a, "46");
  EXPECT_EQ(Received(pty, 7), "AP1046;");
  EXPECT_NE(monitor.AscSend.Text().find("AP1046;"), std::string::npos);
  // a closed rig port: nothing is written, the antenna still switches
  w.MSComm1.PortOpen(false);
  lpt.calls.clear();
  Send(a, "200");
  EXPECT_EQ(Marks(a), "0010");
  EXPECT_FALSE(lpt.calls.empty());
}

// Latch mode: the antenna's line set, the other three cleared, the marks read back.
TEST_F(AntCont, BearingSwitchesTheAntennaInRange) {
  struct Case {
    const char* bearing;
    const char* marks;
    uint8_t reg;
  } cases[] = {{"45", "1000", 0x04},  {"90", "0100", 0x08},  // both ranges hold 90: the last wins
               {"180", "0100", 0x08}, {"180.5", "0000", 0},  // in no range
               {"300", "0001", 0x20}, {"0", "1000", 0x04}};
  for (const Case& c : cases) {
    ui::Forms::Reset();
    lpt = {};
    lpt.reg[1] = 0xC3;  // lines outside D2..D5 keep their state
    auto& a = Ranged("0");
    Send(a, c.bearing);
    EXPECT_EQ(Marks(a), c.marks) << c.bearing;
    EXPECT_EQ(lpt.reg[1] & 0x3C, c.reg) << c.bearing;
    EXPECT_EQ(lpt.reg[1] & 0xC3, 0xC3) << c.bearing;
  }
}

TEST_F(AntCont, RangesThatMatchNothingOrOnlyZero) {
  auto& a = Ranged("0");
  a.Ant1From.Text = "100";  // From above To: never
  a.Ant1To.Text = "50";
  a.Ant2From.Text = "";
  a.Ant2To.Text = "";  // 0 to 0
  a.Ant3From.Text = "";
  a.Ant3To.Text = "x";
  a.Ant4From.Text = "400";
  Send(a, "75");
  EXPECT_EQ(Marks(a), "0000");
  EXPECT_TRUE(lpt.calls.empty());
  Send(a, "0");
  EXPECT_EQ(Marks(a), "0010");  // antenna 2, then antenna 3 (also 0 to 0)
  EXPECT_EQ(lpt.reg[1], 0x10);
}

// Pulse mode: the antenna's line pulses for MSec milliseconds; the marks show the antenna.
TEST_F(AntCont, PulseMode) {
  auto& a = Ranged("20");
  f().INVERT = 1;
  Direct();  // loaded: its own read-back is not counted
  lpt.calls.clear();
  lpt.events.clear();
  Send(a, "200");
  EXPECT_EQ(Marks(a), "0010");
  ASSERT_EQ(lpt.calls.size(), 1u);
  const auto& c = lpt.calls[0];
  EXPECT_EQ(std::vector<int>({c.tone, c.units, c.code, c.port, c.output, c.mode, c.flag}),
            std::vector<int>({0, 20, 255, 1, 6, 0, 1}));
  EXPECT_EQ(lpt.events, (Strings{"1:D4+", "1:hold 20", "1:D4-"}));
  EXPECT_EQ(lpt.reg[1], 0);
}

TEST_F(AntCont, AntennaButtons) {
  struct Case {
    const char* msec;
    int button;
    Strings events;
    const char* marks;
  } cases[] = {
      {"5", 1, {"1:D2+", "1:hold 5", "1:D2-", "1:D2+", "1:hold 5", "1:D2-"}, "1000"},  // "1" pulses twice
      {"5", 3, {"1:D4+", "1:hold 5", "1:D4-"}, "0010"},
      {"-1", 2, {}, "0100"},  // marks only
      {"40000", 4, {"1:D5+", "1:hold 32767", "1:D5-"}, "0001"},  // the 16-bit limit
  };
  for (const Case& c : cases) {
    ui::Forms::Reset();
    lpt = {};
    auto& a = Ranged(c.msec);
    ui::CommandButton* buttons[] = {&a.Command2, &a.Command3, &a.Command4, &a.Command5};
    buttons[c.button - 1]->InputClick();
    EXPECT_EQ(lpt.events, c.events) << c.msec << " " << c.button;
    EXPECT_EQ(Marks(a), c.marks) << c.msec << " " << c.button;
  }
}

TEST_F(AntCont, LatchedButtonOneTwiceIsLikeOnce) {
  auto& a = Ranged("0");
  Direct();
  lpt.calls.clear();
  lpt.reg[1] = 0x20;
  a.Command3.InputClick();
  EXPECT_EQ(lpt.reg[1], 0x08);
  a.Command2.InputClick();
  EXPECT_EQ(lpt.reg[1], 0x04);
  EXPECT_EQ(Marks(a), "1000");
  EXPECT_EQ(lpt.calls.size(), 12u);  // four per latch, twice for button "1"
}

// Latch mode on an empty PPort drives LPT1, as pulse mode does.
TEST_F(AntCont, EmptyParallelPortIsLpt1) {
  for (const char* msec : {"0", "5"}) {
    ui::Forms::Reset();
    lpt = {};
    auto& a = Ranged(msec);
    a.PPort.Text = "";
    a.Command4.InputClick();
    ASSERT_FALSE(lpt.calls.empty());
    for (const auto& c : lpt.calls) EXPECT_EQ(c.port, 1) << msec;
  }
}

TEST_F(AntCont, PulseRefreshesTheDirectWindowOnItsPort) {
  auto& d = Direct();
  d.Show();
  lpt.reg[1] = 0x81;
  auto& a = Ranged("5");
  d.SetLights("");
  a.Command3.InputClick();
  EXPECT_EQ(Lights(d), "10000001");
  d.Option2.Value = true;  // the other port now
  lpt.reg[1] = 0x01;
  a.Command3.InputClick();
  EXPECT_NE(Lights(d), "00000001");
}

TEST_F(AntCont, MissingLibraryIsReportedOnce) {
  lpt.absent = true;
  auto& a = Ranged("0");
  a.Command3.InputClick();
  a.Command4.InputClick();
  EXPECT_EQ(dialogs.prompts().size(), 1u);
  EXPECT_EQ(Marks(a), "0010");  // the marks as the buttons set them
}

TEST_F(AntCont, SetupMenuWidth) {
  auto& a = Ant();
  EXPECT_EQ(a.Width(), AntContF::kNarrow);
  a.setup.InputClick();
  EXPECT_EQ(a.Width(), AntContF::kWide);
  a.setup.InputClick();
  EXPECT_EQ(a.Width(), AntContF::kNarrow);
  a.Width = 5000;
  a.setup.InputClick();
  EXPECT_EQ(a.Width(), AntContF::kWide);
}

TEST_F(AntCont, LoadReadsItsKeys) {
  Put("rig.ini", Crlf({"XRIG=TS-2000", "ANTSPEED=4800", "ANTPORT=3", "ANTSTART=1", "ANTSTOP=2",
                       "ANTUSERIG= 1", "antcommstr=ap1<bearing>;", "ANT1FROM=0", "ANT1TO=90", "ANT2FROM=91",
                       "ANT2TO=180", "ANT3FROM=181", "ANT3TO=270", "ANT4FROM=271", "ANT4TO=359",
                       "MICROSEC=0", "ANTLPT1=False", "ANTLPT2=True", "ANTPORT=4"}));
  accessories::LastBearingText = "77";
  auto& a = Ant();
  EXPECT_EQ(a.Rspeed.Text(), "4800");
  EXPECT_EQ(a.RotatorPort(), 4);  // a later line wins
  EXPECT_EQ(ReadFace(a.Rport).Text(), "4");
  EXPECT_EQ(a.Rstart.Text(), "1");
  EXPECT_EQ(a.Rstop.Text(), "2");
  EXPECT_EQ(a.UseRig.Value(), 1);
  EXPECT_TRUE(a.Label3.Visible());
  EXPECT_EQ(a.CommString.Text(), "AP1<BEARING>;");  // upper-cased
  EXPECT_EQ(a.Ant2From.Text(), "91");
  EXPECT_EQ(a.Ant4To.Text(), "359");
  EXPECT_EQ(a.MSec.Text(), "0");
  EXPECT_EQ(a.PPort.Text(), "2");
  EXPECT_EQ(a.LastBearing.Caption(), "77");
}

TEST_F(AntCont, KeysCountAtTheStartOfALineOnly) {
  Put("rig.ini", Crlf({"DIRECTTEXT=MOVE TO ANTPORT=7 ANTLPT2=TRUE", "XANTUSERIG= 1", "  ANTSPEED=1200"}));
  auto& a = Ant();
  EXPECT_EQ(a.RotatorPort(), 0);
  EXPECT_EQ(a.PPort.Text(), "");
  EXPECT_EQ(a.UseRig.Value(), 0);
  EXPECT_EQ(a.Rspeed.Text(), "1200");
  ui::Forms::Unload(a);
  // the note keeps its text; the keys are appended
  const std::string ini = Get("rig.ini").value_or("");
  EXPECT_EQ(ini.rfind("DIRECTTEXT=MOVE TO ANTPORT=7 ANTLPT2=TRUE\r\nXANTUSERIG= 1\r\nANTSPEED=1200\r\nANTPORT=0\r\n", 0),
            0u)
      << ini;
}

TEST_F(AntCont, LoadEdgeValues) {
  std::string longTemplate(300, 'A');
  Put("rig.ini", Crlf({"ANTUSERIG= 7", "ANTCOMMSTR=" + longTemplate, "ANTLPT1=TRUE"}));
  auto& a = Ant();
  EXPECT_EQ(a.UseRig.Value(), 0);  // a value the box cannot take
  EXPECT_FALSE(a.Label3.Visible());
  EXPECT_EQ(a.CommString.Text(), std::string(255, 'A'));
  EXPECT_EQ(a.PPort.Text(), "1");
}

// The rewrite: every other line copied as it stands, lines with a key (in any case) replaced
// by the box texts as they are, missing keys appended in order.
TEST_F(AntCont, UnloadRewritesItsKeys) {
  Put("rig.ini", Crlf({"xrig=ts-2000", "AntPort=3", "ANTSPEED=4800", "DIRECTTEXT=note", "MICROSEC=9"}));
  auto& a = Ant();
  a.CommString.Text = "ap1<BEARING>;";
  a.Ant1From.Text = "0";
  a.Ant1To.Text = "90";
  a.MSec.Text = "0";
  a.SetRotatorPort(5);
  a.UseRig.Value = 1;
  ui::Forms::Unload(a);
  EXPECT_EQ(Get("rig.ini").value_or(""),
            Crlf({"xrig=ts-2000", "ANTPORT=5", "ANTSPEED=4800", "DIRECTTEXT=note", "MICROSEC=0", "ANTSTART=",
                  "ANTSTOP=", "ANTUSERIG= 1", "ANTCOMMSTR=ap1<BEARING>;", "ANT1FROM=0", "ANT2FROM=", "ANT3FROM=",
                  "ANT4FROM=", "ANT1TO=90", "ANT2TO=", "ANT3TO=", "ANT4TO="}));
  EXPECT_FALSE(files::Exists("Rig.$$$"));
}

TEST_F(AntCont, SettingsSurviveARestart) {
  auto& a = Ranged("25");
  a.UseRig.Value = 1;
  ui::Forms::Unload(a);
  ui::Forms::Collect();
  auto& b = Ant();
  EXPECT_EQ(b.MSec.Text(), "25");
  EXPECT_EQ(b.Ant3From.Text(), "181");
  EXPECT_EQ(b.CommString.Text(), "AP1<BEARING>;");
  EXPECT_EQ(b.UseRig.Value(), 1);
}

// A leftover temporary file is waited for (another writer may be busy) and never replaces
// rig.ini; an unreadable rig.ini is left alone.
TEST_F(AntCont, RewriteIsSafe) {
  Put("rig.ini", Crlf({"XRIG=A"}));
  Put("RIG.$$$", "half a copy");
  auto& a = Ant();
  const double before = clock.monotonic();
  ui::Forms::Unload(a);
  EXPECT_GE(clock.monotonic() - before, 6.0);
  EXPECT_EQ(Get("rig.ini").value_or("").rfind("XRIG=A\r\nANTPORT=", 0), 0u);
}

TEST_F(AntCont, PositionFile) {
  Put("AntContF.Pos", " 1200 \r\n 3000 \r\n");
  auto& a = Ant();
  EXPECT_EQ(a.Top(), 1200);
  EXPECT_EQ(a.Left(), 3000);
  EXPECT_EQ(a.Height(), 2895);
  a.Show();
  a.Move(900, 450);
  ui::Forms::Unload(a);
  EXPECT_EQ(Get("AntContF.Pos").value_or(""), " 450 \r\n 900 \r\n");
  // loaded hidden and never shown: the saved position stays, wherever the window stood
  Ant().Move(0, 0);
  ui::Forms::Unload<AntContF>();
  EXPECT_EQ(Get("AntContF.Pos").value_or(""), " 450 \r\n 900 \r\n");
  // minimised: the file stays
  auto& b = Ant();
  b.Show();
  b.WindowState = ui::vbMinimized;
  b.Move(10, 10);
  ui::Forms::Unload(b);
  EXPECT_EQ(Get("AntContF.Pos").value_or(""), " 450 \r\n 900 \r\n");
}

TEST_F(AntCont, NoPositionFileKeepsTheDesign) {
  auto& a = Ant();
  EXPECT_GT(a.Left(), 0);
  EXPECT_GT(a.Top(), 0);
  EXPECT_EQ(a.Width(), AntContF::kNarrow);
  const double left = a.Left(), top = a.Top();
  // a window never shown still writes its file, with the place it was given (here its
  // design place; an older copy reads empty place lines as 0): loaded again, it keeps it
  ui::Forms::Unload<AntContF>();
  EXPECT_EQ(Get("AntContF.Pos").value_or("none"), " " + vb::CStr(top) + " \r\n " + vb::CStr(left) + " \r\n");
  auto& again = Ant();
  EXPECT_EQ(again.Left(), left);
  EXPECT_EQ(again.Top(), top);
  EXPECT_EQ(again.Height(), 2895);
}

}  // namespace
}  // namespace acctest
