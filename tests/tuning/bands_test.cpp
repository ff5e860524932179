// Band switching, band edges, band keys and general coverage.
#include <cstdio>

#include "tests/tuning/tuning_fixture.h"
#include "tests/support/faces.h"

namespace tuningtest {
namespace {

// Switches the main window from band to band and checks what the operator and the rig would see:
// the display, mode, band code, edges, captions and exact command text. The tests call a band
// procedure or press its key, then compare Sent() with the expected commands; Clear() empties that
// record between steps. A band either recalls its BandMemory slot or, when the slot holds no
// usable number, takes a default in CW. Each switch can itself fill a slot, so several tests empty
// it again before the next call.
class Bands : public TuningTest {
 protected:
  // The set-frequency command of the test rig for a frequency in kHz.
  static std::string FreqCmd(double kHz) {
    char buf[32];
    // The cast cuts off the fraction, so adding 0.5 rounds to the nearest Hz: 14025.5 kHz gives
    // F00014025500;.
    std::snprintf(buf, sizeof buf, "F%011lld;", static_cast<long long>(kHz * 1000 + 0.5));
    return buf;
  }
};

TEST_F(Bands, EmptySlotsTakeTheDefaultFrequencyInCw) {
  struct Case {
    const char* name;
    void (*proc)(mainwin::RigForm&);
    int code;
    const char* freq;
    double lo, hi;  // edges after SetLimits
    const char* from;
  } cases[] = {
      {"160", [](mainwin::RigForm& w) { w.setband160(); }, 160, "1800.00", 1800, 2000, " 1800"},
      {"80", [](mainwin::RigForm& w) { w.SetBand80(); }, 80, "3500.00", 3500, 4000, " 3500"},
      {"40", [](mainwin::RigForm& w) { w.SetBand40(); }, 40, "7000.00", 7000, 7300, " 7000"},
      {"20", [](mainwin::RigForm& w) { w.SetBand20(); }, 20, "14000.00", 14000, 14350, " 14000"},
      {"15", [](mainwin::RigForm& w) { w.SetBand15(); }, 15, "21000.00", 21000, 21450, " 21000"},
      {"10", [](mainwin::RigForm& w) { w.setband10(); }, 10, "28000.00", 28000, 29700, " 28000"},
      {"60", [](mainwin::RigForm& w) { w.setband60(); }, 60, "5302.00", 5332, 5405, " 5332"},
      {"30", [](mainwin::RigForm& w) { w.setband30(); }, 30, "10100.00", 10100, 10150, " 10100"},
      {"17", [](mainwin::RigForm& w) { w.setband17(); }, 17, "18068.00", 18068, 18168, " 18068"},
      {"12", [](mainwin::RigForm& w) { w.setband12(); }, 12, "24880.00", 24890, 24990, " 24890"},
      {"6", [](mainwin::RigForm& w) { w.setband6(); }, 6, "50000.00", 50000, 54000, " 50000"},
      {"2", [](mainwin::RigForm& w) { w.setband2(); }, 2, "144000.00", 144000, 148000, " 144000"},
      {"220", [](mainwin::RigForm& w) { w.setband220(); }, 220, "222000.00", 222000, 225000, " 222000"},
      {"440", [](mainwin::RigForm& w) { w.setband440(); }, 440, "420000.00", 420000, 450000, " 420000"},
  };
  // Mode and TuneStep start at values no row expects, so a procedure that leaves them alone fails.
  // Clear() comes after the writes because showing 15000 may itself send a command.
  for (const Case& c : cases) {
    ReadFace(f->FreqDisp).Text = "15000";  // outside every band first
    f->Mode.Caption = "USB";
    f->Label7.Left = 100;
    f->TuneStep = 10;
    Clear();
    c.proc(*f);
    EXPECT_EQ(ReadFace(f->FreqDisp).Text(), c.freq) << c.name;
    EXPECT_EQ(f->Mode.Caption(), "  CW") << c.name;
    EXPECT_TRUE(f->CarrierMode && !f->LowerSideband && !f->UpperSideband) << c.name;
    EXPECT_EQ(f->BandCode, c.code) << c.name;
    EXPECT_EQ(f->BandLow, c.lo) << c.name;
    EXPECT_EQ(f->BandHigh, c.hi) << c.name;
    EXPECT_EQ(ReadFace(f->FromF).Caption(), c.from) << c.name;
    EXPECT_EQ(f->TuneStep, 0.05) << c.name;
    EXPECT_EQ(f->Channel.Text(), ".05") << c.name;
    EXPECT_EQ(f->Dial(), vb::Val(c.freq)) << c.name;
    // The comparison covers the whole text, so an extra command or another order fails: 20 must
    // give F00014000000;CW; and 160 must give F00001800000;CW;CW;.
    const std::string cw = c.code == 160 ? "CW;CW;" : "CW;";
    EXPECT_EQ(Sent(), FreqCmd(vb::Val(c.freq)) + cw) << c.name;
  }
}

TEST_F(Bands, TwentyMetresFromAFreshStart) {
  Display("14100");  // the default text differs from the display's
  f->BandMemory[4] = {};  // the band memory stays empty
  f->HScroll1.Value = 14000;
  f->Xnarrow.Value = 1;
  f->SetBand20();
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14000.00");
  EXPECT_EQ(ReadFace(f->FromF).Caption(), " 14000");
  EXPECT_EQ(ReadFace(f->ToF).Caption(), " 14350");
  EXPECT_EQ(f->VFO.Text(), " 5500");
  EXPECT_EQ(Sent(), "F00014000000;CN;") << "the frequency through the change, then narrow CW";
  // This is 7800, not the 7820 that the chart tests expect from HScroll1_Change at the same slider
  // value, so the two numbers are not interchangeable.
  EXPECT_EQ(f->Label7.Left(), 7800);
}

TEST_F(Bands, OneSixtyDefaultSendsCwTwice) {
  f->setband160();
  EXPECT_EQ(Sent(), "F00001800000;CW;CW;");
  Clear();
  // The first call stores its default in slot 1; without this reset the second call would recall
  // it instead of taking the default branch.
  f->BandMemory[1] = {};
  f->Xnarrow.Value = 1;
  f->setband160();
  // Only the last six characters are compared, since the display already shows 1800.00 and a
  // frequency command may or may not come first. Narrow changes the second mode command only: CW;
  // then CN;.
  EXPECT_EQ(Sent().substr(Sent().size() - 6), "CW;CN;");
}

TEST_F(Bands, MemoryRecallGivesBackFrequencyAndMode) {
  f->BandMemory[4] = {"14025.5", "USB"};
  f->Mode.Caption = "  CW";
  f->SetBand20();
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14025.5");
  EXPECT_EQ(f->Mode.Caption(), "USB");
  EXPECT_TRUE(f->UpperSideband && !f->CarrierMode && !f->LowerSideband) << "flags follow the recalled mode";
  EXPECT_EQ(Sent(), "F00014025500;U;");
  EXPECT_EQ(f->Dial(), 14025.5);

  // None of these texts gives a number above zero, so each counts as an empty slot and the USB
  // stored beside it is ignored. The slot is set anew in each round because the switch before has
  // written to it.
  for (const char* empty : {"0", "", "abc"}) {
    f->BandMemory[3] = {empty, "USB"};
    Clear();
    f->SetBand40();
    EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "7000.00") << empty;
    EXPECT_EQ(f->Mode.Caption(), "  CW") << empty;
  }

