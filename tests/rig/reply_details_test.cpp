// The status reply "IF" of rigs that are not FT-DX models, read without the Kenwood
// frequency (VFO lamps, clarifier, split indicator and mode); frequency blocks of the
// byte-coded Yaesu rigs that arrive in pieces; and the mode of the function record that
// the set-frequency command loads.
#include "tests/rig/rig_fixture.h"
#include "rig/session.h"

namespace {

class StatusReplies : public RigFixture {
 protected:
  void SetUp() override {
    RigFixture::SetUp();
    Display("1000.00");
  }
  bool Lit(widgets::CandyButton& b) { return b.ColorButtonUp() == f->LitColor; }
  // A 38-character status reply: clarifier at 19..23, mode digit at 30, VFO at 31 and
  // split at 33.
  static std::string Status(const std::string& clarifier, char mode, char vfo, char split) {
    return "IF00014250000     " + clarifier + "11" + "0000" + mode + vfo + "0" + split + "0000;";
  }
};

TEST_F(StatusReplies, RigsOtherThanFtDxModels) {
  struct Case {
    const char* name;
    const char* family;
    const char* setFreq;
    std::string reply;
    bool vfoB;            // VFO B's lamp shown and button lit, VFO A's hidden and unlit
    bool split;           // the split indicator SDDe
    const char* text4;
    const char* caption;  // "x": unchanged
    bool powerLamp;       // only the KENWOOD family's block lights it
  } cases[] = {
      // no "<FREQ11": the Kenwood frequency is not read; the mode comes from 30 at the end
      {"TS-X", "KENWOOD", "FA<FREQ8>;", Status("-0010", '3', '1', '1'), true, true, "-0010", "  CW", true},
      {"TS-X", "KENWOOD", "FA<FREQ8>;", Status("+0020", '2', '0', '0'), false, false, "+0020", " USB", true},
      // "<FREQ7": a mode digit at 21 ends the stage before the final mode from 30
      {"FT-X", "YAESU", "<FREQ7>", Status("+0200", '3', '1', '1'), true, true, "+0200", " USB", false},
      {"FT-X", "YAESU", "<FREQ7>", Status("+0900", '3', '1', '1'), true, true, "+0900", "  CW", false},
      // another family: the VFO, clarifier and split of the reply, but not its mode
      {"PEGASUS", "PEGASUS", "", Status("-0010", '3', '1', '1'), true, true, "-0010", "x", false},
      {"X", "", "", Status("-0010", '3', '0', '0'), false, false, "-0010", "x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + c.reply);
    ASSERT_EQ(c.reply.size(), 38u);
    TextRig(c.name, c.family).SetFreq = c.setFreq;
    f->SetVfo(c.vfoB ? rig::Vfo::A : rig::Vfo::B);  // the other one: the reply's lights
    f->VFOA.ColorButtonUp = f->UnlitColor;
    f->VFOB.ColorButtonUp = f->UnlitColor;
    f->SDDe.Visible = !c.split;
    f->Text4.Text = "";
    f->Mode.Caption = "x";
    f->Shape2.Visible = false;
    f->SetToggle(rig::Toggle::Rit, false);
    f->RigSession().RcvBuffer.clear();

    EXPECT_EQ(Take(c.reply), "") << "nothing goes back to the rig";
    EXPECT_EQ(f->RigSession().VfoInUse, c.vfoB ? rig::Vfo::B : rig::Vfo::A) << "the commands use the VFO reported";
    EXPECT_EQ(f->Shape30.Visible(), c.vfoB);
    EXPECT_EQ(Lit(f->VFOB), c.vfoB);
    EXPECT_EQ(f->Shape29.Visible(), !c.vfoB);
    EXPECT_EQ(Lit(f->VFOA), !c.vfoB);
    EXPECT_EQ(f->SDDe.Visible(), c.split);
    EXPECT_EQ(f->Text4.Text(), c.text4);
    EXPECT_EQ(f->Mode.Caption(), c.caption);
    EXPECT_EQ(f->Shape2.Visible(), c.powerLamp);
    EXPECT_EQ(f->FreqDisp.Text(), "1000.00") << "no frequency without the Kenwood or FT-DX layout";
    EXPECT_FALSE(f->Shape33.Visible()) << "RIT is read only from those layouts";
    EXPECT_EQ(f->RigSession().RcvBuffer, "");
  }
}

// ---- Yaesu frequency blocks in pieces -------------------------------------------------------

class YaesuBlocks : public RigFixture {
 protected:
  void SetUp() override {
    RigFixture::SetUp();
    HexRig("FT-X", "YAESU");
    Display("1000.00");
  }
};

// A block read before its frequency field has arrived whole waits for the rest, instead of
// showing a frequency made of some of its digits.
TEST_F(YaesuBlocks, FrequencyFieldsAreReadOnlyWhenWhole) {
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
    f->RigSession().RigDef.GetFreq = c.getFreq;
    Display("1000.00");
    f->SendData("XGETFREQ");  // records what the reply holds and empties the buffer
    ASSERT_EQ(f->RigSession().ReplySpec.Kind, "F");
    TakeHex(c.first);
    EXPECT_EQ(f->FreqDisp.Text(), "1000.00") << "part of the field";
    EXPECT_EQ(f->RigSession().ReplySpec.Kind, "F") << "still awaited";
    TakeHex(c.second);
    EXPECT_EQ(f->FreqDisp.Text(), c.shown);
    EXPECT_EQ(f->RigSession().ReplySpec.Kind, "");
  }
}

// ---- the function record's mode -----------------------------------------------------------

TEST_F(StatusReplies, FunctionRecordSetsItsMode) {
  AddRow("TS-TEST", {{"RigType", "Kenwood"},
                     {"SetFreq", "FA<FREQ11>;"},
                     {"USB", "MD2;"},
                     {"LSB", "MD1;"},
                     {"CWw", "MD3;"},
                     {"FMw", "MD4;"},
                     {"AM", "MD5;"},
                     {"RTTY", "MD6;"}});
  ASSERT_TRUE(Load("TS-TEST"));
  struct Case {
    const char* mode;  // stored with the record; nullptr: no value
    const char* caption;
    const char* sent;
  } cases[] = {
      {"USB", "USB", "FA00014070500;MD2;"},     {"LSB", "LSB", "FA00014070500;MD1;"},
      {"CW", "  CW", "FA00014070500;MD3;"},     {"FM", "  FM", "FA00014070500;MD4;"},
      {"AM", "  AM", "FA00014070500;MD5;"},     {"RTTY", "RTTY", "FA00014070500;MD6;"},
      {"usb", "x", "FA00014070500;"},           {" CW", "x", "FA00014070500;"},
      {"", "x", "FA00014070500;"},              {nullptr, "x", "FA00014070500;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode ? c.mode : "(no value)");
    {
      db::Database base(db::kRigDatabase);
      auto rs = base.OpenTable("rigfn");
      while (rs.HasCurrent()) {
        ASSERT_TRUE(rs.Delete()) << rs.Error();
        rs.MoveNext();
      }
      ASSERT_TRUE(rs.AddNew());
      ASSERT_TRUE(rs.SetField("RigName", "TS-TEST"));
      ASSERT_TRUE(rs.SetField("Freq", "14070.5"));
      ASSERT_TRUE(rs.SetField("FNT1", "v1"));
      ASSERT_TRUE(c.mode ? rs.SetField("Mode", c.mode) : rs.SetNull("Mode"));
      ASSERT_TRUE(rs.Update()) << rs.Error();
    }
    f->Mode.Caption = "x";
    f->Text5(0).Text = "";
    Display("14070.5");
    monitor->AscSend.Text = "";
    f->SendFreq("");
    EXPECT_EQ(monitor->AscSend.Text(), c.sent) << "the mode command after the frequency";
    EXPECT_EQ(f->Mode.Caption(), c.caption);
    EXPECT_EQ(f->Text5(0).Text(), "v1");
  }
}

}  // namespace
