// The serial helpers, the four paddle runs and the two paddle memories.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/keyer_lib/keyer_fixture.h"

namespace kvo32::test {
namespace {

using Strings = std::vector<std::string>;
using Lengths = std::vector<int64_t>;

constexpr int64_t ms = 1000;

class PaddleTest : public KeyerTest {
 protected:
  // A paddle on COM1 (CTS dit, DSR dah) whose contacts are a function of the time in ms.
  void Paddle(std::function<uint8_t(int64_t ms)> f) {
    rec.modemInput = [f](const std::string& com, int64_t us) -> uint8_t { return com == "COM1" ? f(us / 1000) : 0; };
  }
  // A parallel paddle on the LPT1 status register (bit 4 dit, bit 5 dah, closed when clear).
  void LptPaddle(std::function<uint8_t(int64_t ms)> f) {
    rec.statusInput = [f](uint16_t port, int64_t us) -> uint8_t { return port == 0x379 ? f(us / 1000) : 0xFF; };
  }
  // A serial paddle run: speed 20, scale 7000, keying line COM3 (port code 5), paddle COM1.
  int32_t Iambic(int16_t paddlePort = 1) { return keyer.SendChar(700, 20, 251, 5, 0, 7000, 0, 0, paddlePort, 0); }
  // Key-down count of LPT1's control line.
  size_t LptElements() const { return Texts({"out 37A 01"}).size(); }
};

// ---------------------------------------------------------------- serial helpers

TEST_F(PaddleTest, KeyingPortOpensOncePerName) {
  keyer.KeyElement(700, 0, 5, 0, 0, 0, 0, 0);
  keyer.KeyElement(700, 0, 5, 0, 0, 0, 0, 0);
  EXPECT_EQ(Texts({"open", "close"}), (Strings{"open COM3 dtr=0"}));
  keyer.KeyElement(700, 0, 7, 0, 0, 0, 0, 0);
  EXPECT_EQ(Texts({"open", "close"}), (Strings{"open COM3 dtr=0", "close COM3", "open COM5 dtr=0"}));
  EXPECT_EQ(keyer.State().KeyerPortName, "COM5");
}

TEST_F(PaddleTest, MissingKeyingPortIsReportedOncePerChange) {
  rec.present = [](const std::string& com) { return com != "COM7"; };
  keyer.State().ElementScale = 7000;
  for (int i = 0; i < 3; ++i) keyer.KeyElement(700, 120, 9, 0, 0, 0, 0, 0);
  EXPECT_EQ(Texts({"message"}), (Strings{"message Unable to open Keyer Port"}));
  EXPECT_EQ(Texts({"dtr"}), Strings{}) << "a failed port switches nothing";
  EXPECT_EQ(rec.now, 3 * 58 * ms) << "the elements go on without the line";
  // changing away and back shows it again
  keyer.KeyElement(700, 0, 3, 0, 0, 0, 0, 0);
  keyer.KeyElement(700, 0, 9, 0, 0, 0, 0, 0);
  EXPECT_EQ(Texts({"message"}).size(), 2u);
}

// A keying port another program or port holds is tried again at its next use, said once:
// once it is let go, the next character keys it.
TEST_F(PaddleTest, HeldKeyingPortIsTriedAgainAndKeysOnceFree) {
  bool held = true;
  rec.present = [&held](const std::string& com) { return com != "COM5" || !held; };
  keyer.SendChar(700, 20, 'E', 7, 0, 7000, 0, 0, 0, 0);
  keyer.SendChar(700, 20, 'E', 7, 0, 7000, 0, 0, 0, 0);
  EXPECT_EQ(Texts({"message"}), (Strings{"message Unable to open Keyer Port"}));
  EXPECT_EQ(Texts({"dtr"}), Strings{});
  held = false;
  keyer.SendChar(700, 20, 'E', 7, 0, 7000, 0, 0, 0, 0);
  EXPECT_EQ(Texts({"dtr"}), (Strings{"dtr COM5 1", "dtr COM5 0", "dtr COM5 0"}));
  EXPECT_EQ(Texts({"message"}).size(), 1u);
}

// Whether a keying line can be keyed now: a serial line is opened released (and tried
// again), a parallel line's port is there, a code without a line is ready.
TEST_F(PaddleTest, KeyingLineReady) {
  std::set<std::string> missing = {"COM5", "LPT2"};
  rec.present = [&missing](const std::string& name) { return missing.count(name) == 0; };
  struct Row {
    int16_t code;
    bool ready;
  } rows[] = {{7, false}, {5, true}, {1, true}, {2, false}, {302, false}, {0, true}, {16, true}};
  for (const Row& r : rows) EXPECT_EQ(keyer.KeyingLineReady(r.code, 0), r.ready) << r.code;
  EXPECT_EQ(Texts({"open"}), (Strings{"open COM5 failed", "open COM3 dtr=0"}));
  EXPECT_EQ(Texts({"dtr COM3 1", "dtr COM5 1"}), Strings{}) << "nothing keyed";
  EXPECT_EQ(Texts({"message"}), (Strings{"message Unable to open Keyer Port"}));
  missing.clear();
  EXPECT_TRUE(keyer.KeyingLineReady(7, 1));
  EXPECT_EQ(Texts({"open"}).back(), "open COM5 dtr=1") << "opened at its released level";
  EXPECT_EQ(Texts({"dtr COM5"}), (Strings{"dtr COM5 1"})) << "and left there (the inverted sense)";
  EXPECT_TRUE(keyer.KeyingLineReady(2, 0));
}

TEST_F(PaddleTest, KeyingPortFollowsTheSenseForItsCloseLevel) {
  keyer.KeyElement(0, 0, 3, 0, 0, 0, 0, 0);
  keyer.KeyElement(0, 0, 3, 0, 0, 0, 0, 0);
  keyer.KeyElement(0, 0, 3, 0, 0, 1, 0, 0);
  EXPECT_EQ(Texts({"hupcl"}), (Strings{"hupcl COM1 1", "hupcl COM1 0"}));
}

TEST_F(PaddleTest, PaddlePortOpensOnceWithDtrSet) {
  keyer.OpenPaddlePort(false, "COM2");
  keyer.OpenPaddlePort(false, "COM2");
  EXPECT_EQ(Texts(), (Strings{"open COM2 dtr=1", "dtr COM2 1"}));
  keyer.OpenPaddlePort(false, "COM4");
  EXPECT_EQ(Texts(), (Strings{"open COM2 dtr=1", "dtr COM2 1", "close COM2", "open COM4 dtr=1", "dtr COM4 1"}));
  // no name chosen yet: nothing is opened
  RecordingBackend rb;
  Keyer k(rb.backends());
  k.OpenPaddlePort(false, "");
  EXPECT_TRUE(rb.events.empty());
}

TEST_F(PaddleTest, ModemStatusOfNoPortIsZero) {
  EXPECT_EQ(keyer.ReadModemStatus(0), 0);
  EXPECT_TRUE(rec.events.empty());
}

// ---------------------------------------------------------------- code 251

TEST_F(PaddleTest, IambicBothPaddlesAlternateStartingWithADah) {
  Paddle([](int64_t t) -> uint8_t { return t < 1000 ? 0x30 : 0; });
  EXPECT_EQ(Iambic(), -1);  // ends after 10 rounds without an element
  EXPECT_EQ(KeyLengths(rec, "COM3"), (Lengths{195, 58, 195, 58, 195, 58}));
  EXPECT_EQ(KeyDowns("COM3").front(), (std::pair<int64_t, int64_t>{0, 195}));
  EXPECT_EQ(keyer.State().LastElement, 2);
}

TEST_F(PaddleTest, IambicDitPaddleAloneSendsSixteenDits) {
  Paddle([](int64_t) -> uint8_t { return 0x10; });
  EXPECT_EQ(Iambic(), -1);
  EXPECT_EQ(KeyLengths(rec, "COM3"), Lengths(16, 58));
}

TEST_F(PaddleTest, IambicDahPaddleAloneSendsSixteenDahs) {
  Paddle([](int64_t) -> uint8_t { return 0x20; });
  EXPECT_EQ(Iambic(), -1);
  EXPECT_EQ(KeyLengths(rec, "COM3"), Lengths(16, 195));
}

TEST_F(PaddleTest, IambicNothingPressedSendsNothing) {
  Paddle([](int64_t) -> uint8_t { return 0; });
  EXPECT_EQ(Iambic(), -1);
  EXPECT_TRUE(KeyDowns("COM3").empty());
  EXPECT_EQ(rec.now, 0);
  EXPECT_EQ(Texts({"open"}), (Strings{"open COM1 dtr=1"}));
}

TEST_F(PaddleTest, IambicDitSeenAtTheEndOfTheGapRepeats) {
  // the contacts at the end of the dit are cleared with the dit; those at the end of its
  // gap (126 ms) make the next one
  Paddle([](int64_t t) -> uint8_t { return t < 100 ? 0x10 : 0; });
  EXPECT_EQ(Iambic(), -1);
  EXPECT_EQ(KeyLengths(rec, "COM3"), (Lengths{58}));
  RecordingBackend rb;
  Keyer k(rb.backends());
  rb.modemInput = [](const std::string&, int64_t us) -> uint8_t { return us < 130 * ms ? 0x10 : 0; };
  EXPECT_EQ(k.SendChar(700, 20, 251, 5, 0, 7000, 0, 0, 1, 0), -1);
  EXPECT_EQ(KeyLengths(rb, "COM3"), (Lengths{58, 58}));
}

TEST_F(PaddleTest, IambicMemoryTakesTheOtherPaddleOncePerElement) {
  // dah held; the dit paddle touched during the first dah only: dah, dit, then dahs
  Paddle([](int64_t t) -> uint8_t {
    uint8_t s = t < 700 ? 0x20 : 0;
    if (t >= 50 && t < 60) s |= 0x10;
    return s;
  });
  EXPECT_EQ(Iambic(), -1);
  Lengths got = KeyLengths(rec, "COM3");
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got[0], 195);
  EXPECT_EQ(got[1], 58);
  EXPECT_EQ(got[2], 195);
}

TEST_F(PaddleTest, IambicPaddlePortNumberChoosesThePort) {
  // outside 1..8 the previous name stays; at first there is none, so nothing is opened
  Paddle([](int64_t) -> uint8_t { return 0x30; });
  EXPECT_EQ(Iambic(0), -1);
  EXPECT_EQ(Iambic(9), -1);
  EXPECT_TRUE(rec.events.empty());
  Paddle([](int64_t t) -> uint8_t { return t < 500 ? 0x30 : 0; });
  EXPECT_EQ(Iambic(1), -1);  // COM1 now: alternating elements until released
  EXPECT_FALSE(KeyDowns("COM3").empty());
  EXPECT_EQ(keyer.State().PaddlePortName, "COM1");
  rec.Clear();
  EXPECT_EQ(Iambic(12), -1);
  EXPECT_EQ(keyer.State().PaddlePortName, "COM1");
}

TEST_F(PaddleTest, IambicPaddlePortThatFailsEndsEveryRun) {
  rec.present = [](const std::string& com) { return com != "COM1"; };
  EXPECT_EQ(Iambic(), -1);
  EXPECT_EQ(Texts({"message"}), (Strings{"message Unable to open Paddle Port"}));
  EXPECT_TRUE(keyer.State().PaddlePortFailed);
  // pending flags from elsewhere do not help: the first round ends the run
  keyer.State().DitPending = 1;
  EXPECT_EQ(Iambic(), -1);
  EXPECT_TRUE(KeyDowns("COM3").empty());
  EXPECT_EQ(Texts({"message"}).size(), 1u) << "once per change of name";
}

TEST_F(PaddleTest, PendingContactsLiveBetweenCalls) {
  // the paddle port is open from a first run; a contact seen at the end of an ordinary
  // character is still pending when the next run starts
  Paddle([](int64_t) -> uint8_t { return 0; });
  EXPECT_EQ(Iambic(), -1);
  Paddle([](int64_t t) -> uint8_t { return t >= 40 && t < 60 ? 0x20 : 0; });
  keyer.SendChar(700, 20, 'E', 5, 0, 7000, 0, 0, 1, 0);  // DSR at the end of the dit (58 ms)
  EXPECT_EQ(keyer.State().DahPending, 1);
  rec.Clear();
  Paddle([](int64_t) -> uint8_t { return 0; });
  EXPECT_EQ(Iambic(), -1);
  EXPECT_EQ(KeyLengths(rec, "COM3"), (Lengths{195}));
}

// ---------------------------------------------------------------- code 248

TEST_F(PaddleTest, StraightKeyHoldsWhileDsrIsClosedThenADit) {
  rec.recordReads = false;
  rec.modemInput = [](const std::string& com, int64_t us) -> uint8_t {
    return com == "COM2" && us < 300 * ms ? 0x20 : 0;
  };
  EXPECT_EQ(keyer.SendChar(700, 20, 248, 3, 0, 7000, 0, 0, 2, 0), 99);
  EXPECT_EQ(KeyDowns("COM1"), (std::vector<std::pair<int64_t, int64_t>>{{0, 358}}));  // 300 + a 58 ms dit
  EXPECT_EQ(keyer.State().DsrWaitPolls, 300 * ms / kDsrPollUs);
  EXPECT_EQ(rec.now, 358 * ms) << "then a 1-unit silence (0 ms at this scale)";
  EXPECT_EQ(Texts({"dtr COM1 0"}).size(), 2u) << "the silence releases the line once more";
}

// A clock whose sleeps end late, as a loaded machine's do.
class LateClock : public Clock {
 public:
  LateClock(RecordingBackend& rec, int64_t lateUs) : rec_(rec), late_(lateUs) {}
  int64_t NowUs() override { return rec_.NowUs(); }
  void SleepUntilUs(int64_t t) override { rec_.SleepUntilUs(t + late_); }