  f->BandMemory[5] = {"21100", "DATA"};
  Clear();
  f->SetBand15();
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "21100");
  EXPECT_EQ(Sent(), "F00021100000;") << "no marker: no mode command";
}

// The default branch shows CW before the frequency, so the band memory written on the way
// holds CW, not the previous band's mode.
TEST_F(Bands, EightyMetresFromAnEmptySlotRemembersCw) {
  // The USB recalled here is the mode that must not leak into slot 2 when 80 takes its default.
  f->BandMemory[4] = {"14200", "USB"};
  f->SetBand20();
  f->SetBand80();
  EXPECT_EQ(f->BandMemory[2].Freq, "3500.00");
  EXPECT_EQ(f->BandMemory[2].Mode, "  CW");
  // Leaving 80 and coming back takes the recall branch this time: the stored 3500.00 and CW give
  // one frequency and one mode command.
  f->SetBand20();
  Clear();
  f->SetBand80();
  EXPECT_EQ(Sent(), "F00003500000;CW;");
}

TEST_F(Bands, ShownWindowSendsAgainWhenTheFocusMovesOn) {
  ShowWindow();
  f->SetBand40();
  // One send comes from the change of frequency, the other from the display losing the focus to
  // Command10.
  EXPECT_EQ(Sends(), 2);
  EXPECT_EQ(f->ActiveControl(), &f->Command10);
  Clear();
  f->Command10.Visible = false;  // a hidden target: the focus stays on the display
  // The first switch filled slot 3, and the display still shows its frequency. Emptying the slot
  // and showing 14100 makes the second switch a real change from the default branch again.
  f->BandMemory[3] = {};
  Display("14100");
  f->SetBand40();
  EXPECT_EQ(Sends(), 1);
  EXPECT_TRUE(f->FreqDisp.HasFocus());
  Clear();
  f->setband6();
  EXPECT_EQ(f->ActiveControl(), &f->Command44);
  EXPECT_EQ(Sends(), 2);
}

TEST_F(Bands, SetLimitsKeepsTheEdgesUnderGeneralCoverageAndForUnknownBands) {
  f->BandCode = 12;
  f->SetLimits("");
  EXPECT_EQ(f->BandLow, 24890);
  EXPECT_EQ(ReadFace(f->FromF).Caption(), " 24890");
  // Code 0 has no row of edges, so those of band 12 must stay.
  f->BandCode = 0;
  f->SetLimits("");
  EXPECT_EQ(f->BandLow, 24890);
  // Code 40 does have a row, so here only the flag can be what keeps 24890 in the edges and the
  // caption.
  f->GeneralCoverage = true;
  f->BandCode = 40;
  f->SetLimits("");
  EXPECT_EQ(f->BandLow, 24890);
  EXPECT_EQ(f->BandEdgeLow, 24890);
  EXPECT_EQ(ReadFace(f->FromF).Caption(), " 24890");
}

