// CI-V replies taken out of the reply buffer: frames recognised by the command bytes of
// the rig definition's templates as frequency, mode, level or S-meter, what each writes
// into the main window, and frames that must change nothing.
#include "platform/basic/vb.h"
#include "rig/session.h"
#include "tests/rig/rig_fixture.h"
#include "tests/rig/session/civ_rows.h"

namespace {

class CivReplies : public RigFixture {
 protected:
  void SetUp() override {
    RigFixture::SetUp();
    Icom();
    Display("1000.00");
    f->Mode.Caption = "x";
    f->Gauge1.Value = 60;
  }
  // An Icom rig at address 5C, its templates as the rig database holds them.
  rig::RigDefinition& Icom(const std::string& type = "ICOM") {
    auto& d = HexRig("IC-X", type);
    rig::testing::CivTemplates(d);
    d.AM = "FEFE<ADDR>E0060202FD";
    d.FMw = "FEFE<ADDR>E0060502FD";
    d.FMn = "FEFE<ADDR>E0060602FD";
    d.RTTY = "FEFE<ADDR>E0060402FD";
    d.GetAF = "FEFE<ADDR>E01401FD";
    d.USR1 = "FEFE<ADDR>E0140CFD";
    d.GetRF = "FEFE<ADDR>E01402FD";
    d.User1 = "FEFE<ADDR>E0140AFD";
    d.User2 = "FEFE<ADDR>E01407FD";
    d.User3 = "FEFE<ADDR>E0140DFD";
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
    Display("1000.00");
    EXPECT_EQ(TakeHex(c.frame), "") << "not sent back: " << c.frame;
    EXPECT_EQ(f->FreqDisp.Text(), c.shown) << c.frame;
    EXPECT_FALSE(f->RigSession().Changes.FromRig(rig::Value::Frequency));
    EXPECT_EQ(f->RigSession().RcvBuffer, "");
  }
}

TEST_F(CivReplies, ModeFrames) {
  struct Case {
    const char* modeByte;
    const char* caption;
    bool usb, lsb, narrow;
  } cases[] = {
      {"01", " USB", true, false, false}, {"00", " LSB", false, true, false}, {"03", "  CW", false, false, false},
      {"07", "  CW", false, false, true}, {"02", "  AM", false, false, false}, {"05", "  FM", false, false, false},
      {"06", "  FM", false, false, true}, {"04", "RTTY", false, false, false},
  };
  for (const Case& c : cases) {
    f->Nar1.Visible = false;
    f->UpperSideband = f->LowerSideband = f->CarrierMode = true;
    TakeHex(std::string("FE FE E0 5C 04 ") + c.modeByte + " 02 FD");
    EXPECT_EQ(f->Mode.Caption(), c.caption) << c.modeByte;
    EXPECT_EQ(f->UpperSideband, c.usb) << c.modeByte;
    EXPECT_EQ(f->LowerSideband, c.lsb) << c.modeByte;
    EXPECT_EQ(f->CarrierMode, !c.usb && !c.lsb) << c.modeByte;
    EXPECT_EQ(f->Nar1.Visible(), c.narrow) << c.modeByte;
  }
  // without the filter byte the command byte is not where the test looks
  f->Mode.Caption = "x";
  TakeHex("FE FE E0 5C 04 01 FD");
  EXPECT_EQ(f->Mode.Caption(), "x");
  // a mode byte no template has
  TakeHex("FE FE E0 5C 04 17 02 FD");
  EXPECT_EQ(f->Mode.Caption(), "x");
}

TEST_F(CivReplies, LevelFramesSetSlidersWithoutSendingThemBack) {
  struct Case {
    const char* sub;
    int record;
    std::string rig::EngineState::* text;
    int slider;  // UpdateSliderTexts argument: its picture is redrawn
  } cases[] = {
      {"01", 5, &rig::EngineState::AFGainValueText, 6}, {"02", 6, &rig::EngineState::RFGainValueText, 7},
      {"0A", 7, &rig::EngineState::PowerValueText, 8},  {"07", 8, &rig::EngineState::FilterValueText, 9},
      {"0D", 9, &rig::EngineState::NotchValueText, 10},
  };
  f->RigSession().RigDef.AFGain = "FEFE<ADDR>E01401<AFGAIN>FD";  // the bars' commands exist: nothing may go out
  f->RigSession().RigDef.RFGain = "FEFE<ADDR>E01402<RFGAIN>FD";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sub);
    struct Value {
      const char* bytes;
      float value;  // the record afterwards
      const char* text;
      const char* panel;
    } values[] = {{"01 28", 128, "128", "128"}, {"00 00", 0, "000", "   00"}, {"02 56", 0, "000", "   00"},
                  {"00 07", 7, "007", "   07"}, {"A1 00", 0, "000", "   00"}};  // 256 is kept out; a letter first reads 0
    // an Icom rig's level range, as the panel reset gives it: the knob placement holds a
    // value to its slider's range
    f->Sliders[static_cast<size_t>(c.record)].TopValue = 255;
    f->Sliders[static_cast<size_t>(c.record)].BottomValue = 0;
    for (const Value& v : values) {
      f->RigSession().PendingSliderId = "SL1";
      f->Picture6(c.slider).Cls();
      EXPECT_EQ(TakeHex(std::string("FE FE E0 5C 14 ") + c.sub + " " + v.bytes + " FD"), "");
      EXPECT_EQ(f->Sliders[c.record].Value, v.value) << v.bytes;
      EXPECT_EQ(f->*(c.text), v.text) << v.bytes;
      EXPECT_EQ(f->SliderValueText[static_cast<size_t>(c.record)], v.panel) << "the panel's value text";
      EXPECT_FALSE(f->Picture6(c.slider).DisplayList().empty()) << "slider redrawn";
      EXPECT_EQ(f->RigSession().PendingSliderId, "");
      EXPECT_FALSE(f->RigSession().Changes.FromRig(rig::Value::Level)) << "released by the end of the call";
    }
  }
}

