// The set-frequency command: each family's digits, VFO B, the flags it sets for the
// replies that follow, the guards, the push to the emulated-rig link and the function
// record of the new frequency; and the two byte conversions of the Ten-Tec frequency.
#include "tests/rig/rig_fixture.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "rig/toggles.h"
#include "rig/vfo.h"
#include "tests/support/pty_pair.h"
#include "tests/support/faces.h"

namespace {

// Compares the bytes of a set-frequency call, read from the monitor's send text, with the text
// each template should give, and checks the flags the call raises or uses up. The first tests
// write the rig definition directly; the function record tests add a rig row to the database, load
// it and store a record, whose keys and mode must follow the frequency command. The display itself
// can also start a send, so one test changes it without calling SendFreq. The last test runs the
// byte conversions alone, with no command sent.
class SendFreq : public RigFixture {
 protected:
  // The bytes one SendFreq call puts out for the displayed frequency.
  std::string SentFor(const std::string& khz, std::string freq = "") {
    // The send text is emptied after the display is set, so the result belongs to the call below
    // alone. The freq argument is separate from the display and stays empty unless a test passes a
    // text.
    Display(khz);
    monitor->AscSend.Text = "";
    f->SendFreq(freq);
    return monitor->AscSend.Text();
  }
};

struct Golden {
  const char* name;
  const char* family;
  const char* tpl;
  bool hex, rev;
  const char* khz;
  const char* sent;  // text, or hexadecimal pairs for hex rigs
};

// The display's text is the frequency the command carries (each family's digits are tested
// on the session, tests/rig/session/freq_command_test.cpp); a text that is no frequency the
// band logic knows sends nothing.
TEST_F(SendFreq, TheDisplayedTextGoesOutInTheFamilysDigits) {
  // 14070.5 kHz is 14070500 Hz, padded to eleven digits as 00014070500; 14070.5123 loses the
  // fraction of a hertz. The Icom row packs the ten digits 0014070500 two to a byte, lowest pair
  // first: 00 05 07 14 00. The Ten-Tec row carries 28000000 as a binary number, 01 AB 3F 00, and
  // ends in a 0D its template does not hold.
  const Golden cases[] = {
      {"TS-2000", "KENWOOD", "FA<FREQ11>;", false, false, "14070.5", "FA00014070500;"},
      {"TS-2000", "KENWOOD", "FA<FREQ11>;", false, false, "14070.500", "FA00014070500;"},
      {"TS-2000", "KENWOOD", "FA<FREQ11>;", false, false, "07050.00", "FA00007050000;"},
      {"TS-2000", "KENWOOD", "FA<FREQ11>;", false, false, "14070.5123", "FA00014070512;"},
      {"IC-7300", "ICOM", "FEFE<ADDR>E005<FREQ10>FD", true, true, "14070.5", "FE FE 94 E0 05 00 05 07 14 00 FD"},
      {"TT-538", "TEN-TEC", "2A41<FREQ10>", true, false, "28000", "2A 41 01 AB 3F 00 0D"},
      {"TS-2000", "KENWOOD", "FA<FREQ11>;", false, false, "29.99", ""},
      {"TS-2000", "KENWOOD", "FA<FREQ11>;", false, false, "1e19", ""},
      {"TS-2000", "KENWOOD", "FA<FREQ11>;", false, false, "9.3e15", ""},
      {"TS-2000", "KENWOOD", "FA<FREQ11>;", false, false, "-14070", ""},
      {"TS-2000", "KENWOOD", "FA<FREQ11>;", false, false, "abc", ""},
  };
  for (const Golden& c : cases) {
    auto& d = TextRig(c.name, c.family);
    d.SetFreq = c.tpl;
    d.SendAsHex = c.hex;
    d.RevData = c.rev;
    d.Add[1] = "94";
    const std::string sent = SentFor(c.khz);
    EXPECT_EQ(c.hex ? HexOf(sent) : sent, c.sent) << c.name << " " << c.tpl << " at " << c.khz;
  }
}

TEST_F(SendFreq, BlanksLeaveTheStoredTemplateOnlyWithVfoA) {
  TextRig().SetFreq = "FA <FREQ11> ;";
  f->SetVfo(rig::Vfo::B);
  SentFor("14070.5");
  EXPECT_EQ(f->RigSession().RigDef.SetFreq, "FA <FREQ11> ;");
  f->SetVfo(rig::Vfo::A);
  SentFor("14070.5");
  // With VFO A the call writes the text without blanks back into the definition, so the stored
  // template can differ after a send; hence VFO B is tried first, while the blanks are still
  // there.
  EXPECT_EQ(f->RigSession().RigDef.SetFreq, "FA<FREQ11>;");
}

TEST_F(SendFreq, VfoBOfAKenwoodRig) {
  TextRig().SetFreq = "FA<FREQ11>;";
  f->SetVfo(rig::Vfo::B);
  EXPECT_EQ(SentFor("14070.5"), "FB00014070500;");
  f->RigSession().RigDef.SetFreq = "ZZ<FREQ11>;";
  EXPECT_EQ(SentFor("14070.5"), "ZZ00014070500;") << "only an FA command becomes FB";
  f->SetVfo(rig::Vfo::A);

  // "B = A": left click copies the display into VFO B, right click 2 kHz higher
  f->RigSession().RigDef.SetFreq = "FA<FREQ11>;";
  // VFO A is selected here, yet the flag turns this one command into FB. It works once: the send
  // clears it.
  f->VfoBCopyFlag = true;
  EXPECT_EQ(SentFor("14070.5", "14070.5"), "FB00014070500;");
  EXPECT_FALSE(f->VfoBCopyFlag);
  f->VfoBSplitFlag = true;
  EXPECT_EQ(SentFor("14070.5", "14070.5"), "FB00014072500;");
  EXPECT_FALSE(f->VfoBSplitFlag);
  // The 2 kHz are added only to a frequency passed in. 14070.5 became 14072.5 above; with abc the
  // display's own 14070.5 goes to VFO B unshifted.
  f->VfoBSplitFlag = true;
  EXPECT_EQ(SentFor("14070.5", "abc"), "FB00014070500;") << "a text that is no frequency is not taken";
}

TEST_F(SendFreq, NothingBeforeTheStartOrWithoutARigPort) {
  TextRig().SetFreq = "FA<FREQ11>;";
  // With auto info on, a command that is sent raises DropRepliesFlag, so finding it down below
  // shows that the guards come first.
  f->SetToggle(rig::Toggle::AutoInfo, true);
  for (int step = 0; step < 2; ++step) {
    // Step 0 has a port but no start, step 1 a start but no port, so each guard has to hold alone.
    f->StartedFlag = step != 0;
    f->SetRigPort(step == 0 ? 1 : 0);
    f->VfoBCopyFlag = true;
    EXPECT_EQ(SentFor("14070.5", "14070.5"), "");
    EXPECT_TRUE(f->VfoBCopyFlag) << "the flags stay set";
    EXPECT_FALSE(f->DropRepliesFlag);
  }
}

TEST_F(SendFreq, FlagsForTheRepliesThatFollow) {
  struct Case {
    const char* name;
    const char* tpl;
    bool aInfo;
    bool drop;
    int mute;
  } cases[] = {
      {"TS-2000", "FA<FREQ11>;", false, false, 0},
      {"TS-2000", "FA<FREQ11>;", true, true, 0},
      {"FT-DX5000", "FA<FREQ8>;", false, false, 40},
      {"FT-DX5000", "MD0<FREQ8>;", false, false, 0},
  };
  for (const Case& c : cases) {
    TextRig(c.name).SetFreq = c.tpl;
    // The row before may have left these set: the second row's count of 2 would fail the third,
    // the third's 40 ticks the fourth.
    f->DropRepliesFlag = false;
    f->DropRepliesCount = 0;
    f->ReplyMuteTicks = 0;
    f->SetToggle(rig::Toggle::AutoInfo, c.aInfo);
    SentFor("14070.5");
    EXPECT_EQ(f->DropRepliesFlag, c.drop) << c.name << " " << c.aInfo;
    EXPECT_EQ(f->DropRepliesCount, c.drop ? 2 : 0) << c.name;
    EXPECT_EQ(f->ReplyMuteTicks, c.mute) << c.name << " " << c.tpl;
  }
}

// The operator's change of the display reaches the rig; a program write under the lock,
// or a change while the RIT or XIT lamp is shown, does not.
TEST_F(SendFreq, DisplayChangesThatReachTheRig) {
  TextRig().SetFreq = "FA<FREQ11>;";
  monitor->AscSend.Text = "";
  f->FreqDisp.InputText("14070.5", 7);
  EXPECT_EQ(monitor->AscSend.Text(), "FA00014070500;");

  monitor->AscSend.Text = "";
  Display("14100");
  f->SetToggle(rig::Toggle::Rit, true);
  // The same kind of write reaches the rig at the end of this test, so here only the lit lamp
  // holds it back. RIT goes off before XIT comes on, so that each lamp is tested alone.
  ReadFace(f->FreqDisp).Text = "14200";
  f->SetToggle(rig::Toggle::Rit, false);
  f->SetToggle(rig::Toggle::Xit, true);
  ReadFace(f->FreqDisp).Text = "14300";
  f->SetToggle(rig::Toggle::Xit, false);
  EXPECT_EQ(monitor->AscSend.Text(), "");

  // with VFO B alone lit the display is copied into MemEnabled
  f->SetVfo(rig::Vfo::B);
  ReadFace(f->FreqDisp).Text = "7050";
  EXPECT_EQ(ReadFace(f->MemEnabled).Text(), "7050");
  EXPECT_EQ(monitor->AscSend.Text(), "FB00007050000;");
}

TEST_F(SendFreq, PushesTheFrequencyToTheEmulatedRigLink) {
  TextRig().SetFreq = "FA<FREQ11>;";
  PtyPair link;
  ASSERT_TRUE(link.ok()) << link.error();
  // Port number 9 is mapped to the pseudo-terminal before MSComm3 opens it.
  WriteComportsIni(9, link.slavePath());
  SentFor("14070.5");
  EXPECT_EQ(link.readMaster(1, 0.1), "") << "closed: nothing";
  f->MSComm3.CommPortNumber(9);
  ASSERT_TRUE(f->MSComm3.PortOpen(true));
  SentFor("7030");
  EXPECT_EQ(link.readMaster(1, 0.1), "") << "open, but no link button lit";
  f->SetRigLink(true);
  // Each step sends another frequency, so a late command from an earlier step could not pass for
  // this one. Its length is FA, eleven digits and a semicolon, 14 bytes.
  SentFor("144300");
  EXPECT_EQ(link.readMaster(14), "FA00144300000;");
}

TEST_F(SendFreq, FunctionRecordOfTheNewFrequency) {
  AddRow("TS-TEST", {{"RigType", "Kenwood"}, {"SetFreq", "FA<FREQ11>;"}, {"Function2", "BC1;/BC0;"},
                     {"Function4", "KS<F?VAL>;"}});
  ASSERT_TRUE(Load("TS-TEST"));
  {
    db::Database base(db::kRigDatabase);
    auto rs = base.OpenTable("rigfn");
    ASSERT_TRUE(rs.AddNew());
    ASSERT_TRUE(rs.SetField("RigName", "TS-TEST"));
    ASSERT_TRUE(rs.SetField("Freq", "14070.5"));
    // FNT4 is the value for key 4 and lands in Text5(3). The FNP fields name the keys to press,
    // here 2 and 4.
    ASSERT_TRUE(rs.SetField("FNT4", "025"));
    ASSERT_TRUE(rs.SetField("FNP2", "True"));
    ASSERT_TRUE(rs.SetField("FNP4", "True"));
    ASSERT_TRUE(rs.Update()) << rs.Error();
  }
  f->Text5(0).Text = "old";
  EXPECT_EQ(SentFor("14070"), "FA00014070000;") << "no record for this frequency";
  EXPECT_EQ(f->Text5(0).Text(), "") << "the boxes are emptied for the new frequency";
  const double before = clk::Monotonic();
  // Key 2 was off and sends its on half, BC1;. Key 4 puts the stored 025 into its template, which
  // gives KS025;.
  EXPECT_EQ(SentFor("14070.5"), "FA00014070500;BC1;KS025;") << "flagged keys pressed after the command";
  EXPECT_EQ(f->Text5(3).Text(), "025");
  EXPECT_GE(clk::Monotonic() - before, 0.05) << "0.05 s between the keys";
  EXPECT_TRUE(f->RigSession().FunctionKeyOn[2]);
}

// The mode stored with the function record goes out after the frequency and is shown.
TEST_F(SendFreq, FunctionRecordSetsItsMode) {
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
    // The match is exact: usb and a CW with a leading blank send no mode command and leave the
    // caption alone. CW is stored bare but shown padded to four characters.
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
      // Earlier records go first, as they have the same rig and frequency and could be found in
      // place of the new one.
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
    // Both are reset for each row: a caption still x was not touched, and v1 in the box shows that
    // the record was taken even when its mode was not.
    f->Mode.Caption = "x";
    f->Text5(0).Text = "";
    EXPECT_EQ(SentFor("14070.5"), c.sent) << "the mode command after the frequency";
    EXPECT_EQ(f->Mode.Caption(), c.caption);
    EXPECT_EQ(f->Text5(0).Text(), "v1");
  }
}

