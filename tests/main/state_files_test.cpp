// RIGform.Pos and RIGMEM.MEM: written from a known state, read back, bad and short files.
#include <functional>
#include <vector>

#include "accessories/ant_cont_f.h"
#include "accessories/direct_pf.h"
#include "cluster/comm_form.h"
#include "keying/edit_f.h"
#include "keying/key_screen.h"
#include "rigwin/debug_form.h"
#include "sound/kvovarif.h"
#include "tests/main/main_fixture.h"
#include "tests/support/faces.h"
#include "tuning/ldisplay.h"

namespace maintest {
namespace {

using mainwin::RigForm;

class StateFilesTest : public MainWindowTest {
 protected:
  // A RIGform.Pos of 231 lines with the given lines (1-based) replaced.
  static std::string PosWith(std::initializer_list<std::pair<int, std::string>> changes) {
    auto lines = files::SplitLines(Golden("RIGform.Pos"));
    for (const auto& [no, text] : changes) lines.at(no - 1) = text;
    return files::JoinLines(lines);
  }
  static std::string FirstLines(const std::string& content, size_t n) {
    auto lines = files::SplitLines(content);
    // Asking for more lines than there are gives them all, without adding empty ones.
    lines.resize(std::min(n, lines.size()));
    return files::JoinLines(lines);
  }
};

// The state the RIGform.Pos golden was made from.
void KnownPosState(RigForm& f) {
  f.Top = 1200;
  f.Left = 345;
  f.MemoryChannel[1] = {"14025.000", "USB"};
  f.MemoryChannel[2] = {"7025.50", "  CW"};
  // The memory text itself contains "=". It is written as it stands, but the reading drops all up
  // to the first "=", so it comes back as "b".
  f.MemoryChannel[100].Freq = "a=b";
  f.Front.Value = 1;
  ui::Forms::Show<accessories::AntContF>();
  ui::Forms::Show<sound::KVOVARIF>();
  f.SoundOutDevice = -1;
  f.LoggerProgram = "N1MMLogger.net.exe";
  f.WinkeyInPort = 9;
  // Exactly halfway between two whole numbers, to fix the rounding: it is read back as 24, not 25.
  f.Sliders[1].Value = 24.5f;
  f.Sliders[3].Value = 612.75f;
  f.ButtonStyle = 3;
  f.BodyColourLetter = "b";
  f.SliderSet = 2;
  f.SavedUnlitColor = 8421504;
  f.ButtonForeColor = 0;
  f.BodyColor = -2147483633;  // the system button face
  f.ButtonBrightColor = 12632256;
  f.LitColor = 65280;
  f.HScroll2.Value = 750;
  f.SetAutoMode(true);
  f.SliderColor2 = 4210752;
  f.SliderColor1 = 255;
  f.OperatorCall = "K1ABC";
  f.OperatorName = "Pat";
}

int64_t MemValue(int t, int i, int j) {
  // Gives each cell a number that shows its table, row and column: t=3, i=2, j=6 makes 4000000 +
  // 20000 + 600 + 75 = 4020675. A swapped index or table therefore shows up as a wrong value.
  int64_t s = (t + 1) * 1000000LL + i * 10000 + j * 100 + t * 25;
  // Gives the tables negative numbers too. The first cell is one of them: t=0, i=0, j=0 makes
  // -1000000.
  if ((i + j) % 5 == 0) s = -s;
  // A zero, and below it a small round number (5000 in the first table, 20000 in the fourth),
  // replace the formula's value in one cell each.
  if (i == 4 && j == 4) s = 0;
  if (i == 2 && j == 7) s = 5000LL * (t + 1);
  return s;
}

TEST_F(StateFilesTest, PosFileWrittenFromAKnownState) {
  KnownPosState(f());
  ASSERT_TRUE(f().WriteFormPos());
  EXPECT_EQ(Get("RIGform.Pos"), Golden("RIGform.Pos"));
  // asking for the flags made the other tool windows, hidden
  ASSERT_NE(ui::Forms::find<keying::KeyScreen>(), nullptr);
  EXPECT_FALSE(ui::Forms::find<keying::KeyScreen>()->Visible());
}

TEST_F(StateFilesTest, PosFileReadBack) {
  // The small-letter name checks that the file is found in any case.
  Put("rigform.pos", Golden("RIGform.Pos"));
  ASSERT_TRUE(f().ReadFormPos());
  RigForm& m = f();
  EXPECT_EQ(m.Top(), 1200);
  EXPECT_EQ(m.Left(), 345);
  // The height is not taken from the state set before: the reading sets it to this fixed value,
  // also for a file of two lines.
  EXPECT_EQ(m.Height(), 4545);
  EXPECT_EQ(m.MemoryChannel[1].Freq, "14025.000");
  EXPECT_EQ(m.MemoryChannel[2].Mode, "  CW");
  // A channel without a stored frequency is held as "0000", not as an empty text.
  EXPECT_EQ(m.MemoryChannel[3].Freq, "0000");
  EXPECT_EQ(m.MemoryChannel[100].Freq, "b");  // the text after the first "="
  EXPECT_EQ(m.Front.Value(), 1);
  EXPECT_TRUE(ui::Forms::Visible<accessories::AntContF>());
  EXPECT_TRUE(ui::Forms::Visible<sound::KVOVARIF>());
  EXPECT_FALSE(ui::Forms::Visible<keying::KeyScreen>());
  EXPECT_EQ(m.SoundOutDevice, -1);
  EXPECT_EQ(m.WinkeyInPort, 9);
  EXPECT_EQ(m.SavedSlider1, 24);  // 24.5 rounds to even
  EXPECT_EQ(m.SavedSlider3, 612);
  EXPECT_EQ(m.ButtonStyle, 3);
  EXPECT_EQ(m.BodyColourLetter, "b");
  EXPECT_EQ(m.SliderSet, 2);
  EXPECT_EQ(m.ButtonForeColor, 0);
  EXPECT_EQ(m.BodyColor, -2147483633);
  EXPECT_EQ(m.ButtonBrightColor, 12632256);
  EXPECT_EQ(m.HScroll2.Value(), 750);
  // The label beside the scroll bar must follow the value read, not just the bar itself.
  EXPECT_EQ(ReadFace(m.Label21).Caption(), "750");
  EXPECT_TRUE(ReadFace(m.AMScb).Checked());
  EXPECT_EQ(m.SliderColor1, 255);
  EXPECT_EQ(m.OperatorCall, "K1ABC");
  EXPECT_EQ(m.OperatorName, "Pat");
}

TEST_F(StateFilesTest, PosLineRules) {
  struct Case {
    const char* name;
    std::string file;
    std::function<void(RigForm&)> check;
  };
  const Case cases[] = {
      {"memory line with a number before the =", PosWith({{14, "12=14025.000"}, {15, "x=y=z"}}),
       [](RigForm& f) {
         EXPECT_EQ(f.MemoryChannel[12].Freq, "14025.000");
         EXPECT_EQ(f.MemoryChannel[13].Freq, "y=z");
       }},
      {"a memory text is cut at 255 characters", PosWith({{103, std::string(300, 'm')}}),
       [](RigForm& f) { EXPECT_EQ(f.MemoryChannel[1].Mode, std::string(255, 'm')); }},
      {"204 holding 1 reopens the rotator window, 205 holding 1 not the keyboard window",
       PosWith({{204, "1"}, {205, "1"}, {208, "0"}}),
       [](RigForm&) {
         EXPECT_TRUE(ui::Forms::Visible<accessories::AntContF>());
         EXPECT_FALSE(ui::Forms::Visible<keying::KeyScreen>());
       }},
      {"211 switches the large display on", PosWith({{211, " 8 "}}),
       [](RigForm& f) {
         // The blanks around the 8 do not matter. Opening the display also swaps the two controls
         // on the main window.
         EXPECT_TRUE(ui::Forms::Visible<tuning::LDisplay>());
         EXPECT_TRUE(f.Red20.Visible());
         EXPECT_FALSE(f.Command11.Visible());
       }},
      {"226 in lower case leaves Auto Mode unticked", PosWith({{226, "true"}}),
       [](RigForm& f) { EXPECT_FALSE(ReadFace(f.AMScb).Checked()); }},
      {"227 is not read", PosWith({{227, "False"}}),
       [](RigForm& f) {
         EXPECT_TRUE(ReadFace(f.AMScb).Checked());
         EXPECT_EQ(f.SliderColor1, 255);
         EXPECT_EQ(f.OperatorCall, "K1ABC");
       }},
      {"206, 207, 209 and 210 holding 2 or more reopen their windows",
       PosWith({{206, " 3 "}, {207, " 4 "}, {209, " 6 "}, {210, " 7 "}}),
       [](RigForm&) {
         EXPECT_TRUE(ui::Forms::Visible<keying::EditF>());
         EXPECT_TRUE(ui::Forms::Visible<cluster::CommForm>());
         EXPECT_TRUE(ui::Forms::Visible<rig::DebugFormF>());
         EXPECT_TRUE(ui::Forms::Visible<accessories::DirectPF>());
       }},
      {"values that do not fit are skipped, reading goes on",
       PosWith({{203, "40000"}, {212, "1E10"}, {225, "70000"}, {222, "1E300"}}),
       [](RigForm& f) {
         // 40000 and 70000 do not fit in 16 bits, and 1E10 and 1E300 not in 32. Each field keeps
         // its default: the scroll bar 700 instead of the golden's 750, for instance.
         EXPECT_EQ(f.Front.Value(), 0);
         EXPECT_EQ(f.SoundOutDevice, 0);
         EXPECT_EQ(f.HScroll2.Value(), 700);
         EXPECT_EQ(ReadFace(f.Label21).Caption(), "700");
         EXPECT_EQ(f.BodyColor, 4210752);
         EXPECT_EQ(f.OperatorName, "Pat");  // the last line is still read
       }},
      {"text where numbers belong reads as 0", PosWith({{217, "abc"}, {224, "green"}}),
       [](RigForm& f) {
         // A text gives 0, which differs from leaving the line out: the defaults would be 7 for
         // the style and 65280 for the colour.
         EXPECT_EQ(f.ButtonStyle, 0);
         EXPECT_EQ(f.LitColor, 0);
       }},
      {"empty logger and letter get their defaults", PosWith({{213, ""}, {218, ""}}),
       [](RigForm& f) {
         EXPECT_EQ(f.LoggerProgram, "N1MMLogger.net.exe");
         EXPECT_EQ(f.BodyColourLetter, "d");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FreshWindow();
    Put("RIGform.Pos", c.file);
    ASSERT_TRUE(f().ReadFormPos());
    c.check(f());
  }
}

TEST_F(StateFilesTest, ShortPosFilesKeepTheDefaults) {
  // two lines: the position only
  Put("RIGform.Pos", FirstLines(Golden("RIGform.Pos"), 2));
  // Set to another height first, so the 4545 below must come from the reading.
  f().Height = 6000;
  ASSERT_TRUE(f().ReadFormPos());
  EXPECT_EQ(f().Top(), 1200);
  EXPECT_EQ(f().Left(), 345);
  EXPECT_EQ(f().Height(), 4545);
  EXPECT_EQ(f().MemoryChannel[1].Freq, "0000");
  EXPECT_EQ(f().LitColor, 65280);
  EXPECT_EQ(f().BodyColor, 4210752);
  EXPECT_EQ(f().LoggerProgram, "N1MMLogger.net.exe");  // the file exists

  // no lines: the window goes to the top left corner
  FreshWindow();
  // An empty file still counts as read, so the call returns true, but the missing position lines
  // give 0 instead of keeping the 500 set below.
  Put("RIGform.Pos", "");
  f().Top = 500;
  f().Left = 500;
  ASSERT_TRUE(f().ReadFormPos());
  EXPECT_EQ(f().Top(), 0);
  EXPECT_EQ(f().Left(), 0);
  EXPECT_EQ(f().ButtonStyle, 7);

  // cut inside the option lines: the lines there are applied, the rest keeps its default
  FreshWindow();
  Put("RIGform.Pos", FirstLines(Golden("RIGform.Pos"), 217));
  ASSERT_TRUE(f().ReadFormPos());
  EXPECT_EQ(f().ButtonStyle, 3);
  EXPECT_EQ(f().SliderSet, 1);
  EXPECT_EQ(f().LitColor, 65280);
  EXPECT_EQ(f().BodyColourLetter, "d");
}

// Files full of bytes that are no text at all: read without harm, every value in range.
TEST_F(StateFilesTest, BinaryStateFilesLoadWithoutHarm) {
  for (unsigned seed : {13u, 7919u, 104729u}) {
    SCOPED_TRACE(seed);
    FreshWindow();
    std::string junk;
    // The shifted term changes after each 8 bytes, so the pattern does not simply repeat after
    // 256. With seed 13 the bytes begin 5, 18, 31.
    for (unsigned i = 0; i < 20000; ++i) junk += static_cast<char>((i * seed + (i >> 3) * 31 + 5) & 0xFF);
    Put("RIGform.Pos", junk);
    Put("RIGMEM.MEM", junk);
    ASSERT_TRUE(f().ReadFormPos());
    f().GetMem();
    EXPECT_FALSE(f().LoggerProgram.empty());
    EXPECT_FALSE(f().BodyColourLetter.empty());
    // Whatever number the junk produced, the label and the scroll bar must agree on it.
    EXPECT_EQ(ReadFace(f().Label21).Caption(), std::to_string(f().HScroll2.Value()));
    EXPECT_EQ(f().Height(), 4545);
    EXPECT_TRUE(f().WriteFormPos());
    // Writing after such a reading must give the full 231 lines again, so no value read may
    // contain a line end.
    EXPECT_EQ(files::ReadLines("RIGform.Pos").value().size(), 231u);
  }
}

// A first start gets the defaults a state file without those lines gives.
TEST_F(StateFilesTest, NoPosFileStillGetsTheDefaults) {
  // Both texts are emptied, so the defaults below can only come from ReadFormPos, which sets them
  // even though it returns false.
  f().LoggerProgram.clear();
  f().BodyColourLetter.clear();
  EXPECT_FALSE(f().ReadFormPos());
  EXPECT_EQ(f().LoggerProgram, "N1MMLogger.net.exe");
  EXPECT_EQ(f().BodyColourLetter, "d");
  EXPECT_EQ(f().MemoryChannel[1].Freq, "0000");
}

TEST_F(StateFilesTest, MemFileWrittenInItsOrder) {
  mainwin::CoreState::MemTable* tables[] = {&f().MemTable1, &f().MemTable2, &f().MemTable3, &f().MemTable4};
  // Row and column 9 are filled too, although the file covers only 0 to 8. The second half of the
  // test shows that they are not saved.
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i <= 9; ++i)
      for (int j = 0; j <= 9; ++j) (*tables[t])[i][j] = MemValue(t, i, j);
  f().SaveMem();
  EXPECT_EQ(Get("RIGMEM.MEM"), Golden("RIGMEM.MEM"));

  // The tables of a new window hold zeros, so the cells of row and column 9 must still be 0 after
  // the reading.
  FreshWindow();
  Put("rigmem.mem", Golden("RIGMEM.MEM"));
  f().GetMem();
  mainwin::CoreState::MemTable* fresh[] = {&f().MemTable1, &f().MemTable2, &f().MemTable3, &f().MemTable4};
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i <= 9; ++i)
      for (int j = 0; j <= 9; ++j)
        EXPECT_EQ((*fresh[t])[i][j], i <= 8 && j <= 8 ? MemValue(t, i, j) : 0) << t << " " << i << " " << j;
}

TEST_F(StateFilesTest, MemFileWithoutAFileHoldsZeros) {
  f().GetMem();
  f().SaveMem();
  std::string zeros;
  // 324 lines are 4 tables of 9 by 9 cells. Each number has a blank on both sides.
  for (int n = 0; n < 324; ++n) zeros += " 0 \r\n";
  EXPECT_EQ(Get("RIGMEM.MEM"), zeros);
}

TEST_F(StateFilesTest, MemFileShortOrBad) {
  auto lines = files::SplitLines(Golden("RIGMEM.MEM"));
  // 100 lines: 25 quadruples (i = 0, j = 0..8 and i = 1, j = 0..8 and i = 2, j = 0..6)
  std::vector<std::string> first(lines.begin(), lines.begin() + 100);
  Put("RIGMEM.MEM", files::JoinLines(first));
  // This is the first cell beyond the 100 lines. Its 99 must stay, since a short file leaves the
  // cells it does not reach as they are.
  f().MemTable4[2][7] = 99;
  f().GetMem();
  EXPECT_EQ(f().MemTable4[2][6], MemValue(3, 2, 6));
  EXPECT_EQ(f().MemTable4[2][7], 99);

  // text where a number belongs reads as 0; a number too large ends the reading there
  FreshWindow();
  // The first four lines are cell 0, 0 of the four tables in turn, so this is the second table's
  // value and the next line the third's.
  lines[1] = "twelve";
  lines[2] = "1E300";
  Put("RIGMEM.MEM", files::JoinLines(lines));
  // A mark to see where the reading ends: the number too large stops it before this cell is
  // written, so the 7 stays and cell 0, 1 of the first table is never reached.
  f().MemTable3[0][0] = 7;
  f().GetMem();
  EXPECT_EQ(f().MemTable1[0][0], MemValue(0, 0, 0));
  EXPECT_EQ(f().MemTable2[0][0], 0);
  EXPECT_EQ(f().MemTable3[0][0], 7);
  EXPECT_EQ(f().MemTable1[0][1], 0);
}

// A state file saved by an editor with a byte-order mark before its first line: the first
// value is read as it stands behind the mark.
TEST_F(StateFilesTest, AByteOrderMarkHidesNoValue) {
  const std::string mark("\xEF\xBB\xBF");
  Put("RIGform.Pos", mark + Golden("RIGform.Pos"));
  ASSERT_TRUE(f().ReadFormPos());
  // Kept as part of the line, the mark would turn the number into text and the position into 0.
  EXPECT_EQ(f().Top(), 1200);
  EXPECT_EQ(f().Left(), 345);
  Put("RIGMEM.MEM", mark + Golden("RIGMEM.MEM"));
  f().GetMem();
  EXPECT_EQ(f().MemTable1[0][0], MemValue(0, 0, 0));
  // The second value shows that the mark moved no line out of its place.
  EXPECT_EQ(f().MemTable2[0][0], MemValue(1, 0, 0));
}

}  // namespace
}  // namespace maintest
