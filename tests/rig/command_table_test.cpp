// Which button, lamp, flag or value box each symbolic name uses in the main window. Which
// text each name sends is tested on the session (tests/rig/session/command_table_test.cpp).
#include "tests/rig/rig_fixture.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "rig/toggles.h"
#include "rig/vfo.h"
#include "tests/support/faces.h"

namespace {

using Def = rig::RigDefinition;
using Text = std::string Def::*;

// Writes a command text into the rig definition, sends a symbolic name, and compares what goes out
// and which button, flag or lamp goes with it. The first two tests run tables on one window and
// one session, so each pass first puts back the state it depends on. The last two check single
// cases: a function text that mixes both notations, and the VFO command on a TS-2000.
class CommandTable : public RigFixture {};

// The toggles: each flips its own flag and button, or reads its own lamp.
TEST_F(CommandTable, EveryToggleUsesItsOwnButtonFlagOrLamp) {
  // Tells where the on or off state is kept, and so which pointers a row must fill: Flag needs
  // button and flag, Colour the button alone, Lamp the lamp alone.
  enum By { Flag, Colour, Lamp };
  struct Row {
    const char* name;
    Text field;
    By by;
    widgets::CandyButton* button;
    bool* flag;
    ui::Shape* lamp;
  } rows[] = {
      {"xBand", &Def::Band, Flag, &f->CandyButton1(6), &f->RigSession().BandToggleOn, nullptr},
      {"XAUTOINFO", &Def::GENOFF, Colour, &f->CandyButton1(13), nullptr, nullptr},
      {"XRCV", &Def::Adesc, Colour, &f->CandyButton1(12), nullptr, nullptr},
      {"XPROC", &Def::Bdesc, Colour, &f->CandyButton1(11), nullptr, nullptr},
      {"XRIT", &Def::RITON, Lamp, nullptr, nullptr, &ReadFace(f->Shape33)},
      {"XXIT", &Def::XITON, Lamp, nullptr, nullptr, &ReadFace(f->Shape34)},
      {"xUSER5", &Def::user5, Flag, &f->CandyButton1(0), &f->RigSession().UserToggleOn[5], nullptr},
      {"xUSER6", &Def::user6, Flag, &f->CandyButton1(1), &f->RigSession().UserToggleOn[6], nullptr},
      {"xUSER7", &Def::user7, Flag, &f->CandyButton1(4), &f->RigSession().UserToggleOn[7], nullptr},
      {"xUSER8", &Def::user8, Flag, &f->Command42, &f->RigSession().UserToggleOn[8], nullptr},
  };
  const auto lit = f->LitColor, unlit = f->UnlitColor;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TextRig().*(r.field) = "ON;/OFF;";
    // With both lamps out, only the row's own is lit further down, so a name that read the other
    // lamp would still send "OFF;".
    f->SetToggle(rig::Toggle::Rit, false);
    f->SetToggle(rig::Toggle::Xit, false);
    if (r.button) r.button->ColorButtonUp = unlit;
    switch (r.by) {
      case Flag:
        *r.flag = false;
        EXPECT_EQ(Sent(r.name), "ON;");
        EXPECT_TRUE(*r.flag);
        EXPECT_EQ(UpColour(*r.button), lit);
        EXPECT_EQ(Sent(r.name), "OFF;");
        EXPECT_FALSE(*r.flag);
        EXPECT_EQ(UpColour(*r.button), unlit);
        break;
      case Colour:
        EXPECT_EQ(Sent(r.name), "ON;");
        EXPECT_EQ(UpColour(*r.button), lit);
        EXPECT_EQ(Sent(r.name), "OFF;");
        EXPECT_EQ(UpColour(*r.button), unlit);
        break;
      case Lamp:
        EXPECT_EQ(Sent(r.name), "OFF;");
        // The toggle is chosen by the lamp's address: Shape33 gives Rit, any other lamp Xit.
        f->SetToggle(r.lamp == &ReadFace(f->Shape33) ? rig::Toggle::Rit : rig::Toggle::Xit, true);
        EXPECT_EQ(Sent(r.name), "ON;");
        EXPECT_EQ(Sent(r.name), "ON;") << "the lamp decides, not the calls before";
        break;
    }
  }
}

