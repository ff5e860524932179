// The worked examples of the byte-coded reply families in one table: a reply as the rig
// sends it, and the frequency or S-meter needle it reports.
#include <functional>
#include <optional>

#include "tests/rig/session/reply_fixture.h"

namespace {

class WorkedExamples : public ReplyFixture {
 protected:
  void Civ() {
    auto& d = Rig("IC-7300", "ICOM", true);
    d.GetFreq = "FEFE<ADDR>E003FD";
    d.GetSMeter = "FEFE<ADDR>E01502FD";
    d.Add[1] = "94";  // the replies come from 94
  }
  void TenTec() {
    auto& d = Rig("TT-538", "TEN-TEC", true);
    d.GetFreq = "3F410D";
    d.ReadMode = "3F4D0D";
    d.GetSMeter = "3F530D";
  }
  void Yaesu(const std::string& name, bool revData, const std::string& getFreq, const std::string& getSMeter) {
    auto& d = Rig(name, "YAESU", true);
    d.RevData = revData;
    d.GetFreq = getFreq;
    d.GetSMeter = getSMeter;
  }
};

TEST_F(WorkedExamples, RepliesToFrequencyAndNeedle) {
  struct Case {
    const char* name;
    std::function<void()> rig;
    const char* query;   // sent first ("" none): it says what the reply holds
    std::string reply;   // hexadecimal text
    const char* freq;    // nullptr: not looked at
    std::optional<int> needle;  // none: not looked at
  } cases[] = {
      {"CI-V frequency 030000501400FD", [&] { Civ(); }, "", "FEFEE094" "030000501400FD", "14500.000", {}},
      {"CI-V S-meter 0128", [&] { Civ(); }, "", "FEFEE094" "15020128FD", nullptr, 176},
      {"Ten-Tec frequency 00 D7 84 10", [&] { TenTec(); }, "", "41" "00D78410" "0D", "14124.048", {}},
      {"Ten-Tec S-meter 09 05", [&] { TenTec(); }, "", "4100D784100D" "5309050D", nullptr, 171},
      {"Yaesu count 0x015BE680 (0.625 Hz units)",
       [&] { Yaesu("FT-X", true, "0000000003[1-8]10", "00000000E7[5-4]8"); }, "XGETFREQ", "015BE68000", "14250", {}},
      {"Yaesu count 0x00D97010 (14250000 Hz)",
       [&] { Yaesu("FT-1000D", false, "0000000210[3-8]56", "00000000E7[5-4]8"); }, "XGETFREQ",
       "00" "00D97010" + std::string(46, '0'), "14250", {}},
      {"Yaesu S-meter 0x80", [&] { Yaesu("FT-X", false, "0000000003[1-8]10", "00000000F7[1-2]2"); }, "XGETSMETER",
       "80", nullptr, 160},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.rig();
    if (*c.query) s.Command(c.query, in);
    const rig::Report r = SeenHex(c.reply);
    if (c.freq) {
      EXPECT_EQ(r.Frequency, c.freq);
    }
    if (c.needle) {
      EXPECT_EQ(r.Needle, c.needle);
    }
  }
}

}  // namespace
