// The serial monitor: bytes in hexadecimal and as text, its clearing limits, pause, clear
// and close, and the command typed by hand.
#include "tests/rig/rig_fixture.h"
#include "rig/session.h"

namespace {

// Feeds bytes to the serial monitor and reads them back from its boxes: PacketRCV and AscText for
// the received side, PacketSend and AscSend for the sent side. The boxes append, so they are
// cleared between cases. The last test goes the other way: it types a command and a slider number
// and reads in AscSend what was sent.
class Monitor : public RigFixture {};

TEST_F(Monitor, ShowsEveryByteAsHexAndAsItself) {
  struct Case {
    bool received;
    // A std::string because the bytes may hold zeros: the literal starting with \x00 needs its
    // length of 3, or it would end before the first byte.
    std::string bytes;
    std::string hex;
  } cases[] = {
      {true, "\x05", "05"},
      {true, "FA\n", "46410A\r\n"},
      {false, "\n", "0A"},  // the sent side has no line breaks
      {true, std::string("\x00\xFE\xFF", 3), "00FEFF"},
      {false, std::string("\xFE\xFE\x94\xE0\x03\xFD", 6), "FEFE94E003FD"},
      {true, "", ""},
  };
  for (const Case& c : cases) {
    monitor->Command2_Click();
    if (c.received) monitor->DisplayRCV(c.bytes);
    else monitor->DisplayTX(c.bytes);
    auto& hex = c.received ? monitor->PacketRCV : monitor->PacketSend;
    auto& text = c.received ? monitor->AscText : monitor->AscSend;
    EXPECT_EQ(hex.Text(), c.hex) << HexOf(c.bytes);
    EXPECT_EQ(text.Text(), c.bytes) << HexOf(c.bytes);
  }
  // paused: nothing shown, nothing kept
  monitor->Command2_Click();
  monitor->Check1.Value = 1;
  monitor->DisplayRCV("FA;");
  monitor->DisplayTX("FA;");
  monitor->Check1.Value = 0;
  EXPECT_EQ(monitor->PacketRCV.Text() + monitor->AscText.Text() + monitor->PacketSend.Text() + monitor->AscSend.Text(), "");
}

TEST_F(Monitor, EachSideEmptiesItselfPastItsLimit) {
  // Two digits a byte: 750 bytes fill the 1500 the hex box may hold, and byte 751 empties both
  // boxes. Only the text box then takes that byte.
  monitor->DisplayRCV(std::string(750, 'x'));
  EXPECT_EQ(monitor->PacketRCV.Text().size(), 1500u) << "at the limit: kept";
  EXPECT_EQ(monitor->AscText.Text().size(), 750u);
  monitor->DisplayRCV("y");
  EXPECT_EQ(monitor->PacketRCV.Text(), "");
  EXPECT_EQ(monitor->AscText.Text(), "y") << "the character that crossed the limit stays alone";

  // The sent side crosses its limit at byte 501, and does so inside one call: the limit is tested
  // byte by byte, so only the last one is left.
  monitor->DisplayTX(std::string(500, 'x') + "z");
  EXPECT_EQ(monitor->PacketSend.Text(), "");
  EXPECT_EQ(monitor->AscSend.Text(), "z");

  // line ends count on the received side
  monitor->Command2_Click();
  // Each line feed takes four characters, "0A" and the line break, so 375 of them already make
  // 1500.
  monitor->DisplayRCV(std::string(375, '\n'));
  EXPECT_EQ(monitor->PacketRCV.Text().size(), 1500u);
  monitor->DisplayRCV("\n");
  EXPECT_EQ(monitor->AscText.Text(), "\n");
}

TEST_F(Monitor, ClearScreenAndClose) {
  monitor->Text1.Text = "FA;";
  monitor->Text2.Text = "7";
  monitor->Check1.Value = 0;
  monitor->DisplayRCV("a");
  monitor->DisplayTX("b");
  monitor->Command2.InputClick();
  EXPECT_EQ(monitor->PacketRCV.Text() + monitor->AscText.Text() + monitor->PacketSend.Text() + monitor->AscSend.Text(), "");
  EXPECT_EQ(monitor->Text1.Text(), "FA;");
  EXPECT_EQ(monitor->Text2.Text(), "7");

  EXPECT_EQ(monitor->Caption(), "Debug Window");
  EXPECT_EQ(monitor->PacketRCV.Font().Name, "Terminal");
  // Must stay the last step, since it unloads the window.
  monitor->Command1.InputClick();
  EXPECT_FALSE(ui::Forms::Visible<rig::DebugFormF>());
  EXPECT_EQ(ui::Forms::find<rig::DebugFormF>(), nullptr) << "closed means unloaded";
}

TEST_F(Monitor, TypedCommandIsSentUpperCasedWithItsSliderTag) {
  TextRig().USB = "MD2;";
  // The numbers 3 to 11 each have a tag; the other inputs give an empty one. Leading digits are
  // enough, so "7x" counts as 7.
  struct Case {
    const char* slider;
    const char* tag;
  } cases[] = {{"3", "SL3a"}, {"4", "SL11a"}, {"5", "SL1a"}, {"6", "SL6"}, {"7", "SL1"}, {"8", "SL2"},
               {"9", "SL3"},  {"10", "SL4"},  {"11", "SL5"}, {"7x", "SL1"}, {"12", ""},  {"2.5", ""},
               {"", ""},      {"abc", ""}};
  for (const Case& c : cases) {
    // A leftover tag, so that an empty result proves the click overwrote it.
    f->RigSession().PendingSliderId = "old";
    monitor->Text2.Text = c.slider;
    monitor->Text1.Text = "fa;";
    monitor->AscSend.Text = "";
    monitor->Command3.InputClick();
    EXPECT_EQ(monitor->Text1.Text(), "FA;");
    EXPECT_EQ(f->RigSession().ManualCommand, "FA;");
    EXPECT_EQ(monitor->AscSend.Text(), "FA;") << "sent as the template of ManString";
    EXPECT_EQ(f->RigSession().PendingSliderId, c.tag) << c.slider;
  }
  // an empty command line sends nothing
  monitor->Text1.Text = "";
  monitor->AscSend.Text = "";
  monitor->Command3.InputClick();
  EXPECT_EQ(monitor->AscSend.Text(), "");
}

}  // namespace
