// Mode buttons, large mode labels, the narrow toggle and the automatic mode.
#include "sound/kvovarif.h"
#include "tests/support/pty_pair.h"
#include "tests/tuning/tuning_fixture.h"
#include "tests/support/faces.h"

namespace tuningtest {
namespace {

// Drives mode changes on the form by button, by large label and by SetMode, then compares the mode
// caption with the rig command. Most checks read the command from the fixture's record through
// Sent(), which Clear() empties just before the action. The narrow toggle test opens a
// pseudo-terminal as the serial port instead, because those bytes bypass that record. Narrow state
// lives in two controls, Xnarrow and Nar1, so tests preset and check them together where both
// matter.
class Modes : public TuningTest {
 protected:
  std::vector<widgets::CandyButton*> Group() {
    return {&f->USB, &f->LSB, &f->CW, &f->Command32, &f->CandyButton1(3), &f->CandyButton1(2)};
  }
};

TEST_F(Modes, ButtonsSetTheModeAndLightThemselvesAlone) {
  struct Case {
    widgets::CandyButton* button;
    const char* caption;
    const char* sent;
  } cases[] = {{&f->USB, "USB", "U;"},
               {&f->LSB, "LSB", "L;"},
               {&f->CW, "  CW", "CN;"},
               {&f->Command32, "  FM", "FM;"}};
  // The lamps and the narrow state are preset again for each case, since a click changes the lamps
  // and a mode setter can clear the narrow state. With narrow on, the CW button must send CN;
  // where the CW label in the next test, with no narrow preset, sends CW;.
  for (const Case& c : cases) {
    for (auto* b : Group()) b->ColorButtonUp = 255;
    f->Xnarrow.Value = 1;
    f->Nar1.Visible = true;
    Clear();
    c.button->InputClick();
    EXPECT_EQ(f->Mode.Caption(), c.caption);
    EXPECT_EQ(Sent(), c.sent);
    for (auto* b : Group()) EXPECT_EQ(UpColour(*b), b == c.button ? f->LitColor : f->UnlitColor);
  }
}

TEST_F(Modes, LargeLabelsSetTheModeAndLeaveTheLamps) {
  for (auto* b : Group()) b->ColorButtonUp = 255;
  struct Case {
    ui::Label* label;
    const char* caption;
    const char* sent;
  } cases[] = {{&f->GreenAM, "  AM", "AM;"}, {&f->GreenCW, "  CW", "CW;"},
               {&f->GreenFM, "  FM", "FM;"}, {&f->GreenLSB, "LSB", "L;"},
               {&f->GreenRtty, "RTTY", "RT;"}, {&f->GreenUSB, "USB", "U;"}};
  for (const Case& c : cases) {
    Clear();
    c.label->InputClick();
    EXPECT_EQ(f->Mode.Caption(), c.caption);
    EXPECT_EQ(Sent(), c.sent);
  }
  // Checked once after all six clicks: the 255 written before the loop must survive every one of
  // them.
  for (auto* b : Group()) EXPECT_EQ(UpColour(*b), 255);
}

TEST_F(Modes, NarrowToggleWritesStraightToAnFtdxRig) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok()) << pty.error();
  WriteComportsIni(1, pty.slavePath());
  f->MSComm1.CommPortNumber(1);
  f->MSComm1.Settings("9600,N,8,1");
  ASSERT_TRUE(f->MSComm1.PortOpen(true));
  f->RigName = "ft-dx101";
  f->Command39.InputClick();
  EXPECT_EQ(f->Xnarrow.Value(), 1);
  EXPECT_TRUE(ReadFace(f->Nar1).Visible());
  f->Command39.InputClick();
  EXPECT_EQ(f->Xnarrow.Value(), 0);
  EXPECT_FALSE(ReadFace(f->Nar1).Visible());
  clk::DoEvents(5);
  // Ten characters cover both clicks in order, NA01; for on and NA00; for off.
  EXPECT_EQ(pty.readMaster(10), "NA01;NA00;");
  EXPECT_EQ(Sent(), "") << "not through the command sender";

