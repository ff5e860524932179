// What the main window draws of the session's reports: each reply's bytes go in through the
// window's read, the session parses them (tests/rig/session/*_replies_test.cpp check what it
// reports) and the window draws the report: display, band, mode flags, lamps, gauge, bars
// and sliders. Nothing drawn from a reply goes back to the rig, and the window's state
// (rig number, VFO in use, muted replies) is what the parsers see.
#include "rig/origin.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "rig/toggles.h"
#include "rig/vfo.h"
#include "tests/rig/rig_fixture.h"
#include "tests/rig/session/civ_rows.h"
#include "tests/support/faces.h"

namespace {

class ReplyDrawing : public RigFixture {
 protected:
  void SetUp() override {
    RigFixture::SetUp();
    Display("1000.00");
  }
  bool Lit(widgets::CandyButton& b) { return UpColour(b) == f->LitColor; }
  // A 38-character status reply: clarifier at 19..23, mode digit at 30, VFO at 31 and
  // split at 33.
  static std::string Status(const std::string& clarifier, char mode, char vfo, char split) {
    return "IF00014250000     " + clarifier + "11" + "0000" + mode + vfo + "0" + split + "0000;";
  }
  rig::RigDefinition& Kenwood() {
    auto& d = TextRig("TS-2000", "KENWOOD");
    d.SetFreq = "FA<FREQ11>;";
    d.PowerOnText = "PS1;";
    return d;
  }
  // An Icom rig at address 5C (5E as rig 2), its templates as the rig database holds them.
  rig::RigDefinition& Icom() {
    auto& d = HexRig("IC-X", "ICOM");
    rig::testing::CivTemplates(d);
    rig::testing::CivLevelTemplates(d);
    d.Add[1] = "5C";
    d.Add[2] = "5E";
    return d;
  }
};

// ---- the status reply ------------------------------------------------------------------

TEST_F(ReplyDrawing, KenwoodStatusReplyFillsTheWindowAndNothingGoesBack) {
  Kenwood();
  f->SetVfo(rig::Vfo::B);  // the reply says VFO A
  f->SDDe.Visible = true;
  f->RigSession().RigDef.Cap[9] = "SPLT";  // F9 is the split key
  f->RigSession().FunctionKeyOn[9] = true;
  f->Light(f->Command21, true);
  for (const char* prefix : {"", "XY"}) {
    const std::string echoed = Take(std::string(prefix) + "IF00014250000     -001011000030000000;");
    EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14250.00") << prefix;
    EXPECT_EQ(echoed, "") << "a frequency from the rig never goes back to it";
    EXPECT_EQ(f->BandCode, 20) << "the band follows it";
    EXPECT_EQ(f->Mode.Caption(), "  CW");
    EXPECT_TRUE(f->CarrierMode);
    EXPECT_FALSE(f->UpperSideband || f->LowerSideband);
    EXPECT_TRUE(ReadFace(f->Shape33).Visible() && Lit(f->Command54)) << "RIT";
    EXPECT_TRUE(ReadFace(f->Shape34).Visible() && Lit(f->Command58)) << "XIT";
    EXPECT_TRUE(ReadFace(f->Shape29).Visible() && Lit(f->VFOA));
    EXPECT_FALSE(ReadFace(f->Shape30).Visible());
    EXPECT_EQ(f->RigSession().VfoInUse, rig::Vfo::A) << "the commands use the VFO reported";
    EXPECT_FALSE(Lit(f->Command21)) << "split off";
    EXPECT_FALSE(f->RigSession().FunctionKeyOn[9]) << "the split key's state with it";
    EXPECT_FALSE(ReadFace(f->SDDe).Visible());
    EXPECT_EQ(f->Text4.Text(), "-0010");
    EXPECT_EQ(f->RigSession().RcvBuffer, "");
    // the lamps are on now: the next change of the display is not sent
    Display("1000.00");
    f->SetToggle(rig::Toggle::Rit, false);
    f->SetToggle(rig::Toggle::Xit, false);
  }
}

// VFO B, the split indicator and the power lamp as a status reply reports them.
TEST_F(ReplyDrawing, StatusReplyLightsVfoBSplitAndPower) {
  TextRig("TS-X", "KENWOOD").SetFreq = "FA<FREQ8>;";
  f->SetVfo(rig::Vfo::A);
  f->Light(f->VFOA, false);
  f->Light(f->VFOB, false);
  f->SDDe.Visible = false;
  f->SetPower(panel::Power::Off);
  f->Text4.Text = "";
  EXPECT_EQ(Take(Status("-0010", '3', '1', '1')), "") << "nothing goes back to the rig";
  EXPECT_EQ(f->RigSession().VfoInUse, rig::Vfo::B) << "the commands use the VFO reported";
  EXPECT_TRUE(ReadFace(f->Shape30).Visible() && Lit(f->VFOB));
  EXPECT_FALSE(ReadFace(f->Shape29).Visible() || Lit(f->VFOA));
  EXPECT_TRUE(ReadFace(f->SDDe).Visible());
  EXPECT_TRUE(f->RigSplit);
  EXPECT_EQ(f->Text4.Text(), "-0010");
  EXPECT_EQ(f->Mode.Caption(), "  CW");
  EXPECT_TRUE(ReadFace(f->Shape2).Visible());
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "1000.00");
}

