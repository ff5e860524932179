// The real program and the files it finds in its folder at the start: a rig.ini behind
// many lines of other programs, and what a writer stopped half-way (a kill during Exit) left
// behind. The program is started and ended as an operator does (a termination signal closes
// it as Exit does), and the files it writes are read back.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/program_fixture.h"

namespace {

namespace fs = std::filesystem;
using apptest::ServeUntil;

class StartFiles : public apptest::ProgramTest {
 protected:
  // Starts the program, answering the message box of the start-up when stderr names the
  // damaged rig.ini (and every 2 s, should a box come up unsaid); true once it has written
  // "ready". What it wrote on stderr is kept.
  bool StartAnsweringDamage() {
    if (!Launch()) return false;
    bool answered = false;
    auto last = std::chrono::steady_clock::now();
    const bool ready = ServeUntil(
        [&] {
          errors += program.readAllStandardError().toStdString();
          const auto now = std::chrono::steady_clock::now();
          if ((!answered && errors.find("rig.ini is damaged") != std::string::npos) ||
              now - last > std::chrono::seconds(2)) {
            Send("answer");
            answered = true;
            last = now;
          }
          return program.canReadLine() || program.state() == QProcess::NotRunning;
        },
        bounds::Ms(bounds::kStartUp));
    return ready && program.readLine().trimmed() == "ready";
  }
  // Ends the program by Setup > Exit or, as a desktop session's end does, by a termination
  // signal; true when it ended cleanly.
  bool End(bool bySignal) {
    if (bySignal) Terminate();
    else Send("menu exit");
    const int code = EndsWithin(bounds::Ms(bounds::kProcessEnd));
    errors += ExpectNoSanitizerReport();
    return code == 0;
  }
  std::string errors;
};

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The program's own settings behind 10000 and more KEY= lines of other programs are read
// and written back at the end; of the other programs' lines what is beyond the bound is
// left out, and that is said once, on standard error too.
TEST_F(StartFiles, OwnSettingsBehindManyForeignLinesAreKept) {
  struct Case {
    size_t foreign;
    bool bySignal;     // ended by a termination signal, else by Setup > Exit
    std::string said;  // "" when nothing is left out
  } cases[] = {
      {10000, false, ""},
      {12000, true, "Left out: 2000 lines (42 KB) that are no settings of this program, from line 10001 on."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.foreign);
    errors.clear();
    std::string text;
    for (size_t k = 0; k < c.foreign; ++k) text += "OTHERPROGRAM" + std::to_string(10000 + k) + "=1\r\n";
    text += settingsBefore + "BANDREM03=7025.00\r\nRIGNUMBER=2\r\n";
    ASSERT_TRUE(files::WriteAtomic("rig.ini", text));

    ASSERT_TRUE(StartAnsweringDamage()) << errors;
    ASSERT_TRUE(End(c.bySignal)) << errors;

    const std::string back = files::ReadAll("rig.ini").value_or("");
    for (const char* line : {"XRIG=TS-2000", "RIGPORT=3", "RIG 3=TS-2000", "SPEED 3=9600", "STOPBIT 3=1",
                             "BANDREM03=7025.00", "RIGNUMBER=2"})
      EXPECT_EQ(Count(back, "\r\n" + std::string(line) + "\r\n"), 1u) << line;
    EXPECT_EQ(back.find("XRIG=NONE"), std::string::npos);
    EXPECT_EQ(Count(back, "OTHERPROGRAM"), std::min<size_t>(c.foreign, 10000));
    if (c.said.empty()) {
      EXPECT_EQ(errors.find("rig.ini is damaged"), std::string::npos) << errors;
    } else {
      EXPECT_EQ(Count(errors, "rig.ini is damaged"), 1u) << errors;
      EXPECT_NE(errors.find(c.said), std::string::npos) << errors;
    }
    fs::remove(folder.path() / "RIGform.Pos");
    fs::remove(folder.path() / "RIGMEM.MEM");
  }
}

// What a writer stopped half-way left behind (the temporary files of the rewrite of rig.ini
// and of a state file, from before the start) is gone once the program has started, so the
// Exit has nothing to wait for; the operator's own files stay.
TEST_F(StartFiles, LeftoversOfAStoppedWriterGoAtTheStart) {
  const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  const char* leftovers[] = {"RIG.$$$", "RIGform.Pos.tmp~", "rig.ini.tmp~"};
  for (const char* name : leftovers) {
    std::ofstream(folder.path() / name, std::ios::binary) << "XRIG=HALF-WRITTEN\r\n";
    fs::last_write_time(folder.path() / name, anHourAgo);
  }
  const char* kept[] = {"notes.tmp", "notes.txt~", "Rig.$$$.bak"};
  for (const char* name : kept) {
    std::ofstream(folder.path() / name, std::ios::binary) << "mine\r\n";
    fs::last_write_time(folder.path() / name, anHourAgo);
  }

  ASSERT_TRUE(Start());
  for (const char* name : leftovers) EXPECT_FALSE(fs::exists(folder.path() / name)) << name;
  for (const char* name : kept) EXPECT_EQ(files::ReadAll(name).value_or(""), "mine\r\n") << name;

  const auto asked = std::chrono::steady_clock::now();
  Send("menu exit");
  EXPECT_EQ(EndsWithin(bounds::Ms(bounds::kProcessEnd)), 0);
  ExpectNoSanitizerReport();
  RecordProperty("exit_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 std::chrono::steady_clock::now() - asked)
                                                 .count()));
  const std::string back = files::ReadAll("rig.ini").value_or("");
  EXPECT_NE(back.find("\r\nXRIG=TS-2000\r\n"), std::string::npos) << back;
  EXPECT_EQ(back.find("HALF-WRITTEN"), std::string::npos) << back;
  EXPECT_FALSE(files::Exists("Rig.$$$"));
}

}  // namespace
