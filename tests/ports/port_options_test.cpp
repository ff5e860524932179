// The device lists, the default-port options, the options of the current port and the
// tab pages of the port settings window.
#include "tests/ports/ports_fixture.h"
#include "tests/support/faces.h"

namespace portstest {
namespace {

using ports::RigSpeedF;

// The tests compare these texts whole with the messages shown, so a change of wording in the
// window has to be repeated here.
const char* kKeyerSame = "You can not set the keyer port the same as the rig port";
const char* kKeyerOutput = "Please select Winkey KEY1 or KEY2";

// Puts one rig into the database before each test opens a window, since the window reads its
// models from there and "TS-2000" has to be in the lists to be chosen.
class DeviceTest : public PortsTest {
 protected:
  void SetUp() override {
    PortsTest::SetUp();
    AddRig("TS-2000", {{"RigType", "KENWOOD"}});
  }
};

// For each case "before" sets up who holds a port, then the device is chosen on the port, and
// "check" looks at who had to give way. Ports count from 1 and lists from 0, so port 5 is
// ComPort(4).
TEST_F(DeviceTest, PaddlePacketAndAntennaSitOnOnePortOnly) {
  struct Case {
    const char* name;
    std::function<void(RigSpeedF&)> before;
    int port;
    const char* device;
    std::function<void(RigSpeedF&)> check;
  } cases[] = {
      {"second paddle", [](RigSpeedF& w) { Choose(w, 5, "PADDLE"); }, 2, "PADDLE",
       [&](RigSpeedF& w) {
         // The earlier paddle port is emptied both in its list and in the table, so that a save
         // cannot write two paddles.
         EXPECT_EQ(w.ComPort(4).Text(), "NONE");
         EXPECT_EQ(f().PortDevices[5], "NONE");
         EXPECT_EQ(f().PortDevices[2], "PADDLE");
         EXPECT_EQ(f().PADDLECOM, 2);
         EXPECT_EQ(f().PADDLELPT, 0);
         EXPECT_EQ(Selected(w.Option18), std::vector<int>{0});
       }},
      {"paddle after the parallel paddle", [](RigSpeedF& w) { w.Option18(1).InputClick(); }, 3, "PADDLE",
       [&](RigSpeedF& w) {
         // A serial paddle replaces the parallel one: the number goes back to 0 and the options to
         // index 0, which means no parallel port.
         EXPECT_EQ(f().PADDLECOM, 3);
         EXPECT_EQ(f().PADDLELPT, 0);
         EXPECT_EQ(Selected(w.Option18), std::vector<int>{0});
       }},
      {"paddle port becomes a rig",
       [&](RigSpeedF& w) {
         Choose(w, 3, "PADDLE");
         // Set directly, because a click on the parallel option would clear the serial paddle and
         // the case needs both at once. Choosing a rig on port 3 must then release the serial
         // paddle and leave the parallel number alone.
         f().PADDLELPT = 2;
       },
       3, "TS-2000",
       [&](RigSpeedF&) {
         EXPECT_EQ(f().PADDLECOM, 0);
         EXPECT_EQ(f().PADDLELPT, 2);
       }},
      {"second antenna",
       [](RigSpeedF& w) {
         Choose(w, 6, "ANTENNA");
         // Makes sure that the rotator really was on port 6, so that the 4 expected later proves a
         // move.
         EXPECT_EQ(Ant().RotatorPort(), 6);
       },
       4, "ANTENNA",
       [&](RigSpeedF& w) {
         EXPECT_EQ(w.ComPort(5).Text(), "NONE");
         EXPECT_EQ(f().PortDevices[6], "NONE");
         EXPECT_EQ(Ant().RotatorPort(), 4);
         EXPECT_EQ(ReadFace(Ant().Rport).Text(), "4");
       }},
      {"rig on the packet port", [](RigSpeedF&) { Comm().SetTncPort(3); }, 3, "TS-2000",
       [](RigSpeedF&) {
         EXPECT_EQ(Comm().TncPort(), 0);
         EXPECT_EQ(ReadFace(Comm().Cport).Text(), "0");
       }},
      {"keyer on the packet port", [](RigSpeedF&) { Comm().SetTncPort(3); }, 3, "Winkey",
       [](RigSpeedF&) { EXPECT_EQ(Comm().TncPort(), 0); }},
      {"packet stays on its port", [](RigSpeedF&) { Comm().SetTncPort(3); }, 3, "PACKET",
       [](RigSpeedF&) { EXPECT_EQ(Comm().TncPort(), 3); }},
      {"the rotator leaves the packet port", [](RigSpeedF&) { Ant().SetRotatorPort(3); }, 3, "PACKET",
       [](RigSpeedF&) {
         // One choice has two effects here: the rotator on port 3 is released to 0, and the TNC
         // takes the port.
         EXPECT_EQ(Ant().RotatorPort(), 0);
         EXPECT_EQ(Comm().TncPort(), 3);
       }},
      {"two keyers", [](RigSpeedF& w) { Choose(w, 1, "Winkey"); }, 2, "Winkey",
       [&](RigSpeedF& w) {
         // Keyers are the exception to the rule of one port per device: a second one leaves the
         // first in place.
         EXPECT_EQ(w.ComPort(0).Text(), "Winkey");
         EXPECT_EQ(f().PortDevices[1], "Winkey");
         EXPECT_EQ(f().PortDevices[2], "Winkey");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Windows and kept values are dropped for each case, so that a port taken in one does not have
    // to be released in the next.
    ui::Forms::Reset();
    RigSpeedF::ResetKept();
    f();
    auto& w = Open();
    c.before(w);
    Choose(w, c.port, c.device);
    EXPECT_EQ(w.CurrentPort, c.port);
    c.check(w);
  }
}

// The rotator's and the TNC's ports as rig.ini holds them, with a blank or a point: the port
// the window opens is the port a device chosen for it takes away, so no two devices share it.
TEST_F(DeviceTest, APortReadWithABlankIsReleasedLikeAnyOther) {
  // The blank and the decimal point are deliberate: " 3" has to be read as 3 and "4.0" as 4. If
  // the stored text were compared with the port number instead, neither port would be recognised
  // and released below.
  Put("rig.ini", Crlf({"ANTPORT= 3", "COMMPORT=4.0", "COMMSPEED=1200"}));
  auto& w = Open();
  EXPECT_EQ(w.ComPort(2).Text(), "ANTENNA");
  EXPECT_EQ(w.ComPort(3).Text(), "PACKET");
  ASSERT_EQ(Ant().RotatorPort(), 3);
  ASSERT_EQ(Comm().TncPort(), 4);
  Choose(w, 3, "TS-2000");
  EXPECT_EQ(Ant().RotatorPort(), 0);
  EXPECT_EQ(ReadFace(Ant().Rport).Text(), "0");
  Choose(w, 4, "TS-2000");
  EXPECT_EQ(Comm().TncPort(), 0);
  // and the file says so
  ASSERT_TRUE(w.RewriteRigIni());
  const std::string ini = Get("rig.ini").value_or("");
  // The line end is part of the search, so that a 0 followed by other characters does not pass.
  EXPECT_NE(ini.find("ANTPORT=0\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("COMMPORT=0\r\n"), std::string::npos) << ini;
}

TEST_F(DeviceTest, ChoiceShowsThePortsStoredSettings) {
  auto& w = Open();
  // The tables are filled after the window is open, because loading it resets the speeds and bits
  // of the ports to their defaults.
  f().PortSpeeds[4] = "38400";
  f().PortStartBits[4] = "2";
  f().PortStopBits[4] = "2";
  f().KeyerPorts[4] = "LPT2";
  f().PortDtrOn[4] = true;
  Choose(w, 4, "TS-2000");
  EXPECT_TRUE(w.Option19.Value());
  EXPECT_EQ(f().Rspeed.Text(), "38400");
  EXPECT_EQ(w.StartBit.Text(), "2");
  EXPECT_EQ(w.StopBits.Text(), "2");
  EXPECT_EQ(Selected(w.Option40), std::vector<int>{4});
  EXPECT_EQ(w.DTRON.Value(), 1);
  // Only DTR was switched on for port 4, so this catches the two lines being mixed up.
  EXPECT_EQ(w.RTSON.Value(), 0);
  // a speed that is no option leaves the shown one; a port without a keying line shows
  // none chosen, not the previous port's line
  f().PortSpeeds[5] = "600";
  f().KeyerPorts[5] = "LPT9";
  Choose(w, 5, "TS-2000");
  EXPECT_TRUE(w.Option19.Value());
  EXPECT_EQ(Selected(w.Option40), std::vector<int>{});
  EXPECT_EQ(f().PortSpeeds[5], "600");
  EXPECT_EQ(f().KeyerPorts[5], "LPT9") << "showing it changes nothing stored";
  // Going back to port 4 shows that clearing the options for port 5 did not stop its own line,
  // LPT2 at index 4, from being selected again.
  Choose(w, 4, "TS-2000");
  EXPECT_EQ(Selected(w.Option40), std::vector<int>{4});
  f().KeyerPorts[6] = "";
  Choose(w, 6, "TS-2000");
  EXPECT_EQ(Selected(w.Option40), std::vector<int>{});
  EXPECT_EQ(f().KeyerPorts[6], "");
}

TEST_F(DeviceTest, FocusShowsKeyerOutputsAndTakesTypedText) {
  auto& w = Open();
  f().WINKEY2 = 6;
  w.ComPort(5).SetFocus();
  // Port 6 is stored as the keyer on the second output, so focusing its list turns on Option23 and
  // leaves Option22 off.
  EXPECT_FALSE(w.Option22.Value());
  EXPECT_TRUE(w.Option23.Value());
  EXPECT_EQ(w.CurrentPort, 6);

  // typed text is no choice: only the next focus takes it into the table
  w.ComPort(2).SetFocus();
  w.ComPort(2).InputText("PADDLE");
  EXPECT_EQ(f().PortDevices[3], "NONE");
  // The focus has to leave the list and come back, because the text is taken over when the list
  // gets the focus and not when it is typed.
  w.ComPort(5).SetFocus();
  w.ComPort(2).SetFocus();
  EXPECT_EQ(f().PortDevices[3], "PADDLE");
  // Taking over typed text fills the device table only. The paddle port is moved by a real choice
  // from the list.
  EXPECT_EQ(f().PADDLECOM, 0);

  // nothing while the page-0 Save runs
  w.SaveInProgress = true;
  // This would make port 7 the current one. While a save runs the focus is ignored, so port 3
  // stays current from the focus above.
  w.ComPort(6).SetFocus();
  EXPECT_EQ(w.CurrentPort, 3);
  w.SaveInProgress = false;
}

TEST_F(DeviceTest, FocusRemindsOfTheKeyerOutput) {
  auto& w = Open();
  Choose(w, 1, "Winkey");
  // Port 4 is keyed through COM1, where the keyer sits, but neither output has been chosen for it.
  // Moving to the list of port 4 must bring up the reminder and leave the stored line unchanged.
  f().KeyerPorts[4] = "COM1";
  dialogs.shown.clear();
  w.ComPort(3).SetFocus();
  EXPECT_EQ(Messages(), std::vector<std::string>{kKeyerOutput});
  EXPECT_EQ(f().KeyerPorts[4], "COM1");
}

TEST_F(DeviceTest, DefaultPortLightsTheMainWindowsSelector) {
  auto& w = Open();
  // The rotator is given a port first, to show at the end of the test that changing the default
  // rig port does not release it.
  Ant().SetRotatorPort(2);
  w.Option15.InputClick();
  EXPECT_EQ(f().RigPort(), 8);
  ui::Label* labels[] = {&ReadFace(f().xRig0), &ReadFace(f().xRig1), &ReadFace(f().xRig2), &ReadFace(f().xRig3), &ReadFace(f().xRig4),
                         &ReadFace(f().xRig5), &ReadFace(f().xRig6), &ReadFace(f().xRig7), &ReadFace(f().xRig8)};
  ui::Shape* lamps[] = {&ReadFace(f().xC0), &ReadFace(f().xC1), &ReadFace(f().xC2), &ReadFace(f().xC3), &ReadFace(f().xC4), &ReadFace(f().xC5), &ReadFace(f().xC6), &ReadFace(f().xC7), &ReadFace(f().xC8)};
  // Index 0 is the selector for no port, so nine pairs are checked and only the eighth port's pair
  // may be lit.
  for (int i = 0; i <= 8; ++i) {
    EXPECT_EQ(labels[i]->ForeColor(), i == 8 ? 255 : 16777215) << i;
    EXPECT_EQ(lamps[i]->Visible(), i == 8) << i;
  }
  EXPECT_EQ(Ant().RotatorPort(), 2);
}

class OptionTest : public PortsTest {};

// A keying line is refused when it is the rig's own port: with port 3 current, option 2 means
// COM3, so "NONE" is stored and no option stays chosen. A line that leads to a keyer without a
// chosen output is stored all the same, with a reminder. A parallel line needs no output and
// brings none.
TEST_F(OptionTest, KeyingLine) {
  struct Case {
    const char* name;
    int current;
    const char* com2Device;
    bool key1;
    int option;
    const char* want;
    std::vector<std::string> messages;
    std::vector<int> selected;
  } cases[] = {
      {"the rig's own port", 3, "NONE", false, 2, "NONE", {kKeyerSame}, {}},
      {"keyer without output", 1, "Winkey", false, 1, "COM2", {kKeyerOutput}, {1}},
      {"keyer spelled otherwise", 1, "WINKEY", false, 1, "COM2", {kKeyerOutput}, {1}},
      {"keyer with KEY1", 1, "Winkey", true, 1, "COM2", {}, {1}},
      {"parallel port", 1, "Winkey", false, 3, "LPT1", {}, {3}},
      {"Lpt 2", 2, "NONE", false, 4, "LPT2", {}, {4}},
      {"None", 2, "NONE", false, 5, "NONE", {}, {5}},
      {"Com 8", 2, "NONE", false, 11, "COM8", {}, {11}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Forms::Reset();
    RigSpeedF::ResetKept();
    f();
    auto& w = Open();
    // Text and current port are set directly, not by a choice, so that the click on the keying
    // option is the step under test. The messages are cleared for the same reason.
    w.ComPort(1).Text = c.com2Device;
    w.CurrentPort = static_cast<int16_t>(c.current);
    w.Option22.Value = c.key1;
    dialogs.shown.clear();
    w.Option40(c.option).InputClick();
    EXPECT_EQ(f().KeyerPorts[c.current], c.want);
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_EQ(Selected(w.Option40), c.selected);
  }
}

TEST_F(OptionTest, KeyerOutputsServeOnePortEach) {
  auto& w = Open();
  f().WINKEY2 = 3;
  w.CurrentPort = 3;
  w.Option22.InputClick();
  EXPECT_EQ(f().WINKEY1, 3);
  // One port cannot hold both outputs: taking KEY1 for port 3 releases KEY2, which it held before.
  EXPECT_EQ(f().WINKEY2, 0);
  f().WINKEY1 = 5;
  w.Option23.InputClick();
  EXPECT_EQ(f().WINKEY2, 3);
  // KEY1 belongs to port 5 here, another port than the current one, so taking KEY2 for port 3
  // leaves it alone.
  EXPECT_EQ(f().WINKEY1, 5);
  w.CurrentPort = 5;
  // The button is still on from the click above. Turning it off makes the next click a change
  // again, now for port 5, which moves KEY2 there and gives up its KEY1.
  w.Option23.Value = false;
  w.Option23.InputClick();
  EXPECT_EQ(f().WINKEY2, 5);
  EXPECT_EQ(f().WINKEY1, 0);
}

// A speed goes to the port's table and the main window's box in each case, and also to the packet
// or rotator window when that device is on the port. The device name must match exactly: "packet"
// in small letters passes its speed on to neither window.
TEST_F(OptionTest, SpeedAndBitsGoToThePortAndItsWindow) {
  struct Case {
    const char* device;
    ui::OptionButton RigSpeedF::*option;
    const char* speed;
    const char* cspeed;
    const char* antSpeed;
  } cases[] = {
      {"PACKET", &RigSpeedF::Option21, "57600", "57600", ""},
      {"ANTENNA", &RigSpeedF::Option4, "9600", "", "9600"},
      {"packet", &RigSpeedF::Option20, "56000", "", ""},
      {"TS-2000", &RigSpeedF::Option2, "2400", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    ui::Forms::Reset();
    f();
    auto& w = Open();
    // Another option is chosen first, so that the click below changes the selection whatever speed
    // was shown at opening.
    w.Option1.Value = true;
    w.CurrentPort = 4;
    w.ComPort(3).Text = c.device;
    (w.*c.option).InputClick();
    EXPECT_EQ(f().PortSpeeds[4], c.speed);
    EXPECT_EQ(f().Rspeed.Text(), c.speed);
    EXPECT_EQ(Comm().Cspeed.Text(), c.cspeed);
    EXPECT_EQ(Ant().Rspeed.Text(), c.antSpeed);
  }
  auto& w = Open();
  w.CurrentPort = 6;
  w.ComPort(5).Text = "ANTENNA";
  Pick(w.StopBits, "2");
  Pick(w.StartBit, "2");
  EXPECT_EQ(f().PortStopBits[6], "2");
  EXPECT_EQ(f().PortStartBits[6], "2");
  EXPECT_EQ(Ant().Rstop.Text(), "2");
  EXPECT_EQ(Ant().Rstart.Text(), "2");
  // no current port: slot 0 takes it, no device test
  w.CurrentPort = 0;
  w.Option5.InputClick();
  EXPECT_EQ(f().PortSpeeds[0], "14400");
}

TEST_F(OptionTest, LinesSenseAntennaAndLogger) {
  auto& w = Open();
  w.CurrentPort = 2;
  w.DTRON.InputClick();
  w.RTSON.InputClick();
  EXPECT_TRUE(f().PortDtrOn[2]);
  EXPECT_TRUE(f().PortRtsOn[2]);
  // A second click unticks the box, and the table has to follow in that direction too.
  w.RTSON.InputClick();
  EXPECT_FALSE(f().PortRtsOn[2]);

  w.XPser.InputClick();
  EXPECT_EQ(f().INVERT, 1);
  w.XPser.InputClick();
  EXPECT_EQ(f().INVERT, 0);

  w.Option16.InputClick();
  EXPECT_EQ(Ant().PPort.Text(), "1");
  w.Option17.InputClick();
  EXPECT_EQ(Ant().PPort.Text(), "2");
  EXPECT_TRUE(w.Option17.Value());

  w.N1MMEXE.InputText("", 0);
  EXPECT_EQ(f().LoggerProgram, "");
  w.N1MMEXE.InputText("logger.exe", 10);
  EXPECT_EQ(f().LoggerProgram, "logger.exe");
}

TEST_F(OptionTest, ParallelPaddleAndVirtualPort) {
  auto& w = Open();
  Choose(w, 4, "PADDLE");
  w.Option18(2).InputClick();
  EXPECT_EQ(f().PADDLELPT, 2);
  EXPECT_EQ(f().PADDLECOM, 0);
  EXPECT_EQ(w.ComPort(3).Text(), "NONE");
  EXPECT_EQ(f().PortDevices[4], "PADDLE") << "the table follows at the next focus";

  Choose(w, 4, "PADDLE");
  // Choosing no parallel port clears both paddle numbers but does not touch the lists, so "PADDLE"
  // stays visible on port 4. The click on option 2 above did empty the list.
  w.Option18(0).InputClick();
  EXPECT_EQ(f().PADDLELPT, 0);
  EXPECT_EQ(f().PADDLECOM, 0);
  EXPECT_EQ(w.ComPort(3).Text(), "PADDLE");

  // The stored port is the index plus 9. The pairs cover both ends of 9 to 18 and the extra index
  // 10, which gives 19; 6 comes last because the check after the loop expects it to be still
  // chosen.
  for (auto [index, port] : {std::pair{10, 19}, {0, 9}, {9, 18}, {6, 15}}) {
    w.Option24(index).InputClick();
    EXPECT_EQ(f().CWSKIMMER, port);
  }
  // the two groups beside the frames are apart
  w.Option16.InputClick();
  EXPECT_TRUE(w.Option24(6).Value());
}

TEST_F(OptionTest, TurningToAPageWalksItsLists) {
  auto& w = Open();
  // Port 8 gets a speed of its own, so that the speed shown at the end tells which list was
  // visited last.
  for (int n = 1; n <= 8; ++n) f().PortSpeeds[n] = n == 8 ? "19200" : "4800";
  // Set without giving the list the focus, so the table does not know of it yet. Returning to page
  // 0 passes through the lists and brings it into the table.
  w.ComPort(2).Text = "TS-2000";
  w.SSTab1.TabHead(1).InputClick();
  EXPECT_EQ(w.SSTab1.Tab(), 1);
  EXPECT_EQ(w.ActiveControl(), &w.KEYMODEx);
  w.SSTab1.TabHead(0).InputClick();
  EXPECT_EQ(w.ActiveControl(), &w.Command2);
  // The walk ends at the eighth list, which leaves port 8 current and its 19200 in the speed box,
  // although the focus then rests on a button.
  EXPECT_EQ(w.CurrentPort, 8);
  EXPECT_EQ(f().Rspeed.Text(), "19200");
  EXPECT_EQ(f().PortDevices[3], "TS-2000");
  EXPECT_TRUE(w.Option6.Value());
}

TEST_F(OptionTest, ButtonsOfTheWindow) {
  auto& w = Open();
  w.Command7.InputClick();
  ASSERT_EQ(Messages().size(), 1u);
  // rfind with position 0 can match only at the start of the text, so this checks how the message
  // begins.
  EXPECT_EQ(Messages()[0].rfind("To set up CW Skimmer or N1MM you first need a pair of linked serial ports", 0), 0u);
  // what to use here: a pseudo-terminal pair (socat), not a driver of another system
  EXPECT_NE(Messages()[0].find("socat"), std::string::npos);
  EXPECT_EQ(Messages()[0].find("com0com"), std::string::npos);
  EXPECT_NE(Messages()[0].find("a rig type of Kenwood."), std::string::npos);

  w.Command2.InputClick();
  auto* help = ui::Forms::find<ports::QuickHelp>();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->Visible());
  EXPECT_TRUE(help->TopMost());
  EXPECT_NE(ui::Forms::find<RigSpeedF>(), nullptr) << "the window stays open";
  w.Command2.InputClick();
  EXPECT_EQ(ui::Forms::find<ports::QuickHelp>(), help) << "a second press only shows it";

  w.Command3.InputClick();
  EXPECT_EQ(ui::Forms::find<RigSpeedF>(), nullptr);
  ASSERT_EQ(ui::Forms::find<ports::QuickHelp>(), help) << "help outlives the window";
  // Copied out of the help window, so the text does not depend on that window, which is closed at
  // the end of the test.
  const std::string text = help->Text1.Text();
  EXPECT_GT(text.size(), 2000u);
  EXPECT_EQ(text[0], '\t');
  EXPECT_NE(text.find("\r\n\r\n"), std::string::npos) << "two paragraphs";
  help->Command1.InputClick();
  EXPECT_EQ(ui::Forms::find<ports::QuickHelp>(), nullptr);
}

}  // namespace
}  // namespace portstest