// An FT-DX status reply's frequency is shown only while the window has VFO A in use.
TEST_F(ReplyDrawing, FtDxStatusReplyFollowsTheVfoInUse) {
  TextRig("FT-DX9000", "YAESU").SetFreq = "FA<FREQ8>;";
  f->SetToggle(rig::Toggle::Rit, true);
  EXPECT_EQ(Take("IF00114250000+001000300000;"), "");
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14250.00");
  EXPECT_FALSE(ReadFace(f->Shape33).Visible() || Lit(f->Command54)) << "the reply's RIT is off";
  EXPECT_FALSE(ReadFace(f->Shape34).Visible());
  EXPECT_EQ(f->Text4.Text(), "+0010");
  EXPECT_EQ(f->ReplyMuteTicks, 0) << "nothing was sent, so nothing mutes the replies";

  f->SetVfo(rig::Vfo::B);
  EXPECT_EQ(Take("IF00107050000+001000200000;"), "");
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14250.00");
  EXPECT_EQ(f->Mode.Caption(), " USB");
}

// ---- frequencies and modes ----------------------------------------------------------------

TEST_F(ReplyDrawing, VfoFrequenciesAreShownUnderTheLock) {
  Kenwood();
  {
    rig::OriginScope fromRig(f->RigSession().Changes, rig::Value::Frequency, rig::Origin::Rig);
    f->MemEnabled.Show(std::nullopt);
  }
  EXPECT_EQ(Take("FB00014250000;"), "") << "the lock keeps the change handling quiet";
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14250");
  EXPECT_EQ(ReadFace(f->MemEnabled).Text(), "14250");
  EXPECT_FALSE(f->RigSession().Changes.FromRig(rig::Value::Frequency));
  // a reply that arrives in pieces is shown once whole
  Take("FA000070");
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14250");
  EXPECT_EQ(Take("50000;"), "");
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "7050");
}

TEST_F(ReplyDrawing, ModesSetTheirSidebandFlagsAndNarrowLamp) {
  Icom();
  struct Case {
    const char* modeByte;
    const char* caption;
    bool usb, lsb, narrow;
  } cases[] = {
      {"01", " USB", true, false, false},
      {"00", " LSB", false, true, false},
      {"07", "  CW", false, false, true},
      {"04", "RTTY", false, false, false},
  };
  for (const Case& c : cases) {
    f->Nar1.Visible = false;
    f->UpperSideband = f->LowerSideband = f->CarrierMode = true;
    EXPECT_EQ(TakeHex(std::string("FE FE E0 5C 04 ") + c.modeByte + " 02 FD"), "");
    EXPECT_EQ(f->Mode.Caption(), c.caption) << c.modeByte;
    EXPECT_EQ(f->UpperSideband, c.usb) << c.modeByte;
    EXPECT_EQ(f->LowerSideband, c.lsb) << c.modeByte;
    EXPECT_EQ(f->CarrierMode, !c.usb && !c.lsb) << c.modeByte;
    EXPECT_EQ(ReadFace(f->Nar1).Visible(), c.narrow) << c.modeByte;
  }
  // a frame that reports nothing leaves the window as it is
  f->Mode.Caption = "x";
  f->Gauge1.Value = 100;
  TakeHex("FE FE E0 5C 03 00 FC 50 14 00 FD");
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "1000.00");
  EXPECT_EQ(f->Mode.Caption(), "x");
  EXPECT_EQ(f->Gauge1.Value(), 100);
}

