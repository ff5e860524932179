// The real program and files other programs share with it: rig.ini saved by an editor with a
// byte-order mark and holding another program's settings, and the rig database written by
// another program (the sqlite3 tool) while Command Setup shows a rig.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "tests/app/program_fixture.h"
#include "tests/support/other_program.h"

namespace shared_files {

namespace fs = std::filesystem;
using apptest::ServeUntil;

class SharedFiles : public apptest::ProgramTest {
 protected:
  // Ends the program by Setup > Exit, answering the boxes of the end; its exit code.
  int Exit() {
    Send("menu exit");
    ServeUntil(
        [&] {
          Send("answer");
          return program.state() == QProcess::NotRunning;
        },
        bounds::Ms(bounds::kProcessEnd));
    const int code = EndsWithin(1000);
    ExpectNoSanitizerReport();
    return code;
  }
  // The text of the message box on top once one shows ("" when none comes).
  std::string Box() {
    std::string said;
    ServeUntil(
        [&] {
          Send("modal");
          const std::string line = Reply("modal", 2);
          if (line.rfind("modal over ", 0) != 0) return program.state() == QProcess::NotRunning;
          said = line.substr(line.find(": ") + 2);
          return true;
        },
        bounds::Ms(bounds::kEvent));
    return said;
  }
  std::string Sql(const std::string& sql) { return otherprogram::Sqlite(folder.path() / "rigsetup.mdb", sql); }
};

// rig.ini saved by an editor with a byte-order mark, holding another program's lines in
// small and capital letters: the program reads its first key behind the mark, and its Exit
// writes every line of the other program back byte for byte.
TEST_F(SharedFiles, RigIniOfAnEditorAndAnotherProgramComesBackAsItWas) {
  const std::vector<std::string> theirs = {"LOGGERPATH=/home/op/logs/MyLog.adi", "[Logger]", "Call=dl1abc",
                                           "QsoSound=/home/op/Sounds/Beep.wav"};
  std::string text = "\xEF\xBB\xBF" "XRIG=TS-2000\r\nRIGPORT=3\r\nRIG 3=TS-2000\r\nSPEED 3=9600\r\nSTOPBIT 3=1\r\n";
  for (const std::string& line : theirs) text += line + "\r\n";
  ASSERT_TRUE(files::WriteAtomic("rig.ini", text));
  ASSERT_TRUE(StartAndSwitchOn()) << "the rig port of rig.ini is opened";
  ASSERT_EQ(Exit(), 0);
  const auto back = files::ReadLines("rig.ini").value_or(std::vector<std::string>{});
  for (const std::string& line : theirs)
    EXPECT_NE(std::find(back.begin(), back.end(), line), back.end()) << line;
  EXPECT_EQ(std::count(back.begin(), back.end(), "XRIG=TS-2000"), 1) << "the first key was read and replaced";
}

// Command Setup shows a rig. A FIFO appears under the journal's name while the window stands
// open: Update says what is in the way, and the program answers on. Then another program
// deletes the rig and puts another rig under its row id: Update changes neither and says the
// rig changed.
TEST_F(SharedFiles, CommandSetupAndAnotherProgramWritingTheDatabase) {
  ASSERT_TRUE(Start());
  Send("menu CmdSetup");
  ASSERT_TRUE(Answers("shown", bounds::Ms(bounds::kEvent)));

  const fs::path journal = folder.path() / "rigsetup.mdb-journal";
  ASSERT_EQ(::mkfifo(journal.c_str(), 0644), 0);
  {
    otherprogram::FifoWatch watch(journal);
    Send("click CmdSetupF.Command4");  // Update
    EXPECT_NE(Box().find("rigsetup.mdb-journal is in the way and is not the database's: a FIFO"), std::string::npos);
    Send("answer");
    EXPECT_TRUE(Answers("still here", bounds::Ms(bounds::kEvent)));
    EXPECT_EQ(watch.Stuck(), 0) << "the program waited on the FIFO";
  }
  fs::remove(journal);

  const std::string first = Sql("SELECT rowid, RigName FROM rigsetup ORDER BY RigName LIMIT 1;");
  ASSERT_NE(first.find('|'), std::string::npos) << first;
  const std::string id = first.substr(0, first.find('|'));
  Sql("DELETE FROM rigsetup WHERE rowid = " + id + ";"
      "INSERT INTO rigsetup (rowid, RigName, USB) VALUES (" + id + ", 'OTHER RIG', 'theirs');");
  const std::string row = Sql("SELECT * FROM rigsetup WHERE rowid = " + id + ";");

  Send("click CmdSetupF.Command4");
  EXPECT_NE(Box().find("changed or deleted by another program"), std::string::npos);
  Send("answer");
  EXPECT_EQ(Sql("SELECT * FROM rigsetup WHERE rowid = " + id + ";"), row) << "the other program's rig is as it left it";
  EXPECT_EQ(Exit(), 0);
}

}  // namespace shared_files
