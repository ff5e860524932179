// CI-V replies taken out of the reply buffer: frames recognised by the command bytes of the
// rig definition's templates as frequency, mode, level or S-meter, what each reports, and
// frames that report nothing. Nothing a frame reports goes back to the rig.
#include <optional>

#include "platform/basic/vb.h"
#include "tests/rig/session/civ_rows.h"
#include "tests/rig/session/reply_fixture.h"
#include "rig/origin.h"
#include "rig/rig_def.h"

namespace {

using rig::LevelValue;

class CivReplies : public ReplyFixture {
 protected:
  void SetUp() override {
    ReplyFixture::SetUp();
    Icom();
  }
  // An Icom rig at address 5C, its templates as the rig database holds them.
  rig::RigDefinition& Icom(const std::string& type = "ICOM") {
    auto& d = Rig("IC-X", type, true);
    rig::testing::CivTemplates(d);
    d.AM = "FEFE<ADDR>E0060202FD";
    d.FMw = "FEFE<ADDR>E0060502FD";
    d.FMn = "FEFE<ADDR>E0060602FD";
    rig::testing::CivLevelTemplates(d);
    d.Add[1] = "5C";
    return d;
  }
};

TEST_F(CivReplies, FrequencyFrames) {
  struct Case {
    const char* frame;
    const char* shown;
  } cases[] = {
      {"FE FE E0 5C 03 00 00 50 14 00 FD", "14500.000"},
      {"FE FE E0 5C 03 00 00 05 07 00 FD", "7050.000"},
      {"FE FE E0 5C 03 00 05 07 14 00 FD", "14070.500"},
      {"FE FE E0 5C 03 89 67 45 23 01 FD", "123456.789"},   // the fifth byte: hundreds of MHz
      {"FE FE E0 5C 03 00 00 20 44 01 FD", "144200.000"},
      {"FE FE E0 5C 03 00 00 00 96 12 FD", "1296000.000"},  // and gigahertz
      {"FE FE E0 5C 03 90 78 56 34 12 FD", "1234567.890"},
      {"FE FE E0 5C 03 00 00 50 00 00 FD", "0500.000"},     // one leading zero goes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(One(fakerig::Hex(c.frame)).Frequency, c.shown) << c.frame;
    EXPECT_FALSE(s.Changes.FromRig(rig::Value::Frequency));
    EXPECT_EQ(s.RcvBuffer, "");
  }
  EXPECT_TRUE(port.Writes.empty()) << "not sent back";
}

// A CW or FM reply says whether the filter is narrow, the wide form as well as the narrow;
// the modes without a narrow form say nothing of it.
TEST_F(CivReplies, ModeFrames) {
  struct Case {
    const char* modeByte;
    const char* caption;
    bool usb, lsb;
    std::optional<bool> narrow;
  } cases[] = {
      {"01", " USB", true, false, {}},   {"00", " LSB", false, true, {}},  {"03", "  CW", false, false, false},
      {"07", "  CW", false, false, true}, {"02", "  AM", false, false, {}}, {"05", "  FM", false, false, false},
      {"06", "  FM", false, false, true}, {"04", "RTTY", false, false, {}},
  };
  for (const Case& c : cases) {
    const rig::Report r = One(fakerig::Hex(std::string("FE FE E0 5C 04 ") + c.modeByte + " 02 FD"));
    EXPECT_EQ(r.Mode, ModeOf(c.caption, c.usb, c.lsb)) << c.modeByte;
    EXPECT_EQ(r.Narrow, c.narrow) << c.modeByte;
  }
  // one CW mode byte, the filter byte tells (as the IC-7300's rows: filter 1 wide, 3 narrow)
  auto& d = Icom();
  d.CWw = "FEFE<ADDR>E0060301FD";
  d.CWn = "FEFE<ADDR>E0060303FD";
  const std::pair<const char*, std::optional<bool>> filters[] = {{"01", false}, {"03", true}, {"02", {}}};
  for (const auto& [filter, narrow] : filters) {
    const rig::Report r = One(fakerig::Hex(std::string("FE FE E0 5C 04 03 ") + filter + " FD"));
    EXPECT_EQ(r.Mode, ModeOf("  CW")) << filter;
    EXPECT_EQ(r.Narrow, narrow) << "filter " << filter;
  }
  // without the filter byte the command byte is not where the test looks
  EXPECT_FALSE(SeenHex("FE FE E0 5C 04 01 FD").Mode);
  // a mode byte no template has
  EXPECT_FALSE(SeenHex("FE FE E0 5C 04 17 02 FD").Mode);
}

TEST_F(CivReplies, LevelFramesReportTheirSliders) {
  struct Case {
    const char* sub;
    int record;
    int slider;  // whose texts and picture follow the value
  } cases[] = {{"01", 5, 6}, {"02", 6, 7}, {"0A", 7, 8}, {"07", 8, 9}, {"0D", 9, 10}};
  s.RigDef.AFGain = "FEFE<ADDR>E01401<AFGAIN>FD";  // the bars' commands exist: nothing may go out
  s.RigDef.RFGain = "FEFE<ADDR>E01402<RFGAIN>FD";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sub);
    struct Value {
      const char* bytes;
      std::optional<float> value;
    } values[] = {{"01 28", 128}, {"00 00", 0}, {"02 56", std::nullopt},  // 256 is kept out
                  {"00 07", 7},   {"A1 00", 0}};                         // a letter first reads 0
    for (const Value& v : values) {
      s.PendingSliderId = "SL1";
      const rig::Report r = One(fakerig::Hex(std::string("FE FE E0 5C 14 ") + c.sub + " " + v.bytes + " FD"));
      EXPECT_EQ(r.Levels, (std::vector<LevelValue>{{c.record, c.slider, v.value, false}})) << v.bytes;
      EXPECT_EQ(s.PendingSliderId, "");
    }
  }
  EXPECT_TRUE(port.Writes.empty());
}

