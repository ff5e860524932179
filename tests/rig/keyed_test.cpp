// The rig keyed by its transmit command, on a TS-2000 on a pseudo-terminal: each sender may
// ask for transmit or receive as often as it likes, the rig hears one transmit command a
// transmission and one receive command at its end; and whatever keyed it, it is returned
// before its port goes (another rig port chosen, the port lost and found again).
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "rig/rig_def.h"
#include "tests/rig/rig_fixture.h"

namespace {

using fakerig::Family;
using fakerig::FakeRig;
using Strings = std::vector<std::string>;

// The transmit and receive commands among the bytes, in order.
Strings Switches(const std::string& bytes) {
  Strings out;
  std::string command;
  for (char c : bytes) {
    command += c;
    if (c != ';') continue;
    if (command == "TX;" || command == "RX;") out.push_back(command);
    command.clear();
  }
  return out;
}

class Keyed : public RigLinkFixture {
 protected:
  void SetUp() override {
    RigLinkFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadOnPty("TS-2000"));
    ASSERT_NO_FATAL_FAILURE(OpenRigPort());
    rig = std::make_unique<FakeRig>(Family::Kenwood, pty);
    Run(0.1);
    rig->clearRecord();
  }
  Strings Heard() {
    Run(0.1);
    return Switches(rig->received());
  }
};

// Generated sequences of the four names that switch the transmitter, as the digital window,
// the send windows, the file sender, the Key Transmitter button and a linked program ask
// them: the rig hears the switches alternate, beginning with transmit, each one a change
// of what the sequence asked for; after the release it is in receive.
TEST_F(Keyed, TheRigHearsEachChangeOnceWhateverTheSendersAsk) {
  const char* names[] = {"XSETALPHA", "XSETBRAVO", "XAL", "XBR"};
  std::mt19937 random(64);
  for (int round = 0; round < 60; ++round) {
    rig->clearRecord();
    Strings expected;
    bool keyed = false;
    const int length = 1 + static_cast<int>(random() % 12);
    std::string asked;
    for (int i = 0; i < length; ++i) {
      const std::string name = names[random() % 4];
      asked += name + " ";
      f->SendData(name);
      const bool transmit = name == "XSETALPHA" || name == "XAL";
      if (transmit != keyed) expected.push_back(transmit ? "TX;" : "RX;");
      keyed = transmit;
    }
    EXPECT_EQ(Heard(), expected) << asked;
    EXPECT_EQ(f->Keyed.command, keyed) << asked;
    f->ReleaseTransmitter();
    if (keyed) expected.push_back("RX;");
    EXPECT_EQ(Heard(), expected) << asked << "and the release";
    EXPECT_FALSE(f->Keyed.command);
    EXPECT_FALSE(f->Transmitting()) << "the lamp goes out with it";
  }
}

TEST_F(Keyed, NothingKeyedNothingSentAndNothingKeysOnceTheProgramEnds) {
  f->ReleaseTransmitter();
  f->SendData("XSETBRAVO");
  EXPECT_EQ(Heard(), Strings{}) << "the rig is in receive: no receive command";
  clk::SetShuttingDown(true);
  f->SendData("XSETALPHA");
  f->SendData("XAL");
  EXPECT_EQ(Heard(), Strings{}) << "the end has begun";
}

// Another rig port chosen while the rig transmits: the rig keyed gets its receive command on
// its own port before the station moves on, and nothing goes to the other port.
TEST_F(Keyed, AnotherRigPortReturnsTheKeyedRigFirst) {
  f->SendData("XSETALPHA");
  ASSERT_EQ(Heard(), Strings{"TX;"});
  f->SelectRigPort(2);
  EXPECT_EQ(Heard(), (Strings{"TX;", "RX;"}));
  EXPECT_FALSE(f->Keyed.command);
}

// The port lost in a transmission: said, with what it means for the rig; the receive
// command goes first once that port opens again, and only on that port.
TEST_F(Keyed, ALostPortReturnsTheRigWhenItIsBack) {
  f->SendData("XSETALPHA");
  ASSERT_EQ(Heard(), Strings{"TX;"});
  rig->closeNow();
  Run(0.5);
  ASSERT_FALSE(f->MSComm1.PortOpen());
  EXPECT_EQ(f->MsgArea.Text(), "Rig port lost: COM1");
  EXPECT_NE(f->MsgArea.ToolTipText().find("may still be"), std::string::npos) << f->MsgArea.ToolTipText();
  EXPECT_TRUE(f->Keyed.command) << "kept for the port's return";

  PtyPair again;
  WriteComportsIni(1, again.slavePath());
  FakeRig back(Family::Kenwood, again);
  f->InitComm();
  ASSERT_TRUE(f->MSComm1.PortOpen());
  Run(0.1);
  EXPECT_EQ(Switches(back.received()), Strings{"RX;"});
  EXPECT_FALSE(f->Keyed.command);
  f->MSComm1.PortOpen(false);
}

}  // namespace
