// Text replies parsed out of the reply buffer into the main window: the status reply
// "IF", the VFO frequencies "FA"/"FB", the Kenwood meter, power and level replies, and
// the trimming of the buffer after each call. The bytes go in as one call's input.
#include <cmath>

#include "tests/rig/rig_fixture.h"
#include "rig/session.h"

namespace {

class TextReplies : public RigFixture {
 protected:
  void SetUp() override {
    RigFixture::SetUp();
    Display("1000.00");
  }
  // A Kenwood rig whose set-frequency command carries 11 digits.
  rig::RigDefinition& Kenwood() {
    auto& d = TextRig("TS-2000", "KENWOOD");
    d.SetFreq = "FA<FREQ11>;";
    d.PowerOnText = "PS1;";
    return d;
  }
  bool Lit(widgets::CandyButton& b) { return b.ColorButtonUp() == f->LitColor; }
};

// ---- the status reply "IF" -----------------------------------------------------------

TEST_F(TextReplies, KenwoodStatusReplyFillsTheWindowAndNothingGoesBack) {
  Kenwood();
  f->SetVfo(rig::Vfo::B);  // the reply says VFO A
  f->SDDe.Visible = true;
  f->RigSession().RigDef.Cap[9] = "SPLT";  // F9 is the split key
  f->RigSession().FunctionKeyOn[9] = true;
  f->Command21.ColorButtonUp = f->LitColor;
  for (const char* prefix : {"", "XY"}) {
    const std::string echoed = Take(std::string(prefix) + "IF00014250000     -001011000030000000;");
    EXPECT_EQ(f->FreqDisp.Text(), "14250.00") << prefix;
    EXPECT_EQ(echoed, "") << "a frequency from the rig never goes back to it";
    EXPECT_EQ(f->BandCode, 20) << "the band follows it";
    EXPECT_EQ(f->Mode.Caption(), "  CW");
    EXPECT_TRUE(f->CarrierMode);
    EXPECT_FALSE(f->UpperSideband || f->LowerSideband);
    EXPECT_TRUE(f->Shape33.Visible() && Lit(f->Command54)) << "RIT";
    EXPECT_TRUE(f->Shape34.Visible() && Lit(f->Command58)) << "XIT";
    EXPECT_TRUE(f->Shape29.Visible() && Lit(f->VFOA));
    EXPECT_FALSE(f->Shape30.Visible());
    EXPECT_FALSE(Lit(f->Command21)) << "split off";
    EXPECT_FALSE(f->RigSession().FunctionKeyOn[9]) << "the split key's state with it";
    EXPECT_FALSE(f->SDDe.Visible());
    EXPECT_EQ(f->Text4.Text(), "-0010");
    EXPECT_EQ(f->RigSession().RcvBuffer, "");
    // the lamps are on now: the next change of the display is not sent
    Display("1000.00");
    f->SetToggle(rig::Toggle::Rit, false);
    f->SetToggle(rig::Toggle::Xit, false);
  }
}

// The frequency keeps all its digits from 100 MHz on; below it the text is unchanged
// ("07050.00"). A frequency field that is not all digits is not shown. Nothing goes back.
TEST_F(TextReplies, KenwoodStatusFrequencyKeepsAllDigits) {
  Kenwood();
  struct Case {
    std::string hz;
    const char* shown;
  } cases[] = {
      {"00007050000", "07050.00"},   {"00144200000", "144200.00"},
      {"00432100500", "432100.50"},  {"01296000000", "1296000.00"},
      {"0001425\xFF""000", "1000.00"}, {std::string("0001425\0""000", 11), "1000.00"},
  };
  for (const Case& c : cases) {
    Display("1000.00");
    // clarifier +0000, mode 2 (USB) at 30
    const std::string reply = "IF" + c.hz + "     +0000" + "000000" + "2" + "0000000" + ";";
    ASSERT_EQ(reply.size(), 38u);
    EXPECT_EQ(Take(reply), "") << c.hz;
    EXPECT_EQ(f->FreqDisp.Text(), c.shown) << c.hz;
    EXPECT_EQ(f->Mode.Caption(), " USB") << c.hz;
  }
}

TEST_F(TextReplies, ShortStatusRepliesChangeNothing) {
  Kenwood();
  EXPECT_EQ(Take("IF;"), "");
  EXPECT_EQ(f->FreqDisp.Text(), "1000.00");
  EXPECT_EQ(f->Mode.Caption(), "  CW");
  EXPECT_EQ(f->RigSession().RcvBuffer, "");
}

TEST_F(TextReplies, FtDxStatusReply) {
  TextRig("FT-DX9000", "YAESU").SetFreq = "FA<FREQ8>;";
  f->SetToggle(rig::Toggle::Rit, true);
  // a frequency from the rig never goes back to it
  EXPECT_EQ(Take("IF00114250000+001000300000;"), "");
  EXPECT_EQ(f->FreqDisp.Text(), "14250.00");
  EXPECT_EQ(f->Mode.Caption(), "  CW");
  EXPECT_FALSE(f->Shape33.Visible());
  EXPECT_FALSE(f->Shape34.Visible());
  EXPECT_EQ(f->Text4.Text(), "+0010");
  EXPECT_EQ(f->ReplyMuteTicks, 0) << "nothing was sent, so nothing mutes the replies";

  // a status reply of another length than the model's is dropped whole
  for (const char* reply : {"IF;", "IF00107050000+0010112000000;", "IF0010705000+001011200000;"}) {
    EXPECT_EQ(Take(reply), "") << reply;
    EXPECT_FALSE(f->Shape33.Visible() || Lit(f->Command54)) << reply;
    EXPECT_FALSE(f->Shape34.Visible() || Lit(f->Command58)) << reply;
    EXPECT_EQ(f->FreqDisp.Text(), "14250.00") << reply;
    EXPECT_EQ(f->Mode.Caption(), "  CW") << reply;
    EXPECT_EQ(f->RigSession().RcvBuffer, "") << reply;
  }

  // the frequency is taken only while VFO A is in use
  f->SetVfo(rig::Vfo::B);
  EXPECT_EQ(Take("IF00107050000+001000200000;"), "");
  EXPECT_EQ(f->FreqDisp.Text(), "14250.00");
  EXPECT_EQ(f->Mode.Caption(), " USB");
}

// ---- "FA" and "FB" ---------------------------------------------------------------------

TEST_F(TextReplies, VfoFrequencyRepliesAreShownUnderTheLock) {
  struct Case {
    const char* name;
    const char* family;
    const char* setFreq;
    const char* reply;
    const char* freqDisp;
    const char* memEnabled;
  } cases[] = {
      {"TS-2000", "KENWOOD", "FA<FREQ11>;", "FB00014250000;", "14250", "14250"},
      {"TS-2000", "KENWOOD", "FA<FREQ11>;", "FA00144300500;", "144300.5", ""},
      {"TS-2000", "KENWOOD", "FA<FREQ11>;", "FA000142500;", "1000.00", ""},  // 9 digits: cut short
      {"TS-2000", "KENWOOD", "FA<FREQ11>;", "FA000142\xFF""0000;", "1000.00", ""},
      {"FT-DX5000", "YAESU", "FA<FREQ8>;", "FA14250000;", "14250", ""},
      {"FT-DX9000", "YAESU", "FA<FREQ8>;", "FA07050000;", "7050", ""},
      {"FT-DX9000", "YAESU", "FA<FREQ8>;", "FB14250000;FA07050000;", "7050", "14250"},
      {"FT-DX5000", "KENWOOD", "FA<FREQ8>;", "FA14070500;", "14070.5", ""},
      {"FT-1000", "YAESU", "FA<FREQ8>;", "FA01425000;", "14250", ""},
      {"FT-X", "YAESU", "<FREQ7>;", "FA14250500;", "14250.5", ""},
      {"PEGASUS", "PEGASUS", "", "FA00014250000;", "1000.00", ""},  // not a text family
  };
  for (const Case& c : cases) {
    TextRig(c.name, c.family).SetFreq = c.setFreq;
    {
      rig::OriginScope fromRig(f->RigSession().Changes, rig::Value::Frequency, rig::Origin::Rig);
      f->FreqDisp.Text = "1000.00";
      f->MemEnabled.Text = "";
    }
    f->RigSession().ReplySpec.Kind = "F";
    EXPECT_EQ(Take(c.reply), "") << c.reply << ": the lock keeps the change handling quiet";
    EXPECT_EQ(f->FreqDisp.Text(), c.freqDisp) << c.name << " " << c.reply;
    EXPECT_EQ(f->MemEnabled.Text(), c.memEnabled) << c.name << " " << c.reply;
    EXPECT_EQ(f->RigSession().RcvBuffer, "") << c.reply;
    EXPECT_FALSE(f->RigSession().Changes.FromRig(rig::Value::Frequency));
  }
}

// ---- Kenwood meters, power state and levels ---------------------------------------------

TEST_F(TextReplies, MeterReplies) {
  struct Case {
    const char* name;
    const char* meter;
    const char* reply;
    int gauge;
    bool hiSwr;
    const char* left;
  } cases[] = {
      {"TS-2000", "ALC", "SM0015;", 171, false, ""},   // 15 x 9.5 = 142.5 -> 142 (to even)
      {"TS-2000", "ALC", "SM00015;", 171, false, ""},  // the TS-2000's five digits: the last three
      {"TS-2000", "ALC", "SM0001;", 68, false, ""},    // 1 x 9.5 = 10 (to even), 200 x 10 / 255 = 8
      {"FT-DX5000", "ALC", "SM0123;", 156, false, ""},
      {"FT-DX5000", "ALC", "SM0255;", 217, false, ""},  // clamped at 200
      {"TS-2000", "ALC", "SM;", 60, false, ""},          // too short: left for the tail
      {"TS-2000", "ALC", "SM1;", 60, false, ""},
      {"TS-2000", "SWR", "RM3015;", 171, true, ""},      // 15 x 9.5 = 142.5 -> 142
      {"TS-2000", "ALC", "RM3015;", 171, false, ""},
      {"TS-2000", "SWR", "RM1002;", 75, false, ""},
      {"TS-2000", "ALC", "SMxyz;", 60, false, ""},       // not a number: dropped
      {"TS-2000", "ALC", "SM00x15;", 60, false, ""},
      {"TS-2000", "SWR", "RM3ABC;", 60, false, ""},
      // the needle keeps to its scale: a signed reading rests at the bottom
      {"TS-2000", "ALC", "SM0-25;", 60, false, ""},
      {"FT-DX5000", "ALC", "SM0-99;", 60, false, ""},
      {"TS-2000", "ALC", "RM3-99;", 60, false, ""},
  };
  for (const Case& c : cases) {
    TextRig(c.name, "KENWOOD");
    f->Gauge1.Value = 60;
    f->Label10.Caption = c.meter;
    f->Label16.Visible = false;
    Take(c.reply);
    EXPECT_EQ(f->Gauge1.Value(), c.gauge) << c.name << " " << c.reply;
    EXPECT_EQ(f->Label16.Visible(), c.hiSwr) << c.reply;
    EXPECT_EQ(f->RigSession().RcvBuffer, c.left) << c.reply;
  }
}

TEST_F(TextReplies, BarAndPowerState) {
  auto& d = Kenwood();
  struct Case {
    const char* reply;
    bool shown;
    double left;
  } cases[] = {{"BG205;", true, 645}, {"BG305;", false, 0}, {"BG201;", false, 0}, {"BG219;", true, 75 + 114 * 19}};
  for (const Case& c : cases) {
    f->Shape13.Visible = false;
    f->Shape13.Left = 0;
    Take(c.reply);
    EXPECT_EQ(f->Shape13.Visible(), c.shown) << c.reply;
    EXPECT_EQ(f->Shape13.Left(), c.left) << c.reply;
  }
  EXPECT_FALSE(f->Shape2.Visible()) << "no reply held the power-on text";
  Take("PS1;");
  EXPECT_TRUE(f->Shape2.Visible());
  EXPECT_TRUE(Lit(f->Command1));

  // without a power-on text every reply of the family lights the lamp
  d.PowerOnText = "";
  f->Shape2.Visible = false;
  Take("ZZ;");
  EXPECT_TRUE(f->Shape2.Visible());
}

TEST_F(TextReplies, LevelRepliesSetTheirSliders) {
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
  Take("AG0128;");
  EXPECT_EQ(f->Sliders[5].Value, 128);
  EXPECT_EQ(f->RigSession().PendingSliderId, "");
  EXPECT_EQ(f->SliderValueText[5], "128");
  EXPECT_EQ(f->RigSession().RcvBuffer, "");

  Take("AG0100;RG050;");
  EXPECT_EQ(f->Sliders[5].Value, 100);
  EXPECT_EQ(f->Sliders[6].Value, 50);
  EXPECT_EQ(f->RigSession().RcvBuffer, "");

  f->Sliders[8].Value = 7;
  f->RigSession().PendingSliderId = "SL4";
  Take("FW;");
  EXPECT_EQ(f->Sliders[8].Value, 7) << "an empty filter value keeps the slider";
  EXPECT_EQ(f->RigSession().PendingSliderId, "");

  Take("SQ0-5;");
  EXPECT_EQ(f->Sliders[0].Value, -5) << "a sign and digits";
  // a value that is not whole digits up to the reply's end is dropped: the slider keeps its value
  for (const char* reply : {"SQ0abc;", "SQ01E2;", "SQ0&H10;", "SQ0-2.5;", "SQ0;", "SQ0 12;", "SQ012X;"}) {
    f->RigSession().PendingSliderId = "SL1a";
    Take(reply);
    EXPECT_EQ(f->Sliders[0].Value, -5) << reply;
    EXPECT_EQ(f->RigSession().PendingSliderId, "") << "the query was answered: " << reply;
    EXPECT_EQ(f->RigSession().RcvBuffer, "") << reply;
  }
  f->Sliders[6].Value = 9;
  Take("RG" + std::string(300, '9') + ";");
  EXPECT_EQ(f->Sliders[6].Value, 9) << "a value no slider can hold leaves it";
  EXPECT_FALSE(f->RigSession().Changes.FromRig(rig::Value::Level)) << "released at the end of the call";
}

// ---- the buffer between calls -----------------------------------------------------------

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
    TextRig("TT-538", "TEN-TEC");  // no text parser runs for this family
    f->RigSession().RcvBuffer.clear();
    Take(c.in);
    EXPECT_EQ(f->RigSession().RcvBuffer, c.left) << c.in;
  }
  // a reply that arrives in pieces is joined in the buffer
  Kenwood();
  f->RigSession().RcvBuffer.clear();
  Take("FA000142");
  EXPECT_EQ(f->RigSession().RcvBuffer, "FA000142");
  Take("50000;");
  EXPECT_EQ(f->FreqDisp.Text(), "14250");
  EXPECT_EQ(f->RigSession().RcvBuffer, "");
}

TEST_F(TextReplies, HexRigsKeepBytesAsDigitPairsAndMutedRepliesAreDropped) {
  HexRig("FT-817", "YAESU");  // a family whose parser leaves the bytes in the buffer (CI-V takes the frame)
  f->RigSession().RcvBuffer.clear();
  Take(std::string("\xFE\x0A\xFD", 3));
  EXPECT_EQ(f->RigSession().RcvBuffer, "FE0AFD");
  EXPECT_EQ(monitor->PacketRCV.Text(), "FE0A\r\nFD");

  Kenwood();
  f->RigSession().RcvBuffer.clear();
  monitor->Command2_Click();
  f->ReplyMuteTicks = 3;
  Take("FA00014250000;");
  EXPECT_EQ(monitor->AscText.Text(), "FA00014250000;") << "the monitor still shows it";
  EXPECT_EQ(f->RigSession().RcvBuffer, "");
  EXPECT_EQ(f->FreqDisp.Text(), "1000.00");
}

}  // namespace
