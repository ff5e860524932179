// The rig definitions that ship in data/rigsetup.sql, loaded into a session: the commands of
// each family reach the port as the family's bytes, and every level the panel shows reaches
// the rig on the rig's own scale.
#include <algorithm>
#include <map>
#include <set>

#include "platform/db/db.h"
#include "rig/family.h"
#include "rig/rig_def.h"
#include "tests/rig/session/session_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

class ShippedRows : public SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    ASSERT_TRUE(db::EnsureRigDatabase());
  }
  // The model loaded as the window loads it: its function keys' stored values in the value
  // boxes, the AF slider's range from its template.
  bool Load(const std::string& name) {
    if (!s.LoadRig(name).Loaded) return false;
    model = name;
    for (int n = 1; n <= 9; ++n) in.KeyValues[static_cast<size_t>(n)] = s.RigDef.FNT[n];
    const rig::SliderRange af = rig::RangeOf(s.RigDef.AFGain);
    Slider(5, 0, af.top, af.bottom);
    return true;
  }
  // The slider ranges as the window gives them: each template's range, the side tone from
  // its range's bottom to 1000, every level 0..255 where the family's letters say so.
  void PanelRanges() {
    const rig::RigDefinition& d = s.RigDef;
    const std::pair<const std::string*, int> ranged[] = {
        {&d.Notch, 9}, {&d.Power, 7}, {&d.SET_ALPHA, 10}, {&d.SET_BRAVO, 2}, {&d.SET_CHAR, 0},
        {&d.Filter, 8}, {&d.AFGain, 5}, {&d.USER4, 4},     {&d.RFGain, 6},
    };
    for (const auto& [tpl, record] : ranged) {
      const rig::SliderRange r = rig::RangeOf(*tpl);
      Slider(record, 0, r.top, r.bottom);
    }
    const rig::SliderRange tone = rig::RangeOf(d.Memo4);
    Slider(3, 0, 1000, tone.given ? tone.bottom : 0);
    if (s.Family().ByteLevels())
      for (int record : {4, 5, 6, 7, 8, 9, 10, 0, 2}) Slider(record, 0, 255, 0);
  }
  TempFolder folder;
};

// The value commands, each with the slider record the panel shows its value in.
const std::map<std::string, int> kValueNames = {
    {"XSIDETONE", 3}, {"XSENDALPHA", 10}, {"XSENDBRAVO", 2}, {"XSENDCHAR", 0}, {"XMISC", 4},
    {"XAFGAIN", 5},   {"XRFGAIN", 6},     {"XPOWER", 7},     {"XFILTER", 8},   {"XNOTCH", 9},
};