// F1..F9: each key its own function text, button, flag, value box and description.
TEST_F(CommandTable, EveryFunctionKeyUsesItsOwnButtonValueBoxAndDescription) {
  // Key n sits at n - 1 in keys, names and Text5, but at n itself in Function, Fdesc and
  // FunctionKeyOn: XFN7 is Command19, Text5(6) and Function[7].
  widgets::CandyButton* keys[] = {&f->Command2, &f->Command3, &f->Command4,  &f->Command5, &f->Command6,
                                  &f->Command7, &f->Command19, &f->Command20, &f->Command21};
  const char* names[] = {"XFN1", "XFN2", "XFN3", "XFN4", "XFN5", "XFN6", "XFN7", "XFN8", "XFN9"};
  for (int n = 1; n <= 9; ++n) {
    SCOPED_TRACE(names[n - 1]);
    auto& d = TextRig();
    for (int i = 0; i <= 8; ++i) {
      f->Text5(i).Text = "";
      f->Light(*keys[i], false);
    }
    f->RigSession().FunctionKeyOn = {};

    d.Function[n] = "ON;/OFF;";
    EXPECT_EQ(Sent(names[n - 1]), "ON;");
    for (int k = 1; k <= 9; ++k) {
      EXPECT_EQ(f->RigSession().FunctionKeyOn[k], k == n) << "flag of key " << k;
      EXPECT_EQ(UpColour(*keys[k - 1]), k == n ? f->LitColor : f->UnlitColor) << "button of key " << k;
    }
    EXPECT_EQ(Sent(names[n - 1]), "OFF;");

    d.Function[n] = "V<F?VAL>;";
    // Only this key's box holds a number, a different one for each key: XFN3 must read Text5(2)
    // and send "V33;".
    f->Text5(n - 1).Text = std::to_string(n * 11);
    EXPECT_EQ(Sent(names[n - 1]), "V" + std::to_string(n * 11) + ";");

    // Only "Q;" goes out; the bracket describes the reply, and its first number becomes Start.
    d.Function[n] = "Q;[2-3]4";
    d.Fdesc[n] = "Get S Meter";
    // Emptied first, since the key before left the same Kind and Start and would hide a missing
    // update.
    f->RigSession().ReplySpec = {};
    EXPECT_EQ(Sent(names[n - 1]), "Q;");
    EXPECT_EQ(f->RigSession().ReplySpec.Kind, "S");
    EXPECT_EQ(f->RigSession().ReplySpec.Start, 2);
  }
  EXPECT_TRUE(dialogs.shown.empty());
}

// A slash parts the on text from the off text in the tests above; with the value marker in front
// of it the whole text goes out each time, slash included, and just the button changes.
TEST_F(CommandTable, FunctionTextWithHalvesAndMarkerSendsBothHalvesWithTheValue) {
  TextRig().Function[2] = "A<F?VAL>/B";
  f->Text5(1).Text = "5";
  EXPECT_EQ(Sent("XFN2"), "A5/B");
  EXPECT_EQ(UpColour(f->Command3), f->LitColor) << "the key toggled first";
  EXPECT_EQ(Sent("XFN2"), "A5/B");
  EXPECT_EQ(UpColour(f->Command3), f->UnlitColor);
}

TEST_F(CommandTable, VfoSwapOnlyOnFtDxRigs) {
  TextRig("TS-2000").VFOB = "SV;";
  // Starting on A makes a swap visible in VfoInUse, the lamp and the button colour.
  f->SetVfo(rig::Vfo::A);
  const double started = clock.monotonic();
  EXPECT_EQ(Sent("XVFOB"), "SV;");
  EXPECT_LT(clock.monotonic() - started, 0.5) << "no pause";
  EXPECT_EQ(f->RigSession().VfoInUse, rig::Vfo::A) << "the VFO stays";
  EXPECT_TRUE(ReadFace(f->Shape29).Visible()) << "the lamps stay";
  EXPECT_EQ(UpColour(f->VFOA), f->LitColor);
}

}  // namespace
