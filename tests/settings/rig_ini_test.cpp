// The shared rewriter of rig.ini on its own, without the main window.
#include <gtest/gtest.h>

#include "platform/clock/test_clock.h"
#include "settings/rig_ini.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace {

namespace ini = rigini;

using testfiles::Crlf;
using testfiles::Get;
using testfiles::Put;

class RigIniTest : public ::testing::Test {
 protected:
  TempFolder folder;
  clk::TestClock clock;
};

TEST_F(RigIniTest, SharedRewriterKeepsOtherLinesAsTheyAre) {
  Put("rig.ini", Crlf({"XRIG=IC-706", "Winkey1=3", "AntPort=/dev/ttyUSB0", "winkey2=4"}));
  ASSERT_TRUE(ini::Rewrite(ini::PlanFor({{"WINKEY1=", "5"}, {"WINKEY2=", "6"}, {"INVERT=", "0"}})));
  EXPECT_EQ(Get("rig.ini"), Crlf({"XRIG=IC-706", "WINKEY1=5", "AntPort=/dev/ttyUSB0", "WINKEY2=6", "INVERT=0"}));
}

// Only a line that starts with a key (after blanks) is that key's line: a value holding
// another key's text, and a longer key ending in it, are copied as they stand.
TEST_F(RigIniTest, SharedRewriterMatchesKeysAtTheStartOfALine) {
  Put("rig.ini", Crlf({"BANDREM04=14025 XRIG=FT-817", "  xrig=IC-706", "DIRECTINVERT=1", "BANDREM05=21000"}));
  ASSERT_TRUE(ini::Rewrite(ini::PlanFor({{"XRIG=", "TS-2000"}, {"INVERT=", "0"}, {"BANDREM05=", "21025"}})));
  EXPECT_EQ(Get("rig.ini"), Crlf({"BANDREM04=14025 XRIG=FT-817", "XRIG=TS-2000", "DIRECTINVERT=1", "BANDREM05=21025",
                                 "INVERT=0"}));
}

}  // namespace
