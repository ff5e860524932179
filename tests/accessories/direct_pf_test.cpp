// The direct parallel-line window: line buttons, the hand-over of D2..D5 to the rotator
// window, port choice with its note, and its rig.ini keys and position file.
#include "tests/accessories/acc_fixture.h"

namespace acctest {
namespace {

using accessories::DirectPF;

class Direct_ : public AccTest {};

TEST_F(Direct_, ButtonsToggleTheirLines) {
  auto& d = Direct();
  EXPECT_EQ(Lights(d), "00000000");
  d.Command2.InputClick();  // "0"
  d.Command1.InputClick();  // "7"
  d.Command8.InputClick();  // "4"
  EXPECT_EQ(Lights(d), "10010001");
  EXPECT_EQ(lpt.reg[1], 0x91);
  d.Command8.InputClick();
  EXPECT_EQ(Lights(d), "10000001");
  EXPECT_EQ(lpt.reg[1], 0x81);
  // captions and lines: "0".."7" are D0..D7
  for (int line = 0; line < 8; ++line) EXPECT_EQ(d.LineButton(line).Caption(), std::to_string(line));
}

// A line changed by other code shows on the lights, and the next press switches it the
// other way.
TEST_F(Direct_, LightsFollowTheRegister) {
  auto& d = Direct();
  lpt.reg[1] = 0x40;  // D6 set elsewhere
  d.Command3.InputClick();  // "1" on
  EXPECT_EQ(Lights(d), "01000010");
  d.Command6.InputClick();  // "6": its light was on, so off
  EXPECT_EQ(lpt.reg[1], 0x02);
  EXPECT_EQ(Lights(d), "00000010");
}

// Buttons "2".."5" with the rotator window: {shown or not} x {same port or not} x {MSec},
// button "3" pressed twice with D2 and D5 on at first.
TEST_F(Direct_, AntennaButtonsHandOver) {
  struct Case {
    bool shown;
    const char* pport;
    const char* msec;
    uint8_t reg;        // D2..D5 afterwards
    const char* marks;  // of the rotator window
  } cases[] = {
      {true, "1", "0", 0x08, "0100"},   // latched: antenna 2 chosen, twice the same
      {true, "", "0", 0x08, "0100"},    // an empty port is LPT1
      {true, "1", "5", 0x24, "0000"},   // pulsing rotator: nothing at all
      {true, "2", "0", 0x24, "0000"},   // rotator on the other port: toggled on and off
      {false, "1", "0", 0x24, "0000"},  // rotator hidden: toggled on and off
  };
  for (const Case& c : cases) {
    ui::Forms::Reset();
    lpt = {};
    lpt.reg[1] = 0x24;
    auto& a = Ant();
    a.PPort.Text = c.pport;
    a.MSec.Text = c.msec;
    if (c.shown) a.Show();
    auto& d = Direct();
    const std::string before = Lights(d);
    d.Command5.InputClick();  // "3"
    if (c.reg == 0x24 && c.shown && c.msec == std::string("0")) {
      EXPECT_EQ(lpt.reg[1] & 0x3C, 0x2C) << "toggled on first";
    }
    d.Command5.InputClick();
    EXPECT_EQ(lpt.reg[1] & 0x3C, c.reg) << c.shown << c.pport << c.msec;
    EXPECT_EQ(Marks(a), c.marks) << c.shown << c.pport << c.msec;
    EXPECT_EQ(lpt.reg[2], 0);
    if (c.msec == std::string("5")) {
      EXPECT_EQ(Lights(d), before) << "pulsing: no change";
    }
  }
}

TEST_F(Direct_, LatchedHandOverChoosesTheAntenna) {
  auto& a = Ant();
  a.PPort.Text = "1";
  a.MSec.Text = "0";
  a.Show();
  auto& d = Direct();
  d.Show();
  d.Command5.InputClick();  // "3": antenna 2
  d.Command5.InputClick();
  EXPECT_EQ(lpt.reg[1], 0x08);
  EXPECT_EQ(Marks(a), "0100");
  EXPECT_EQ(Lights(d), "00001000");  // both windows follow
  d.Command7.InputClick();  // "5": antenna 4
  EXPECT_EQ(lpt.reg[1], 0x20);
  EXPECT_EQ(Marks(a), "0001");
  EXPECT_EQ(Lights(d), "00100000");
  d.Command2.InputClick();  // "0" still toggles
  EXPECT_EQ(lpt.reg[1], 0x21);
}

TEST_F(Direct_, PulsingRotatorKeepsItsLines) {
  auto& a = Ant();
  a.PPort.Text = "1";
  a.MSec.Text = "5";
  a.Show();
  auto& d = Direct();
  lpt.calls.clear();
  for (ui::CommandButton* b : {&d.Command4, &d.Command5, &d.Command8, &d.Command7}) b->InputClick();
  EXPECT_TRUE(lpt.calls.empty());
  EXPECT_EQ(Lights(d), "00000000");
  d.Command6.InputClick();  // "6"
  EXPECT_EQ(lpt.reg[1], 0x40);
}

TEST_F(Direct_, AskingLoadsTheRotatorWindowHidden) {
  auto& d = Direct();
  ASSERT_EQ(ui::Forms::find<accessories::AntContF>(), nullptr);
  d.Command4.InputClick();
  ASSERT_NE(ui::Forms::find<accessories::AntContF>(), nullptr);
  EXPECT_FALSE(Ant().Visible());
  EXPECT_EQ(lpt.reg[1], 0x04);  // a plain toggle
}

TEST_F(Direct_, PortChoice) {
  lpt.reg[1] = 0x01;
  lpt.reg[2] = 0x80;
  auto& d = Direct();
  EXPECT_EQ(Lights(d), "00000001");
  EXPECT_TRUE(d.Text1.Visible());
  EXPECT_FALSE(d.Text2.Visible());
  lpt.calls.clear();
  d.Option2.InputClick();
  EXPECT_EQ(Lights(d), "10000000");
  EXPECT_FALSE(d.Text1.Visible());
  EXPECT_TRUE(d.Text2.Visible());
  ASSERT_EQ(lpt.calls.size(), 1u);  // only the read-back
  EXPECT_EQ(lpt.calls[0].output, 10);
  EXPECT_EQ(lpt.calls[0].port, 2);
  EXPECT_EQ(lpt.reg[1], 0x01);
  EXPECT_EQ(lpt.reg[2], 0x80);
  d.Command2.InputClick();
  EXPECT_EQ(lpt.reg[2], 0x81);
  EXPECT_EQ(lpt.reg[1], 0x01);
  d.Option1.InputClick();
  EXPECT_EQ(Lights(d), "00000001");
  EXPECT_TRUE(d.Text1.Visible());
}

TEST_F(Direct_, InvertFlagIsPassedOn) {
  auto& d = Direct();
  d.Check1.InputClick();
  lpt.calls.clear();
  d.Command2.InputClick();
  ASSERT_EQ(lpt.calls.size(), 1u);
  EXPECT_EQ(lpt.calls[0].flag, 1);
  EXPECT_EQ(lpt.reg[1], 0x01);  // no effect on the data line
}

TEST_F(Direct_, LoadReadsItsKeys) {
  const std::string longNote(300, 'n');
  Put("rig.ini", Crlf({"XRIG=X", "DIRECTTEXT=my note", "DIRECTTEXT1=" + longNote, "DIRECTINVERT=1",
                       "DIRECTOPT1=FALSE", "DIRECTOPT2=TRUE"}));
  lpt.reg[2] = 0x10;
  auto& d = Direct();
  EXPECT_EQ(d.Text1.Text(), "MY NOTE");  // upper-cased
  EXPECT_EQ(d.Text2.Text(), std::string(255, 'N'));
  EXPECT_EQ(d.Check1.Value(), 1);
  EXPECT_FALSE(d.Option1.Value());
  EXPECT_TRUE(d.Option2.Value());
  EXPECT_TRUE(d.Text2.Visible());
  EXPECT_FALSE(d.Text1.Visible());
  EXPECT_EQ(Lights(d), "00010000");  // the chosen port's byte
}

// The load reads the settings' port choice before it reads any port: a window set to Port 2
// never touches Port 1 and reads Port 2 once. A port that is not there is said once, in the
// main window's message area (the library's reason in its tip), never in a box, and the
// notice goes with the window.
TEST_F(Direct_, LoadTouchesOnlyTheChosenPortAndAnAbsentOneIsSaidOnce) {
  auto& m = f();
  Put("rig.ini", Crlf({"DIRECTOPT1=FALSE", "DIRECTOPT2=TRUE"}));
  const std::string why = "LPT2 (/dev/parport1) is not available (No such file or directory)";
  std::vector<int> asked;
  accessories::SetPortCheck([&](int16_t port, std::string& said) {
    asked.push_back(port);
    if (asked.size() == 1) said = why;  // the library says it when it first tries the port
    return false;
  });
  auto& d = Direct();
  ASSERT_EQ(lpt.calls.size(), 1u) << "the lights read once";
  EXPECT_EQ(lpt.calls[0].port, 2);
  EXPECT_EQ(asked, std::vector<int>{2}) << "Port 1 was touched";
  EXPECT_EQ(m.MsgArea.Text(), "LPT2 not available");
  EXPECT_EQ(m.MsgArea.ToolTipText(), why);
  d.Command2.InputClick();
  d.Command1.InputClick();
  EXPECT_EQ(m.Notices.size(), 1u) << "said once";
  EXPECT_EQ(m.MsgArea.ToolTipText(), why) << "the reason is kept";
  EXPECT_TRUE(dialogs.shown.empty()) << "a box";
  ui::Forms::Unload(d);
  EXPECT_TRUE(m.Notices.empty());
  EXPECT_EQ(m.MsgArea.Text(), "");
}

TEST_F(Direct_, LoadTruthValuesAndBadValues) {
  struct Case {
    std::vector<std::string> lines;
    int port;
    int invert;
  } cases[] = {
      {{"DIRECTOPT1=0", "DIRECTOPT2=-1"}, 2, 0},
      {{"DIRECTOPT1=FALSE", "DIRECTOPT2=FALSE"}, 0, 0},   // neither chosen
      {{"DIRECTOPT1=MAYBE", "DIRECTINVERT=7"}, 1, 0},      // values the controls cannot take
      {{"DIRECTOPT2=TRUE", "DIRECTOPT1=TRUE"}, 1, 0},       // a later line wins
      {{"DIRECTINVERT=   2"}, 1, 2},
  };
  for (const Case& c : cases) {
    ui::Forms::Reset();
    std::string text;
    for (const auto& l : c.lines) text += l + "\r\n";
    Put("rig.ini", text);
    auto& d = Direct();
    EXPECT_EQ(d.PortCode(), c.port) << c.lines[0];
    EXPECT_EQ(d.Check1.Value(), c.invert) << c.lines[0];
  }
}

// No port chosen: nothing is written, and the byte the library answers with (an earlier
// call's) lights nothing.
TEST_F(Direct_, NeitherPortReachesNoPort) {
  Put("rig.ini", Crlf({"DIRECTOPT1=FALSE", "DIRECTOPT2=FALSE"}));
  auto& d = Direct();
  lpt.last = 0x81;
  d.Command2.InputClick();
  EXPECT_EQ(lpt.reg[1], 0);
  EXPECT_EQ(lpt.reg[2], 0);
  EXPECT_EQ(Lights(d), "00000000");
}

TEST_F(Direct_, UnloadRewritesItsKeys) {
  Put("rig.ini", Crlf({"xrig=ts-2000", "DIRECTOPT2=TRUE", "DirectText=old"}));
  auto& d = Direct();
  d.Text1.Text = "Relay box";
  d.Text2.Text = "";
  d.Check1.Value = 1;
  d.Option1.Value = true;
  ui::Forms::Unload(d);
  EXPECT_EQ(Get("rig.ini").value_or(""),
            Crlf({"xrig=ts-2000", "DIRECTOPT2=False", "DIRECTTEXT=Relay box", "DIRECTTEXT1=", "DIRECTINVERT=1",
                  "DIRECTOPT1=True"}));
  // and back
  auto& e = Direct();
  EXPECT_EQ(e.Text1.Text(), "RELAY BOX");
  EXPECT_EQ(e.PortCode(), 1);
  EXPECT_EQ(e.Check1.Value(), 1);
}

// A note that holds another key's text stays a note, written and read back.
TEST_F(Direct_, NotesThatMentionKeysStayNotes) {
  Put("rig.ini", Crlf({"XRIG=TS-2000", "  DIRECTOPT2=TRUE", "ANTPORT=3 DIRECTOPT1=TRUE"}));
  auto& d = Direct();
  EXPECT_EQ(d.PortCode(), 2);  // a key after leading blanks counts; inside another line not
  d.Text1.Text = "relay DIRECTOPT2=FALSE";
  d.Text2.Text = "DIRECTINVERT=1 is no key here";
  ui::Forms::Unload(d);
  EXPECT_EQ(Get("rig.ini").value_or(""),
            Crlf({"XRIG=TS-2000", "DIRECTOPT2=True", "ANTPORT=3 DIRECTOPT1=TRUE", "DIRECTTEXT=relay DIRECTOPT2=FALSE",
                  "DIRECTTEXT1=DIRECTINVERT=1 is no key here", "DIRECTINVERT=0", "DIRECTOPT1=False"}));
  auto& e = Direct();
  EXPECT_EQ(e.PortCode(), 2);
  EXPECT_EQ(e.Check1.Value(), 0);
  EXPECT_EQ(e.Text1.Text(), "RELAY DIRECTOPT2=FALSE");
  EXPECT_EQ(e.Text2.Text(), "DIRECTINVERT=1 IS NO KEY HERE");
  EXPECT_TRUE(e.Text2.Visible());
}

// Loaded hidden by the rotator window, the window still writes its keys at unload.
TEST_F(Direct_, HiddenWindowWritesItsKeysToo) {
  auto& a = Ant();
  a.MSec.Text = "0";
  a.SetClearPort(2, 1);  // loads the direct window, hidden
  ASSERT_NE(ui::Forms::find<DirectPF>(), nullptr);
  ui::Forms::Unload(Direct());
  const std::string ini = Get("rig.ini").value_or("");
  EXPECT_NE(ini.find("DIRECTOPT1=True\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("DIRECTOPT2=False\r\n"), std::string::npos) << ini;
}

TEST_F(Direct_, PositionFile) {
  Put("DirectPF.Pos", "700\r\n1400\r\n");
  auto& d = Direct();
  EXPECT_EQ(d.Top(), 700);
  EXPECT_EQ(d.Left(), 1400);
  d.Show();
  d.Move(2000, 1000);
  ui::Forms::Unload(d);
  EXPECT_EQ(Get("DirectPF.Pos").value_or(""), " 1000 \r\n 2000 \r\n");
  // loaded hidden and never shown: the saved position stays
  Direct().Move(0, 0);
  ui::Forms::Unload<DirectPF>();
  EXPECT_EQ(Get("DirectPF.Pos").value_or(""), " 1000 \r\n 2000 \r\n");
  auto& e = Direct();
  e.Show();
  e.WindowState = ui::vbMinimized;
  e.Move(5, 5);
  ui::Forms::Unload(e);
  EXPECT_EQ(Get("DirectPF.Pos").value_or(""), " 1000 \r\n 2000 \r\n");
}

TEST_F(Direct_, MissingLibraryIsReportedOnceAndLightsStay) {
  auto& d = Direct();
  lpt.absent = true;
  d.Command2.InputClick();
  d.Command3.InputClick();
  EXPECT_EQ(dialogs.prompts().size(), 1u);
  EXPECT_EQ(Lights(d), "00000000");  // nothing was switched
}

}  // namespace
}  // namespace acctest
