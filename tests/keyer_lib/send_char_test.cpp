// SendChar's dispatch, the Morse table, the timing in units and the results.
#include <gtest/gtest.h>

#include "tests/keyer_lib/keyer_fixture.h"

namespace kvo32::test {
namespace {

using Strings = std::vector<std::string>;
using Intervals = std::vector<std::pair<int64_t, int64_t>>;

// SendChar with the arguments most tests share: COM1 keying line (port code 3), output 0,
// mode 0, normal sense, no paddle port, paddle mode 0.
int32_t Send(Keyer& k, int16_t code, int16_t speed = 20, int16_t scale = 7000, int16_t portCode = 3,
             int16_t tone = 700, int16_t output = 0, int16_t mode = 0, int16_t sense = 0) {
  return k.SendChar(tone, speed, code, portCode, output, scale, mode, sense, 0, 0);
}

TEST(MorseTable, CharactersOfThePart) {
  struct Row {
    int code;
    const char* pattern;
  } rows[] = {
      {'A', ".-"},      {'B', "-..."},    {'C', "-.-."},    {'D', "-.."},     {'E', "."},       {'F', "..-."},
      {'G', "--."},     {'H', "...."},    {'I', ".."},      {'J', ".---"},    {'K', "-.-"},     {'L', ".-.."},
      {'M', "--"},      {'N', "-."},      {'O', "---"},     {'P', ".--."},    {'Q', "--.-"},    {'R', ".-."},
      {'S', "..."},     {'T', "-"},       {'U', "..-"},     {'V', "...-"},    {'W', ".--"},     {'X', "-..-"},
      {'Y', "-.--"},    {'Z', "--.."},    {'0', "-----"},   {'1', ".----"},   {'2', "..---"},   {'3', "...--"},
      {'4', "....-"},   {'5', "....."},   {'6', "-...."},   {'7', "--..."},   {'8', "---.."},   {'9', "----."},
      {'?', "..--.."},  {'\'', ".----."}, {',', "--..--"},  {'-', "-....-"},  {'.', ".-.-.-"},  {'/', "-..-."},
      {'[', "-...-"},
  };
  for (const Row& r : rows) {
    ASSERT_NE(MorsePattern(static_cast<int16_t>(r.code)), nullptr) << r.code;
    EXPECT_STREQ(MorsePattern(static_cast<int16_t>(r.code)), r.pattern) << static_cast<char>(r.code);
  }
}

TEST(MorseTable, OtherCodesAreNoCharacter) {
  for (int code : std::initializer_list<int>{'a', 'z', ':', '=', '+', '"', '(', ']', '@', 252, 0, 31, 127, -65, 65 + 256})
    EXPECT_EQ(MorsePattern(static_cast<int16_t>(code)), nullptr) << code;
}

TEST(Units, ElementLengthsInMilliseconds) {
  // units x 0.00007 x scale in double precision, in that order, truncated
  struct Row {
    int16_t units, scale;
    int64_t ms;
  } rows[] = {
      {120, 7000, 58}, {140, 7000, 68}, {400, 7000, 195},  // 400 x 0.00007 x 7000 is just below 196
      {10, 5000, 3},                                       // 3.4999999999999996
      {60, 2000, 8},  {1, 7000, 0},  {0, 7000, 0},  {120, 0, 0}, {-120, 7000, -58}, {120, -7000, -58},  // negative: no wait at all
      {32767, 32767, 75157},
  };
  for (const Row& r : rows) EXPECT_EQ(Keyer::ElementMs(r.units, r.scale), r.ms) << r.units << " x " << r.scale;
}

class SendCharTest : public KeyerTest {};

TEST_F(SendCharTest, LetterAIsDitGapDahPause) {
  EXPECT_EQ(Send(keyer, 'A'), 0);
  EXPECT_EQ(Timed({"open", "hupcl", "dtr", "close"}),
            (Strings{"0 open COM1 dtr=0", "0 hupcl COM1 1", "0 dtr COM1 1", "58 dtr COM1 0", "126 dtr COM1 0",
                     "126 dtr COM1 1", "321 dtr COM1 0", "516 dtr COM1 0"}));
  EXPECT_EQ(rec.now, 516'000);  // 58 + 68 + 195 + 195 ms: the call returns after the pause
}

TEST_F(SendCharTest, CharacterTimelines) {
  // Every character: its elements key the line for 58 (dit) or 195 ms (dah), 68 ms apart,
  // and the call ends 195 ms after the last element.
  for (int code : {'0', '?', '[', 'E', 'T', '5', '/', '\''}) {
    RecordingBackend r;
    Keyer k(r.backends());
    Send(k, static_cast<int16_t>(code));
    Intervals expect;
    int64_t t = 0;
    for (const char* p = MorsePattern(static_cast<int16_t>(code)); *p; ++p) {
      int64_t len = *p == '.' ? 58 : 195;
      expect.push_back({t, len});
      t += len + (p[1] ? 68 : 195);
    }
    EXPECT_EQ(test::KeyDowns(r, "COM1"), expect) << static_cast<char>(code);
    EXPECT_EQ(r.now, t * 1000) << static_cast<char>(code);
  }
}

TEST_F(SendCharTest, WordSpaceIsSilenceAndOneRelease) {
  EXPECT_EQ(Send(keyer, ' '), 0);
  // the line is released after the silence (the port opens there)
  EXPECT_EQ(Timed({"open", "hupcl", "dtr"}),
            (Strings{"195 open COM1 dtr=0", "195 hupcl COM1 1", "195 dtr COM1 0"}));
  EXPECT_EQ(rec.now, 195'000);  // 8000 / 20 units
  // a word gap between two characters: their pause and the space
  rec.Clear();
  Send(keyer, 'E');
  Send(keyer, ' ');
  Send(keyer, 'E');
  EXPECT_EQ(Timed({"dtr COM1 1"}), (Strings{"195 dtr COM1 1", "643 dtr COM1 1"}));  // 58+195+195 later
}

TEST_F(SendCharTest, ResultsAndCodesThatSendNothing) {
  struct Row {
    int16_t code;
    int32_t result;
    bool sends;
  } rows[] = {
      {'a', 0, false}, {':', 0, false}, {'=', 0, false}, {'+', 0, false}, {252, 0, false}, {0, 0, false},
      {'A', 0, true},  {' ', 0, true},  {253, 0, true},  {254, 0, true},
  };
  for (const Row& r : rows) {
    RecordingBackend rb;
    Keyer k(rb.backends());
    EXPECT_EQ(Send(k, r.code), r.result) << r.code;
    EXPECT_EQ(!rb.events.empty(), r.sends) << r.code;
    if (!r.sends) {
      EXPECT_EQ(rb.now, 0) << r.code;
    }
  }
}

TEST_F(SendCharTest, DitAndDahCodesSendOneElementAndOneGap) {
  Send(keyer, 253);
  EXPECT_EQ(KeyDowns("COM1"), (Intervals{{0, 58}}));
  EXPECT_EQ(rec.now, (58 + 68) * 1000);
  rec.Clear();
  Send(keyer, 254);
  EXPECT_EQ(KeyDowns("COM1"), (Intervals{{126, 195}}));
  EXPECT_EQ(rec.now, (126 + 195 + 68) * 1000);
}

TEST_F(SendCharTest, DitWithFlippedSenseLeavesTheSerialKeyDown) {
  // The program's SendChar1: code 253 with the sense flipped keys "backwards" and its release step sets
  // DTR: the key stays down until the next character with the normal sense.
  Send(keyer, 253, 20, 7000, 4, 700, 0, 0, /*sense=*/1);
  EXPECT_EQ(Timed({"dtr"}), (Strings{"0 dtr COM2 0", "58 dtr COM2 1", "126 dtr COM2 1"}));
  EXPECT_TRUE(rec.dtr["COM2"]);
  Send(keyer, 'E', 20, 7000, 4);
  EXPECT_FALSE(rec.dtr["COM2"]);
}

TEST_F(SendCharTest, RawCodeIsOneSilentElementOfSpeedUnits) {
  // code 255, speed 10, scale 5000: 3 ms; its tone is ignored and the line is not keyed,
  // but it is released
  EXPECT_EQ(Send(keyer, 255, 10, 5000, 3, /*tone=*/700), 0);
  EXPECT_EQ(rec.now, 3000);
  EXPECT_EQ(Texts({"dtr", "out"}), (Strings{"dtr COM1 0"}));
}

TEST_F(SendCharTest, RawCodeReturnsTheDataRegister) {
  // pulse D3 on LPT1 with mode 1 (set and hold): the register reads back 0x08
  EXPECT_EQ(keyer.SendChar(700, 10, 255, 1, 5, 5000, 1, 0, 0, 0), 0x08);
  // with another port code the previous value is returned unchanged
  EXPECT_EQ(keyer.SendChar(700, 10, 255, 3, 5, 5000, 1, 0, 0, 0), 0x08);
  EXPECT_EQ(keyer.SendChar(700, 10, 255, 0, 5, 5000, 1, 0, 0, 0), 0x08);
  // mode 2 clears it again at once
  EXPECT_EQ(keyer.SendChar(700, 10, 255, 1, 5, 5000, 2, 0, 0, 0), 0x00);
  // other codes return SendResult, 0
  EXPECT_EQ(keyer.SendChar(700, 10, 'E', 1, 5, 5000, 1, 0, 0, 0), 0);
}

TEST_F(SendCharTest, StartUpCallOnLpt1) {
  // The program's start-up call SendChar1(0, 255, 0, 3, 0, 0) with keying line LPT1: the first element of
  // the process writes 0 to the data register, then D1 is set and cleared with no wait
  EXPECT_EQ(keyer.SendChar(0, 0, 255, 1, 3, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(Texts({"out"}), (Strings{"out 378 00", "out 378 02", "out 378 00"}));
  EXPECT_EQ(rec.now, 0);
}

TEST_F(SendCharTest, StartUpCallOnASerialLineTouchesNothing) {
  EXPECT_EQ(keyer.SendChar(0, 0, 255, 5, 3, 0, 0, 0, 0, 0), 0);
  EXPECT_TRUE(rec.events.empty());
}

TEST_F(SendCharTest, SpeedBelowOneSendsNothing) {
  // design D7: no division by zero; the call ends at once
  for (int16_t speed : {0, -1, -20}) {
    RecordingBackend rb;
    Keyer k(rb.backends());
    for (int16_t code : {int16_t{'A'}, int16_t{' '}, int16_t{253}, int16_t{254}}) EXPECT_EQ(Send(k, code, speed), 0);
    for (int16_t code = 248; code <= 251; ++code) EXPECT_EQ(Send(k, code, speed), -1);
    EXPECT_TRUE(rb.events.empty()) << speed;
    EXPECT_EQ(rb.now, 0);
  }
}

TEST_F(SendCharTest, ScaleZeroSwitchesLinesWithNoTimeBetween) {
  Send(keyer, 'A', 20, /*scale=*/0);
  EXPECT_EQ(Texts({"dtr"}), (Strings{"dtr COM1 1", "dtr COM1 0", "dtr COM1 0", "dtr COM1 1", "dtr COM1 0",
                                      "dtr COM1 0"}));
  EXPECT_EQ(rec.now, 0);
  EXPECT_EQ(keyer.State().ElementScale, 0);
}

TEST_F(SendCharTest, EveryCallStoresTheScaleAndClearsResultAndSampling) {
  keyer.State().SendResult = 99;
  keyer.State().PaddleSampling = 3;
  Send(keyer, 'a', 20, 1234);
  EXPECT_EQ(keyer.State().ElementScale, 1234);
  EXPECT_EQ(keyer.State().SendResult, 0);
  EXPECT_EQ(keyer.State().PaddleSampling, 0);
}

TEST_F(SendCharTest, ClusterBellIsOneSpeakerDotWithoutKeying) {
  // CommForm's bell: 600 Hz, speed 40, "E", LPT2, PC speaker, scale 2000, mode 3: dit of
  // 60 units = 8 ms and a pause of 200 units = 27 ms (27.999999999999996); no control line switched on, but the
  // release step writes LPT2's lines
  rec.regs[0x61] = 0x30;
  keyer.SendChar(600, 40, 'E', 2, 1, 2000, 3, 0, 0, 0);
  EXPECT_EQ(Timed({"out"}), (Strings{"0 out 278 00", "0 out 043 B6", "0 out 042 C4", "0 out 042 07",
                                      "0 out 061 33", "8 out 061 30", "8 out 27A 00", "8 out 279 10",
                                      "35 out 27A 00", "35 out 279 10"}));
}

TEST_F(SendCharTest, SetToneIsOneElementWithNormalSense) {
  Send(keyer, 'a', 20, 7000);  // stores the scale
  rec.Clear();
  EXPECT_EQ(keyer.SetTone(700, 400, 5, 0, 0), 0);
  EXPECT_EQ(Timed({"dtr"}), (Strings{"0 dtr COM3 1", "195 dtr COM3 0"}));
}

TEST_F(SendCharTest, CharactersAreNeverFolded) {
  Send(keyer, 'e');
  EXPECT_TRUE(rec.events.empty());
}

}  // namespace
}  // namespace kvo32::test
