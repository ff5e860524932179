// Ten-Tec replies: frequency, mode and S-meter, each a command byte, data bytes and 0D, read
// whenever they arrive; what they write into the main window and what they leave in the
// buffer.
#include "tests/rig/rig_fixture.h"
#include "rig/session.h"

namespace {

class TenTecReplies : public RigFixture {
 protected:
  void SetUp() override {
    RigFixture::SetUp();
    auto& d = HexRig("TT-538", "Ten-Tec");
    d.GetFreq = "3F410D";
    d.ReadMode = "3F4D0D";
    d.GetSMeter = "3F530D";
  }
  void Reset() {
    Display("1000.00");
    f->Mode.Caption = "x";
    f->UpperSideband = f->LowerSideband = f->CarrierMode = false;
    f->Gauge1.Value = 100;
    f->RigSession().RcvBuffer.clear();
  }
};

TEST_F(TenTecReplies, Replies) {
  struct Case {
    const char* bytes;
    const char* freq;
    const char* mode;
    int gauge;
    const char* left;
  } cases[] = {
      {"41 00 D7 84 10 0D", "14124.048", "x", 100, ""},
      {"41 00 D7 84 10 0D 4D 00 31 00 0D", "14124.048", " USB", 100, ""},
      {"41 00 D7 84 10 0D 4D 00 32 00 0D", "14124.048", " LSB", 100, ""},
      {"41 00 D7 84 10 0D 4D 00 30 00 0D", "14124.048", "  AM", 100, ""},
      {"41 00 D7 84 10 0D 4D 00 33 00 0D", "14124.048", "  CW", 100, ""},
      {"41 00 D7 84 10 0D 4D 00 34 00 0D", "14124.048", "  FM", 100, ""},
      {"41 00 D7 84 10 0D 4D 00 35 00 0D", "14124.048", "  CW", 100, ""},
      {"41 00 D7 84 10 0D 4D 00 36 00 0D", "14124.048", "RTTY", 100, ""},
      {"41 00 D7 84 10 0D 53 09 05 0D", "14124.048", "x", 171, ""},
      {"41 00 D7 84 10 0D 53 12 00 0D", "14124.048", "x", 60 + 200 * 180 / 255, ""},  // 0x12 reads 12
      {"41 00 D7 84 10 0D 53 1A A5 0D", "14124.048", "x", 60 + 12, ""},               // 1A reads 1, A5 reads 0
      {"41 00 D7 84 10 0D 53 20 00 0D", "14124.048", "x", 100, ""},                   // 300: off the scale
      {"4D 00 37 00 0D", "1000.00", "x", 100, ""},  // no such mode: the reply still goes
      // each reply kind is read when it comes, also without a frequency reply in front
      {"4D 00 31 00 0D", "1000.00", " USB", 100, ""},
      {"53 09 05 0D", "1000.00", "x", 171, ""},
      {"53 09 05 0D 4D 00 33 00 0D 41 00 D7 84 10 0D", "14124.048", "  CW", 171, ""},
      {"42 00 D7 84 10 0D 41 00 D7 84 10 0D", "14124.048", "x", 100, ""},  // a reply not read here goes
      // the Jupiter's own forms: mode "M" main sub 0D, S-meter "S" and four hex digit characters
      {"4D 31 31 0D", "1000.00", " USB", 100, ""},
      {"4D 32 31 0D", "1000.00", " LSB", 100, ""},  // the main receiver's mode
      {"53 30 39 30 30 0D", "1000.00", "x", 166, ""},  // S9: 0x0900 / 256 x 15 = 135
      {"53 30 30 30 30 0D", "1000.00", "x", 60, ""},
      {"53 30 46 46 46 0D", "1000.00", "x", 248, ""},  // S15.99: 240, 200 x 240 / 255 = 188
      {"53 30 39", "1000.00", "x", 100, "533039"},      // waits for the rest
      {"41 00 D7 84 10", "1000.00", "x", 100, "4100D78410"},  // without its 0D it waits
      {"41 00 00 01 F4 0D", ".5", "x", 100, ""},
      {"41 00 00 00 00 0D", "", "x", 100, ""},
      {"41 00 D7 84 10 0D 4D 00 31 00 0D 53 09 05 0D", "14124.048", " USB", 171, ""},
  };
  for (const Case& c : cases) {
    Reset();
    EXPECT_EQ(TakeHex(c.bytes), "") << "nothing goes back: " << c.bytes;
    EXPECT_EQ(f->FreqDisp.Text(), c.freq) << c.bytes;
    EXPECT_EQ(f->Mode.Caption(), c.mode) << c.bytes;
    EXPECT_EQ(f->Gauge1.Value(), c.gauge) << c.bytes;
    EXPECT_EQ(f->RigSession().RcvBuffer, c.left) << c.bytes;
    EXPECT_FALSE(f->RigSession().Changes.FromRig(rig::Value::Frequency));
  }
  Reset();
  TakeHex("41 00 D7 84 10 0D 4D 00 31 00 0D");
  EXPECT_TRUE(f->UpperSideband);
  EXPECT_FALSE(f->LowerSideband || f->CarrierMode);
  TakeHex("41 00 D7 84 10 0D 4D 00 33 00 0D");
  EXPECT_TRUE(f->CarrierMode);
  EXPECT_FALSE(f->UpperSideband || f->LowerSideband);
}

TEST_F(TenTecReplies, RepliesThatChangeNothing) {
  struct Case {
    const char* name;
    const char* bytes;
  } cases[] = {
      {"frequency reply cut short", "41 00 D7"},
      {"frequency reply with three bytes and 0D", "41 00 D7 0D"},
      {"frequency bytes with another byte where the 0D belongs", "41 00 D7 84 10 77 0D"},
      {"frequency reply with a byte too many", "41 00 D7 84 10 00 0D"},
      {"command byte only", "41"},
      {"mode reply without 0D", "4D 00 31 00"},
      {"S-meter reply without 0D", "53 09 05"},
      {"S-meter reply whose digits are no hex digits", "53 30 39 30 47 0D"},
      {"0D only", "0D 0D"},
  };
  for (const Case& c : cases) {
    Reset();
    EXPECT_EQ(TakeHex(c.bytes), "") << c.name;
    EXPECT_EQ(f->FreqDisp.Text(), "1000.00") << c.name;
    EXPECT_EQ(f->Mode.Caption(), "x") << c.name;
    EXPECT_EQ(f->Gauge1.Value(), 100) << c.name;
  }
  // a reply cut short is read once the rest has come
  Reset();
  TakeHex("41 00 D7");
  TakeHex("84 10 0D");
  EXPECT_EQ(f->FreqDisp.Text(), "14124.048");
  EXPECT_EQ(f->RigSession().RcvBuffer, "");
}

TEST_F(TenTecReplies, RepliesBetweenOthersAreReadToo) {
  // a reply this stage does not read leaves with its 0D, and the next one is read
  Reset();
  TakeHex("41 00 D7 84 10 0D 77 77 77 77 0D 53 09 05 0D");
  EXPECT_EQ(f->FreqDisp.Text(), "14124.048");
  EXPECT_EQ(f->Gauge1.Value(), 171);
  EXPECT_EQ(f->RigSession().RcvBuffer, "");
  // replies coming in pieces, one after the other
  Reset();
  TakeHex("4D 31");
  EXPECT_EQ(f->Mode.Caption(), "x");
  TakeHex("31 0D 53 30");
  EXPECT_EQ(f->Mode.Caption(), " USB");
  TakeHex("39 30 30 0D");
  EXPECT_EQ(f->Gauge1.Value(), 166);
  EXPECT_EQ(f->RigSession().RcvBuffer, "");
}

}  // namespace
