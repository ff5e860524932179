// The shared rewriter of rig.ini on its own, without the main window.
#include <gtest/gtest.h>

#include <algorithm>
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

// The bound is for lines that are no settings of the program: the program's own keys are
// read wherever they stand, also behind more foreign lines than the bound holds, and a
// rewrite keeps them; what is left out is said once, naming how much and from which line.
TEST_F(RigIniTest, OwnKeysAreKeptBehindAnyNumberOfForeignLines) {
  const std::vector<std::string> ours = {"XRIG=TS-2000", "RIGPORT=3", "SPEED 3=9600", "rtson3=1",
                                         "BANDREM03=7025.00", "HOSTNAME=dx.example.org", "DirectText=hello"};
  struct Case {
    const char* what;
    size_t keyLines, otherLines;  // foreign lines before ours
    std::string said;             // what the message says was left out ("": nothing said)
  } cases[] = {
      {"as many foreign KEY= lines as the bound holds", ini::kMaxKeptLines, 0, ""},
      {"more foreign KEY= lines", ini::kMaxKeptLines + 2000, 0,
       "2000 lines (42 KB) that are no settings of this program, from line 10001 on"},
      {"more of both kinds", ini::kMaxKeptLines + 5, ini::kMaxKeptLines + 7,
       "12 lines (1 KB) that are no settings of this program, from line 10001 on"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui::ScriptedDialogs dialogs;
    std::vector<std::string> lines;
    for (size_t k = 0; k < c.keyLines; ++k) lines.push_back("OTHERPROGRAM" + std::to_string(k) + "=1");
    for (size_t k = 0; k < c.otherLines; ++k) lines.push_back("[a note " + std::to_string(k) + "]");
    lines.insert(lines.end(), ours.begin(), ours.end());
    Put("rig.ini", files::JoinLines(lines));

    auto read = ini::ReadLines();
    ASSERT_TRUE(read);
    std::vector<std::string> upperOurs;
    for (const auto& l : ours) upperOurs.push_back(vb::UCase(l));
    EXPECT_EQ(std::vector<std::string>(read->end() - static_cast<long>(ours.size()), read->end()), upperOurs);
    EXPECT_EQ(read->size(), std::min(c.keyLines, ini::kMaxKeptLines) + std::min(c.otherLines, ini::kMaxKeptLines) +
                                ours.size());
    if (c.said.empty()) {
      EXPECT_TRUE(dialogs.prompts().empty());
    } else {
      ASSERT_EQ(dialogs.prompts().size(), 1u);
      EXPECT_NE(dialogs.prompts()[0].find("Left out: " + c.said + "."), std::string::npos) << dialogs.prompts()[0];
    }

    // a writer's own key among them is replaced; the others' keys stay as they were written
    ASSERT_TRUE(ini::Rewrite(ini::PlanFor({{"XRIG=", "IC-706"}})));
    const auto back = files::ReadLines("rig.ini").value();
    EXPECT_EQ(back.size(), read->size());
    std::vector<std::string> want = ours;
    want[0] = "XRIG=IC-706";
    EXPECT_EQ(std::vector<std::string>(back.end() - static_cast<long>(ours.size()), back.end()), want);
  }
}

// Should the program's own key lines themselves be more than the bound holds (a file
// damaged by repeating them), of those beyond it only the last of each key is kept: what
// is read is what the last line of each key says.
TEST_F(RigIniTest, RepeatedOwnKeysBeyondTheBoundKeepTheirLastLine) {
  ui::ScriptedDialogs dialogs;
  std::vector<std::string> lines;
  for (size_t k = 0; k < ini::kMaxKeptLines + 3000; ++k) lines.push_back("XRIG=RIG" + std::to_string(k));
  lines.push_back("RIGPORT=4");
  lines.push_back("XRIG=TS-2000");
  for (size_t k = 0; k < 10; ++k) lines.push_back("RIGPORT=" + std::to_string(k % 3));
  Put("rig.ini", files::JoinLines(lines));
  auto read = ini::ReadLines();
  ASSERT_TRUE(read);
  std::string rig, port;
  for (const auto& l : *read) {
    if (auto v = ini::ValueOf(l, "XRIG=")) rig = *v;
    if (auto v = ini::ValueOf(l, "RIGPORT=")) port = *v;
  }
  EXPECT_EQ(rig, "TS-2000");
  EXPECT_EQ(port, "0");
  EXPECT_EQ(read->size(), ini::kMaxKeptLines + 2);
  ASSERT_EQ(dialogs.prompts().size(), 1u);
  EXPECT_NE(dialogs.prompts()[0].find("3010 lines repeating a setting of this program that a later line sets again"),
            std::string::npos)
      << dialogs.prompts()[0];
}

// Every key a window of the program reads counts as the program's own; a key of another
// program, a longer key and a key not at the start of its line do not.
TEST_F(RigIniTest, OwnKeys) {
  for (const char* own : {"XRIG=", "  xrig=x", "RIG 8=", "RTSON1=1", "DTRON8=0", "KEYERPORT 3=COM3", "BANDMODE15=CW",
                          "BANDREM01=1825", "FontName=Arial", "PACKETUSERIG=1", "ANT4TO=360", "DIRECTOPT2=1",
                          "PTTTAILTIME=5", "MICROSEC=1", "INVERT=0", "DIRECTINVERT=0"})
    EXPECT_TRUE(ini::OwnKey(own)) << own;
  for (const char* foreign : {"XRIGX=", "RIG 9=", "RIG3=", "RTSON 1=", "BANDREM16=", "BANDREM3=", "NOTE XRIG=", "XRIG",
                              "", "=", "[XRIG=]", "OTHERPROGRAM1=1"})
    EXPECT_FALSE(ini::OwnKey(foreign)) << foreign;
}

// A single line longer than the bound is left out whole, however long.
TEST_F(RigIniTest, LineLongerThanTheBoundIsLeftOut) {
  ui::ScriptedDialogs dialogs;
  Put("rig.ini", "XRIG=IC-706\r\nDIRECTTEXT=" + std::string(3 << 20, 'x') + "\r\nRIGPORT=3\r\n");
  EXPECT_EQ(ini::ReadLines(), (std::vector<std::string>{"XRIG=IC-706", "RIGPORT=3"}));
  EXPECT_EQ(dialogs.prompts().size(), 1u);
}

}  // namespace