// ---- Ten-Tec byte conversions ------------------------------------------------------------

TEST_F(SendFreq, FourByteFrequencies) {
  struct Case {
    const char *b4, *b3, *b2, *b1;
    // A double, because four bytes reach 4294967295. Despite the method's name they are read as
    // binary: 00 D6 C0 90 is 14074000. A part that is no hexadecimal number gives 0 here, and a
    // low part of 100 counts in full as 256.
    double value;
  } reads[] = {
      {"00", "D6", "C0", "90", 14074000},   {"01", "AB", "3F", "00", 28000000}, {"FF", "FF", "FF", "FF", 4294967295.0},
      {"00", "00", "0G", "00", 0},          {"", "", "", "", 0},                  {"80", "00", "00", "00", 2147483648.0},
      {"00", "d6", "c0", "90", 14074000},   {"00", "00", "00", "100", 256},
  };
  for (const Case& c : reads)
    EXPECT_EQ(f->RigSession().GetDecFromBCD(c.b4, c.b3, c.b2, c.b1), c.value) << c.b4 << c.b3 << c.b2 << c.b1;

  struct Bytes {
    // Signed, so the highest value is 7FFFFFFF; a negative one gives four zero bytes.
    int32_t value;
    const char* text;  // entries 4, 3, 2, 1
  } writes[] = {{14074000, "00D6C090"}, {28000000, "01AB3F00"}, {65536, "00010000"}, {0, "00000000"},
                {256, "00000100"},      {255, "000000FF"},      {16777216, "01000000"}, {7000000, "006ACFC0"},
                {-5, "00000000"},       {2147483647, "7FFFFFFF"}};
  f->RigSession().FreqBytes[0] = "untouched";
  for (const Bytes& b : writes) {
    f->RigSession().GetByteArrayFromDec(b.value);
    EXPECT_EQ(f->RigSession().FreqBytes[4] + f->RigSession().FreqBytes[3] + f->RigSession().FreqBytes[2] + f->RigSession().FreqBytes[1], b.text) << b.value;
  }
  EXPECT_EQ(f->RigSession().FreqBytes[0], "untouched");
  // the two are inverse to each other
  for (int32_t v : {1, 255, 256, 65535, 65536, 16777215, 16777216, 14070500, 1296000000, 2147483647}) {
    // The values sit on both sides of each byte boundary, such as 255 and 256, where a lost carry
    // would show. Negative values are left out, since they come back as 0.
    f->RigSession().GetByteArrayFromDec(v);
    EXPECT_EQ(f->RigSession().GetDecFromBCD(f->RigSession().FreqBytes[4], f->RigSession().FreqBytes[3], f->RigSession().FreqBytes[2], f->RigSession().FreqBytes[1]), v);
  }
}

}  // namespace
