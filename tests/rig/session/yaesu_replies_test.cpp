// Replies of the byte-coded Yaesu rigs: the value of a tagged slider query, and the blocks
// that answer the frequency, S-meter and mode queries, cut out where the query template's
// reply part says.
#include <optional>

#include "tests/rig/session/reply_fixture.h"
#include "rig/rig_def.h"

namespace {

using rig::LevelValue;

class YaesuReplies : public ReplyFixture {
 protected:
  void SetUp() override {
    ReplyFixture::SetUp();
    Yaesu();
  }
  rig::RigDefinition& Yaesu(const std::string& name = "FT-817") {
    auto& d = Rig(name, "YAESU", true);
    d.GetFreq = "0000000003[1-8]10";
    d.ReadMode = "0000000003[9-2]10";
    d.GetSMeter = "00000000E7[5-4]8";
    d.USB = "0100000007";
    d.LSB = "0000000007";
    d.CWn = "0300000007";
    d.CWw = "0200000007";
    d.FMn = "8800000007";
    d.FMw = "0800000007";
    d.AM = "0400000007";
    d.RTTY = "0A00000007";
    return d;
  }
};

// ---- slider values -----------------------------------------------------------------------

TEST_F(YaesuReplies, TaggedSliderReplies) {
  struct Case {
    const char* tag;
    int record;
    int slider;
  } cases[] = {{"SL5", 9, 10}, {"SL4", 8, 9}, {"SL3", 7, 8},  {"SL1", 5, 6}, {"SL11a", 10, 11},
               {"SL3a", 2, 3}, {"SL1a", 0, 1}, {"SL6", 4, 5}, {"SL2", 6, 7}};
  for (const Case& c : cases) {
    s.PendingSliderId = c.tag;
    s.RcvBuffer.clear();
    EXPECT_EQ(One(fakerig::Hex("7F")).Levels, (std::vector<LevelValue>{{c.record, c.slider, 127.0f, true, true}}))
        << c.tag;
    EXPECT_EQ(s.PendingSliderId, "") << c.tag;
    EXPECT_EQ(s.RcvBuffer, "") << c.tag;
  }
  // a value above the top of the range takes the top (AtMostTop); only the first byte counts
  s.PendingSliderId = "SL5";
  EXPECT_EQ(One(fakerig::Hex("C8")).Levels, (std::vector<LevelValue>{{9, 10, 200.0f, true, true}}));
  s.PendingSliderId = "SL3";
  EXPECT_EQ(One(fakerig::Hex("1E 05 A0")).Levels, (std::vector<LevelValue>{{7, 8, 30.0f, true, true}}));
  EXPECT_EQ(s.RcvBuffer, "");
  // tags of the monitor that no reply row has
  s.PendingSliderId = "SL34";
  EXPECT_TRUE(SeenHex("7F").Levels.empty());
  EXPECT_EQ(s.PendingSliderId, "SL34");
  // no tag: the block goes on to the other replies
  s.PendingSliderId = "";
  const rig::Report r = Ask("XREADMODE", "01 42 50 00 01");
  EXPECT_EQ(r.Mode, ModeOf(" USB", true));
  EXPECT_TRUE(r.Levels.empty());
}

// ---- frequency blocks -----------------------------------------------------------------------

TEST_F(YaesuReplies, PlainBcdFrequency) {
  EXPECT_EQ(Ask("XGETFREQ", "01 42 50 00 01").Frequency, "014250.00");
  EXPECT_EQ(s.ReplySpec.Kind, "");
  EXPECT_EQ(s.RcvBuffer, "0142500001") << "a decoded block stays until the next query empties the buffer";
  // a block that comes in two pieces is read once it is whole
  EXPECT_FALSE(Ask("XGETFREQ", "01 42 50").Frequency);
  EXPECT_EQ(s.ReplySpec.Kind, "F");
  EXPECT_EQ(SeenHex("00 01").Frequency, "014250.00");
  // the same from a function key described as a frequency query
  s.RcvBuffer.clear();  // a function key does not empty the buffer itself
  s.RigDef.Function[7] = "0000000003[1-8]10";
  s.RigDef.Fdesc[7] = "GET FREQ";
  EXPECT_EQ(Ask("XFN7", "00 70 50 00 01").Frequency, "007050.00");
}

TEST_F(YaesuReplies, BinaryCountFrequencies) {
  struct Case {
    const char* name;
    const char* model;
    bool revData;
    const char* getFreq;
    std::string block;  // hexadecimal text
    const char* shown;
  } cases[] = {
      {"0.625 Hz units", "FT-X", true, "0000000003[1-8]10", "015BE680" "00", "14250"},
      {"0.625 Hz units, whatever is awaited", "FT-1000D", false, "0000000003[1-8]10", "015BE680" "00", "14250"},
      {"hertz", "FT-1000D", false, "0000000210[3-8]56", "00" "00D97010" + std::string(46, '0'), "14250"},
      {"hertz below 10 MHz", "FT-1000D", false, "0000000210[3-8]56", "00" "006B9388" + std::string(46, '0'),
       "7050.12"},
      {"10 Hz units", "FT-X", true, "00000210[5-6]38", "0000" "15BE68" + std::string(28, '0'), "14250"},
      {"10 Hz units below 10 MHz", "FT-X", true, "00000210[3-6]32", "00" "0AC1E8" + std::string(24, '0'), "7050"},
      {"seven digits", "FT-X", true, "0000000210[3-8]20", "00" "15BE680" "F" + std::string(10, '0'), "14250"},
      {"doubled", "FT-X", true, "0000010[5-6]12", "0000" "ADF340" "00", "14250"},
  };
  for (const Case& c : cases) {
    auto& d = Yaesu(c.model);
    d.RevData = c.revData;
    d.GetFreq = c.getFreq;
    EXPECT_EQ(Ask("XGETFREQ", c.block).Frequency, c.shown) << c.name;
    EXPECT_EQ(s.ReplySpec.Kind, "") << c.name;
  }
  // fewer characters than the block's length: nothing yet
  auto& d = Yaesu("FT-1000D");
  d.GetFreq = "0000000210[3-8]56";
  EXPECT_FALSE(Ask("XGETFREQ", "00 00 D9 70 10").Frequency);
  EXPECT_EQ(s.ReplySpec.Kind, "F");
}

TEST_F(YaesuReplies, OtherFrequencyForms) {
  // a block of 150 characters: four BCD bytes, least significant first
  auto& d = Yaesu();
  d.GetFreq = "0000000010[3-8]150";
  EXPECT_EQ(Ask("XGETFREQ", "00 00 50 42 01 00").Frequency, "014250.00");
  EXPECT_EQ(s.ReplySpec.Kind, "");

  // asked with another template's reply part: the block must be exactly that long
  d = Yaesu();
  d.GetFreq = "0000000003";
  d.ReadFreq = "0000000003[1-8]10";
  EXPECT_FALSE(Ask("XGETFREQB", "01 42 50 00 01 00").Frequency) << "one byte too many";
  EXPECT_EQ(Ask("XGETFREQB", "01 42 50 00 01").Frequency, "014250.00");
  EXPECT_EQ(s.ReplySpec.Kind, "");
  EXPECT_FALSE(Ask("XGETFREQB", "01 42 50 0F 01").Frequency) << "FD among the digits: a corrupted block";
  EXPECT_EQ(s.ReplySpec.Kind, "F");
}

// ---- S-meter and mode -------------------------------------------------------------------

TEST_F(YaesuReplies, SMeter) {
  EXPECT_EQ(Ask("XGETSMETER", "0B").Needle, 220) << "one hexadecimal digit, 20 a step";
  EXPECT_EQ(s.ReplySpec.Kind, "");

  s.RigDef.GetSMeter = "00000000E7[1-2]2";
  struct Case {
    const char* reading;
    std::optional<int> needle;
    const char* kindAfter;
  } cases[] = {{"80", 160, ""}, {"FF", 260, ""}, {"01", 61, ""}, {"00", {}, "S"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Ask("XGETSMETER", c.reading).Needle, c.needle) << c.reading;
    EXPECT_EQ(s.ReplySpec.Kind, c.kindAfter) << c.reading;
  }
}

TEST_F(YaesuReplies, Mode) {
  struct Case {
    const char* model;
    const char* byte;
    const char* caption;
    bool usb, lsb;
  } cases[] = {
      {"FT-817", "01", " USB", true, false},   {"FT-817", "00", " LSB", false, true},
      {"FT-817", "03", "  CW", false, false},  {"FT-817", "02", "  CW", false, false},
      {"FT-817", "88", "  FM", false, false},  {"FT-817", "0A", "RTTY", false, false},
      {"FT-817", "04", "  AM", false, false},  {"FT-890", "06", "  CW", false, false},
      {"FT-890", "03", "  AM", false, false},  // 03 becomes 04, not 06
  };
  for (const Case& c : cases) {
    auto& d = Yaesu(c.model);
    if (std::string(c.model) == "FT-890") d.CWw = "0600000007";
    const rig::Report r = Ask("XREADMODE", std::string("01 42 50 00 ") + c.byte);
    EXPECT_EQ(r.Mode, ModeOf(c.caption, c.usb, c.lsb)) << c.model << " " << c.byte;
    EXPECT_FALSE(r.Narrow) << "the narrow lamp is not touched";
  }
  // with RevData the mode byte stands before the template's last byte
  auto& d = Yaesu();
  d.RevData = true;
  d.LSB = "0000000007";
  d.USB = "0000000107";
  EXPECT_EQ(Ask("XREADMODE", "01 42 50 00 01").Mode, ModeOf(" USB", true));
  // no template has the byte: no mode, and nothing more is awaited
  Yaesu();
  EXPECT_FALSE(Ask("XREADMODE", "01 42 50 00 77").Mode);
  EXPECT_EQ(s.ReplySpec.Kind, "");
  // an empty RTTY template is never matched, not even by an empty byte
  Yaesu().RTTY = "";
  s.ReplySpec = {"M", 11, 2, 0};
  EXPECT_FALSE(SeenHex("01 42 50 00 01").Mode);
  // without a reply part the mode block is 37 characters long
  s.RigDef.ReadMode = "0000000003";
  s.ReplySpec = {"M", 9, 2, 0};
  s.RcvBuffer.clear();
  EXPECT_FALSE(SeenHex("01 42 50 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00").Mode);  // 36
  EXPECT_EQ(SeenHex("00").Mode, ModeOf(" USB", true));
}

TEST_F(YaesuReplies, BlocksThatReportNothing) {
  struct Case {
    const char* name;
    const char* query;
    const char* bytes;
  } cases[] = {
      {"frequency block one byte short", "XGETFREQ", "01 42 50 00"},
      {"frequency block with digits that are no BCD", "XGETFREQ", "01 4A 50 00 01"},
      {"frequency block with FF", "XGETFREQ", "FF FF FF FF FF"},
      {"mode block one byte short", "XREADMODE", "01 42 50 00"},
      {"a block nothing was asked for", "XUSB", "01 42 50 00 01"},
  };
  for (const Case& c : cases) {
    const rig::Report r = Ask(c.query, c.bytes);
    ExpectNothingReported(r, c.name);
  }
}

// A block read before its frequency field has arrived whole waits for the rest, instead of
// reporting a frequency made of some of its digits.
TEST_F(YaesuReplies, FrequencyFieldsAreReadOnlyWhenWhole) {
  struct Case {
    const char* name;
    const char* getFreq;
    const char* first;   // hexadecimal pairs of the first piece
    const char* second;  // and of the rest
    const char* shown;
  } cases[] = {
      {"four BCD bytes in a block of 150", "0000000010[3-8]150", "00 00 50", "42 01 00", "014250.00"},
      {"eight BCD digits behind two other bytes", "0000000003[5-8]12", "AA BB 01 42 50", "00", "014250.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig("FT-X", "YAESU", true).GetFreq = c.getFreq;
    s.Command("XGETFREQ", in);  // records what the reply holds and empties the buffer
    ASSERT_EQ(s.ReplySpec.Kind, "F");
    EXPECT_FALSE(SeenHex(c.first).Frequency) << "part of the field";
    EXPECT_EQ(s.ReplySpec.Kind, "F") << "still awaited";
    EXPECT_EQ(SeenHex(c.second).Frequency, c.shown);
    EXPECT_EQ(s.ReplySpec.Kind, "");
  }
}

}  // namespace
