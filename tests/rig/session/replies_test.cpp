// Replies in, reports out, on a session alone: the values each family's replies report,
// the request a report answers, and the order in which replies are parsed and handed over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rig/commands.h"
#include "rig/report.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "tests/rig/session/civ_rows.h"
#include "tests/rig/session/reply_fixture.h"

namespace rig {
namespace {

class Replies : public ReplyFixture {
 protected:
  RigDefinition& Kenwood() {
    RigDefinition& d = Rig("TS-2000", "KENWOOD", false);
    d.SetFreq = "FA<FREQ11>;";
    d.PowerOnText = "PS1;";
    d.GetAF = "AG0;";
    d.GetRF = "RG;";
    d.User2 = "FW;";
    return d;
  }
  RigDefinition& Icom() {
    RigDefinition& d = Rig("IC-X", "ICOM", true);
    testing::CivTemplates(d);
    d.GetAF = "FEFE<ADDR>E01401FD";
    d.USR1 = "FEFE<ADDR>E0140CFD";
    d.Add[1] = "5C";
    context.RigNumber = "1";
    return d;
  }
  RigDefinition& Yaesu(const std::string& name = "FT-817") {
    RigDefinition& d = Rig(name, "YAESU", true);
    d.GetFreq = "0000000003[1-8]10";
    d.ReadMode = "0000000003[9-2]10";
    d.GetSMeter = "00000000E7[5-4]8";
    d.USB = "0100000007";
    d.LSB = "0000000007";
    d.CWw = "0200000007";
    d.AM = "0400000007";
    return d;
  }
  RigDefinition& TenTec() {
    RigDefinition& d = Rig("TT-538", "Ten-Tec", true);
    d.GetFreq = "3F410D";
    d.ReadMode = "3F4D0D";
    d.GetSMeter = "3F530D";
    return d;
  }
};

TEST_F(Replies, KenwoodTextReplies) {
  Kenwood();
  const Report status = One("IF00014250000     -001011000030000000;");
  EXPECT_EQ(status.Frequency, "14250.00");
  EXPECT_EQ(status.Mode, ModeOf("  CW"));
  EXPECT_EQ(status.Rit, true);
  EXPECT_EQ(status.Xit, true);
  EXPECT_EQ(status.Split, false);
  EXPECT_EQ(status.Vfo, 'A');
  EXPECT_EQ(status.SplitLamp, false);
  EXPECT_EQ(status.Clarifier, "-0010");
  EXPECT_FALSE(status.PowerOn);
  EXPECT_EQ(s.RcvBuffer, "");

  struct Case {
    const char* reply;
    std::optional<std::string> freq, vfoB;
    std::optional<int> needle;
    bool meter;
    std::optional<double> bar;
    bool power;
  } cases[] = {
      {"FA00014250000;", "14250", {}, {}, false, {}, false},
      {"FB00007050000;", "7050", "7050", {}, false, {}, false},
      {"SM00015;", {}, {}, 60 + 111, false, {}, false},  // 15 x 9.5 = 142; 200 x 142 / 255
      {"RM1005;", {}, {}, 60 + 38, true, {}, false},     // 5 x 9.5 = 48
      {"BG215;", {}, {}, {}, false, 15, false},
      {"PS1;", {}, {}, {}, false, {}, true},
  };
  for (const Case& c : cases) {
    const Report r = One(c.reply);
    EXPECT_EQ(r.Frequency, c.freq) << c.reply;
    EXPECT_EQ(r.VfoBFrequency, c.vfoB) << c.reply;
    EXPECT_EQ(r.Needle, c.needle) << c.reply;
    EXPECT_EQ(r.MeterReply, c.meter) << c.reply;
    EXPECT_EQ(r.Bar, c.bar) << c.reply;
    EXPECT_EQ(r.PowerOn, c.power) << c.reply;
    EXPECT_FALSE(r.Mode) << c.reply;
    EXPECT_EQ(s.RcvBuffer, "") << c.reply;
  }

  // level replies: the slider record, the slider and the value; a filter reply without a
  // value draws the slider's texts only
  struct Level {
    const char* reply;
    LevelValue level;
  } levels[] = {
      {"AG0128;", LevelValue{5, 6, 128.0f}},
      {"RG077;", LevelValue{6, 7, 77.0f}},
      {"FW0;", LevelValue{8, 9, 0.0f}},
  };
  for (const Level& l : levels) {
    const Report r = One(l.reply);
    ASSERT_EQ(r.Levels.size(), 1u) << l.reply;
    EXPECT_EQ(r.Levels[0], l.level) << l.reply;
  }

  // what is not whole reports nothing
  for (const char* reply : {"FA0001425;", "SMxx;", "IF;", "AG0x1;"}) EXPECT_TRUE(Take(reply).empty()) << reply;
}

TEST_F(Replies, FtDxStatusReplyShowsItsFrequencyOnlyOnVfoA) {
  Rig("FT-DX9000", "YAESU", false).SetFreq = "FA<FREQ8>;";
  context.VfoALit = true;
  Report r = One("IF00114250000+001000300000;");
  EXPECT_EQ(r.Frequency, "14250.00");
  EXPECT_EQ(r.Mode, ModeOf("  CW"));
  EXPECT_EQ(r.Rit, false);
  EXPECT_EQ(r.Xit, false);
  EXPECT_EQ(r.Clarifier, "+0010");

  context.VfoALit = false;
  r = One("IF00107050000+001000200000;");
  EXPECT_FALSE(r.Frequency);
  EXPECT_EQ(r.Mode, ModeOf(" USB", true));
}

TEST_F(Replies, CivFrames) {
  Icom();
  struct Case {
    const char* frame;
    std::optional<std::string> freq;
    std::optional<ModeValue> mode;
    std::optional<bool> narrow;  // said only by a mode
    std::optional<int> needle, vox;
    std::vector<LevelValue> levels;
  } cases[] = {
      {"FE FE E0 5C 03 00 00 50 14 00 FD", "14500.000", {}, {}, {}, {}, {}},
      {"FE FE E0 5C 03 89 67 45 23 01 FD", "123456.789", {}, {}, {}, {}, {}},
      {"FE FE E0 5C 04 01 02 FD", {}, ModeOf(" USB", true), {}, {}, {}, {}},
      {"FE FE E0 5C 04 07 02 FD", {}, ModeOf("  CW"), true, {}, {}, {}},
      {"FE FE E0 5C 15 02 01 20 FD", {}, {}, {}, 60 + 110, {}, {}},  // 120 + 20
      {"FE FE E0 5C 14 0C 00 99 FD", {}, {}, {}, {}, 99, {}},
      {"FE FE E0 5C 14 01 01 28 FD", {}, {}, {}, {}, {}, {LevelValue{5, 6, 128.0f, false}}},
      // beyond a slider's range: the texts only
      {"FE FE E0 5C 14 01 03 00 FD", {}, {}, {}, {}, {}, {LevelValue{5, 6, std::nullopt, false}}},
  };
  for (const Case& c : cases) {
    const Report r = One(fakerig::Hex(c.frame));
    EXPECT_EQ(r.Frequency, c.freq) << c.frame;
    EXPECT_EQ(r.Mode, c.mode) << c.frame;
    EXPECT_EQ(r.Narrow, c.narrow) << c.frame;
    EXPECT_EQ(r.Needle, c.needle) << c.frame;
    EXPECT_EQ(r.Vox, c.vox) << c.frame;
    EXPECT_EQ(r.Levels, c.levels) << c.frame;
    EXPECT_EQ(s.RcvBuffer, "") << c.frame;
  }

  // the echo of our request, another station and another address report nothing; a read
  // with the echo and two frames reports each frame on its own, in order
  EXPECT_TRUE(Take(fakerig::Hex("FE FE 5C E0 03 FD")).empty());
  EXPECT_TRUE(Take(fakerig::Hex("FE FE E0 5E 03 00 00 50 14 00 FD")).empty());
  Take(fakerig::Hex("FE FE 5C E0 03 FD FE FE E0 5C 03 00 00 05 07 00 FD FE FE E0 5C 04 00 02 FD"));
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].Frequency, "7050.000");
  EXPECT_FALSE(reports[0].Mode);
  EXPECT_EQ(reports[1].Mode, ModeOf(" LSB", false, true));
  EXPECT_FALSE(reports[1].Frequency);