// The selected rig number chooses the CI-V address the frames must come from.
TEST_F(ReplyDrawing, TheRigNumberChoosesTheAddress) {
  Icom();
  f->RIGNUMBER = "2";
  TakeHex("FE FE E0 5C 03 00 00 50 14 00 FD");
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "1000.00") << "rig 2 does not hear rig 1";
  TakeHex("FE FE E0 5E 03 00 00 50 14 00 FD");
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14500.000");
  f->RIGNUMBER = "1";
}

// ---- meters, bar and power ------------------------------------------------------------------

TEST_F(ReplyDrawing, MeterNeedleAndSwrWarning) {
  struct Case {
    const char* meter;  // the meter's caption
    const char* reply;
    int gauge;
    bool hiSwr;
  } cases[] = {
      {"ALC", "SM0015;", 171, false}, {"SWR", "RM3015;", 171, true}, {"ALC", "RM3015;", 171, false},
      {"SWR", "RM1002;", 75, false},  // not above 128
      {"ALC", "SMxyz;", 60, false},   // no reading: the needle stays
  };
  for (const Case& c : cases) {
    TextRig("TS-2000", "KENWOOD");
    f->Gauge1.Value = 60;
    f->SetMeterWord(c.meter);
    f->Label16.Visible = false;
    Take(c.reply);
    EXPECT_EQ(f->Gauge1.Value(), c.gauge) << c.meter << " " << c.reply;
    EXPECT_EQ(f->Label16.Visible(), c.hiSwr) << c.meter << " " << c.reply;
  }
  // CI-V and Ten-Tec readings: a reading beyond the scale leaves the needle
  Icom();
  f->Gauge1.Value = 100;
  TakeHex("FE FE E0 5C 15 02 01 28 FD");
  EXPECT_EQ(f->Gauge1.Value(), 176);
  f->Gauge1.Value = 100;
  TakeHex("FE FE E0 5C 15 02 02 55 FD");
  EXPECT_EQ(f->Gauge1.Value(), 100);
}

TEST_F(ReplyDrawing, BarAndPowerLamp) {
  Kenwood();
  struct Case {
    const char* reply;
    bool shown;
    double left;
  } cases[] = {{"BG205;", true, 645}, {"BG305;", false, 0}, {"BG219;", true, 75 + 114 * 19}};
  for (const Case& c : cases) {
    f->SetBusyMark(false);
    f->Shape13.Left = 0;
    Take(c.reply);
    EXPECT_EQ(ReadFace(f->Shape13).Visible(), c.shown) << c.reply;
    EXPECT_EQ(f->Shape13.Left(), c.left) << c.reply;
  }
  EXPECT_FALSE(ReadFace(f->Shape2).Visible()) << "no reply held the power-on text";
  Take("PS1;");
  EXPECT_TRUE(ReadFace(f->Shape2).Visible());
  EXPECT_TRUE(Lit(f->Command1));
}

// ---- levels and sliders -----------------------------------------------------------------

