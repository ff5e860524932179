#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock/test_clock.h"
#include "platform/files/files.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

// Time moves by the yields of the wait alone: no real sleep stands in for any of it.
TEST(TestClock, SixSecondWaitTakesNoRealTime) {
  clk::TestClock clock;
  double start = clk::Monotonic();
  clk::Wait(6.0);
  EXPECT_NEAR(clk::Monotonic() - start, 6.0, 0.01);
  EXPECT_NEAR(clock.yields, 6000, 1);  // steps of 1 ms
  const long long before = clock.yields;
  clock.yieldStep = 0;  // yields that take no time: the wait jumps to its end
  clk::Wait(6.0);
  EXPECT_NEAR(clk::Monotonic() - start, 12.0, 0.01);
  EXPECT_EQ(clock.yields - before, 1);
}

TEST(TestClock, ScheduledActionsRunWhenDue) {
  clk::TestClock clock;
  bool fired = false;
  clock.after(1.0, [&] { fired = true; });
  clk::Wait(0.5);
  EXPECT_FALSE(fired);
  EXPECT_TRUE(clk::WaitUntil([&] { return fired; }, 2.0));
  clock.advance(3600);
  EXPECT_EQ(clock.utcNow().hour, 13);
}

TEST(TestClock, DayClockWrapsAtMidnight) {
  clk::TestClock clock(86399.5f);
  clock.advance(1.0);
  EXPECT_NEAR(clk::Timer(), 0.5, 0.01);
}

TEST(Files, NamesAreFoundWithoutRegardToCase) {
  TempFolder dir;
  files::TextWriter w("rig.ini");
  w.Line("XRIG=IC-7300");
  ASSERT_TRUE(w.Close());
  EXPECT_TRUE(files::Exists("RIG.INI"));
  EXPECT_EQ(files::Resolve("Rig.Ini").filename(), "rig.ini");
  auto lines = files::ReadLines("RIG.INI");
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, std::vector<std::string>{"XRIG=IC-7300"});
  EXPECT_EQ(*files::ReadAll("rig.ini"), "XRIG=IC-7300\r\n");
  // a new file keeps the spelling given
  ASSERT_TRUE(files::WriteAtomic("RIGform.Pos", "1\r\n"));
  EXPECT_TRUE(fs::exists(dir.path() / "RIGform.Pos"));
}

