// Text replies parsed out of the reply buffer into reports: the status reply "IF", the VFO
// frequencies "FA"/"FB", the Kenwood meter, power and level replies, and the trimming of the
// buffer after each read. Nothing a reply reports goes back to the rig.
#include <cmath>
#include <optional>

#include "tests/rig/session/reply_fixture.h"
#include "rig/origin.h"
#include "rig/rig_def.h"

namespace {

using rig::LevelValue;

class TextReplies : public ReplyFixture {
 protected:
  // A Kenwood rig whose set-frequency command carries 11 digits.
  rig::RigDefinition& Kenwood() {
    auto& d = Rig("TS-2000", "KENWOOD", false);
    d.SetFreq = "FA<FREQ11>;";
    d.PowerOnText = "PS1;";
    return d;
  }
};

// ---- the status reply "IF" -----------------------------------------------------------

TEST_F(TextReplies, KenwoodStatusReply) {
  Kenwood();
  for (const char* prefix : {"", "XY"}) {
    SCOPED_TRACE(prefix);
    const rig::Report r = One(std::string(prefix) + "IF00014250000     -001011000030000000;");
    EXPECT_EQ(r.Frequency, "14250.00");
    EXPECT_EQ(r.Mode, ModeOf("  CW"));
    EXPECT_EQ(r.Rit, true);
    EXPECT_EQ(r.Xit, true);
    EXPECT_EQ(r.Vfo, 'A');
    EXPECT_EQ(r.Split, false) << "split off, and the split keys with it";
    EXPECT_EQ(r.SplitLamp, false);
    EXPECT_EQ(r.Clarifier, "-0010");
    EXPECT_EQ(s.RcvBuffer, "");
  }
  EXPECT_TRUE(port.Writes.empty()) << "a frequency from the rig never goes back to it";
}

// The frequency keeps all its digits from 100 MHz on; below it the text is unchanged
// ("07050.00"). A frequency field that is not all digits is not reported.
TEST_F(TextReplies, KenwoodStatusFrequencyKeepsAllDigits) {
  Kenwood();
  struct Case {
    std::string hz;
    std::optional<std::string> shown;
  } cases[] = {
      {"00007050000", "07050.00"},   {"00144200000", "144200.00"},
      {"00432100500", "432100.50"},  {"01296000000", "1296000.00"},
      {"0001425\xFF""000", std::nullopt}, {std::string("0001425\0""000", 11), std::nullopt},
  };
  for (const Case& c : cases) {
    // clarifier +0000, mode 2 (USB) at 30
    const std::string reply = "IF" + c.hz + "     +0000" + "000000" + "2" + "0000000" + ";";
    ASSERT_EQ(reply.size(), 38u);
    const rig::Report r = Seen(reply);
    EXPECT_EQ(r.Frequency, c.shown) << c.hz;
    EXPECT_EQ(r.Mode, ModeOf(" USB", true)) << c.hz;
  }
  EXPECT_TRUE(port.Writes.empty());
}

TEST_F(TextReplies, ShortStatusRepliesReportNothing) {
  Kenwood();
  EXPECT_TRUE(Take("IF;").empty());
  EXPECT_EQ(s.RcvBuffer, "");
}

TEST_F(TextReplies, FtDxStatusReply) {
  Rig("FT-DX9000", "YAESU", false).SetFreq = "FA<FREQ8>;";
  context.VfoALit = true;
  const rig::Report r = One("IF00114250000+001000300000;");
  EXPECT_EQ(r.Frequency, "14250.00");
  EXPECT_EQ(r.Mode, ModeOf("  CW"));
  EXPECT_EQ(r.Rit, false);
  EXPECT_EQ(r.Xit, false);
  EXPECT_EQ(r.Clarifier, "+0010");
  EXPECT_TRUE(port.Writes.empty());

  // a status reply of another length than the model's is dropped whole
  for (const char* reply : {"IF;", "IF00107050000+0010112000000;", "IF0010705000+001011200000;"}) {
    EXPECT_TRUE(Take(reply).empty()) << reply;
    EXPECT_EQ(s.RcvBuffer, "") << reply;
  }

  // the frequency is taken only while VFO A is in use
  context.VfoALit = false;
  const rig::Report b = One("IF00107050000+001000200000;");
  EXPECT_FALSE(b.Frequency);
  EXPECT_EQ(b.Mode, ModeOf(" USB", true));
  EXPECT_TRUE(port.Writes.empty());
}

// ---- "FA" and "FB" ---------------------------------------------------------------------

TEST_F(TextReplies, VfoFrequencyReplies) {
  struct Case {
    const char* name;
    const char* family;
    const char* setFreq;
    const char* reply;
    std::optional<std::string> freq, vfoB;
  } cases[] = {
      {"TS-2000", "KENWOOD", "FA<FREQ11>;", "FB00014250000;", "14250", "14250"},
      {"TS-2000", "KENWOOD", "FA<FREQ11>;", "FA00144300500;", "144300.5", {}},
      {"TS-2000", "KENWOOD", "FA<FREQ11>;", "FA000142500;", {}, {}},  // 9 digits: cut short
      {"TS-2000", "KENWOOD", "FA<FREQ11>;", "FA000142\xFF""0000;", {}, {}},
      {"FT-DX5000", "YAESU", "FA<FREQ8>;", "FA14250000;", "14250", {}},
      {"FT-DX9000", "YAESU", "FA<FREQ8>;", "FA07050000;", "7050", {}},
      {"FT-DX9000", "YAESU", "FA<FREQ8>;", "FB14250000;FA07050000;", "7050", "14250"},
      {"FT-DX5000", "KENWOOD", "FA<FREQ8>;", "FA14070500;", "14070.5", {}},
      {"FT-1000", "YAESU", "FA<FREQ8>;", "FA01425000;", "14250", {}},
      {"FT-X", "YAESU", "<FREQ7>;", "FA14250500;", "14250.5", {}},
      {"PEGASUS", "PEGASUS", "", "FA00014250000;", {}, {}},  // not a text family
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.reply);
    Rig(c.name, c.family, false).SetFreq = c.setFreq;
    s.ReplySpec.Kind = "F";
    const rig::Report r = Seen(c.reply);
    EXPECT_EQ(r.Frequency, c.freq);
    EXPECT_EQ(r.VfoBFrequency, c.vfoB);
    EXPECT_EQ(s.RcvBuffer, "");
    EXPECT_FALSE(s.Changes.FromRig(rig::Value::Frequency));
  }
  EXPECT_TRUE(port.Writes.empty());
}