// What the main commands of each model put on the wire.
TEST_F(ShippedRows, EachFamilySpeaksItsOwnBytes) {
  struct Case {
    const char* model;
    const char* name;
    float afValue;
    std::string bytes;  // hexadecimal pairs
  } cases[] = {
      {"TS-2000", "XUSB", 0, "4D 44 32 3B"},                                 // MD2;
      {"TS-2000", "XAFGAIN", 128, "41 47 30 31 32 38 3B"},                   // AG0128;
      {"TS-2000", "XFN4", 0, "4B 53 30 32 35 3B"},                           // KS025; from the value box
      {"FT-DX5000", "XAFGAIN", 7, "41 47 30 30 30 37 3B"},                   // AG0007;
      {"FT-DX5000", "XCWN", 0, "4D 44 30 33 3B 4E 41 30 31 3B"},             // MD03;NA01;
      {"IC-7300", "XUSB", 0, "FE FE 94 E0 06 01 01 FD"},
      {"IC-7300", "XVFOA", 0, "FE FE 94 E0 07 00 FD"},
      {"IC-7300", "XGETSMETER", 0, "FE FE 94 E0 15 02 FD"},
      {"FT-817", "XGETFREQ", 0, "00 00 00 00 03"},
      {"FT-817", "XSETBRAVO", 0, "00 00 00 00 88"},
      {"TT-538", "XGETFREQ", 0, "3F 41 0D"},
      {"TT-538", "XAFGAIN", 255, "2A 55 7F 0D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + c.name);
    ASSERT_TRUE(Load(c.model));
    in.Sliders[5].Value = c.afValue;
    port.Writes.clear();
    EXPECT_EQ(HexOf(Sent(c.name)), c.bytes);
    EXPECT_EQ(HexOf(port.All()), c.bytes) << "on the port as they are";
  }
}

TEST_F(ShippedRows, AnotherModelWithoutTheCommandSendsNothing) {
  ASSERT_TRUE(Load("TS-2000"));
  EXPECT_EQ(Sent("XPROC"), "PR1;");
  EXPECT_EQ(Sent("XAFGAIN").substr(0, 3), "AG0");
  ASSERT_TRUE(Load("FT-817"));
  port.Writes.clear();
  EXPECT_EQ(Sent("XPROC"), "");
  EXPECT_EQ(Sent("XAFGAIN"), "");
  EXPECT_EQ(Sent("ALC"), "");
  EXPECT_EQ(port.All(), "");
  ASSERT_TRUE(Load("IC-7300"));
  EXPECT_EQ(Sent("XAFGAIN"), "") << "levels take two BCD bytes, which a slider value cannot give";
  EXPECT_EQ(s.ToneScale, 254);
}

// Every value command of every shipped row, at values the panel shows, against the model's
// command reference (the meaning column; references: Kenwood TS-2000 PC command manual,
// Yaesu FT DX 5000 CAT reference, Icom IC-7300 CI-V reference, Yaesu FT-817 CAT, Ten-Tec
// Jupiter programmer's reference; hamlib's backends send the same for the models it knows).
// A row without the command sends nothing: its rig is never told a value on another scale.
TEST_F(ShippedRows, EveryLevelReachesTheRigOnItsOwnScale) {
  struct Case {
    const char* model;
    const char* name;
    float shown;          // the value the panel shows (the slider record)
    const char* sent;     // text, or spaced hexadecimal pairs for the byte-coded rows; "": nothing
    const char* meaning;  // what the rig makes of it
  } cases[] = {
      {"TS-2000", "XSIDETONE", 862, "PT09;", "850 Hz, the step nearest 862"},
      {"TS-2000", "XSIDETONE", 400, "PT00;", "400 Hz"},
      {"TS-2000", "XSIDETONE", 1000, "PT12;", "1000 Hz"},
      {"TS-2000", "XSENDALPHA", 50, "MG050;", "mic gain 50 of 0..100"},
      {"TS-2000", "XSENDALPHA", 100, "MG100;", "mic gain 100"},
      {"TS-2000", "XSENDBRAVO", 5, "VG005;", "VOX gain 5 of 0..9"},
      {"TS-2000", "XSENDBRAVO", 9, "VG009;", "VOX gain 9"},
      {"TS-2000", "XSENDCHAR", 5, "SQ0005;", "main squelch 5 of 0..255"},
      {"TS-2000", "XSENDCHAR", 255, "SQ0255;", "main squelch 255"},
      {"TS-2000", "XMISC", 25, "KS025;", "25 wpm of 10..60"},
      {"TS-2000", "XMISC", 60, "KS060;", "60 wpm"},
      {"TS-2000", "XAFGAIN", 5, "AG0005;", "main AF 5 of 0..255"},
      {"TS-2000", "XAFGAIN", 255, "AG0255;", "main AF 255"},
      {"TS-2000", "XRFGAIN", 7, "RG007;", "RF gain 7 of 0..255"},
      {"TS-2000", "XPOWER", 5, "PC005;", "5 W of 5..100"},
      {"TS-2000", "XPOWER", 100, "PC100;", "100 W"},
      {"TS-2000", "XFILTER", 5, "SH05;", "high cut step 5 of 0..11"},
      {"TS-2000", "XFILTER", 11, "SH11;", "high cut step 11"},
      {"TS-2000", "XNOTCH", 30, "BP030;", "beat canceller frequency 30 of 0..63"},
      {"TS-2000", "XNOTCH", 63, "BP063;", "beat canceller frequency 63"},
      {"FT-DX5000", "XSIDETONE", 862, "KP56;", "860 Hz, the step nearest 862"},
      {"FT-DX5000", "XSIDETONE", 300, "KP00;", "300 Hz"},
      {"FT-DX5000", "XSIDETONE", 1000, "KP70;", "1000 Hz"},
      {"FT-DX5000", "XSENDALPHA", 200, "MG200;", "mic gain 200 of 0..255"},
      {"FT-DX5000", "XSENDBRAVO", 255, "VG255;", "VOX gain 255 of 0..255"},
      {"FT-DX5000", "XSENDCHAR", 200, "SQ0200;", "main squelch 200 of 0..255"},
      {"FT-DX5000", "XMISC", 4, "KS004;", "4 wpm of 4..60"},
      {"FT-DX5000", "XMISC", 25, "KS025;", "25 wpm"},
      {"FT-DX5000", "XAFGAIN", 7, "AG0007;", "main AF 7 of 0..255"},
      {"FT-DX5000", "XRFGAIN", 128, "RG0128;", "main RF 128 of 0..255"},
      {"FT-DX5000", "XPOWER", 5, "PC005;", "5 W of 5..200"},
      {"FT-DX5000", "XPOWER", 50, "PC050;", "50 W"},
      {"FT-DX5000", "XPOWER", 200, "PC200;", "200 W"},
      {"FT-DX5000", "XFILTER", 0, "IS0-1000;", "IF shift -1000 Hz, the rig's end"},
      {"FT-DX5000", "XFILTER", 128, "IS0+0004;", "IF shift +4 Hz"},
      {"FT-DX5000", "XFILTER", 255, "IS0+1000;", "IF shift +1000 Hz, the rig's end"},
      {"FT-DX5000", "XNOTCH", 1, "BP01001;", "manual notch 10 Hz"},
      {"FT-DX5000", "XNOTCH", 400, "BP01400;", "manual notch 4000 Hz"},
      {"IC-7300", "XSIDETONE", 600, "", "levels are two BCD bytes: no set command"},
      {"IC-7300", "XAFGAIN", 128, "", ""},
      {"IC-7300", "XRFGAIN", 128, "", ""},
      {"IC-7300", "XPOWER", 128, "", ""},
      {"IC-7300", "XFILTER", 128, "", ""},
      {"IC-7300", "XNOTCH", 128, "", ""},
      {"IC-7300", "XMISC", 128, "", ""},
      {"FT-817", "XSIDETONE", 600, "", "no level commands"},
      {"FT-817", "XAFGAIN", 128, "", ""},
      {"FT-817", "XPOWER", 128, "", ""},
      {"TT-538", "XAFGAIN", 255, "2A 55 7F 0D", "volume 127 of 0..127"},
      {"TT-538", "XAFGAIN", 128, "2A 55 40 0D", "volume 64"},
      {"TT-538", "XRFGAIN", 255, "2A 49 7F 0D", "RF gain 127 of 0..127"},
      {"TT-538", "XRFGAIN", 0, "2A 49 00 0D", "RF gain 0"},
      {"TT-538", "XFILTER", 0, "2A 57 00 0D", "filter 0, 8000 Hz"},
      {"TT-538", "XFILTER", 100, "2A 57 0E 0D", "filter 14, 2550 Hz"},
      {"TT-538", "XFILTER", 234, "2A 57 21 0D", "filter 33, 300 Hz"},
      {"TT-538", "XSIDETONE", 600, "", "no pitch command"},
      {"TT-538", "XPOWER", 128, "", "no power command"},
  };
  std::set<std::pair<std::string, std::string>> covered;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + c.name + " at " + std::to_string(c.shown) + ": " + c.meaning);
    ASSERT_TRUE(Load(c.model));
    PanelRanges();
    const int record = kValueNames.at(c.name);
    const rig::SliderValues& range = in.Sliders[static_cast<size_t>(record)];
    EXPECT_GE(c.shown, std::min(range.TopValue, range.BottomValue)) << "a value the panel can show";
    EXPECT_LE(c.shown, std::max(range.TopValue, range.BottomValue)) << "a value the panel can show";
    in.Sliders[static_cast<size_t>(record)].Value = c.shown;
    const std::string sent = Sent(c.name);
    EXPECT_EQ(s.RigDef.SendAsHex ? HexOf(sent) : sent, c.sent);
    covered.insert({c.model, c.name});
  }
  // every value command a shipped row holds is in the table
  for (const char* model : {"TS-2000", "FT-DX5000", "IC-7300", "FT-817", "TT-538"}) {
    ASSERT_TRUE(Load(model));
    for (const auto& [name, record] : kValueNames) {
      PanelRanges();
      if (!Sent(name).empty()) {
        EXPECT_TRUE(covered.count({model, name})) << model << " " << name;
      }
    }
  }
}

}  // namespace