 private:
  RecordingBackend& rec_;
  int64_t late_;
};

// A stuck DSR holds the key for the bound in elapsed time, however slowly the polls come,
// and then the key comes up.
TEST_F(PaddleTest, StraightKeyHoldIsBoundedByElapsedTime) {
  rec.recordReads = false;
  rec.modemInput = [](const std::string&, int64_t) -> uint8_t { return 0x20; };  // stuck
  for (int64_t late : {int64_t{0}, int64_t{200}, int64_t{5000}}) {
    SCOPED_TRACE(late);
    RecordingBackend r;
    r.recordReads = false;
    r.modemInput = rec.modemInput;
    LateClock clock(r, late);
    Backends b = r.backends();
    b.clock = &clock;
    Keyer k(b);
    EXPECT_EQ(k.SendChar(700, 20, 248, 3, 0, 7000, 0, 0, 2, 0), 99);
    auto downs = test::KeyDowns(r, "COM1");
    ASSERT_EQ(downs.size(), 1u) << "held once, then released";
    // the bound, at most one late poll beyond it, then the 58 ms dit
    EXPECT_GE(downs[0].second, (kStraightKeyHoldUs + 58 * ms) / ms);
    EXPECT_LE(downs[0].second, (kStraightKeyHoldUs + kDsrPollUs + 2 * late + 58 * ms) / ms);
    EXPECT_FALSE(r.dtr["COM1"]) << "the line is released at the end";
    if (late == 0) {
      EXPECT_EQ(k.State().DsrWaitPolls, kStraightKeyHoldUs / kDsrPollUs + 1);
    }
  }
}

TEST_F(PaddleTest, StraightKeyWithoutDsrOrPortEndsAtOnce) {
  EXPECT_EQ(keyer.SendChar(700, 20, 248, 3, 0, 7000, 0, 0, 2, 0), -1);
  EXPECT_TRUE(KeyDowns("COM1").empty());
  RecordingBackend rb;
  Keyer k(rb.backends());
  rb.present = [](const std::string& com) { return com != "COM2"; };
  rb.modemInput = [](const std::string&, int64_t) -> uint8_t { return 0x20; };
  EXPECT_EQ(k.SendChar(700, 20, 248, 3, 0, 7000, 0, 0, 2, 0), -1);
  EXPECT_EQ(rb.Texts({"message"}), (Strings{"message Unable to open Paddle Port"}));
}

TEST_F(PaddleTest, PaddleModeThreeHoldsEveryElement) {
  // argument 10 = 3 on an ordinary character: each element stays on while DSR is closed
  rec.recordReads = false;
  keyer.State().PaddlePortName = "COM2";
  rec.modemInput = [](const std::string&, int64_t us) -> uint8_t { return us < 100 * ms ? 0x20 : 0; };
  keyer.SendChar(700, 20, 'E', 3, 0, 7000, 0, 0, 2, 3);
  EXPECT_EQ(KeyDowns("COM1"), (std::vector<std::pair<int64_t, int64_t>>{{0, 158}}));
}

// ---------------------------------------------------------------- codes 249, 250

TEST_F(PaddleTest, ParallelPaddleWithNoContactEndsAtOnce) {
  LptPaddle([](int64_t) -> uint8_t { return 0xFF; });
  EXPECT_EQ(keyer.SendChar(700, 20, 249, 1, 0, 7000, 0, 0, 0, 0), -1);
  EXPECT_TRUE(Texts({"out"}).empty());
  EXPECT_EQ(rec.now, 0);
}

TEST_F(PaddleTest, ParallelDitHeldEndsAfterTenRounds) {
  LptPaddle([](int64_t) -> uint8_t { return 0xEF; });  // bit 4 clear: dit closed
  EXPECT_EQ(keyer.SendChar(700, 20, 249, 1, 0, 7000, 0, 0, 0, 0), -1);
  EXPECT_EQ(LptElements(), 10u);
  EXPECT_EQ(keyer.State().RoundCount, 0);
}

TEST_F(PaddleTest, ParallelDitTappedSendsDitsThenEndsAfterThirtyRounds) {
  LptPaddle([](int64_t t) -> uint8_t { return t < 300 ? 0xEF : 0xFF; });
  EXPECT_EQ(keyer.SendChar(700, 20, 249, 1, 0, 7000, 0, 0, 0, 0), 99);
  EXPECT_EQ(LptElements(), 3u);  // at 0, 126 and 252 ms
  EXPECT_EQ(rec.now, 378 * ms);
}

TEST_F(PaddleTest, ParallelDahHeldSendsDahs) {
  LptPaddle([](int64_t t) -> uint8_t { return t < 500 ? 0xDF : 0xFF; });
  EXPECT_EQ(keyer.SendChar(700, 20, 249, 1, 0, 7000, 0, 0, 0, 0), 99);
  EXPECT_EQ(Timed({"out 37A 01"}), (Strings{"0 out 37A 01", "263 out 37A 01"}));
}

TEST_F(PaddleTest, ParallelMemoryRemembersADahClosedAtTheEndOfTheDit) {
  // dit 0..30 ms, then the dah closes at 40 and opens again at 125.5 ms, before the run
  // reads the contacts again at 126: the memory sends the dah
  LptPaddle([](int64_t t) -> uint8_t {
    if (t < 30) return 0xEF;
    if (t >= 40 && t <= 125) return 0xDF;
    return 0xFF;
  });
  EXPECT_EQ(keyer.SendChar(700, 20, 249, 1, 0, 7000, 0, 0, 0, 0), 99);
  EXPECT_EQ(Timed({"out 37A 01"}), (Strings{"0 out 37A 01", "126 out 37A 01"}));
  EXPECT_EQ(Timed({"out 37A 00"}).at(1), "126 out 37A 00") << "the dah is 195 ms";
  EXPECT_EQ(Timed({"out 37A 00"}).at(2), "321 out 37A 00");
}

TEST_F(PaddleTest, ParallelMemoryNeverRemembersADit) {
  LptPaddle([](int64_t t) -> uint8_t {
    if (t < 30) return 0xEF;
    if (t >= 40 && t <= 125) return 0xEF;
    return 0xFF;
  });
  EXPECT_EQ(keyer.SendChar(700, 20, 249, 1, 0, 7000, 0, 0, 0, 0), 99);
  EXPECT_EQ(LptElements(), 1u);
}

TEST_F(PaddleTest, ParallelMemoryNeedsAPaddlePortOfZero) {
  // with a serial paddle port chosen the parallel memory is not sampled
  LptPaddle([](int64_t t) -> uint8_t {
    if (t < 30) return 0xEF;
    if (t >= 40 && t <= 125) return 0xDF;
    return 0xFF;
  });
  keyer.State().PaddlePortName = "COM2";
  EXPECT_EQ(keyer.SendChar(700, 20, 249, 1, 0, 7000, 0, 0, 2, 0), 99);
  EXPECT_EQ(LptElements(), 1u);
}

TEST_F(PaddleTest, SecondParallelPortReadsItsOwnStatusRegister) {
  rec.statusInput = [](uint16_t port, int64_t us) -> uint8_t { return port == 0x279 && us < 100 * ms ? 0xEF : 0xFF; };
  EXPECT_EQ(keyer.SendChar(700, 20, 250, 2, 0, 7000, 0, 0, 0, 0), 99);
  EXPECT_EQ(Texts({"out 27A 01"}).size(), 1u);
  EXPECT_EQ(keyer.SendChar(700, 20, 249, 2, 0, 7000, 0, 0, 0, 0), -1) << "LPT1's register shows nothing";
}

}  // namespace
}  // namespace kvo32::test
