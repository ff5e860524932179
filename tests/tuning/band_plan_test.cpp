// The band-plan pass SetPriv: texts, licence-class indicators, band memory and band lamps.
#include "tests/tuning/tuning_fixture.h"
#include "tests/support/faces.h"

namespace tuningtest {
namespace {

class BandPlan : public TuningTest {
 protected:
  // "NGAE" letters of the indicators shown.
  std::string Shown() {
    std::string s;
    if (ReadFace(f->Novice).Visible()) s += "N";
    if (ReadFace(f->General).Visible()) s += "G";
    if (ReadFace(f->Advanced).Visible()) s += "A";
    if (ReadFace(f->Extra).Visible()) s += "E";
    return s;
  }
  void Pass(const std::string& text, int band) {
    Display(text);
    f->BandCode = band;
    f->SetPriv("");
  }
  widgets::CandyButton* Button(int n) {
    widgets::CandyButton* b[] = {nullptr,      &f->Command8,  &f->Command9, &f->Command10, &f->Command11,
                                 &f->Command12, &f->Command13, &f->Sixty,   &f->Thirty,    &f->seventeen,
                                 &f->twelve,    &f->six,       &f->two,     &f->Command24, &f->Command23};
    return b[n];
  }
  void AllUnlit() {
    for (int i = 1; i <= 14; ++i) f->Light(*Button(i), false);
  }
};

TEST_F(BandPlan, TextsAndIndicators) {
  struct Case {
    const char* freq;
    const char* text;
    const char* shown;
  } cases[] = {
      {"200", "Maritime Mobile", ""},
      {"300", "Aeronautical", ""},
      {"325", "Radio Beacons", ""},
      {"335", "Areonautical Mobile", ""},
      {"370", "", ""},
      {"535", "Radio Navigation", ""},
      {"1705", "AM Radio Broadcast", ""},
      {"1750", "AM Radio Broadcast", ""},
      {"1810", "QRP CW Calling Frequency", "GAE"},
      {"1845", "CW,SSB,SSTV , intercontinental QSOs only", "GAE"},
      {"1910", "QRP SSB calling frequency", "GAE"},
      {"2000", "Maritime Mobile", ""},
      {"2900", "Aeronautical Mobile", ""},
      {"3510", "CW,RTTY,Data", "E"},
      {"3560", "QRP CW calling frequency", "NGAE"},
      {"3561", "CW,RTTY,Data", "NGAE"},
      {"3583", "OLIVIA 500/8", "NGAE"},
      {"3710", "QRP Novice/Tech CW callling Frequency", "AE"},
      {"3760", "SSB(Phone), CW Image", "AE"},
      {"3850", "SSB(Phone), CW Image", "GAE"},
      {"3985", "CW,RTTY,Data", "GAE"},
      {"5332", "USB Only PH ", "GAE"},
      {"5332.5", "", ""},
      {"7040", "RTTY DX; QRP CW calling frequency", "NGAE"},
      {"7102", "Automatically controlled data stations", "NGAE"},
      {"7150", "CW,RTTY,Data and Novice/Tech 5wpm", "AE"},
      {"7290", "AM calling frequency", "GAE"},
      {"10120", "CW, data and other narrow band modes", "GAE"},
      {"14010", "CW,RTTY,Data", "E"},
      {"14099.5", "NCDXF/IARU beacons", "GAE"},
      {"14100", "Automatically controlled data stations", "GAE"},
      {"14104.4", "Automatically controlled data stations", "GAE"},
      {"14104.5", "OLIVIA 1000/32", "GAE"},
      {"14160", "SSB(Phone), CW, Image", "E"},
      {"14285", "QRP SSB calling frequency", "GAE"},
      {"14285.5", "AM calling frequency", "GAE"},
      {"14287", "AM calling frequency", "GAE"},
      {"14287.5", "SSB(Phone), CW, Image", "GAE"},
      {"18100", "CW, Data/RTTY", "GAE"},
      {"21059", "CW,RTTY,Data", "NGAE"},
      {"21061", "QRP CW calling frequency", "NGAE"},
      {"21250", "SSB(Phone),CW,Image", "AE"},
      {"24960", "CW, Phone, Image", "GAE"},
      {"28200", "Beacons", "NGAE"},
      {"29600", "FM simples", "GAE"},
      {"50100", "CW, Data/RTTY", "NGAE"},
      {"144050", "CW", "NGAE"},
      {"432000", "", "NGAE"},
      {"0", "", ""},
  };
  for (const Case& c : cases) {
    Pass(c.freq, 0);
    EXPECT_EQ(f->MsgArea.Text(), c.text) << c.freq;
    EXPECT_EQ(Shown(), c.shown) << c.freq;
  }
}

TEST_F(BandPlan, MemoryAndLampOfTheCurrentBand) {
  struct Case {
    const char* freq;
    int band, slot;
    bool stored;
  } cases[] = {{"14025.5", 20, 4, true}, {"5332.5", 60, 7, true},  {"5300", 60, 7, true},
               {"24960", 12, 10, false}, {"24950", 12, 10, true}, {"432000", 440, 14, true},
               {"15000", 20, 4, false},  {"915000", 35, 15, true}, {"926000", 35, 15, false}};
  for (const Case& c : cases) {
    f->BandMemory[c.slot] = {};
    AllUnlit();
    f->Mode.Caption = " USB";
    Pass(c.freq, c.band);
    EXPECT_EQ(f->BandMemory[c.slot].Freq, c.stored ? c.freq : "") << c.freq;
    EXPECT_EQ(f->BandMemory[c.slot].Mode, c.stored ? " USB" : "") << c.freq;
    if (c.slot <= 14) {
      EXPECT_EQ(UpColour(*Button(c.slot)) == f->LitColor, c.stored) << c.freq;
    }
  }
}

// A band memory keeps the frequency as the display draws it: a plain number as typed, and
// for typed text that is no number (which the display does not take) the frequency in use,
// so typed text never reaches rig.ini.
TEST_F(BandPlan, MemoryKeepsOnlyTheNumber) {
  const std::pair<const char*, const char*> cases[] = {
      {"14025.50", "14025.50"},    {" 14025 ", "14025"},   {"14025 XRIG=FT-817", "14000"},
      {"14025.5.5", "14000"},      {"1.4025e4", "14000"}};
  for (const auto& [shown, kept] : cases) {
    Pass("14000", 20);
    f->BandMemory[4] = {};
    Pass(shown, 20);
    EXPECT_EQ(f->BandMemory[4].Freq, kept) << shown;
  }
}

// The keys lit are a value (Light, KeyLit): a face painted in another colour is neither put
// out nor kept from lighting.
TEST_F(BandPlan, LightingABandPutsOutTheOthersButLeavesThirdColours) {
  AllUnlit();
  f->Light(*Button(3), true);
  f->Light(*Button(13), true);
  Button(6)->ColorButtonUp = 255;  // neither lit nor unlit
  Pass("14025", 20);
  for (int i = 1; i <= 14; ++i)
    EXPECT_EQ(UpColour(*Button(i)), i == 4 ? f->LitColor : i == 6 ? 255 : f->UnlitColor) << i;

  // the band's button already lit: no other lamp is touched
  f->Light(*Button(3), true);
  Pass("14030", 20);
  EXPECT_EQ(UpColour(*Button(3)), f->LitColor);

  // a key painted in a third colour is not lit: its band lights it
  Button(5)->ColorButtonUp = 255;
  Pass("21025", 15);
  EXPECT_EQ(UpColour(*Button(5)), f->LitColor);
  EXPECT_TRUE(f->KeyLit(*Button(5)));
  EXPECT_EQ(UpColour(*Button(3)), f->UnlitColor);
}

// A service row that ends the pass early still leaves one band lamp lit.
TEST_F(BandPlan, EarlyEndingServiceRowStillPutsOutTheOtherLamps) {
  AllUnlit();
  f->Light(*Button(4), true);
  Pass("2000", 160);
  EXPECT_EQ(f->MsgArea.Text(), "Maritime Mobile");
  EXPECT_EQ(f->BandMemory[1].Freq, "2000");
  EXPECT_EQ(UpColour(*Button(1)), f->LitColor);
  EXPECT_EQ(UpColour(*Button(4)), f->UnlitColor);
  EXPECT_EQ(Shown(), "");
}

TEST_F(BandPlan, PanelOffOnlyHidesTheIndicators) {
  Pass("3583", 80);
  ASSERT_EQ(Shown(), "NGAE");
  AllUnlit();
  f->ActiveScreenColor = 0;
  f->BandMemory[2] = {};
  Pass("3590", 80);
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(f->MsgArea.Text(), "OLIVIA 500/8");
  EXPECT_EQ(f->BandMemory[2].Freq, "");
  EXPECT_EQ(UpColour(*Button(2)), f->UnlitColor);
}

}  // namespace
}  // namespace tuningtest