TEST_F(CivReplies, MiscLevelIsTheVoxLevel) {
  s.RigDef.USER4 = "FEFE<ADDR>E0140C<MISC>FD";
  EXPECT_EQ(One(fakerig::Hex("FE FE E0 5C 14 0C 00 50 FD")).Vox, 50);
  EXPECT_EQ(One(fakerig::Hex("FE FE E0 5C 14 0C 00 60 FD")).Vox, 60);
  EXPECT_EQ(One(fakerig::Hex("FE FE E0 5C 14 0C 02 00 FD")).Vox, 200) << "the bar refuses what is beyond its range";
  EXPECT_TRUE(port.Writes.empty()) << "the parser sends nothing; the bar's change handler may";
}

TEST_F(CivReplies, SMeterFrames) {
  struct Case {
    const char* reading;
    std::optional<int> needle;
  } cases[] = {
      {"01 28", 176}, {"00 00", 76}, {"02 34", 259}, {"02 35", 260}, {"02 45", 260},
      {"02 55", std::nullopt},  // 275 is beyond the scale: the gauge stays
  };
  for (const Case& c : cases)
    EXPECT_EQ(SeenHex(std::string("FE FE E0 5C 15 02 ") + c.reading + " FD").Needle, c.needle) << c.reading;
}

TEST_F(CivReplies, EveryWholeFrameOfAReadIsTaken) {
  // the bus echo of a query and the rig's reply, in one read
  EXPECT_EQ(One(fakerig::Hex("FE FE 5C E0 03 FD FE FE E0 5C 03 00 00 50 14 00 FD")).Frequency, "14500.000");
  EXPECT_EQ(One(fakerig::Hex("FE FE 5C E0 15 02 FD FE FE E0 5C 15 02 01 28 FD")).Needle, 176)
      << "the echo of the S-meter query is no reading";
  // two replies, then the start of a third that waits for the rest
  TakeHex("FE FE E0 5C 03 00 00 05 07 00 FD FE FE E0 5C 04 00 02 FD FE FE E0 5C 03 00");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].Frequency, "7050.000");
  EXPECT_EQ(reports[1].Mode, ModeOf(" LSB", false, true));
  EXPECT_EQ(s.RcvBuffer, "FEFEE05C0300");
  EXPECT_EQ(One(fakerig::Hex("00 50 14 00 FD")).Frequency, "14500.000");
  EXPECT_EQ(s.RcvBuffer, "");
}