TEST_F(CivReplies, MiscLevelGoesToTheVoxBarAndItsChangeHandler) {
  f->RigSession().RigDef.USER4 = "FEFE<ADDR>E0140C<MISC>FD";
  f->VOX.Min = 255;
  f->VOX.Max = 0;
  // outside the slider set-up the bar's change sends the value on, as the bar always does
  EXPECT_EQ(fakerig::ToHex(TakeHex("FE FE E0 5C 14 0C 00 50 FD")), "FE FE 5C E0 14 0C 32 FD");
  EXPECT_EQ(f->VOX.Value(), 50);
  EXPECT_EQ(f->Sliders[4].Value, 50);
  // while the set-up holds the levels nothing goes out
  f->HoldLevels();
  EXPECT_EQ(TakeHex("FE FE E0 5C 14 0C 00 60 FD"), "");
  EXPECT_EQ(f->VOX.Value(), 60);
  // a value beyond the bar's range is refused by the bar
  f->VOX.Min = 100;
  EXPECT_EQ(TakeHex("FE FE E0 5C 14 0C 02 00 FD"), "");
  EXPECT_EQ(f->VOX.Value(), 60);
}

TEST_F(CivReplies, SMeterFrames) {
  struct Case {
    const char* reading;
    int gauge;
  } cases[] = {
      {"01 28", 176}, {"00 00", 76}, {"02 34", 259}, {"02 35", 260}, {"02 45", 260},
      {"02 55", 100},  // 275 is beyond the scale: the gauge stays
  };
  for (const Case& c : cases) {
    f->Gauge1.Value = 100;
    TakeHex(std::string("FE FE E0 5C 15 02 ") + c.reading + " FD");
    EXPECT_EQ(f->Gauge1.Value(), c.gauge) << c.reading;
  }
}

TEST_F(CivReplies, EveryWholeFrameOfAReadIsTaken) {
  // the bus echo of a query and the rig's reply, in one read
  TakeHex("FE FE 5C E0 03 FD FE FE E0 5C 03 00 00 50 14 00 FD");
  EXPECT_EQ(f->FreqDisp.Text(), "14500.000");
  TakeHex("FE FE 5C E0 15 02 FD FE FE E0 5C 15 02 01 28 FD");
  EXPECT_EQ(f->Gauge1.Value(), 176) << "the echo of the S-meter query is no reading";
  // two replies, then the start of a third that waits for the rest
  TakeHex("FE FE E0 5C 03 00 00 05 07 00 FD FE FE E0 5C 04 00 02 FD FE FE E0 5C 03 00");
  EXPECT_EQ(f->FreqDisp.Text(), "7050.000");
  EXPECT_EQ(f->Mode.Caption(), " LSB");
  EXPECT_EQ(f->RigSession().RcvBuffer, "FEFEE05C0300");
  TakeHex("00 50 14 00 FD");
  EXPECT_EQ(f->FreqDisp.Text(), "14500.000");
  EXPECT_EQ(f->RigSession().RcvBuffer, "");
}

TEST_F(CivReplies, FramesThatChangeNothing) {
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
    Display("1000.00");
    f->Mode.Caption = "x";
    f->Gauge1.Value = 100;
    f->RigSession().RcvBuffer.clear();
    EXPECT_EQ(TakeHex(c.bytes), "") << c.name;
    EXPECT_EQ(f->FreqDisp.Text(), "1000.00") << c.name;
    EXPECT_EQ(f->Mode.Caption(), "x") << c.name;
    EXPECT_EQ(f->Gauge1.Value(), 100) << c.name;
  }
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
    f->RIGNUMBER = c.rigNumber;
    f->RigSession().RcvBuffer.clear();
    Display("1000.00");
    TakeHex(c.frame);
    EXPECT_EQ(f->FreqDisp.Text(), c.taken ? "14500.000" : "1000.00");
  }
  f->RIGNUMBER = "1";
}

TEST_F(CivReplies, FamiliesAndTemplates) {
  // "CI-V" is parsed like "ICOM"; other families never see a CI-V frame
  for (const char* type : {"CI-V", "civ", "YAESU", "KENWOOD"}) {
    Icom(type);
    Display("1000.00");
    TakeHex("FE FE E0 5C 03 00 00 50 14 00 FD");
    const bool civ = vb::UCase(type) == "CI-V";
    EXPECT_EQ(f->FreqDisp.Text(), civ ? "14500.000" : "1000.00") << type;
  }
  Display("1000.00");
  // a template too short to hold a command byte recognises nothing
  auto& d = Icom();
  d.GetFreq = "3";
  d.ReadMode = "";
  d.USB = "01";
  TakeHex("FE FE E0 5C 03 00 00 50 14 00 FD FE FE E0 5C 04 01 02 FD");
  EXPECT_EQ(f->FreqDisp.Text(), "1000.00");
  EXPECT_EQ(f->Mode.Caption(), "x");
}

}  // namespace