  // the address comes from the selected rig number
  context.RigNumber = "2";
  s.RigDef.Add[2] = "5E";
  EXPECT_EQ(One(fakerig::Hex("FE FE E0 5E 03 00 00 50 14 00 FD")).Frequency, "14500.000");
}

TEST_F(Replies, BinaryYaesuBlocks) {
  // the awaited block as the query described it: kind, start, count, length
  struct Case {
    const char* name;
    ReplySpecRec spec;
    const char* block;
    std::optional<std::string> freq;
    std::optional<ModeValue> mode;
    std::optional<int> needle;
  } cases[] = {
      {"FT-817", {"F", 1, 8, 10}, "01 42 50 00 01", "014250.00", {}, {}},
      {"FT-817", {"M", 9, 2, 10}, "01 42 50 00 01", {}, ModeOf(" USB", true), {}},
      {"FT-817", {"M", 9, 2, 10}, "01 42 50 00 04", {}, ModeOf("  AM"), {}},
      {"FT-890", {"M", 9, 2, 10}, "01 42 50 00 03", {}, ModeOf("  AM"), {}},  // its own mode bytes: 03 is AM
      {"FT-817", {"S", 5, 4, 8}, "0B", {}, {}, 220},                     // one digit, 20 a step
  };
  for (const Case& c : cases) {
    Yaesu(c.name);
    s.ReplySpec = c.spec;
    const Report r = One(fakerig::Hex(c.block));
    EXPECT_EQ(r.Frequency, c.freq) << c.name << " " << c.block;
    EXPECT_EQ(r.Mode, c.mode) << c.name << " " << c.block;
    EXPECT_EQ(r.Needle, c.needle) << c.name << " " << c.block;
    EXPECT_EQ(s.ReplySpec.Kind, "") << c.block;
  }

  // a block still on its way reports nothing until it is whole
  Yaesu();
  s.ReplySpec = {"F", 1, 8, 10};
  EXPECT_TRUE(Take(fakerig::Hex("01 42 50")).empty());
  EXPECT_EQ(One(fakerig::Hex("00 01")).Frequency, "014250.00");

  // the answer to a tagged slider query: a level that stops at the slider's top
  s.PendingSliderId = "SL1";
  s.RcvBuffer.clear();
  const Report r = One(fakerig::Hex("7F"));
  ASSERT_EQ(r.Levels.size(), 1u);
  EXPECT_EQ(r.Levels[0], (LevelValue{5, 6, 127.0f, true, true}));
  EXPECT_EQ(s.PendingSliderId, "");
}

