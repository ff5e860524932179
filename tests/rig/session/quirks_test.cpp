#include <gtest/gtest.h>

#include "rig/family.h"
#include "rig/rig_def.h"
#include "rig/session.h"

namespace rig {
namespace {

TEST(Quirks, FoundFromTheNameAndFamilyAndAgainOnlyWhenEitherChanges) {
  Session s;
  s.RigType = "kenwood";
  s.KeepModel("FT-DX5000");
  EXPECT_EQ(&s.Family(), &FamilyOf("KENWOOD"));
  EXPECT_TRUE(s.Quirks.Ftdx);
  EXPECT_TRUE(s.Quirks.FtdxEightDigits);

  s.Quirks.Ftdx = false;  // kept while neither changed
  s.KeepModel("FT-DX5000");
  EXPECT_FALSE(s.Quirks.Ftdx);

  s.RigType = "YAESU";
  s.KeepModel("FT-DX5000");
  EXPECT_TRUE(s.Quirks.Ftdx);
  EXPECT_EQ(&s.Family(), &FamilyOf("YAESU"));

  struct Case {
    const char* name;
    bool ft1000d, older, ts520, pegasus;
  };
  for (const Case& c : {Case{"FT-1000D", true, true, false, false}, Case{"ft-1000d", false, false, false, false},
                        Case{"FT-840", false, true, false, false}, Case{"ts-520", false, false, true, false},
                        Case{"Pegasus", false, false, false, true}, Case{"TS-2000", false, false, false, false}}) {
    s.KeepModel(c.name);
    EXPECT_EQ(s.Quirks.Ft1000d, c.ft1000d) << c.name;
    EXPECT_EQ(s.Quirks.OlderYaesu, c.older) << c.name;
    EXPECT_EQ(s.Quirks.Ts520, c.ts520) << c.name;
    EXPECT_EQ(s.Quirks.Pegasus, c.pegasus) << c.name;
  }
}

}  // namespace
}  // namespace rig
