// Loading a rig model's definition from the rig database.
#include <filesystem>

#include "tests/rig/rig_fixture.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "tests/support/faces.h"

namespace {

// Two rows with opposite contents: Rig A fills its columns, while Rig B holds nulls, empty strings
// and odd separators. Loading A and then B shows which settings are replaced, which fall back to a
// default and which stay.
class SetRig : public RigFixture {
 protected:
  void SetUp() override {
    RigFixture::SetUp();
    AddRow("Rig A", {{"RigType", "Kenwood"},
                     {"USB", "MD2;"},
                     {"Filter", "SH<FILTER>;{11-0}"},
                     {"Memo4", "PT<TONE>;{12-0}"},
                     {"Meter1", "RM3;{3}"},
                     {"Cap3", "SPLT"},
                     {"FNT5", "025"},
                     {"SSScan", "cw pt mg vg sq ks af rf pw hc nt"},
                     {"Memo3", "AF, RF"},
                     {"Memo5", "PS1;/PS0;"}});
    // Null and empty values are both present because either may stand for a column without a
    // value. Memo5 is "A/B", which has the slash but is only three characters long.
    AddRow("Rig B", {{"RigType", "Kenwood"},
                     {"USB", "MD2;"},
                     {"Filter", std::nullopt},
                     {"Memo4", std::nullopt},
                     {"Cap3", ""},
                     {"FNT5", std::nullopt},
                     {"SSScan", ""},
                     {"Memo3", "AF,,RF, "},
                     {"Memo5", "A/B"}});
  }
};

TEST_F(SetRig, LoadsTheRowAndSetsUpTheWindow) {
  ASSERT_TRUE(Load("rig a"));  // found without regard to case; the row's own name is kept
  EXPECT_EQ(f->RigName, "Rig A");
  EXPECT_EQ(f->Caption(), "Rig A");
  EXPECT_EQ(f->RigSession().RigType, "Kenwood");
  EXPECT_EQ(f->RigSession().RigDef.USB, "MD2;");
  EXPECT_EQ(f->RigSession().RigDef.Filter, "SH<FILTER>;{11-0}") << "templates are kept as stored";
  EXPECT_EQ(f->Command4.Caption(), "SPLT");
  EXPECT_EQ(f->Command2.Caption(), "1");
  // The column number is one above the index here: FNT5 fills Text5(4).
  EXPECT_EQ(f->Text5(4).Text(), "025");
  EXPECT_EQ(f->Label2.Caption(), "cw pt mg vg sq ks af rf pw hc nt");
  EXPECT_EQ(ReadFace(f->Label10).Caption(), "ALC");
  // Memo3 is cut at the commas, trimmed, and each piece is set with one capital, so "AF, RF" gives
  // "Af" and "Rf".
  EXPECT_EQ(f->SliderTitles, (std::vector<std::string>{"Af", "Rf"}));
  // Memo5 holds both power commands: the part before the slash switches on, the part after it
  // switches off.
  EXPECT_EQ(f->RigSession().RigDef.PowerOnText, "PS1;");
  EXPECT_EQ(f->RigSession().RigDef.PowerOffText, "PS0;");
  // The top comes from the {11-0} suffix of Filter, and the tone scale below from the {12-0} of
  // Memo4.
  EXPECT_EQ(f->Sliders[8].TopValue, 11);
  EXPECT_EQ(f->RigSession().ToneScale, 12);
  EXPECT_EQ(monitor->AscSend.Text(), "RM3;") << "the ALC meter is selected at the end";
}

TEST_F(SetRig, ANewModelStartsFromEmptyFields) {
  ASSERT_TRUE(Load("Rig A"));
  f->RigSession().ToneScale = 12;
  ASSERT_TRUE(Load("Rig B"));
  EXPECT_EQ(f->RigSession().RigDef.Filter, "") << "no value: no command left over from the model before";
  EXPECT_EQ(Sent("XFILTER"), "");
  EXPECT_EQ(f->RigSession().RigDef.Memo4, "");
  // Rig B does not name Meter1 at all, yet Rig A's "RM3;" must still be gone.
  EXPECT_EQ(f->RigSession().RigDef.Meter[1], "");
  EXPECT_EQ(Sent("ALC"), "");
  EXPECT_EQ(f->Command4.Caption(), "3") << "an empty caption gives the key's digit";
  EXPECT_EQ(f->Text5(4).Text(), "") << "the value box is emptied";
  EXPECT_EQ(f->Label2.Caption(), "cw tn na na na sh af rf pw fl nt");
  // Empty pieces keep their place: "AF,,RF, " gives four titles, so "Rf" stays third.
  EXPECT_EQ(f->SliderTitles, (std::vector<std::string>{"Af", "", "Rf", ""}));
  EXPECT_EQ(f->RigSession().RigDef.PowerOnText, "") << "three characters are too short";
  // Without a suffix the range returns to 255 down to 0, replacing the 11 that Rig A had set.
  EXPECT_EQ(f->Sliders[8].TopValue, 255);
  EXPECT_EQ(f->Sliders[8].BottomValue, 0);
  // The bar's Min takes the slider's top and Max its bottom, so Min may be the larger number.
  EXPECT_EQ(f->Filter.Min(), 255);
  EXPECT_EQ(f->Filter.Max(), 0);
  EXPECT_EQ(f->RigSession().ToneScale, 12) << "no side-tone range: the scale stays";
  EXPECT_EQ(f->Sliders[3].TopValue, 1000);
  EXPECT_EQ(f->VScroll2.Min(), 1000) << "the tone's bar reaches the record's top";
}

TEST_F(SetRig, NothingChangesWithoutARow) {
  ASSERT_TRUE(Load("Rig A"));
  // Loading Rig A left "RM3;" here; clearing it makes a command sent by a failed load visible.
  monitor->AscSend.Text = "";
  // The quoted name would match every row if it were pasted into an SQL condition, so it has to be
  // compared as plain text.
  for (const char* name : {"No such rig", "X' OR '1'='1", "NONE"}) {
    EXPECT_FALSE(Load(name)) << name;
    EXPECT_EQ(f->RigSession().RigDef.USB, "MD2;") << name;
    EXPECT_EQ(f->Caption(), "Rig A") << name;
    EXPECT_EQ(f->Command4.Caption(), "SPLT") << name;
    EXPECT_EQ(monitor->AscSend.Text(), "") << "no ALC without a load";
  }
  // no database at all: the same, and the program goes on
  std::filesystem::remove(folder.path() / "rigsetup.mdb");
  EXPECT_FALSE(Load("Rig A"));
  EXPECT_EQ(f->RigSession().RigDef.USB, "MD2;");
  // The definition already loaded stays usable after the database file is gone.
  EXPECT_EQ(Sent("XUSB"), "MD2;");
}

TEST_F(SetRig, DefaultSliderTitles) {
  // This short list is not taken as titles, unlike "AF, RF" in the first test; the eleven defaults
  // appear instead.
  AddRow("Rig C", {{"Memo3", "AB, C"}});
  ASSERT_TRUE(Load("Rig C"));
  EXPECT_EQ(f->SliderTitles, (std::vector<std::string>{"Cw speed", "Cw tone", "N/a", "N/a", "N/a", "Sh filter",
                                                       "Audio gain", "Rf gain", "Power", "Filter", "Notch"}));
  EXPECT_EQ(f->SliderTitlesText, "CW SPeed, CW Tone, N/A, N/A, N/A, SH Filter, Audio Gain, RF Gain, Power, Filter, Notch");
}

TEST_F(SetRig, RangeSuffixesSetSlidersAndBars) {
  // Each case ties a column to its index in Sliders and to the bar that must follow it. In
  // "X-5{10-20}" the top is read after the brace, 10, and the bottom after the first "-", 5. In
  // "{-100-100}" the same reading gives -100 and 100.
  struct Case {
    const char* column;
    const char* tpl;
    int record;
    ui::ScrollBar* bar;
    int top, bottom;
  } cases[] = {
      {"Notch", "SH<NOTCH>{20-0}", 9, &f->Knotch, 20, 0},
      {"Power", "PC<POWER>;{0-255}", 7, &f->PGain, 0, 255},
      {"SET ALPHA", "AG{50}", 10, &f->VScroll1(2), 50, 0},  // no "-": the number of the whole text
      {"SET BRAVO", "X-5{10-20}", 2, &f->VScroll1(1), 10, 5},  // the first "-" counts
      {"SET CHAR", "KS<CHAR>;", 0, &f->VScroll1(3), 255, 0},
      {"Filter", "SH<FILTER>;{ab-cd}", 8, &f->Filter, 0, 0},  // letters read as 0
      {"AFGain", "AG0<AFGAIN>;{255-0}", 5, &f->AFGain, 255, 0},
      {"USER4", "KS0<MISC>;{60-10}", 4, &f->VOX, 60, 10},
      {"RFGain", "RG<RFGAIN>;{-100-100}", 6, &f->RFGain, -100, 100},
  };
  Fields fields{{"RigType", "Kenwood"}, {"Memo4", "SL<TONE>{80-0}"}};
  // All templates share one row, so a range written to the wrong slider shows up after a single
  // load.
  for (const auto& c : cases) fields.push_back({c.column, c.tpl});
  AddRow("Ranges", fields);
  ASSERT_TRUE(Load("Ranges"));
  for (const auto& c : cases) {
    EXPECT_EQ(f->Sliders[c.record].TopValue, c.top) << c.tpl;
    EXPECT_EQ(f->Sliders[c.record].BottomValue, c.bottom) << c.tpl;
    EXPECT_EQ(c.bar->Min(), c.top) << c.tpl;
    EXPECT_EQ(c.bar->Max(), c.bottom) << c.tpl;
  }
  // The 80 in Memo4 goes to ToneScale only; the tone slider keeps its own range of 1000 to 0.
  EXPECT_EQ(f->Sliders[3].TopValue, 1000);
  EXPECT_EQ(f->Sliders[3].BottomValue, 0);
  EXPECT_EQ(f->VScroll2.Min(), 1000);
  EXPECT_EQ(f->VScroll2.Max(), 0);
  EXPECT_EQ(f->RigSession().ToneScale, 80);

  AddRow("Ranges Icom", {{"RigType", "Icom"}, {"Memo4", "SL<TONE>{80-0}"}, {"Notch", "N<NOTCH>{40000-0}"}});
  ASSERT_TRUE(Load("Ranges Icom"));
  EXPECT_EQ(f->RigSession().ToneScale, 254) << "Icom rigs have their own side-tone scale";
  // The 20 is left from the "Ranges" load above, so the order of the two loads matters.
  EXPECT_EQ(f->Sliders[9].TopValue, 20) << "a bound beyond 16 bits leaves the slider as it was";
  EXPECT_EQ(f->Knotch.Min(), 20);
}

TEST_F(SetRig, BooleansAddressesAndPowerHalves) {
  AddRow("Icom", {{"RigType", "Icom"}, {"SendAsHEX", "True"}, {"RevData", "True"}, {"Add4", "94"}});
  ASSERT_TRUE(Load("Icom"));
  EXPECT_TRUE(f->RigSession().RigDef.SendAsHex);
  EXPECT_TRUE(f->RigSession().RigDef.RevData);
  EXPECT_EQ(f->RigSession().RigDef.Add[4], "94");
  // Rig A names neither flag column, so a True left from the Icom row would show here.
  ASSERT_TRUE(Load("Rig A"));
  EXPECT_FALSE(f->RigSession().RigDef.SendAsHex) << "the flags are the new row's";
}

}  // namespace