TEST(Files, ReaderAcceptsEveryLineEnd) {
  EXPECT_EQ(files::SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(files::SplitLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(files::SplitLines(""), std::vector<std::string>{});
  std::string bytes("\x00\xff\r\n", 4);
  EXPECT_EQ(files::SplitLines(bytes)[0], std::string("\x00\xff", 2));

  // the reader a block at a time splits as SplitLines does, also where a CR LF or a line
  // falls across its blocks, and stops when asked
  TempFolder dir;
  const std::string across = std::string(65535, 'a') + "\r\nb\rc\n" + std::string(70000, 'd') + "\r";
  for (const std::string& text : {std::string("a\r\nb\nc\rd"), std::string("a\r\n\r\n"), std::string(""),
                                  std::string("\n\n\r\r\n"), bytes, across}) {
    ASSERT_TRUE(files::WriteAtomic("lines.txt", text));
    std::vector<std::string> read;
    ASSERT_TRUE(files::ReadLinesBy("LINES.TXT", [&](std::string& line) {
      read.push_back(std::move(line));
      return true;
    }));
    EXPECT_EQ(read, files::SplitLines(text)) << text.size();
  }
  int taken = 0;
  EXPECT_TRUE(files::ReadLinesBy("lines.txt", [&](std::string&) { return ++taken < 2; }));
  EXPECT_EQ(taken, 2);
  EXPECT_FALSE(files::ReadLinesBy("missing.txt", [](std::string&) { return true; }));
}

// A text saved by an editor or a spreadsheet may start with the UTF-8 byte-order mark; every
// reader of lines passes over it at the start of the file, and only there.
TEST(Files, ReadersPassOverAByteOrderMarkAtTheStart) {
  using V = std::vector<std::string>;
  const std::string mark("\xEF\xBB\xBF");
  struct Case {
    const char* what;
    std::string text;
    V lines;
  } cases[] = {
      {"before the first line", mark + "XRIG=IC-7300\r\nB=1\r\n", V{"XRIG=IC-7300", "B=1"}},
      {"alone", mark, V{}},
      {"before an empty line", mark + "\r\nA", V{"", "A"}},
      {"twice: the second is text", mark + mark + "A", V{mark + "A"}},
      {"in the middle: text", "A\r\n" + mark + "B", V{"A", mark + "B"}},
      {"a part of one: text", "\xEF\xBB", V{"\xEF\xBB"}},
      {"a part of one before a line", "\xEF\xBB" "A\r\n", V{"\xEF\xBB" "A"}},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(files::SplitLines(c.text), c.lines);
    ASSERT_TRUE(files::WriteAtomic("saved.csv", c.text));
    EXPECT_EQ(files::ReadLines("saved.csv"), std::optional<V>(c.lines));
    V read;
    ASSERT_TRUE(files::ReadLinesBy("saved.csv", 1000, [&](std::string& line, size_t length, bool) {
      EXPECT_EQ(line.size(), length);
      read.push_back(line);
      return true;
    }));
    EXPECT_EQ(read, c.lines);
    EXPECT_EQ(files::ReadAll("saved.csv"), std::optional<std::string>(c.text)) << "the bytes stay as they are";
  }
}

// With a bound on what is held of a line: a line up to the bound comes whole, a longer one
// empty with its full length, also when it runs across blocks or ends the file unended.
TEST(Files, BoundedReaderPassesOverLongLinesWithTheirLength) {
  TempFolder dir;
  struct Case {
    std::string text;
    size_t maxHeld;
    std::vector<std::pair<std::string, size_t>> lines;
  };
  const Case cases[] = {
      {"abcde\r\nabcdef\nab\r\r\nxyz", 5, {{"abcde", 5}, {"", 6}, {"ab", 2}, {"", 0}, {"xyz", 3}}},
      {"short\r\n" + std::string(65530, 'a') + "\r\nlast", 1000, {{"short", 5}, {"", 65530}, {"last", 4}}},
      {std::string(200000, 'b') + "\r\n" + std::string(65535, 'c') + "\r\nz", 65535,
       {{"", 200000}, {std::string(65535, 'c'), 65535}, {"z", 1}}},
      {"kept\n" + std::string(70000, 'd'), 10, {{"kept", 4}, {"", 70000}}},
      {"x\r\n", 0, {{"", 1}}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(files::WriteAtomic("lines.txt", c.text));
    std::vector<std::pair<std::string, size_t>> read;
    ASSERT_TRUE(files::ReadLinesBy("lines.txt", c.maxHeld, [&](std::string& line, size_t length) {
      read.emplace_back(std::move(line), length);
      return true;
    }));
    EXPECT_EQ(read, c.lines) << c.text.substr(0, 20) << " bound " << c.maxHeld;
  }
}

namespace {
bool stopBeforeRename(const fs::path&) { return false; }
}

TEST(Files, InterruptedReplaceLeavesTheCompleteOldFile) {
  TempFolder dir;
  ASSERT_TRUE(files::WriteAtomic("rig.ini", "OLD=1\r\nKEEP=2\r\n"));
  files::SetBeforeRenameHook(stopBeforeRename);
  EXPECT_FALSE(files::ReplaceThrough("rig.ini", "Rig.$$$", "NEW=1\r\n", 0));
  files::SetBeforeRenameHook(nullptr);
  EXPECT_EQ(*files::ReadAll("rig.ini"), "OLD=1\r\nKEEP=2\r\n");
  EXPECT_EQ(*files::ReadAll("Rig.$$$"), "NEW=1\r\n");  // the complete new text waits beside it
}

TEST(Files, ReplaceWaitsForALeftoverTemporaryFileAtMostItsBound) {
  TempFolder dir;
  clk::TestClock clock;
  ASSERT_TRUE(files::WriteAtomic("rig.ini", "A=1\r\n"));
  ASSERT_TRUE(files::WriteAtomic("RIG.$$$", "stale"));
  double start = clk::Monotonic();
  ASSERT_TRUE(files::ReplaceThrough("rig.ini", "Rig.$$$", "A=2\r\n", 6.0));
  EXPECT_NEAR(clk::Monotonic() - start, 6.0, 0.01);
  EXPECT_EQ(*files::ReadAll("rig.ini"), "A=2\r\n");
  EXPECT_FALSE(files::Exists("rig.$$$"));
  // a leftover that goes away ends the wait early
  ASSERT_TRUE(files::WriteAtomic("Rig.$$$", "busy"));
  clock.after(1.0, [] { files::Remove("Rig.$$$"); });
  start = clk::Monotonic();
  ASSERT_TRUE(files::ReplaceThrough("rig.ini", "Rig.$$$", "A=3\r\n", 6.0));
  EXPECT_LT(clk::Monotonic() - start, 1.1);
  EXPECT_EQ(*files::ReadAll("RIG.INI"), "A=3\r\n");
}
