// Hexadecimal digit pairs to bytes and hexadecimal digits to numbers.
#include "tests/rig/session/session_fixture.h"

namespace {

class Conversions : public SessionFixture {};

TEST_F(Conversions, HexPairsBecomeBytesAndBadPairsFail) {
  s.RigType = "ICOM";
  struct Case {
    std::string in;
    std::string bytes;   // "" = failure
    std::string after;   // the argument after the call
  } cases[] = {
      {"4B", "K", "4B"},
      {"ff", "\xFF", "ff"},
      {"00", std::string(1, '\0'), "00"},
      {" 7 ", "\x07", "07"},          // trimmed, then a single digit gets a "0"
      {"A", "\x0A", "0A"},
      {"FEE0", "\xE0\xFE", "FEE0"},    // longer texts: pairs from the last to the first
      {"ABC", "\xBC", "ABC"},          // an odd first digit is left out
      {"F E", "\xFE", "FE"},           // a blank inside goes
      {"G1", "", "G1"},
      {"", "", ""},
      {"   ", "", ""},                 // all blanks: nothing left to convert
      {"A  B", "", "A B"},             // of two adjacent blanks one stays, and fails
  };
  for (auto c : cases) {
    s.MessageText.clear();
    std::string arg = c.in;
    std::string out = s.ConvertHex(arg);
    EXPECT_EQ(HexOf(out), HexOf(c.bytes)) << "'" << c.in << "'";
    EXPECT_EQ(arg, c.after) << "'" << c.in << "'";
    if (c.bytes.empty())
      EXPECT_EQ(s.MessageText, "Error converting " + c.after + " to hex. Check your setup file for ") << c.in;
    else
      EXPECT_EQ(s.MessageText, "") << c.in;
  }
}

TEST_F(Conversions, KenwoodTextsPassUnchanged) {
  s.RigType = "Kenwood";
  std::string arg = "F A";
  EXPECT_EQ(s.ConvertHex(arg), "F A");
  EXPECT_EQ(arg, "F A");
  EXPECT_EQ(s.MessageText, "");
}

TEST_F(Conversions, HexDigitsToNumbers) {
  EXPECT_EQ(s.ConvertDec("1A"), 26.0);
  EXPECT_EQ(s.ConvertDec("00FF"), 255.0);
  EXPECT_EQ(s.ConvertDec("ffffffffffff"), 281474976710655.0);
  EXPECT_EQ(s.ConvertDec("1G"), 16.0) << "a character that is no digit counts as 0";
  EXPECT_EQ(s.ConvertDec("0123456789ABC"), 0.0) << "more than 12 characters";
  EXPECT_FALSE(s.ConvertDec("").has_value()) << "an empty text has no value";
}

}  // namespace
