// Ten-Tec replies: frequency, mode and S-meter, each a command byte, data bytes and 0D, read
// whenever they arrive; what they report and what they leave in the buffer.
#include <optional>

#include "tests/rig/session/reply_fixture.h"
#include "rig/origin.h"

namespace {

class TenTecReplies : public ReplyFixture {
 protected:
  void SetUp() override {
    ReplyFixture::SetUp();
    auto& d = Rig("TT-538", "Ten-Tec", true);
    d.GetFreq = "3F410D";
    d.ReadMode = "3F4D0D";
    d.GetSMeter = "3F530D";
  }
};

TEST_F(TenTecReplies, Replies) {
  using Text = std::optional<std::string>;
  using Mode = std::optional<rig::ModeValue>;
  const Mode none, usb = ModeOf(" USB", true), lsb = ModeOf(" LSB", false, true), am = ModeOf("  AM"),
                   cw = ModeOf("  CW"), fm = ModeOf("  FM"), rtty = ModeOf("RTTY");
  struct Case {
    const char* bytes;
    Text freq;
    Mode mode;
    std::optional<int> needle;
    const char* left;
  } cases[] = {
      {"41 00 D7 84 10 0D", "14124.048", none, {}, ""},
      {"41 00 D7 84 10 0D 4D 00 31 00 0D", "14124.048", usb, {}, ""},
      {"41 00 D7 84 10 0D 4D 00 32 00 0D", "14124.048", lsb, {}, ""},
      {"41 00 D7 84 10 0D 4D 00 30 00 0D", "14124.048", am, {}, ""},
      {"41 00 D7 84 10 0D 4D 00 33 00 0D", "14124.048", cw, {}, ""},
      {"41 00 D7 84 10 0D 4D 00 34 00 0D", "14124.048", fm, {}, ""},
      {"41 00 D7 84 10 0D 4D 00 35 00 0D", "14124.048", cw, {}, ""},
      {"41 00 D7 84 10 0D 4D 00 36 00 0D", "14124.048", rtty, {}, ""},
      {"41 00 D7 84 10 0D 53 09 05 0D", "14124.048", none, 171, ""},
      {"41 00 D7 84 10 0D 53 12 00 0D", "14124.048", none, 60 + 200 * 180 / 255, ""},  // 0x12 reads 12
      {"41 00 D7 84 10 0D 53 1A A5 0D", "14124.048", none, 60 + 12, ""},               // 1A reads 1, A5 reads 0
      {"41 00 D7 84 10 0D 53 20 00 0D", "14124.048", none, {}, ""},                    // 300: off the scale
      {"4D 00 37 00 0D", {}, none, {}, ""},  // no such mode: the reply still goes
      // each reply kind is read when it comes, also without a frequency reply in front
      {"4D 00 31 00 0D", {}, usb, {}, ""},
      {"53 09 05 0D", {}, none, 171, ""},
      {"53 09 05 0D 4D 00 33 00 0D 41 00 D7 84 10 0D", "14124.048", cw, 171, ""},
      {"42 00 D7 84 10 0D 41 00 D7 84 10 0D", "14124.048", none, {}, ""},  // a reply not read here goes
      // the Jupiter's own forms: mode "M" main sub 0D, S-meter "S" and four hex digit characters
      {"4D 31 31 0D", {}, usb, {}, ""},
      {"4D 32 31 0D", {}, lsb, {}, ""},  // the main receiver's mode
      {"53 30 39 30 30 0D", {}, none, 166, ""},  // S9: 0x0900 / 256 x 15 = 135
      {"53 30 30 30 30 0D", {}, none, 60, ""},
      {"53 30 46 46 46 0D", {}, none, 248, ""},  // S15.99: 240, 200 x 240 / 255 = 188
      {"53 30 39", {}, none, {}, "533039"},      // waits for the rest
      {"41 00 D7 84 10", {}, none, {}, "4100D78410"},  // without its 0D it waits
      {"41 00 00 01 F4 0D", ".5", none, {}, ""},
      {"41 00 00 00 00 0D", "", none, {}, ""},
      {"41 00 D7 84 10 0D 4D 00 31 00 0D 53 09 05 0D", "14124.048", usb, 171, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    s.RcvBuffer.clear();
    const rig::Report r = SeenHex(c.bytes);
    EXPECT_EQ(r.Frequency, c.freq);
    EXPECT_EQ(r.Mode, c.mode);
    EXPECT_EQ(r.Needle, c.needle);
    EXPECT_EQ(s.RcvBuffer, c.left);
    EXPECT_FALSE(s.Changes.FromRig(rig::Value::Frequency));
  }
  EXPECT_TRUE(port.Writes.empty()) << "nothing goes back";
}

TEST_F(TenTecReplies, RepliesThatReportNothing) {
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
    s.RcvBuffer.clear();
    const rig::Report r = SeenHex(c.bytes);
    ExpectNothingReported(r, c.name);
  }
  EXPECT_TRUE(port.Writes.empty());
  // a reply cut short is read once the rest has come
  s.RcvBuffer.clear();
  EXPECT_TRUE(TakeHex("41 00 D7").empty());
  EXPECT_EQ(One(fakerig::Hex("84 10 0D")).Frequency, "14124.048");
  EXPECT_EQ(s.RcvBuffer, "");
}

TEST_F(TenTecReplies, RepliesBetweenOthersAreReadToo) {
  // a reply this stage does not read leaves with its 0D, and the next one is read
  const rig::Report r = SeenHex("41 00 D7 84 10 0D 77 77 77 77 0D 53 09 05 0D");
  EXPECT_EQ(r.Frequency, "14124.048");
  EXPECT_EQ(r.Needle, 171);
  EXPECT_EQ(s.RcvBuffer, "");
  // replies coming in pieces, one after the other
  s.RcvBuffer.clear();
  EXPECT_TRUE(TakeHex("4D 31").empty());
  EXPECT_EQ(SeenHex("31 0D 53 30").Mode, ModeOf(" USB", true));
  EXPECT_EQ(SeenHex("39 30 30 0D").Needle, 166);
  EXPECT_EQ(s.RcvBuffer, "");
}

}  // namespace