TEST_F(Replies, TenTecRepliesReportEachOnItsOwn) {
  TenTec();
  Take(fakerig::Hex("41 00 D7 84 10 0D 4D 00 31 00 0D 53 09 05 0D 42 00 0D"));
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].Frequency, "14124.048");
  EXPECT_EQ(reports[1].Mode, ModeOf(" USB", true));
  EXPECT_EQ(reports[2].Needle, 171);
  EXPECT_EQ(s.RcvBuffer, "");

  EXPECT_TRUE(Take(fakerig::Hex("41 00 D7 84 10")).empty()) << "without its 0D it waits";
  EXPECT_EQ(s.RcvBuffer, "4100D78410");
  EXPECT_EQ(One(fakerig::Hex("0D")).Frequency, "14124.048");
  EXPECT_EQ(One(fakerig::Hex("4D 32 31 0D")).Mode, ModeOf(" LSB", false, true));
}

// A report carries the number of the last command written before its reply.
TEST_F(Replies, AReportCarriesTheRequestItAnswers) {
  RigDefinition& d = Kenwood();
  d.GetFreq = "FA;";
  d.ReadMode = "IF;";
  d.GetSMeter = "SM0;";
  testing::RecordingPort port;
  s.RigPort = &port;
  EXPECT_EQ(One("FA00014250000;").Request, 0u) << "nothing asked yet";

  const CommandInputs in;
  EXPECT_TRUE(s.Command("XGETFREQ", in).Written);
  const Report frequency = One("FA00007050000;");
  EXPECT_EQ(frequency.Request, 1u);
  EXPECT_EQ(frequency.Frequency, "7050");
  s.Command("XREADMODE", in);
  s.Command("XGETSMETER", in);
  Take("IF00014250000     -001011000030000000;SM00015;");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].Request, 2u) << "the status reply's frequency answers the status query";
  EXPECT_EQ(reports[1].Request, 3u);
  EXPECT_EQ(port.All(), "FA;IF;SM0;");
  EXPECT_EQ(port.Writes.size(), 3u);

  // a frequency nobody asked for (the rig's own report) is as new as everything sent
  s.Command("XGETSMETER", in);
  EXPECT_EQ(One("FA00014250000;").Request, 4u);

  // a newer query answers the next report; nothing written while the port is not ready
  s.Command("XGETFREQ", in);
  s.Command("XGETSMETER", in);
  EXPECT_EQ(One("FA00014250000;").Request, 5u);
  port.Open = false;
  EXPECT_FALSE(s.Command("XGETFREQ", in).Written);
  EXPECT_EQ(One("FA00014250000;").Request, 6u);
  EXPECT_EQ(port.Writes.size(), 6u);
}

// Text replies are parsed one at a time, each one's report handed over before the next is
// parsed, with the context read again in between: a later reply sees what an earlier one
// lit. Muted replies are dropped unread.
TEST_F(Replies, TextRepliesAreParsedAndHandedOverOneAtATime) {
  Rig("FT-DX9000", "YAESU", false).SetFreq = "FA<FREQ8>;";
  context.VfoALit = false;
  reports.clear();
  contextReads = 0;
  Session::ReplyHooks hooks;
  hooks.Context = [this] {
    ++contextReads;
    return context;
  };
  hooks.Take = [this](const Report& r) {
    reports.push_back(r);
    context.VfoALit = true;  // the window lights VFO A on the first report
  };
  int parsed = 0;
  hooks.Parsed = [&] { ++parsed; };
  s.TakeBytes("IF00114250000+001000300000;IF00107050000+001000200000;", hooks);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_FALSE(reports[0].Frequency) << "VFO A was dark";
  EXPECT_EQ(reports[1].Frequency, "07050.00");
  EXPECT_EQ(contextReads, 2);
  EXPECT_EQ(parsed, 2);

  context.Muted = true;
  EXPECT_TRUE(Take("IF00114250000+001000300000;").empty());
  EXPECT_EQ(s.RcvBuffer, "");
}

}  // namespace
}  // namespace rig
