// The shared rewriter of rig.ini on its own, without the main window.
#include <gtest/gtest.h>

#include <random>

#include "platform/basic/vb.h"
#include "platform/clock/test_clock.h"
#include "platform/ui/dialogs.h"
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

// The reader splits lines as every text reader of the program does, also where a CR LF
// falls across the blocks it reads.
TEST_F(RigIniTest, LinesEndAsInEveryTextFile) {
  const std::string across = std::string(65535, 'A') + "\r\nB=1";
  for (const std::string& text :
       {std::string("a=1\r\nb=2\nc=3\rd=4"), std::string("x=1\r\n\r\n\n y = 2\r"), std::string("\r\n"), across}) {
    Put("rig.ini", text);
    auto lines = ini::ReadLines();
    ASSERT_TRUE(lines);
    std::vector<std::string> want = files::SplitLines(text);
    for (auto& l : want) l = vb::UCase(l);
    EXPECT_EQ(*lines, want) << text.substr(0, 20);
  }
}

// A rig.ini far larger than any the program writes (here 50 MB of random bytes with
// settings among them) is read in proportion to its size: its settings are kept, of the
// rest no more than the bound, it is said to be damaged once, and it is written back
// within the bound.
TEST_F(RigIniTest, HugeDamagedFileKeepsItsSettingsWithinTheBound) {
  ui::ScriptedDialogs dialogs;
  std::mt19937 random(31);
  std::string text(50 << 20, '\0');
  for (char& c : text) c = static_cast<char>(random());
  const std::string settings[] = {"XRIG=TS-2000", "BANDREM03=7025.00", "HOSTNAME=dx.example.org"};
  for (size_t k = 0; k < 3; ++k) {
    const std::string line = "\r\n" + settings[k] + "\r\n";
    text.replace(k * (text.size() - line.size()) / 2, line.size(), line);
  }
  Put("rig.ini", text);

  auto lines = ini::ReadLines();
  ASSERT_TRUE(lines);
  size_t kept = 0;
  for (const auto& l : *lines) kept += l.size() + 2;
  EXPECT_LE(kept, 2 * ini::kMaxKeptBytes);
  auto value = [&](std::string_view key) -> std::string {
    for (const auto& l : *lines)
      if (auto v = ini::ValueOf(l, key)) return *v;
    return "<none>";
  };
  EXPECT_EQ(value("XRIG="), "TS-2000");
  EXPECT_EQ(value("BANDREM03="), "7025.00");
  EXPECT_EQ(value("HOSTNAME="), "DX.EXAMPLE.ORG");
  ASSERT_EQ(dialogs.prompts().size(), 1u);
  EXPECT_EQ(dialogs.prompts()[0].rfind("rig.ini is damaged", 0), 0u) << dialogs.prompts()[0];
  ini::ReadLines();
  EXPECT_EQ(dialogs.prompts().size(), 1u) << "said once";

  ASSERT_TRUE(ini::Rewrite(ini::PlanFor({{"WINKEY1=", "5"}})));
  const std::string back = Get("rig.ini");
  EXPECT_LE(back.size(), 2 * ini::kMaxKeptBytes + 100);
  for (const char* line : {"\r\nXRIG=TS-2000\r\n", "\r\nBANDREM03=7025.00\r\n", "\r\nHOSTNAME=dx.example.org\r\n",
                           "\r\nWINKEY1=5\r\n"})
    EXPECT_NE(back.find(line), std::string::npos) << line;
  ini::ReadLines();
  EXPECT_EQ(dialogs.prompts().size(), 1u) << "what was written back is a settings file again";
}

// A single line longer than the bound is left out whole, however long.
TEST_F(RigIniTest, LineLongerThanTheBoundIsLeftOut) {
  ui::ScriptedDialogs dialogs;
  Put("rig.ini", "XRIG=IC-706\r\nDIRECTTEXT=" + std::string(3 << 20, 'x') + "\r\nRIGPORT=3\r\n");
  EXPECT_EQ(ini::ReadLines(), (std::vector<std::string>{"XRIG=IC-706", "RIGPORT=3"}));
  EXPECT_EQ(dialogs.prompts().size(), 1u);
}

}  // namespace