// ---- Kenwood meters, power state and levels ---------------------------------------------

TEST_F(TextReplies, MeterReplies) {
  struct Case {
    const char* name;
    const char* reply;
    std::optional<int> needle;
    bool meterReply;  // an SWR meter may warn
    const char* left;
  } cases[] = {
      {"TS-2000", "SM0015;", 171, false, ""},   // 15 x 9.5 = 142.5 -> 142 (to even)
      {"TS-2000", "SM00015;", 171, false, ""},  // the TS-2000's five digits: the last three
      {"TS-2000", "SM0001;", 68, false, ""},    // 1 x 9.5 = 10 (to even), 200 x 10 / 255 = 8
      {"FT-DX5000", "SM0123;", 156, false, ""},
      {"FT-DX5000", "SM0255;", 217, false, ""},  // clamped at 200
      {"TS-2000", "SM;", {}, false, ""},          // too short: left for the tail
      {"TS-2000", "SM1;", {}, false, ""},
      {"TS-2000", "RM3015;", 171, true, ""},      // 15 x 9.5 = 142.5 -> 142
      {"TS-2000", "RM1002;", 75, true, ""},
      {"TS-2000", "SMxyz;", {}, false, ""},       // not a number: dropped
      {"TS-2000", "SM00x15;", {}, false, ""},
      {"TS-2000", "RM3ABC;", {}, false, ""},
      // the needle keeps to its scale: a signed reading moves it nowhere
      {"TS-2000", "SM0-25;", {}, false, ""},
      {"FT-DX5000", "SM0-99;", {}, false, ""},
      {"TS-2000", "RM3-99;", {}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.reply);
    Rig(c.name, "KENWOOD", false);
    const rig::Report r = Seen(c.reply);
    EXPECT_EQ(r.Needle, c.needle);
    if (r.Needle) {
      EXPECT_EQ(r.MeterReply, c.meterReply);
    }
    EXPECT_EQ(s.RcvBuffer, c.left);
  }
}

