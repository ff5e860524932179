// The set-frequency command of the "PEGASUS" rig: its start-up sequence and receive command
// computed from tuning factors, and its transmit command that goes the way of every
// set-frequency command.
#include "tests/rig/rig_fixture.h"
#include "tests/support/fake_rig.h"
#include "tests/support/pty_pair.h"

namespace {

using fakerig::Hex;

// The start-up sequence in front of every receive command.
const std::string kStart = std::string("XX\r") + "XX\r" + "M22\r" + Hex("50 00 0D") + "G1\r" + Hex("57 0D 0D") +
                           Hex("56 00 0D") + Hex("4C 00 0D") + Hex("50 00 0D") + "J)\r" + Hex("4F 31 00 00 0D") +
                           Hex("55 47 0F 0D") + Hex("55 48 0F 0D") + "UA]\r" + "U0\r" + Hex("4D 00 00 0D") +
                           Hex("48 00 00 0D") + Hex("48 00 00 0D") + "#2\r" + "#1\r" + Hex("43 0D 0D") + "#6\r" +
                           Hex("53 00 0D") + Hex("52 00 0D") + Hex("44 00 0D") + Hex("59 00 0D") +
                           Hex("55 51 00 0D") + Hex("55 54 00 0D") + Hex("56 00 0D") + "L?\r" +
                           Hex("82 00 00 00 00 00 00 00");

class Pegasus : public RigFixture {
 protected:
  void SetUp() override {
    RigFixture::SetUp();
    TextRig("PEGASUS", "TEN-TEC").SetFreq = "FA<FREQ11>;";  // not used by this rig
    f->Caption = "PEGASUS";
  }
  std::string SentFor(const std::string& khz, const std::string& mode, std::string freq = "") {
    Display(khz);
    f->Mode.Caption = mode;
    monitor->AscSend.Text = "";
    f->SendFreq(freq);
    return monitor->AscSend.Text();
  }
};

TEST_F(Pegasus, ReceiveAndTransmitCommands) {
  struct Case {
    const char* khz;
    const char* mode;
    const char* factors;  // coarse, fine and BFO factor, high byte first
  } cases[] = {
      {"14070.5", "USB", "5C 4C 00 0A 6C C6"},  // 23628, 10, 27846
      {"14070.5", " USB", "5C 4C 00 0A 6C C6"},
      {"14070.5", "  CW", "5C 4A 00 11 85 4D"},  // 23626, 17, 34125
      {"14070.5", " LSB", "5C 4B 00 03 6C C6"},  // 23627, 3
      {"14070.5", "  AM", "5C 4C 00 0A 6C C6"},
      {"7050", "LSB", "51 52 00 1F 6C C6"},      // 20818, 31
  };
  for (const Case& c : cases) {
    const std::string factors = Hex(c.factors);
    EXPECT_EQ(HexOf(SentFor(c.khz, c.mode)), HexOf(kStart + "N" + factors + "\r" + "T" + factors + "\r"))
        << c.khz << " " << c.mode;
  }
  // the "B = A" split goes 2 kHz up like on every rig
  f->VfoBSplitFlag = true;
  EXPECT_EQ(HexOf(SentFor("14068.5", "USB", "14068.5")),
            HexOf(kStart + "N" + Hex("5C 4C 00 0A 6C C6") + "\r" + "T" + Hex("5C 4C 00 0A 6C C6") + "\r"));
  EXPECT_FALSE(f->VfoBSplitFlag);
}

TEST_F(Pegasus, OtherRigsNamedSoStillUseTheirTemplate) {
  f->Caption = f->RigName = "Pegasus II";
  EXPECT_EQ(SentFor("14070.5", "USB"), "FA00014070500;");
  f->Caption = f->RigName = "pegasus";
  EXPECT_EQ(SentFor("14070.5", "USB").substr(0, 3), "XX\r") << "the caption is compared upper-cased";
}

TEST_F(Pegasus, TheReceiveCommandGoesToAnyOpenPort) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok()) << pty.error();
  WriteComportsIni(1, pty.slavePath());
  f->MSComm1.CommPortNumber(1);
  ASSERT_TRUE(f->MSComm1.PortOpen(true)) << f->MSComm1.LastError();
  const std::string factors = Hex("5C 4C 00 0A 6C C6");
  const std::string receive = kStart + "N" + factors + "\r", transmit = "T" + factors + "\r";

  SentFor("14070.5", "USB");
  clock.wait(0.5);  // the transmit command waits until the line has carried the receive command
  EXPECT_EQ(HexOf(pty.readMaster(receive.size() + transmit.size())), HexOf(receive + transmit));
  // with another port selected the transmit command stays home, the receive command not
  f->SetRigPort(2);
  SentFor("14070.5", "USB");
  EXPECT_EQ(HexOf(pty.readMaster(receive.size() + transmit.size(), 0.5)), HexOf(receive));
  // a frequency beyond what the factors can hold sends nothing
  f->SetRigPort(1);
  EXPECT_EQ(SentFor("999999999999", "USB"), "");
  EXPECT_EQ(pty.readMaster(1, 0.2), "");
}

}  // namespace
