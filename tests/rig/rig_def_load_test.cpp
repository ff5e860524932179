// Loading a rig definition: which row is found, the number rules of the range suffixes and
// the power-on text.
#include "tests/rig/rig_fixture.h"
#include "rig/rig_def.h"
#include "rig/session.h"

namespace {

// Rows must be in the database before Load, which puts the name in RigName and runs SetRig; the
// checks then read the session and the window's controls.
class RigDefLoad : public RigFixture {};

TEST_F(RigDefLoad, OnlyTheExactNoneIsNoRig) {
  ASSERT_TRUE(db::EnsureRigDatabase());  // ships a row named "NONE"
  // Refused although a row of that name exists, so the exact spelling is decided before the row
  // counts.
  EXPECT_FALSE(Load("NONE"));
  EXPECT_EQ(f->RigName, "NONE");
  EXPECT_TRUE(Load("none")) << "searched like any other name, and the NONE row matches";
  EXPECT_EQ(f->RigName, "NONE") << "the row's own spelling";
  EXPECT_EQ(f->Caption(), "NONE");
}

TEST_F(RigDefLoad, OfTwoRowsWithOneNameTheFirstIsUsed) {
  AddRow("Twin", {{"USB", "MD1;"}, {"Cap1", "First"}});
  AddRow("TWIN", {{"USB", "MD2;"}, {"Cap1", "Second"}});
  // Matches neither row's spelling exactly, so only the order of the rows can decide.
  ASSERT_TRUE(Load("twin"));
  EXPECT_EQ(f->RigName, "Twin");
  EXPECT_EQ(f->RigSession().RigDef.USB, "MD1;");
  EXPECT_EQ(f->Command2.Caption(), "First");
}

// The number of a range bound: blanks skipped, "&H" hexadecimal, rounded half to even.
TEST_F(RigDefLoad, RangeBoundsAreReadAsNumbersOfText) {
  struct Case {
    const char* tpl;
    int top, bottom;
  } cases[] = {
      {"SH<NOTCH>{ 2 0 - 1 }", 20, 1},
      {"SH<NOTCH>{&H10-0}", 16, 0},
      {"SH<NOTCH>{2.5-3.5}", 2, 4},
      {"SH<NOTCH>{7}", 7, 0},
      {"SH<NOTCH>{}", 0, 0},
  };
  for (const Case& c : cases) {
    // The template doubles as the row's name, which keeps names distinct; with a repeated name the
    // first row would be loaded again.
    AddRow(c.tpl, {{"Notch", c.tpl}});
    ASSERT_TRUE(Load(c.tpl)) << c.tpl;
    EXPECT_EQ(f->Sliders[9].TopValue, c.top) << c.tpl;
    EXPECT_EQ(f->Sliders[9].BottomValue, c.bottom) << c.tpl;
    // The control's Min takes the top bound, so Min may exceed Max: 20 and 1 in the first case.
    EXPECT_EQ(f->Knotch.Min(), c.top) << c.tpl;
    EXPECT_EQ(f->Knotch.Max(), c.bottom) << c.tpl;
  }
}

TEST_F(RigDefLoad, PowerOnTextAndCaptionsWithoutValue) {
  struct Case {
    // Text before the slash counts: "PS1;/" gives "PS1;", but "PS1;" without a slash gives
    // nothing, nor does "A/B", which has no semicolon.
    std::optional<std::string> memo5;
    const char* on;
  } cases[] = {
      {"PS1;/PS0;", "PS1;"}, {"PS1;", ""}, {"PS1;/", "PS1;"}, {"/PS0;", ""}, {"A/B", ""}, {std::nullopt, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "Power " + std::to_string(++n);
    AddRow(name, {{"Memo5", c.memo5}, {"Cap3", std::nullopt}});
    // Overwrites the "3" left by the previous pass, so the check below proves that this Load set
    // the caption.
    f->Command4.Caption = "old";
    ASSERT_TRUE(Load(name));
    EXPECT_EQ(f->RigSession().RigDef.PowerOnText, c.on) << name;
    EXPECT_EQ(f->Command4.Caption(), "3") << "a caption without value gives the digit";
  }
}

}  // namespace
