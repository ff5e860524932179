// Loading a model's definition into a session from the rig database, without a window.
#include <gtest/gtest.h>

#include "rig/family.h"
#include "rig/commands.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "tests/rig/session/recording_port.h"
#include "tests/support/rig_rows.h"
#include "tests/support/temp_folder.h"

namespace rig {
namespace {

TEST(LoadRig, TheRowSetsDefinitionFamilyQuirksAndToneScaleOnce) {
  TempFolder folder;
  rigrows::Add("FT-DX TEST", {{"RigType", "KENWOOD"}, {"USB", "MD02;"}, {"Memo4", "KP<TONE>;{75-0}"},
                             {"Memo5", "PS1;/PS0;"}, {"SendAsHex", "0"}});
  rigrows::Add("IC-TEST", {{"RigType", "ICOM"}, {"SendAsHex", "1"}, {"Add1", "94"}, {"USB", "FEFE<ADDR>E00601FD"}});

  Session s;
  s.RigDef.LSB = "left over";
  LoadedRig r = s.LoadRig("FT-DX TEST");
  ASSERT_TRUE(r.Loaded) << r.Problem;
  EXPECT_EQ(r.Name, "FT-DX TEST");
  EXPECT_EQ(s.RigType, "KENWOOD");
  EXPECT_EQ(s.RigDef.USB, "MD02;");
  EXPECT_EQ(s.RigDef.LSB, "") << "a new model starts from empty fields";
  EXPECT_EQ(s.RigDef.PowerOnText, "PS1;");
  EXPECT_EQ(s.RigDef.PowerOffText, "PS0;");
  EXPECT_TRUE(s.Quirks.Ftdx);
  EXPECT_EQ(&s.Family(), &FamilyOf("Kenwood"));
  EXPECT_EQ(s.ToneScale, 75);

  // a loaded definition commands the rig at once
  testing::RecordingPort port;
  s.RigPort = &port;
  ASSERT_TRUE(s.LoadRig("IC-TEST").Loaded);
  EXPECT_EQ(&s.Family(), &FamilyOf("Icom"));
  EXPECT_FALSE(s.Quirks.Ftdx);
  EXPECT_EQ(s.ToneScale, 254);
  CommandInputs in;
  in.RigNumber = "1";
  s.Command("XUSB", in);
  EXPECT_EQ(port.All(), std::string("\xFE\xFE\x94\xE0\x06\x01\xFD", 7));

  // a model without row: said, and the session stays as it was
  r = s.LoadRig("TS-9999");
  EXPECT_FALSE(r.Loaded);
  EXPECT_NE(r.Problem.find("TS-9999"), std::string::npos) << r.Problem;
  EXPECT_EQ(s.RigType, "ICOM");
  EXPECT_EQ(s.RigDef.Add[1], "94");
}

}  // namespace
}  // namespace rig
