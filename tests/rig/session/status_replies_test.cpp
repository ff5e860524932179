// The status reply "IF" of rigs that are not FT-DX models, read without the Kenwood
// frequency: the VFO, clarifier, split indicator and mode it reports.
#include <optional>

#include "tests/rig/session/reply_fixture.h"

namespace {

class StatusReplies : public ReplyFixture {
 protected:
  // A 38-character status reply: clarifier at 19..23, mode digit at 30, VFO at 31 and
  // split at 33.
  static std::string Status(const std::string& clarifier, char mode, char vfo, char split) {
    return "IF00014250000     " + clarifier + "11" + "0000" + mode + vfo + "0" + split + "0000;";
  }
};

TEST_F(StatusReplies, RigsOtherThanFtDxModels) {
  const std::optional<rig::ModeValue> none, usb = ModeOf(" USB", true), cw = ModeOf("  CW");
  struct Case {
    const char* name;
    const char* family;
    const char* setFreq;
    std::string reply;
    char vfo;    // the VFO in use
    bool split;  // the split indicator
    const char* clarifier;
    std::optional<rig::ModeValue> mode;
    bool powerOn;  // only the KENWOOD family's block says so
  } cases[] = {
      // no "<FREQ11": the Kenwood frequency is not read; the mode comes from 30 at the end
      {"TS-X", "KENWOOD", "FA<FREQ8>;", Status("-0010", '3', '1', '1'), 'B', true, "-0010", cw, true},
      {"TS-X", "KENWOOD", "FA<FREQ8>;", Status("+0020", '2', '0', '0'), 'A', false, "+0020", usb, true},
      // "<FREQ7": a mode digit at 21 ends the stage before the final mode from 30
      {"FT-X", "YAESU", "<FREQ7>", Status("+0200", '3', '1', '1'), 'B', true, "+0200", usb, false},
      {"FT-X", "YAESU", "<FREQ7>", Status("+0900", '3', '1', '1'), 'B', true, "+0900", cw, false},
      // another family: the VFO, clarifier and split of the reply, but not its mode
      {"PEGASUS", "PEGASUS", "", Status("-0010", '3', '1', '1'), 'B', true, "-0010", none, false},
      {"X", "", "", Status("-0010", '3', '0', '0'), 'A', false, "-0010", none, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + c.reply);
    ASSERT_EQ(c.reply.size(), 38u);
    Rig(c.name, c.family, false).SetFreq = c.setFreq;
    context.VfoALit = c.vfo == 'B';  // the other one: the reply's VFO counts
    const rig::Report r = Seen(c.reply);
    EXPECT_EQ(r.Vfo, c.vfo);
    EXPECT_EQ(r.SplitLamp, c.split);
    EXPECT_EQ(r.Clarifier, c.clarifier);
    EXPECT_EQ(r.Mode, c.mode);
    EXPECT_EQ(r.PowerOn, c.powerOn);
    EXPECT_FALSE(r.Frequency) << "no frequency without the Kenwood or FT-DX layout";
    EXPECT_FALSE(r.Rit.value_or(false)) << "RIT is read only from those layouts";
    EXPECT_EQ(s.RcvBuffer, "");
  }
  EXPECT_TRUE(port.Writes.empty()) << "nothing goes back to the rig";
}

}  // namespace
