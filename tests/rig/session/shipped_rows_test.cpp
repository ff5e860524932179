// The rig definitions that ship in data/rigsetup.sql, loaded into a session: the commands of
// each family reach the port as the family's bytes.
#include "platform/db/db.h"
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
  TempFolder folder;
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

}  // namespace
