// Which rig definition text each symbolic name sends, and what a typed command goes
// through on its way out, on a session alone.
#include "tests/rig/session/session_fixture.h"
#include "rig/rig_def.h"

namespace {

using Def = rig::RigDefinition;
using Text = std::string Def::*;

class CommandTable : public SessionFixture {};

// Every name that sends a field of the rig definition, with that field alone filled in: a
// name reading another field sends nothing. The query names cut their field before its
// reply description, so the expected reply is reset; the others carry it into ReplySpec.
TEST_F(CommandTable, EveryNameSendsItsOwnField) {
  struct Row {
    const char* name;
    Text field;
    bool query;    // only the text before "[" is taken
    bool empties;  // RcvBuffer is emptied
    const char* kind;  // ReplySpec.Kind after a whole field with a reply description
  } rows[] = {
      {"XGETALPHA", &Def::GET_ALPHA, true, true, ""},  {"XGETCHAR", &Def::GET_CHAR, true, true, ""},
      {"XGETBRAVO", &Def::GET_BRAVO, true, true, ""},  {"XGETAF", &Def::GetAF, true, true, ""},
      {"XGETMISC", &Def::USR1, true, true, ""},        {"XGETRF", &Def::GetRF, true, true, ""},
      {"XGETPOWER", &Def::User1, true, true, ""},      {"XGETNOTCH", &Def::User3, true, true, ""},
      {"XGETFILTER", &Def::User2, true, true, ""},     {"XRITDOWN", &Def::RITDOWN, false, true, "?"},
      {"XRITUP", &Def::RITUP, false, true, "?"},       {"XXITDOWN", &Def::XITDOWN, false, true, "?"},
      {"XXITUP", &Def::XITUP, false, true, "?"},       {"XSETGEN", &Def::GenON, false, true, "?"},
      {"XSETHAM", &Def::SSScan, false, true, "?"},     {"XGETFREQB", &Def::ReadFreq, false, true, "F"},
      {"XGETFREQ", &Def::GetFreq, false, true, "F"},   {"XGETSMETER", &Def::GetSMeter, false, true, "S"},
      {"XSENDALPHA", &Def::SET_ALPHA, false, true, "?"}, {"XSENDBRAVO", &Def::SET_BRAVO, false, true, "?"},
      {"XSENDCHAR", &Def::SET_CHAR, false, true, "?"}, {"XAFGAIN", &Def::AFGain, false, false, "?"},
      {"XMISC", &Def::USER4, false, false, "?"},       {"XSIDETONE", &Def::Memo4, false, false, "?"},
      {"XRFGAIN", &Def::RFGain, false, false, "?"},    {"XPOWER", &Def::Power, false, false, "?"},
      {"XFILTER", &Def::Filter, false, false, "?"},    {"XNOTCH", &Def::Notch, false, false, "?"},
      {"XVFOA", &Def::VFOA, false, false, "?"},        {"XVFOB", &Def::VFOB, false, false, "?"},
      {"XSETFREQ", &Def::SetFreq, false, false, "?"},  {"XSSSCAN", &Def::SSScan, false, false, "?"},
      {"XREADFREQ", &Def::ReadFreq, false, false, "?"}, {"XRTTY", &Def::RTTY, false, false, "?"},
      {"XFMW", &Def::FMw, false, false, "?"},          {"XFMN", &Def::FMn, false, false, "?"},
      {"XAM", &Def::AM, false, false, "?"},            {"XCWN", &Def::CWn, false, false, "?"},
      {"XCWW", &Def::CWw, false, false, "?"},          {"XLSB", &Def::LSB, false, false, "?"},
      {"XUSB", &Def::USB, false, false, "?"},          {"XAL", &Def::Alpha, false, false, "?"},
      {"XBR", &Def::Bravo, false, false, "?"},         {"XREADMODE", &Def::ReadMode, false, true, "M"},
      {"XSETALPHA", &Def::Alpha, false, true, "?"},    {"XSETBRAVO", &Def::Bravo, false, true, "?"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TextRig().*(r.field) = "CMD;[3-4]9";
    s.ReplySpec = {"?", 7, 7, 7};
    s.RcvBuffer = "old";
    EXPECT_EQ(Sent(r.name), "CMD;");
    EXPECT_EQ(s.RcvBuffer.empty(), r.empties);
    if (r.query) {
      EXPECT_EQ(s.ReplySpec.Kind, "");
      EXPECT_EQ(s.ReplySpec.Start, 0);
      EXPECT_EQ(s.ReplySpec.Total, 0);
    } else {
      EXPECT_EQ(s.ReplySpec.Kind, r.kind);
      EXPECT_EQ(s.ReplySpec.Start, 3);
      EXPECT_EQ(s.ReplySpec.Count, 4);
      EXPECT_EQ(s.ReplySpec.Total, 9);
    }
  }
}

TEST_F(CommandTable, TypedCommandGoesThroughEveryExpansionStep) {
  TextRig();
  Slider(5, 7);
  s.ManualCommand = "AG0 <AFGAIN> ;";
  s.RcvBuffer = "old";
  EXPECT_EQ(Sent("ManString"), "AG0007;");
  EXPECT_EQ(s.RcvBuffer, "");

  HexRig().Add[1] = "94";
  s.ManualCommand = "FE FE <ADDR> E0 03 FD";
  EXPECT_EQ(HexOf(Sent("ManString")), "FE FE 94 E0 03 FD");
}

TEST_F(CommandTable, MeterAndAgcTemplatesAreNotExpanded) {
  auto& d = TextRig();
  d.Add[1] = "94";
  d.Meter[2] = "RM<ADDR>;";
  d.AGC[1] = "GT<AFGAIN>;";
  Slider(5, 7);
  EXPECT_EQ(Sent("PWR"), "RM<ADDR>;");
  EXPECT_EQ(Sent("AGCOFF"), "GT<AFGAIN>;");
}

}  // namespace