TEST_F(TextReplies, BarAndPowerState) {
  auto& d = Kenwood();
  struct Case {
    const char* reply;
    std::optional<double> bar;
  } cases[] = {{"BG205;", 5}, {"BG305;", {}}, {"BG201;", {}}, {"BG219;", 19}};
  for (const Case& c : cases) {
    const rig::Report r = Seen(c.reply);
    EXPECT_EQ(r.Bar, c.bar) << c.reply;
    EXPECT_FALSE(r.PowerOn) << "no reply held the power-on text: " << c.reply;
  }
  EXPECT_TRUE(One("PS1;").PowerOn);

  // without a power-on text every reply of the family says the rig is on
  d.PowerOnText = "";
  EXPECT_TRUE(One("ZZ;").PowerOn);
}

TEST_F(TextReplies, LevelReplies) {
  auto& d = Kenwood();
  d.GetAF = "AG0;";
  d.GetRF = "RG;";
  d.User2 = "FW;";
  d.GET_CHAR = "SQ0;";
  s.PendingSliderId = "SL1";
  EXPECT_EQ(One("AG0128;").Levels, (std::vector<LevelValue>{{5, 6, 128.0f}}));
  EXPECT_EQ(s.PendingSliderId, "");
  EXPECT_EQ(s.RcvBuffer, "");

  EXPECT_EQ(Seen("AG0100;RG050;").Levels, (std::vector<LevelValue>{{5, 6, 100.0f}, {6, 7, 50.0f}}));
  EXPECT_EQ(reports.size(), 2u) << "one report a reply";
  EXPECT_EQ(s.RcvBuffer, "");

  s.PendingSliderId = "SL4";
  for (const LevelValue& l : Seen("FW;").Levels) EXPECT_FALSE(l.Value) << "an empty filter value keeps the slider";
  EXPECT_EQ(s.PendingSliderId, "");

  EXPECT_EQ(One("SQ0-5;").Levels, (std::vector<LevelValue>{{0, 1, -5.0f}})) << "a sign and digits";
  // a value that is not whole digits up to the reply's end is dropped: the slider keeps its value
  for (const char* reply : {"SQ0abc;", "SQ01E2;", "SQ0&H10;", "SQ0-2.5;", "SQ0;", "SQ0 12;", "SQ012X;"}) {
    s.PendingSliderId = "SL1a";
    for (const LevelValue& l : Seen(reply).Levels) EXPECT_FALSE(l.Value) << reply;
    EXPECT_EQ(s.PendingSliderId, "") << "the query was answered: " << reply;
    EXPECT_EQ(s.RcvBuffer, "") << reply;
  }
  for (const LevelValue& l : Seen("RG" + std::string(300, '9') + ";").Levels)
    EXPECT_FALSE(l.Value) << "a value no slider can hold leaves it";
  EXPECT_TRUE(port.Writes.empty());
}

// ---- the buffer between reads -----------------------------------------------------------

TEST_F(TextReplies, TheBufferKeepsOnlyAnUnfinishedReply) {
  struct Case {
    std::string in;
    std::string left;
  } cases[] = {
      {"ABIF001;XY", "ABXY"},
      {"FA1;IF2;FB3", "FB3"},
      {std::string(300, 'x'), std::string(101, 'x')},  // characters 200..300
      {"IF0001", "IF0001"},
  };
  for (const Case& c : cases) {
    Rig("TT-538", "TEN-TEC", false);  // no text parser runs for this family
    EXPECT_TRUE(Take(c.in).empty()) << c.in;
    EXPECT_EQ(s.RcvBuffer, c.left) << c.in;
  }
  // a reply that arrives in pieces is joined in the buffer
  Kenwood();
  EXPECT_TRUE(Take("FA000142").empty());
  EXPECT_EQ(s.RcvBuffer, "FA000142");
  EXPECT_EQ(One("50000;").Frequency, "14250");
  EXPECT_EQ(s.RcvBuffer, "");
}

TEST_F(TextReplies, HexRigsKeepBytesAsDigitPairsAndMutedRepliesAreDropped) {
  Rig("FT-817", "YAESU", true);  // a family whose parser leaves the bytes in the buffer
  EXPECT_TRUE(Take(std::string("\xFE\x0A\xFD", 3)).empty());
  EXPECT_EQ(s.RcvBuffer, "FE0AFD");

  Kenwood();
  context.Muted = true;
  EXPECT_TRUE(Take("FA00014250000;").empty());
  EXPECT_EQ(s.RcvBuffer, "");
}

}  // namespace
