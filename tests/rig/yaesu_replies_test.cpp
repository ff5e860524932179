// Replies of the byte-coded Yaesu rigs: the value of a tagged slider query, and the blocks
// that answer the frequency, S-meter and mode queries, cut out where the query template's
// reply part says.
#include "tests/rig/rig_fixture.h"
#include "rig/session.h"

namespace {

class YaesuReplies : public RigFixture {
 protected:
  void SetUp() override {
    RigFixture::SetUp();
    Yaesu();
    Display("1000.00");
    f->Mode.Caption = "x";
    f->Gauge1.Value = 100;
  }
  rig::RigDefinition& Yaesu(const std::string& name = "FT-817") {
    auto& d = HexRig(name, "YAESU");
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
  // A query as the program sends it (it records what the reply holds and empties the
  // buffer), then the reply's bytes given as hexadecimal text.
  void Ask(const std::string& name, std::string_view replyHex) {
    f->SendData(name);
    TakeHex(replyHex);
  }
};

// ---- slider values -----------------------------------------------------------------------

TEST_F(YaesuReplies, TaggedSliderReplies) {
  struct Case {
    const char* tag;
    int record;
    int picture;
  } cases[] = {{"SL5", 9, 10}, {"SL4", 8, 9}, {"SL3", 7, 8},  {"SL1", 5, 6}, {"SL11a", 10, 11},
               {"SL3a", 2, 3}, {"SL1a", 0, 1}, {"SL6", 4, 5}, {"SL2", 6, 7}};
  for (const Case& c : cases) {
    Slider(c.record, 0);
    f->Picture6(c.picture).Cls();
    f->RigSession().PendingSliderId = c.tag;
    f->RigSession().RcvBuffer.clear();
    TakeHex("7F");
    EXPECT_EQ(f->Sliders[c.record].Value, 127) << c.tag;
    EXPECT_FALSE(f->Picture6(c.picture).DisplayList().empty()) << c.tag;
    EXPECT_EQ(f->SliderValueText[static_cast<size_t>(c.record)], "127") << c.tag;
    EXPECT_EQ(f->RigSession().PendingSliderId, "") << c.tag;
    EXPECT_EQ(f->RigSession().RcvBuffer, "") << c.tag;
    EXPECT_FALSE(f->RigSession().Changes.FromRig(rig::Value::Level) || f->SliderQueryActive) << c.tag;
  }
  // a value above the top of the range takes the top; only the first byte counts
  Slider(9, 0, 100, 0);
  f->RigSession().PendingSliderId = "SL5";
  TakeHex("C8");
  EXPECT_EQ(f->Sliders[9].Value, 100);
  f->RigSession().PendingSliderId = "SL3";
  TakeHex("1E 05 A0");
  EXPECT_EQ(f->Sliders[7].Value, 30);
  EXPECT_EQ(f->RigSession().RcvBuffer, "");
  // tags of the monitor that no reply row has
  f->RigSession().PendingSliderId = "SL34";
  Slider(5, 3);
  TakeHex("7F");
  EXPECT_EQ(f->RigSession().PendingSliderId, "SL34");
  EXPECT_EQ(f->Sliders[5].Value, 3);
  // no tag: the block goes on to the other replies
  f->RigSession().PendingSliderId = "";
  Ask("XREADMODE", "01 42 50 00 01");
  EXPECT_EQ(f->Mode.Caption(), " USB");
  EXPECT_EQ(f->Sliders[5].Value, 3);
}

// ---- frequency blocks -----------------------------------------------------------------------

TEST_F(YaesuReplies, PlainBcdFrequency) {
  Ask("XGETFREQ", "01 42 50 00 01");
  EXPECT_EQ(f->FreqDisp.Text(), "014250.00");
  EXPECT_EQ(f->RigSession().ReplySpec.Kind, "");
  EXPECT_EQ(f->RigSession().RcvBuffer, "0142500001") << "a decoded block stays until the next query empties the buffer";
  // a block that comes in two pieces is read once it is whole
  Display("1000.00");
  Ask("XGETFREQ", "01 42 50");
  EXPECT_EQ(f->FreqDisp.Text(), "1000.00");
  EXPECT_EQ(f->RigSession().ReplySpec.Kind, "F");
  TakeHex("00 01");
  EXPECT_EQ(f->FreqDisp.Text(), "014250.00");
  // the same from a function key described as a frequency query
  Display("1000.00");
  f->RigSession().RcvBuffer.clear();  // a function key does not empty the buffer itself
  f->RigSession().RigDef.Function[7] = "0000000003[1-8]10";
  f->RigSession().RigDef.Fdesc[7] = "GET FREQ";
  Ask("XFN7", "00 70 50 00 01");
  EXPECT_EQ(f->FreqDisp.Text(), "007050.00");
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
    Display("1000.00");
    Ask("XGETFREQ", c.block);
    EXPECT_EQ(f->FreqDisp.Text(), c.shown) << c.name;
    EXPECT_EQ(f->RigSession().ReplySpec.Kind, "") << c.name;
  }
  // fewer characters than the block's length: nothing yet
  auto& d = Yaesu("FT-1000D");
  d.GetFreq = "0000000210[3-8]56";
  Display("1000.00");
  Ask("XGETFREQ", "00 00 D9 70 10");
  EXPECT_EQ(f->FreqDisp.Text(), "1000.00");
  EXPECT_EQ(f->RigSession().ReplySpec.Kind, "F");
}

TEST_F(YaesuReplies, OtherFrequencyForms) {
  // a block of 150 characters: four BCD bytes, least significant first
  auto& d = Yaesu();
  d.GetFreq = "0000000010[3-8]150";
  Ask("XGETFREQ", "00 00 50 42 01 00");
  EXPECT_EQ(f->FreqDisp.Text(), "014250.00");
  EXPECT_EQ(f->RigSession().ReplySpec.Kind, "");

  // asked with another template's reply part: the block must be exactly that long
  d = Yaesu();
  d.GetFreq = "0000000003";
  d.ReadFreq = "0000000003[1-8]10";
  Display("1000.00");
  Ask("XGETFREQB", "01 42 50 00 01 00");
  EXPECT_EQ(f->FreqDisp.Text(), "1000.00") << "one byte too many";
  Ask("XGETFREQB", "01 42 50 00 01");
  EXPECT_EQ(f->FreqDisp.Text(), "014250.00");
  EXPECT_EQ(f->RigSession().ReplySpec.Kind, "");
  Display("1000.00");
  Ask("XGETFREQB", "01 42 50 0F 01");
  EXPECT_EQ(f->FreqDisp.Text(), "1000.00") << "FD among the digits: a corrupted block";
  EXPECT_EQ(f->RigSession().ReplySpec.Kind, "F");
}

// ---- S-meter and mode -------------------------------------------------------------------

TEST_F(YaesuReplies, SMeter) {
  Ask("XGETSMETER", "0B");
  EXPECT_EQ(f->Gauge1.Value(), 220) << "one hexadecimal digit, 20 a step";
  EXPECT_EQ(f->RigSession().ReplySpec.Kind, "");

  f->RigSession().RigDef.GetSMeter = "00000000E7[1-2]2";
  struct Case {
    const char* reading;
    int gauge;
    const char* kindAfter;
  } cases[] = {{"80", 160, ""}, {"FF", 260, ""}, {"01", 61, ""}, {"00", 100, "S"}};
  for (const Case& c : cases) {
    f->Gauge1.Value = 100;
    Ask("XGETSMETER", c.reading);
    EXPECT_EQ(f->Gauge1.Value(), c.gauge) << c.reading;
    EXPECT_EQ(f->RigSession().ReplySpec.Kind, c.kindAfter) << c.reading;
  }
}

TEST_F(YaesuReplies, Mode) {
  struct Case {
    const char* model;
    bool revData;
    const char* byte;
    const char* caption;
    bool usb, lsb;
  } cases[] = {
      {"FT-817", false, "01", " USB", true, false},   {"FT-817", false, "00", " LSB", false, true},
      {"FT-817", false, "03", "  CW", false, false},  {"FT-817", false, "02", "  CW", false, false},
      {"FT-817", false, "88", "  FM", false, false},  {"FT-817", false, "0A", "RTTY", false, false},
      {"FT-817", false, "04", "  AM", false, false},  {"FT-890", false, "06", "  CW", false, false},
      {"FT-890", false, "03", "  AM", false, false},  // 03 becomes 04, not 06
  };
  for (const Case& c : cases) {
    auto& d = Yaesu(c.model);
    d.RevData = c.revData;
    if (std::string(c.model) == "FT-890") d.CWw = "0600000007";
    f->Mode.Caption = "x";
    f->UpperSideband = f->LowerSideband = f->CarrierMode = true;
    f->Nar1.Visible = false;
    Ask("XREADMODE", std::string("01 42 50 00 ") + c.byte);
    EXPECT_EQ(f->Mode.Caption(), c.caption) << c.model << " " << c.byte;
    EXPECT_EQ(f->UpperSideband, c.usb);
    EXPECT_EQ(f->LowerSideband, c.lsb);
    EXPECT_EQ(f->CarrierMode, !c.usb && !c.lsb);
    EXPECT_FALSE(f->Nar1.Visible()) << "the narrow lamp is not touched";
  }
  // with RevData the mode byte stands before the template's last byte
  auto& d = Yaesu();
  d.RevData = true;
  d.LSB = "0000000007";
  d.USB = "0000000107";
  Ask("XREADMODE", "01 42 50 00 01");
  EXPECT_EQ(f->Mode.Caption(), " USB");
  // no template has the byte: the caption stays and nothing more is awaited
  Yaesu();
  f->Mode.Caption = "x";
  Ask("XREADMODE", "01 42 50 00 77");
  EXPECT_EQ(f->Mode.Caption(), "x");
  EXPECT_EQ(f->RigSession().ReplySpec.Kind, "");
  // an empty RTTY template is never matched, not even by an empty byte
  Yaesu().RTTY = "";
  f->RigSession().ReplySpec = {"M", 11, 2, 0};
  f->RigSession().RcvBuffer.clear();
  TakeHex("01 42 50 00 01");
  EXPECT_EQ(f->Mode.Caption(), "x");
  // without a reply part the mode block is 37 characters long
  f->RigSession().RigDef.ReadMode = "0000000003";
  f->RigSession().ReplySpec = {"M", 9, 2, 0};
  f->RigSession().RcvBuffer.clear();
  TakeHex("01 42 50 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00");  // 36
  EXPECT_EQ(f->Mode.Caption(), "x");
  TakeHex("00");
  EXPECT_EQ(f->Mode.Caption(), " USB");
}

TEST_F(YaesuReplies, BlocksThatChangeNothing) {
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
    Display("1000.00");
    f->Mode.Caption = "x";
    f->Gauge1.Value = 100;
    Ask(c.query, c.bytes);
    EXPECT_EQ(f->FreqDisp.Text(), "1000.00") << c.name;
    EXPECT_EQ(f->Mode.Caption(), "x") << c.name;
    EXPECT_EQ(f->Gauge1.Value(), 100) << c.name;
  }
}

}  // namespace
