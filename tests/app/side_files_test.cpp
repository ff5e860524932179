// The real program and what an operator (or another program) leaves under the names of the
// files beside its settings and its rig database: a FIFO or a folder under the database
// engine's journal names, FIFOs under the names of the files it reads at the start, and
// something in the way of the settings' temporary file when a desktop log-off ends it.
// Nothing hangs the start or the end; what is in the way is named, and the database is
// never called damaged for what stands beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/db/db.h"
#include "tests/app/program_fixture.h"

namespace side_files {

namespace fs = std::filesystem;
using apptest::ServeUntil;

class SideFiles : public apptest::ProgramTest {
 protected:
  // Starts the program, answering every message box of the start (each 2 s); true once it
  // has written "ready". What it wrote on stderr is kept.
  bool StartAnsweringBoxes() {
    if (!Launch()) return false;
    auto last = std::chrono::steady_clock::now();
    const bool ready = ServeUntil(
        [&] {
          errors += program.readAllStandardError().toStdString();
          if (std::chrono::steady_clock::now() - last > std::chrono::seconds(2)) {
            Send("answer");
            last = std::chrono::steady_clock::now();
          }
          return program.canReadLine() || program.state() == QProcess::NotRunning;
        },
        bounds::Ms(bounds::kStartUp));
    return ready && program.readLine().trimmed() == "ready";
  }
  // Ends the program by Setup > Exit, answering the boxes of the end; its exit code, -1 when
  // it is still running.
  int ExitAnsweringBoxes() {
    Send("menu exit");
    auto last = std::chrono::steady_clock::now();
    ServeUntil(
        [&] {
          if (std::chrono::steady_clock::now() - last > std::chrono::milliseconds(300)) {
            Send("modal");
            Send("answer");
            last = std::chrono::steady_clock::now();
          }
          // a box's text of several lines comes as several lines
          while (program.canReadLine()) boxes += program.readLine().toStdString();
          return program.state() == QProcess::NotRunning;
        },
        bounds::Ms(bounds::kProcessEnd));
    const int code = EndsWithin(1000);
    errors += ExpectNoSanitizerReport();
    return code;
  }
  std::string errors, boxes;
};

// A FIFO or a folder under the names the database engine writes beside rigsetup.mdb: the
// start goes on (no wait on the FIFO), says what is in the way and does not call the
// database damaged nor ask for it to be removed; the database and what is in the way stay.
TEST_F(SideFiles, WhatStandsUnderTheJournalNamesIsNamedAndTheStartGoesOn) {
  ASSERT_TRUE(db::EnsureRigDatabase());
  const std::string database = files::ReadAll("rigsetup.mdb").value_or("");
  ASSERT_FALSE(database.empty());
  struct Case {
    const char* name;
    bool fifo;  // else a folder
    const char* said;
  } cases[] = {
      {"rigsetup.mdb-journal", true, "rigsetup.mdb-journal is in the way and is not the database's: a FIFO"},
      {"rigsetup.mdb-journal", false, "rigsetup.mdb-journal is in the way and is not the database's: a folder"},
      {"rigsetup.mdb-wal", false, "rigsetup.mdb-wal is in the way and is not the database's: a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    errors.clear();
    const fs::path side = folder.path() / c.name;
    if (c.fifo)
      ASSERT_EQ(::mkfifo(side.c_str(), 0644), 0);
    else
      fs::create_directory(side);

    if (!StartAnsweringBoxes()) {
      ADD_FAILURE() << "the start did not end: " << errors;
      program.kill();
      program.waitForFinished(bounds::Ms(bounds::kProcessEnd));
      fs::remove_all(side);
      continue;
    }
    EXPECT_NE(errors.find(c.said), std::string::npos) << errors;
    EXPECT_EQ(errors.find("damaged"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("rename or remove it"), std::string::npos) << errors;
    EXPECT_EQ(ExitAnsweringBoxes(), 0) << errors;

    EXPECT_EQ(files::ReadAll("rigsetup.mdb").value_or(""), database) << "the database is kept as it was";
    struct stat st {};
    ASSERT_EQ(::lstat(side.c_str(), &st), 0) << "what was in the way stays";
    EXPECT_TRUE(c.fifo ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode));
    fs::remove(side);
    for (const char* name : {"RIGform.Pos", "RIGMEM.MEM"}) fs::remove(folder.path() / name);
  }
}

// FIFOs under the names of the files the program reads at its start and writes at its end
// (its state files, the side tone, the word list): the start does not wait on any of them,
// and the end says which it could not write and leaves them as they are.
TEST_F(SideFiles, FifosUnderTheNamesOfItsFilesHangNeitherTheStartNorTheEnd) {
  const char* names[] = {"RIGform.Pos", "RIGMEM.MEM", "cw.wav", "dict.txt"};
  for (const char* name : names) ASSERT_EQ(::mkfifo((folder.path() / name).c_str(), 0644), 0) << name;

  ASSERT_TRUE(StartAnsweringBoxes()) << "the start did not end: " << errors;
  const int code = ExitAnsweringBoxes();
  EXPECT_EQ(code, 0) << errors;
  if (code == -1) return;
  for (const char* name : {"RIGform.Pos", "RIGMEM.MEM"})
    EXPECT_NE((errors + boxes).find(std::string("Cannot write ") + name + ": it is a FIFO"), std::string::npos)
        << name << ": " << errors << boxes;
  for (const char* name : names) {
    struct stat st {};
    ASSERT_EQ(::lstat((folder.path() / name).c_str(), &st), 0) << name;
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << name << " was replaced";
  }
}

// The settings and state files kept in a dotfiles folder and linked into the working
// folder (one through a relative link, one through two): the Exit keeps every link and
// writes the files they lead to, each keeping its mode; a read-only one is left as it was
// and the Exit says so. No temporary file is left on either side.
TEST_F(SideFiles, TheExitWritesLinkedFilesWhereTheyLeadAndKeepsTheLinks) {
  TempFolder outside;
  files::SetWorkingFolder(folder.path());
  const fs::path dots = outside.path() / "dots";
  fs::create_directories(dots / "deeper");
  auto put = [](const fs::path& p, const std::string& text, fs::perms mode) {
    std::ofstream(p, std::ios::binary) << text;
    fs::permissions(p, mode);
  };
  put(dots / "rig.ini", settingsBefore, fs::perms(0600));
  put(dots / "RIGform.Pos", "", fs::perms(0640));
  put(dots / "deeper" / "memories", "", fs::perms(0664));
  put(dots / "KeyScreen.pos", "OLD\r\n", fs::perms(0444));
  fs::remove(folder.path() / "rig.ini");
  fs::create_symlink(dots / "rig.ini", folder.path() / "rig.ini");
  fs::create_symlink(fs::relative(dots / "RIGform.Pos", folder.path()), folder.path() / "RIGform.Pos");
  fs::create_symlink("deeper/memories", dots / "RIGMEM.MEM");
  fs::create_symlink(dots / "RIGMEM.MEM", folder.path() / "RIGMEM.MEM");
  fs::create_symlink(dots / "KeyScreen.pos", folder.path() / "KeyScreen.pos");

  ASSERT_TRUE(StartAnsweringBoxes()) << errors;
  EXPECT_EQ(ExitAnsweringBoxes(), 0) << errors;

  for (const char* name : {"rig.ini", "RIGform.Pos", "RIGMEM.MEM", "KeyScreen.pos"})
    EXPECT_TRUE(fs::is_symlink(folder.path() / name)) << name << ": the link stays";
  EXPECT_TRUE(fs::is_symlink(dots / "RIGMEM.MEM"));
  const std::string settings = files::ReadAll("rig.ini").value_or("");
  EXPECT_NE(settings.find("\r\nSCREENMETER="), std::string::npos) << "written by the Exit: " << settings;
  EXPECT_EQ(files::ReadLines("RIGform.Pos").value_or(std::vector<std::string>{}).size(), 231u);
  EXPECT_EQ(files::ReadLines("RIGMEM.MEM").value_or(std::vector<std::string>{}).size(), 324u);
  EXPECT_EQ(files::ReadAll("KeyScreen.pos").value_or(""), "OLD\r\n");
  EXPECT_EQ(fs::status(dots / "rig.ini").permissions(), fs::perms(0600));
  EXPECT_EQ(fs::status(dots / "RIGform.Pos").permissions(), fs::perms(0640));
  EXPECT_EQ(fs::status(dots / "deeper" / "memories").permissions(), fs::perms(0664));
  EXPECT_EQ(fs::status(dots / "KeyScreen.pos").permissions(), fs::perms(0444));
  EXPECT_NE((errors + boxes).find("Cannot write KeyScreen.pos: " + (dots / "KeyScreen.pos").string() + " is read-only"),
            std::string::npos)
      << errors << boxes;
  for (const auto& where : {folder.path(), dots, dots / "deeper"})
    for (const auto& e : fs::directory_iterator(where)) {
      const std::string name = e.path().filename().string();
      EXPECT_EQ(name.find(".tmp~"), std::string::npos) << e.path();
      EXPECT_NE(name, "Rig.$$$");
    }
}

// A desktop log-off (a termination signal) while something is in the way of the settings'
// temporary file: the program ends without waiting for anyone to answer a box, and says on
// standard error which file it could not write and why; also when the operator's Exit has
// already put up that box. rig.ini keeps what it held.
TEST_F(SideFiles, ALogOffEndsWithoutWaitingOnTheBoxThatSaysWhatWasNotWritten) {
  struct Case {
    const char* what;
    std::function<bool(const fs::path&)> plant;  // false: cannot be set up here
    bool exitFirst;  // the operator's Exit shows the box before the log-off
    const char* said;
  } cases[] = {
      {"a folder", [](const fs::path& p) { return fs::create_directory(p); }, false,
       "Cannot write rig.ini: Rig.$$$ is in the way and is not the program's: a folder"},
      {"a folder, the Exit's box up", [](const fs::path& p) { return fs::create_directory(p); }, true,
       "Cannot write rig.ini: Rig.$$$ is in the way and is not the program's: a folder"},
      {"a file of another user",
       [](const fs::path& p) {
         files::WriteAtomic(p.filename().string(), "theirs\r\n");
         return ::geteuid() == 0 && ::chown(p.c_str(), 65534, 65534) == 0;
       },
       false, "Cannot write rig.ini: Rig.$$$ is in the way and is not the program's: a file of another user"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    errors.clear();
    const fs::path temp = folder.path() / "Rig.$$$";
    fs::remove_all(temp);
    ASSERT_TRUE(files::WriteAtomic("rig.ini", settingsBefore));
    ASSERT_TRUE(Start());
    if (!c.plant(temp)) continue;  // no other user without root
    if (c.exitFirst) {
      Send("menu exit");
      std::string box;
      ASSERT_TRUE(ServeUntil(
          [&] {
            Send("modal");
            ServeUntil([&] { return program.canReadLine() || program.state() == QProcess::NotRunning; }, 500);
            while (program.canReadLine()) {
              const std::string line = program.readLine().trimmed().toStdString();
              if (line.rfind("modal over", 0) == 0 && line.find("Cannot write") != std::string::npos) box = line;
            }
            return !box.empty() || program.state() == QProcess::NotRunning;
          },
          bounds::Ms(bounds::kProcessEnd)));
      ASSERT_NE(box.find(c.said), std::string::npos) << box;
    }

    Terminate();
    const int code = EndsWithin(bounds::Ms(bounds::kProcessEnd));
    errors += ExpectNoSanitizerReport();
    if (code == -1) {
      Send("modal");
      ServeUntil([&] { return program.canReadLine(); }, 2000);
      ADD_FAILURE() << "still running, " << program.readAll().toStdString();
      program.kill();
      program.waitForFinished(bounds::Ms(bounds::kProcessEnd));
    }
    EXPECT_EQ(code, 0) << errors;
    if (!c.exitFirst) {  // else the box said it
      EXPECT_NE(errors.find(c.said), std::string::npos) << errors;
    }
    EXPECT_EQ(files::ReadAll("rig.ini").value_or(""), settingsBefore);
    fs::remove_all(temp);
    for (const char* name : {"RIGform.Pos", "RIGMEM.MEM"}) fs::remove(folder.path() / name);
  }
}

}  // namespace side_files
