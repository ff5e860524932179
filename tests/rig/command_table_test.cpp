// Which rig definition text each symbolic name sends, which button, lamp, flag or value box
// it uses, and what a typed command goes through on its way out.
#include "tests/rig/rig_fixture.h"

namespace {

using Def = rig::RigDefinition;
using Text = std::string Def::*;

class CommandTable : public RigFixture {};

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
    f->ReplySpec = {"?", 7, 7, 7};
    f->RcvBuffer = "old";
    EXPECT_EQ(Sent(r.name), "CMD;");
    EXPECT_EQ(f->RcvBuffer.empty(), r.empties);
    if (r.query) {
      EXPECT_EQ(f->ReplySpec.Kind, "");
      EXPECT_EQ(f->ReplySpec.Start, 0);
      EXPECT_EQ(f->ReplySpec.Total, 0);
    } else {
      EXPECT_EQ(f->ReplySpec.Kind, r.kind);
      EXPECT_EQ(f->ReplySpec.Start, 3);
      EXPECT_EQ(f->ReplySpec.Count, 4);
      EXPECT_EQ(f->ReplySpec.Total, 9);
    }
  }
}

// The toggles: each flips its own flag and button, or reads its own lamp.
TEST_F(CommandTable, EveryToggleUsesItsOwnButtonFlagOrLamp) {
  enum By { Flag, Colour, Lamp };
  struct Row {
    const char* name;
    Text field;
    By by;
    widgets::CandyButton* button;
    bool* flag;
    ui::Shape* lamp;
  } rows[] = {
      {"xBand", &Def::Band, Flag, &f->CandyButton1(6), &f->BandToggleOn, nullptr},
      {"XAUTOINFO", &Def::GENOFF, Colour, &f->CandyButton1(13), nullptr, nullptr},
      {"XRCV", &Def::Adesc, Colour, &f->CandyButton1(12), nullptr, nullptr},
      {"XPROC", &Def::Bdesc, Colour, &f->CandyButton1(11), nullptr, nullptr},
      {"XRIT", &Def::RITON, Lamp, nullptr, nullptr, &f->Shape33},
      {"XXIT", &Def::XITON, Lamp, nullptr, nullptr, &f->Shape34},
      {"xUSER5", &Def::user5, Flag, &f->CandyButton1(0), &f->UserToggleOn[5], nullptr},
      {"xUSER6", &Def::user6, Flag, &f->CandyButton1(1), &f->UserToggleOn[6], nullptr},
      {"xUSER7", &Def::user7, Flag, &f->CandyButton1(4), &f->UserToggleOn[7], nullptr},
      {"xUSER8", &Def::user8, Flag, &f->Command42, &f->UserToggleOn[8], nullptr},
  };
  const auto lit = f->LitColor, unlit = f->UnlitColor;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TextRig().*(r.field) = "ON;/OFF;";
    f->SetToggle(rig::Toggle::Rit, false);
    f->SetToggle(rig::Toggle::Xit, false);
    if (r.button) r.button->ColorButtonUp = unlit;
    switch (r.by) {
      case Flag:
        *r.flag = false;
        EXPECT_EQ(Sent(r.name), "ON;");
        EXPECT_TRUE(*r.flag);
        EXPECT_EQ(r.button->ColorButtonUp(), lit);
        EXPECT_EQ(Sent(r.name), "OFF;");
        EXPECT_FALSE(*r.flag);
        EXPECT_EQ(r.button->ColorButtonUp(), unlit);
        break;
      case Colour:
        EXPECT_EQ(Sent(r.name), "ON;");
        EXPECT_EQ(r.button->ColorButtonUp(), lit);
        EXPECT_EQ(Sent(r.name), "OFF;");
        EXPECT_EQ(r.button->ColorButtonUp(), unlit);
        break;
      case Lamp:
        EXPECT_EQ(Sent(r.name), "OFF;");
        f->SetToggle(r.lamp == &f->Shape33 ? rig::Toggle::Rit : rig::Toggle::Xit, true);
        EXPECT_EQ(Sent(r.name), "ON;");
        EXPECT_EQ(Sent(r.name), "ON;") << "the lamp decides, not the calls before";
        break;
    }
  }
}