TEST_F(ReplyDrawing, QueriedLevelsSetTheirSliders) {
  auto& d = Kenwood();
  d.GetAF = "AG0;";
  d.GetRF = "RG;";
  d.User2 = "FW;";
  d.GET_CHAR = "SQ0;";
  // ranges that hold every value below: the knob placement holds a value to its slider's range
  for (auto& rec : f->Sliders) {
    rec.TopValue = 255;
    rec.BottomValue = -10;
  }
  f->RigSession().PendingSliderId = "SL1";
  EXPECT_EQ(Take("AG0128;"), "");
  EXPECT_EQ(f->Sliders[5].Value, 128);
  EXPECT_EQ(f->RigSession().PendingSliderId, "");
  EXPECT_EQ(f->SliderValueText[5], "128");
  Take("AG0100;RG050;");
  EXPECT_EQ(f->Sliders[5].Value, 100);
  EXPECT_EQ(f->Sliders[6].Value, 50);
  f->Sliders[8].Value = 7;
  Take("FW;");
  EXPECT_EQ(f->Sliders[8].Value, 7) << "an empty filter value keeps the slider";
  Take("SQ0-5;");
  EXPECT_EQ(f->Sliders[0].Value, -5);
  Take("SQ0abc;");
  EXPECT_EQ(f->Sliders[0].Value, -5) << "a value that is no number keeps the slider";
  f->Sliders[6].Value = 9;
  Take("RG" + std::string(300, '9') + ";");
  EXPECT_EQ(f->Sliders[6].Value, 9) << "a value no slider can hold leaves it";
  EXPECT_FALSE(f->RigSession().Changes.FromRig(rig::Value::Level)) << "released at the end of the call";

  // a Yaesu slider's value stops at the top of its range; its picture and text are drawn
  HexRig("FT-817", "YAESU");
  Slider(9, 0, 100, 0);
  f->Picture6(10).Cls();
  f->RigSession().PendingSliderId = "SL5";
  TakeHex("C8");
  EXPECT_EQ(f->Sliders[9].Value, 100);
  EXPECT_FALSE(f->Picture6(10).DisplayList().empty());
  Slider(5, 0);
  f->Picture6(6).Cls();
  f->RigSession().PendingSliderId = "SL1";
  TakeHex("7F");
  EXPECT_EQ(f->Sliders[5].Value, 127);
  EXPECT_EQ(f->SliderValueText[5], "127");
  EXPECT_FALSE(f->Picture6(6).DisplayList().empty());
  EXPECT_FALSE(f->RigSession().Changes.FromRig(rig::Value::Level) || f->SliderQueryActive);
}

TEST_F(ReplyDrawing, CivLevelFramesSetSlidersWithoutSendingThemBack) {
  Icom();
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

// The MISC level an Icom reports is its VOX bar's level: drawn, never sent back (also
// outside the slider set-up); one beyond the slider's range is drawn at its end.
TEST_F(ReplyDrawing, MiscLevelGoesToTheVoxBarAndIsNotSentBack) {
  Icom();
  f->RigSession().RigDef.USER4 = "FEFE<ADDR>E0140C<MISC>FD";
  Slider(4, 0, 255, 0);
  f->VOX.Min = 255;
  f->VOX.Max = 0;
  EXPECT_EQ(fakerig::ToHex(TakeHex("FE FE E0 5C 14 0C 00 50 FD")), "");
  EXPECT_EQ(f->VOX.Value(), 50);
  EXPECT_EQ(f->Sliders[4].Value, 50);
  EXPECT_EQ(f->SliderValueText[4], "   50");
  f->HoldLevels();
  EXPECT_EQ(TakeHex("FE FE E0 5C 14 0C 00 60 FD"), "");
  EXPECT_EQ(f->VOX.Value(), 60);
  Slider(4, 60, 100, 0);
  f->VOX.Min = 100;
  EXPECT_EQ(TakeHex("FE FE E0 5C 14 0C 02 00 FD"), "");
  EXPECT_EQ(f->VOX.Value(), 100);
  EXPECT_EQ(f->Sliders[4].Value, 100);
}

// ---- the serial monitor and muted replies --------------------------------------------------

TEST_F(ReplyDrawing, TheMonitorShowsEveryReadAndMutedRepliesAreDropped) {
  HexRig("FT-817", "YAESU");
  f->RigSession().RcvBuffer.clear();
  Take(std::string("\xFE\x0A\xFD", 3));
  EXPECT_EQ(monitor->PacketRCV.Text(), "FE0A\r\nFD");

  Kenwood();
  f->RigSession().RcvBuffer.clear();
  monitor->Command2_Click();
  f->ReplyMuteTicks = 3;
  Take("FA00014250000;");
  EXPECT_EQ(monitor->AscText.Text(), "FA00014250000;") << "the monitor still shows it";
  EXPECT_EQ(f->RigSession().RcvBuffer, "");
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "1000.00");
}

}  // namespace
