// Letting go of what Morse keying holds: the key held down by the Key Transmitter button in
// CW, and Morse given to the keyer device, on the keyer device (a fake keyer) and on the
// keying line (the keying library recorded); nothing at all while nothing is keyed.
#include <string>
#include <utility>
#include <vector>

#include "tests/keying/morse_fixture.h"

namespace {

class Release : public MorseFixture {
 protected:
  void SetUp() override {
    MorseFixture::SetUp();
    f->SetCW();
    keying::LibraryKeyingLine() = [this](int16_t code, int16_t sense, std::string&) {
      lineCalls.emplace_back(code, sense);
      return true;
    };
  }
  // The keyer device on the keying line, started, its exchange forgotten.
  FakeKeyer& Keyer() {
    FakeKeyer& k = KeyerOn(5);
    f->OpenPort(5);
    Settle();
    k.clear();
    return k;
  }
  std::vector<std::pair<int16_t, int16_t>> lineCalls;  // the keying-line calls: code, sense
};

TEST_F(Release, TheKeyerLetsItsKeyUpAndDropsItsBuffer) {
  FakeKeyer& k = Keyer();
  f->TuneIt_Click();  // key down
  EXPECT_EQ(KeyerGot(), "0B 01");
  f->ReleaseTransmitter();
  EXPECT_EQ(KeyerGot(), "0B 00 0A") << "key up, then the buffer cleared";
  EXPECT_FALSE(k.keyDown());
  EXPECT_FALSE(f->Transmitting());
  f->ReleaseTransmitter();
  EXPECT_EQ(KeyerGot(), "") << "let go once";

  // Morse given to the keyer: its buffer is dropped, unless the keyer said it is idle
  f->SendChar1(20, 'T', 700, 0, 0, 0);
  EXPECT_EQ(KeyerGot(), "54");
  f->ReleaseTransmitter();
  EXPECT_EQ(KeyerGot(), "0A");
  f->SendChar1(20, 'T', 700, 0, 0, 0);
  k.send("\xC0");  // idle
  EXPECT_EQ(KeyerGot(), "54");
  f->ReleaseTransmitter();
  EXPECT_EQ(KeyerGot(), "") << "an idle keyer keys nothing";
}

TEST_F(Release, AKeyingLineHeldDownGoesBackToRest) {
  for (int16_t invert : {0, 1}) {
    SCOPED_TRACE(invert);
    f->INVERT = invert;
    f->KeyerPorts[1] = "COM3";
    calls.clear();
    lineCalls.clear();
    f->TuneIt_Click();  // key down: the line stays keyed
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].code, 253);
    lineCalls.clear();
    f->ReleaseTransmitter();
    EXPECT_EQ(lineCalls, (std::vector<std::pair<int16_t, int16_t>>{{5, invert}})) << "COM3 at its rest level";
    EXPECT_EQ(calls.size(), 1u) << "no Morse sent for it";
    f->TuneIt_Click();  // down again, and the button's own key up: nothing held any more
    f->TuneIt_Click();
    EXPECT_EQ(calls.back().code, 69);
    lineCalls.clear();
    f->ReleaseTransmitter();
    EXPECT_TRUE(lineCalls.empty());
  }
}

// A key held down on one line is let up before the library takes another one.
TEST_F(Release, AnotherKeyingLineLetsTheFirstUp) {
  f->KeyerPorts[1] = "COM3";
  f->TuneIt_Click();
  lineCalls.clear();
  f->KeyerPorts[1] = "COM5";
  f->SendChar1(20, 'E', 700, 0, 0, 0);
  ASSERT_FALSE(lineCalls.empty());
  EXPECT_EQ(lineCalls.front(), (std::pair<int16_t, int16_t>{5, 0})) << "COM3 released first";
}

// The ordinary case: Morse that went out on the keying line, and a station that keyed
// nothing, leave nothing to let go.
TEST_F(Release, NothingKeyedNothingDone) {
  FakeKeyer& k = Keyer();
  f->ReleaseTransmitter();
  EXPECT_EQ(KeyerGot(), "");
  EXPECT_FALSE(devices::SendAbort) << "no sender was stopped";
  static_cast<void>(k);
  f->KeyerPorts[1] = "COM3";
  f->SendChar1(20, 'E', 700, 0, 0, 0);
  lineCalls.clear();
  f->ReleaseTransmitter();
  EXPECT_TRUE(lineCalls.empty());
}

}  // namespace