  f->Xnarrow.Value = 1;
  f->SetLower();  // a setter clears the narrow state without telling the rig
  clk::DoEvents(5);
  EXPECT_EQ(pty.readMaster(2), "L;") << "only the mode command";

  f->RigName = "TS-2000";
  f->Command39.InputClick();
  clk::DoEvents(5);
  // With this rig name the toggle still flips Xnarrow from 0 to 1, but no byte reaches the port,
  // and none is left over from the mode command.
  EXPECT_EQ(pty.readMaster(1, 0.1), "");
  EXPECT_EQ(f->Xnarrow.Value(), 1);
}

// Upper segment edges are inclusive: on 20 m 14150.00 is still CW and 14150.01 is USB. With the
// KVOVARIF window shown, 14100 gives LSB instead.
TEST_F(Modes, AutomaticModeBySegment) {
  struct Case {
    int band;
    const char* freq;
    bool digital;
    const char* caption;  // nullptr: nothing changes
    const char* sent;
  } cases[] = {
      {20, "14150.00", false, "  CW", "CW;"}, {20, "14150.01", false, "USB", "U;"},
      {20, "14100", true, "LSB", "L;"},       {160, "1900.00", false, "  CW", "CW;"},
      {160, "1900.01", false, "LSB", "L;"},   {80, "3600", false, "  CW", "CW;"},
      {80, "3800", false, "LSB", "L;"},       {40, "7125", false, "  CW", "CW;"},
      {30, "10120", true, "  CW", "CW;"},     {60, "5332", true, "USB", "U;"},
      {17, "18100", false, "  CW", "CW;"},    {17, "18120", false, "USB", "U;"},
      {12, "24850", false, "  CW", "CW;"},    {6, "50500", true, "LSB", "L;"},
      {2, "145000", false, "FM", "FM;"},      {220, "223000", false, nullptr, ""},
      {440, "432000", false, nullptr, ""},    {35, "915000", false, nullptr, ""},
      {23, "1296000", false, nullptr, ""},    {0, "15000", false, nullptr, ""},
  };
  f->SetAutoMode(true);
  for (const Case& c : cases) {
    if (c.digital)
      ui::Forms::Show<sound::KVOVARIF>();
    else
      ui::Forms::Hide<sound::KVOVARIF>();
    Display(c.freq);
    // Set after Display, which moves the band itself and keeps the old one outside every band:
    // 15000 would otherwise leave 23 from the case before.
    f->BandCode = c.band;
    // A marker no mode uses, so a case with a null caption proves that SetMode left the caption
    // alone.
    f->Mode.Caption = "?";
    Clear();
    f->SetMode();
    EXPECT_EQ(f->Mode.Caption(), c.caption ? c.caption : "?") << c.band << " " << c.freq;
    EXPECT_EQ(Sent(), c.sent) << c.band << " " << c.freq;
  }
}

TEST_F(Modes, AutomaticModeFlagsAndNarrowState) {
  f->SetAutoMode(true);
  Display("145000");
  f->BandCode = 2;
  f->Xnarrow.Value = 1;
  f->Nar1.Visible = true;
  f->SetMode();
  EXPECT_FALSE(f->CarrierMode || f->LowerSideband || f->UpperSideband);
  EXPECT_FALSE(ReadFace(f->Nar1).Visible());
  EXPECT_EQ(f->Xnarrow.Value(), 0) << "lamp and box go out together";

  Display("14020");
  f->BandCode = 20;
  f->Xnarrow.Value = 1;
  f->Nar1.Visible = true;
  Clear();
  f->SetMode();
  EXPECT_EQ(Sent(), "CW;") << "always the wide CW command";
  EXPECT_TRUE(ReadFace(f->Nar1).Visible());
  EXPECT_EQ(f->Xnarrow.Value(), 1);

  f->SetAutoMode(false);
  // 14200 lies above the CW segment and would give USB with automatic mode on; the CW caption from
  // the previous step must stay.
  Display("14200");
  Clear();
  f->SetMode();
  EXPECT_EQ(f->Mode.Caption(), "  CW");
  EXPECT_EQ(Sent(), "");
}

}  // namespace
}  // namespace tuningtest
