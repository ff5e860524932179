// One element: port-write order, keying lines, data lines, tones, the wait.
#include <gtest/gtest.h>

#include "tests/keyer_lib/keyer_fixture.h"

namespace kvo32::test {
namespace {

using Strings = std::vector<std::string>;

class ElementTest : public KeyerTest {
 protected:
  void SetUp() override { keyer.State().ElementScale = 7000; }
  // KeyElement(tone, units, port code, output, mode, sense, paddle port 0, paddle mode 0)
  void Element(int16_t tone, int16_t units, int16_t portCode, int16_t output, int16_t mode, int16_t sense = 0) {
    keyer.KeyElement(tone, units, portCode, output, mode, sense, 0, 0);
  }
};

TEST_F(ElementTest, SpeakerToneProgramsTheTimerAndRestoresTheGate) {
  keyer.State().ClearDataNext = false;
  rec.regs[0x61] = 0x30;
  Element(700, 120, 0, 1, 0);  // 700 Hz: divisor 1704 = 0x06A8
  EXPECT_EQ(Timed({"out", "in"}), (Strings{"0 out 043 B6", "0 out 042 A8", "0 out 042 06", "0 in 061 30",
                                          "0 out 061 33", "58 out 061 30"}));
  EXPECT_EQ(keyer.State().SpeakerPortSaved, 0x30);
}

TEST_F(ElementTest, NegativeToneWritesTheLowBytesOfANegativeDivisor) {
  keyer.State().ClearDataNext = false;
  Element(-700, 0, 0, 1, 0);  // -1704 = 0x...F958
  EXPECT_EQ(Texts({"out 042"}), (Strings{"out 042 58", "out 042 F9"}));
}

TEST_F(ElementTest, ParallelKeyingLinesByPortCodeAndSense) {
  // tone 700, output 0, mode 0, one element; the first element of the process on LPT1/LPT2
  // clears its data register first; output 0 with mode 0 writes the data register back
  struct Row {
    int16_t port, sense;
    Strings outs;
  } rows[] = {
      {1, 0, {"out 378 00", "out 37A 01", "out 379 00", "out 378 00", "out 37A 00", "out 379 10"}},
      {1, 1, {"out 378 00", "out 37A 00", "out 379 10", "out 378 00", "out 37A 01", "out 379 00"}},
      {2, 0, {"out 278 00", "out 27A 01", "out 279 00", "out 278 00", "out 27A 00", "out 279 10"}},
      {2, 1, {"out 278 00", "out 27A 00", "out 279 10", "out 278 00", "out 27A 01", "out 279 00"}},
      {301, 0, {"out 378 00", "out 37A 01", "out 379 00"}},  // switched on only
      {302, 1, {"out 278 00", "out 27A 00", "out 279 10"}},
      {401, 0, {"out 378 00", "out 37A 00", "out 379 10"}},  // released only
      {402, 1, {"out 278 00", "out 27A 01", "out 279 00"}},
      {6, 0, {}},  // no line (COM4 is 26)
      {0, 0, {}},
      {16, 0, {}},
      {-1, 0, {}},
  };
  for (const Row& r : rows) {
    RecordingBackend rb;
    Keyer k(rb.backends());
    k.State().ElementScale = 7000;
    k.KeyElement(700, 120, r.port, 0, 0, r.sense, 0, 0);
    EXPECT_EQ(rb.Texts({"out"}), r.outs) << r.port << "/" << r.sense;
    EXPECT_EQ(rb.now, 58'000) << "every port code still waits: " << r.port;
    EXPECT_TRUE(rb.Texts({"open", "dtr"}).empty()) << r.port;
  }
}

TEST_F(ElementTest, KeyOnHappensBeforeTheWaitAndReleaseAfter) {
  keyer.State().ClearDataNext = false;
  Element(700, 400, 1, 0, 0);
  EXPECT_EQ(Timed({"out 37A", "out 379"}),
            (Strings{"0 out 37A 01", "0 out 379 00", "195 out 37A 00", "195 out 379 10"}));
}

TEST_F(ElementTest, SerialKeyingLinesOfEveryPortCode) {
  struct Row {
    int16_t port;
    const char* com;
  } rows[] = {{3, "COM1"}, {4, "COM2"}, {5, "COM3"}, {26, "COM4"}, {7, "COM5"},
              {8, "COM6"}, {9, "COM7"}, {10, "COM8"}, {6, nullptr}, {11, nullptr}, {25, nullptr}};
  for (const Row& r : rows) {
    RecordingBackend rb;
    Keyer k(rb.backends());
    k.State().ElementScale = 7000;
    k.KeyElement(700, 120, r.port, 0, 0, 0, 0, 0);
    if (r.com) {
      std::string c = r.com;
      EXPECT_EQ(TimedTexts(rb, {}),
                (Strings{"0 open " + c + " dtr=0", "0 hupcl " + c + " 1", "0 dtr " + c + " 1", "58 dtr " + c + " 0"}))
          << r.port;
    } else {
      EXPECT_TRUE(rb.events.empty()) << r.port;
    }
  }
}

TEST_F(ElementTest, GapOnASerialLineReleasesOnly) {
  Element(0, 140, 3, 0, 0);  // a gap: tone 0; the release comes after its 68 ms
  EXPECT_EQ(Timed(), (Strings{"68 open COM1 dtr=0", "68 hupcl COM1 1", "68 dtr COM1 0"}));
  rec.Clear();
  // inverted sense: released is DTR set; the port keeps its lines when it closes
  RecordingBackend rb;
  Keyer k(rb.backends());
  k.KeyElement(0, 140, 3, 0, 0, 1, 0, 0);
  EXPECT_EQ(TimedTexts(rb, {}), (Strings{"0 open COM1 dtr=1", "0 hupcl COM1 0", "0 dtr COM1 1"}));
}

TEST_F(ElementTest, SerialKeyingWithInvertedSense) {
  Element(700, 120, 4, 0, 0, 1);
  EXPECT_EQ(Timed({"dtr"}), (Strings{"0 dtr COM2 0", "58 dtr COM2 1"}));
}

TEST_F(ElementTest, ModeThreeSoundsWithoutKeyingButReleases) {
  keyer.State().ClearDataNext = false;
  Element(700, 120, 1, 0, 3);
  EXPECT_EQ(Timed({"out 37A", "out 379"}), (Strings{"58 out 37A 00", "58 out 379 10"}));
  // on a serial line: the port is opened to release it, never keyed
  Element(700, 120, 3, 0, 3);
  EXPECT_EQ(Texts({"dtr"}), (Strings{"dtr COM1 0"}));
}

TEST_F(ElementTest, DataLineModes) {
  // output 4 is D2 (0x04) on LPT1
  struct Row {
    int16_t mode;
    Strings outs;
    int64_t ms;
    uint16_t after;
  } rows[] = {
      {0, {"0 out 378 04", "58 out 378 00"}, 58, 0x00},  // pulse for the element's length
      {1, {"0 out 378 04"}, 58, 0x04},                   // set and hold
      {2, {"0 out 378 04", "0 out 378 00"}, 0, 0x00},    // set and clear at once
      {3, {"0 out 378 04"}, 58, 0x04},                   // waits, not cleared
  };
  for (const Row& r : rows) {
    RecordingBackend rb;
    Keyer k(rb.backends());
    k.State().ElementScale = 7000;
    k.State().ClearDataNext = false;
    k.KeyElement(700, 120, 1, 4, r.mode, 0, 0, 0);
    EXPECT_EQ(TimedTexts(rb, {"out"}), r.outs) << r.mode;
    EXPECT_EQ(rb.now, r.ms * 1000) << r.mode;
    EXPECT_EQ(k.State().DataPortValue, r.after) << r.mode;
    EXPECT_TRUE(rb.Texts({"out 37A", "out 061"}).empty()) << "no keying line, no tone on data lines";
  }
}

TEST_F(ElementTest, DataLinesKeepTheOtherBits) {
  keyer.State().ClearDataNext = false;
  rec.regs[0x278] = 0x81;
  Element(0, 10, 2, 9, 1);  // D7 on LPT2, set and hold
  EXPECT_EQ(keyer.State().DataPortValue, 0x81);
  Element(0, 10, 2, 3, 1);  // D1
  EXPECT_EQ(keyer.State().DataPortValue, 0x83);
  Element(0, 10, 2, 2, 2);  // D0 set and cleared
  EXPECT_EQ(keyer.State().DataPortValue, 0x82);
}

TEST_F(ElementTest, OutputsTenAndAboveWriteTheRegisterBackUnchanged) {
  keyer.State().ClearDataNext = false;
  rec.regs[0x378] = 0x5A;
  for (int16_t output : {10, 17, 31, 33, 40, 200}) {
    rec.Clear();
    Element(700, 10, 1, output, 0);
    EXPECT_EQ(Texts({"out"}), (Strings{"out 378 5A", "out 378 5A"})) << output;
    EXPECT_EQ(keyer.State().DataPortValue, 0x5A);
  }
}

TEST_F(ElementTest, KeyingLineOutputsWriteTheDataRegisterBackOnlyInModesZeroAndOne) {
  keyer.State().ClearDataNext = false;
  rec.regs[0x378] = 0x11;
  Element(0, 10, 1, 0, 0);
  Element(0, 10, 1, 0, 1);
  EXPECT_EQ(Texts({"out 378"}), (Strings{"out 378 11", "out 378 11"}));
  rec.Clear();
  Element(0, 10, 1, 0, 2);
  Element(0, 10, 1, 0, 3);
  EXPECT_TRUE(Texts({"out 378", "in 378"}).empty());
}

TEST_F(ElementTest, SoundCardOutputRaisesTheVolumeAndAGapLowersIt) {
  Element(700, 120, 3, 32, 0);
  Element(0, 140, 3, 32, 0);
  EXPECT_EQ(Timed({"volume"}), (Strings{"0 volume 00009000", "58 volume 00000000"}));
  EXPECT_TRUE(Texts({"open", "dtr", "out"}).empty()) << "output 32 keys no line";
}

TEST_F(ElementTest, DataRegisterClearingAtTheFirstElement) {
  // the first element of the process on LPT2 writes 0 to 0x278 before anything else
  Element(700, 120, 2, 0, 0);
  ASSERT_FALSE(rec.events.empty());
  EXPECT_EQ(rec.events.front().text, "out 278 00");
  EXPECT_FALSE(keyer.State().ClearDataNext);
  // a first element on a serial line uses the flag up without writing
  RecordingBackend rb;
  Keyer k(rb.backends());
  k.KeyElement(0, 0, 3, 0, 0, 0, 0, 0);
  k.KeyElement(0, 0, 2, 0, 2, 0, 0, 0);
  EXPECT_TRUE(rb.Texts({"out 278"}).empty());
  // port code 16 arms it again for the next element
  k.KeyElement(0, 0, 16, 0, 0, 0, 0, 0);
  EXPECT_TRUE(k.State().ClearDataNext);
  k.KeyElement(0, 0, 401, 0, 0, 0, 0, 0);
  EXPECT_EQ(rb.Texts({"out 378"}), (Strings{"out 378 00"}));
}

TEST_F(ElementTest, ZeroLengthReadsTheClockOnceAndDoesNotWait) {
  rec.clockReads = 0;
  keyer.WaitElement(0, 0, 0);
  EXPECT_EQ(rec.clockReads, 1);
  keyer.State().ElementScale = 0;
  keyer.WaitElement(400, 0, 0);
  EXPECT_EQ(rec.clockReads, 2);
  EXPECT_EQ(rec.now, 0);
}

TEST_F(ElementTest, WaitSleepsInsteadOfSpinning) {
  // outside a paddle run the wait is one sleep to its end
  rec.clockReads = 0;
  keyer.WaitElement(400, 0, 0);
  EXPECT_EQ(rec.now, 195'000);
  EXPECT_LE(rec.clockReads, 3);
}

TEST_F(ElementTest, ContactsAtTheEndOfEveryElementBecomePending) {
  // a paddle port open from an earlier run: CTS and DSR at the end of any element
  keyer.State().ClearDataNext = false;
  keyer.State().PaddlePortName = "COM2";
  keyer.OpenPaddlePort(false, "COM2");
  rec.modemInput = [](const std::string&, int64_t us) -> uint8_t { return us >= 50'000 ? 0x30 : 0; };
  Element(700, 120, 0, 0, 0);
  EXPECT_EQ(keyer.State().DitPending, 1);
  EXPECT_EQ(keyer.State().DahPending, 1);
  // not while the memory is latched
  keyer.State().DitPending = 0;
  keyer.State().DahPending = 0;
  keyer.State().MemoryLatched = true;
  Element(700, 120, 0, 0, 0);
  EXPECT_EQ(keyer.State().DitPending, 0);
  EXPECT_EQ(keyer.State().DahPending, 0);
}

TEST_F(ElementTest, NoPaddlePortMeansNoContacts) {
  Element(700, 120, 0, 0, 0);
  EXPECT_EQ(keyer.State().DitPending, 0);
  EXPECT_TRUE(Texts({"status"}).empty());
}

}  // namespace
}  // namespace kvo32::test