TEST_F(Bands, BandKeysAndLargeLabels) {
  f->Command9.InputClick();
  EXPECT_EQ(f->BandCode, 80);
  f->LabelTwo.InputClick();
  EXPECT_EQ(f->BandCode, 2);
  // These two keys act on mouse down and look at the button. The label click before left band 2,
  // so a wrong switch by the right button would show.
  f->Command23.InputMouseDown(ui::vbRightButton, 0, 10, 10);
  EXPECT_EQ(f->BandCode, 2) << "only the left button switches 70 cm";
  f->Command23.InputMouseDown(ui::vbLeftButton, 0, 10, 10);
  EXPECT_EQ(f->BandCode, 440);
  f->Command24.InputMouseDown(ui::vbLeftButton, 0, 10, 10);
  EXPECT_EQ(f->BandCode, 220);
  f->Red160.InputClick();
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "1800.00");
}

TEST_F(Bands, LargeLabelsTurnWhiteOnlyWhileTheLargeDisplayIsShown) {
  // Colours hold blue in the high byte and red in the low one, so 0x0000FF is red. The same mouse
  // move is made twice, and only the open large display changes its result.
  f->Red40.InputMouseMove(0, 0, 10, 10);
  EXPECT_EQ(f->Red40.BackColor(), 0x0000FF);
  tuning::DispLarge(*f);
  f->Red40.InputMouseMove(0, 0, 10, 10);
  EXPECT_EQ(f->Red40.BackColor(), 0xFFFFFF);
}

TEST_F(Bands, GeneralCoverageOnAndOff) {
  f->SetBand20();
  Clear();
  f->Command35.InputClick();
  EXPECT_TRUE(f->GeneralCoverage);
  EXPECT_EQ(f->BandLow, 100);
  EXPECT_EQ(f->BandHigh, 30000);
  // The slider runs backwards: Min, its left end, holds the highest frequency and Max the lowest.
  EXPECT_EQ(f->HScroll1.Min(), 30000);
  EXPECT_EQ(f->HScroll1.Max(), 100);
  EXPECT_TRUE(ReadFace(f->GenDot).Visible());
  EXPECT_EQ(ReadFace(f->FromF).Caption(), " 14000");
  EXPECT_EQ(Sent(), "GEN;");

  ReadFace(f->FreqDisp).Text = "7050";  // tuning elsewhere while on
  EXPECT_EQ(f->HScroll1.Min(), 30000);
  // Switching off takes the edges of the band tuned to by now, 40, and not those of 20, where
  // coverage was switched on.
  f->GenClick();
  EXPECT_FALSE(f->GeneralCoverage);
  EXPECT_FALSE(ReadFace(f->GenDot).Visible());
  EXPECT_EQ(f->BandLow, 7000);
  EXPECT_EQ(f->BandHigh, 7300);

  f->GenClick();
  ReadFace(f->FreqDisp).Text = "15000";
  f->GenClick();
  // BandLow was 100 while coverage was on, so 7000 has to come from edges kept elsewhere.
  EXPECT_EQ(f->BandLow, 7000) << "no row for band 0: the band's edges come back";
  EXPECT_EQ(f->BandHigh, 7300);

  // a band key while on: own edges, but the flag, lamp and captions stay
  f->GenClick();
  f->SetBand20();
  EXPECT_TRUE(f->GeneralCoverage);
  EXPECT_TRUE(ReadFace(f->GenDot).Visible());
  // SetLimits leaves the edges alone under the flag, so 14000 must come from another step of the
  // band switch.
  EXPECT_EQ(f->BandLow, 14000);
  EXPECT_EQ(ReadFace(f->FromF).Caption(), " 7000");

  // the flag decides, not the lamp
  f->GenDot.Visible = false;
  // With the lamp dark but the flag set, a click that went by the lamp would switch coverage on
  // again.
  f->GenClick();
  EXPECT_FALSE(f->GeneralCoverage);
}

TEST_F(Bands, GeneralCoverageMarkerInTheLargeDisplay) {
  f->GenClick();
  // The large display opens with coverage already on and must pick up the marker then; the clicks
  // after that must update it while it is open.
  tuning::DispLarge(*f);
  auto& large = ui::Forms::get<tuning::LDisplay>();
  EXPECT_EQ(large.Text2.Text(), "GEN");
  f->GenClick();
  EXPECT_EQ(large.Text2.Text(), "");
  f->GenClick();
  EXPECT_EQ(large.Text2.Text(), "GEN");
}

}  // namespace
}  // namespace tuningtest