// F1..F9: each key its own function text, button, flag, value box and description.
TEST_F(CommandTable, EveryFunctionKeyUsesItsOwnButtonValueBoxAndDescription) {
  widgets::CandyButton* keys[] = {&f->Command2, &f->Command3, &f->Command4,  &f->Command5, &f->Command6,
                                  &f->Command7, &f->Command19, &f->Command20, &f->Command21};
  const char* names[] = {"XFN1", "XFN2", "XFN3", "XFN4", "XFN5", "XFN6", "XFN7", "XFN8", "XFN9"};
  for (int n = 1; n <= 9; ++n) {
    SCOPED_TRACE(names[n - 1]);
    auto& d = TextRig();
    for (int i = 0; i <= 8; ++i) {
      f->Text5(i).Text = "";
      keys[i]->ColorButtonUp = f->UnlitColor;
    }
    f->FunctionKeyOn = {};

    d.Function[n] = "ON;/OFF;";
    EXPECT_EQ(Sent(names[n - 1]), "ON;");
    for (int k = 1; k <= 9; ++k) {
      EXPECT_EQ(f->FunctionKeyOn[k], k == n) << "flag of key " << k;
      EXPECT_EQ(keys[k - 1]->ColorButtonUp(), k == n ? f->LitColor : f->UnlitColor) << "button of key " << k;
    }
    EXPECT_EQ(Sent(names[n - 1]), "OFF;");

    d.Function[n] = "V<F?VAL>;";
    f->Text5(n - 1).Text = std::to_string(n * 11);
    EXPECT_EQ(Sent(names[n - 1]), "V" + std::to_string(n * 11) + ";");

    d.Function[n] = "Q;[2-3]4";
    d.Fdesc[n] = "Get S Meter";
    f->ReplySpec = {};
    EXPECT_EQ(Sent(names[n - 1]), "Q;");
    EXPECT_EQ(f->ReplySpec.Kind, "S");
    EXPECT_EQ(f->ReplySpec.Start, 2);
  }
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(CommandTable, FunctionTextWithHalvesAndMarkerSendsBothHalvesWithTheValue) {
  TextRig().Function[2] = "A<F?VAL>/B";
  f->Text5(1).Text = "5";
  EXPECT_EQ(Sent("XFN2"), "A5/B");
  EXPECT_EQ(f->Command3.ColorButtonUp(), f->LitColor) << "the key toggled first";
  EXPECT_EQ(Sent("XFN2"), "A5/B");
  EXPECT_EQ(f->Command3.ColorButtonUp(), f->UnlitColor);
}

TEST_F(CommandTable, TypedCommandGoesThroughEveryExpansionStep) {
  TextRig();
  Slider(5, 7);
  f->ManualCommand = "AG0 <AFGAIN> ;";
  f->RcvBuffer = "old";
  EXPECT_EQ(Sent("ManString"), "AG0007;");
  EXPECT_EQ(f->RcvBuffer, "");

  HexRig().Add[1] = "94";
  f->ManualCommand = "FE FE <ADDR> E0 03 FD";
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

TEST_F(CommandTable, VfoSwapOnlyOnFtDxRigs) {
  TextRig("TS-2000").VFOB = "SV;";
  f->Shape29.Visible = true;
  f->VFOA.ColorButtonUp = f->LitColor;
  f->Shape30.Visible = true;
  const double started = clock.monotonic();
  EXPECT_EQ(Sent("XVFOB"), "SV;");
  EXPECT_LT(clock.monotonic() - started, 0.5) << "no pause";
  EXPECT_TRUE(f->Shape30.Visible()) << "the lamps stay";
  EXPECT_EQ(f->VFOA.ColorButtonUp(), f->LitColor);
}

}  // namespace