TEST_F(CivReplies, FramesThatReportNothing) {
  struct Case {
    const char* name;
    const char* bytes;
  } cases[] = {
      {"echo of our frequency query", "FE FE 5C E0 03 FD"},
      {"echo of our set-frequency command", "FE FE 5C E0 05 00 05 07 14 00 FD"},
      {"the rig's OK and NG", "FE FE E0 5C FB FD FE FE E0 5C FA FD"},
      {"frequency reply cut short", "FE FE E0 5C 03 00 00 50 FD"},
      {"frequency reply one byte short", "FE FE E0 5C 03 00 00 50 14 FD"},
      {"only the end of a frame", "14 00 FD"},
      {"collision: jam code on the bus", "FE FE E0 5C 03 00 FC FC FC FD"},
      {"collision inside the digits", "FE FE E0 5C 03 00 FC 50 14 00 FD"},
      {"collision in the last digit byte", "FE FE E0 5C 03 FC 00 50 14 00 FD"},
      {"digits that are no BCD", "FE FE E0 5C 03 0C 00 50 14 00 FD"},
      {"a frame for another station (its echo)", "FE FE 5E E0 03 FD"},
      {"S-meter query echo", "FE FE 5C E0 15 02 FD"},
      {"no FD at all", "FE FE E0 5C 03 00 00 50 14 00"},
      {"FD bytes only", "FD FD FD FD"},
  };
  for (const Case& c : cases) {
    s.RcvBuffer.clear();
    const rig::Report r = SeenHex(c.bytes);
    ExpectNothingReported(r, c.name);
  }
  EXPECT_TRUE(port.Writes.empty());
}

// A frame is taken from the rig's address to the controller's as the row's query templates
// address the rig: the rig number chooses among the row's addresses, a template may write
// both out.
TEST_F(CivReplies, OnlyTheRigsFramesToTheControllerAreTaken) {
  struct Case {
    const char* name;
    const char* getFreq;  // the row's frequency query
    const char* rigNumber;
    const char* frame;
    bool taken;
  } cases[] = {
      {"rig 1 at 5C", "FEFE<ADDR>E003FD", "1", "FE FE E0 5C 03 00 00 50 14 00 FD", true},
      {"another station on the bus", "FEFE<ADDR>E003FD", "1", "FE FE E0 5E 03 00 00 50 14 00 FD", false},
      {"rig 2 at 5E", "FEFE<ADDR>E003FD", "2", "FE FE E0 5E 03 00 00 50 14 00 FD", true},
      {"rig 2 does not hear rig 1", "FEFE<ADDR>E003FD", "2", "FE FE E0 5C 03 00 00 50 14 00 FD", false},
      {"a rig number without an address", "FEFE<ADDR>E003FD", "3", "FE FE E0 5C 03 00 00 50 14 00 FD", false},
      {"addresses written out", "FEFE5CE103FD", "1", "FE FE E1 5C 03 00 00 50 14 00 FD", true},
      {"to another controller", "FEFE5CE103FD", "1", "FE FE E0 5C 03 00 00 50 14 00 FD", false},
      {"extra preamble bytes", "FEFE<ADDR>E003FD", "1", "FE FE FE E0 5C 03 00 00 50 14 00 FD", true},
      {"noise before the preamble", "FEFE<ADDR>E003FD", "1", "0F D0 FE FE E0 5C 03 00 00 50 14 00 FD", true},
      {"no preamble", "FEFE<ADDR>E003FD", "1", "E0 5C 03 00 00 50 14 00 FD", false},
      {"FD across two bytes", "FEFE<ADDR>E003FD", "1", "00 34 02 30 12 10 0F D0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& d = Icom();
    d.GetFreq = c.getFreq;
    d.ReadMode = d.GetSMeter = "";
    d.GetAF = d.USR1 = d.GetRF = d.User1 = d.User2 = d.User3 = "";
    d.Add[2] = "5E";
    context.RigNumber = c.rigNumber;
    EXPECT_EQ(SeenHex(c.frame).Frequency, c.taken ? std::optional<std::string>("14500.000") : std::nullopt);
  }
}

TEST_F(CivReplies, FamiliesAndTemplates) {
  // "CI-V" is parsed like "ICOM"; other families never see a CI-V frame
  for (const char* type : {"CI-V", "civ", "YAESU", "KENWOOD"}) {
    Icom(type);
    const bool civ = vb::UCase(type) == "CI-V";
    EXPECT_EQ(SeenHex("FE FE E0 5C 03 00 00 50 14 00 FD").Frequency,
              civ ? std::optional<std::string>("14500.000") : std::nullopt)
        << type;
  }
  // a template too short to hold a command byte recognises nothing
  auto& d = Icom();
  d.GetFreq = "3";
  d.ReadMode = "";
  d.USB = "01";
  const rig::Report r = SeenHex("FE FE E0 5C 03 00 00 50 14 00 FD FE FE E0 5C 04 01 02 FD");
  EXPECT_FALSE(r.Frequency);
  EXPECT_FALSE(r.Mode);
}

}  // namespace
