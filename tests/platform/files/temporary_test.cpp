// What stands under the name of a temporary file when a save makes it: a link is never
// written through (to a file elsewhere, or to one that does not exist yet), a file with
// other names keeps its data, a writer's leftover is replaced, and anything else fails the
// save, named, and stays. Every writer goes through the same rule.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/clock/test_clock.h"
#include "platform/files/files.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Temporary : public ::testing::Test {
 protected:
  // A folder beside the working folder, holding a file that must not change.
  void SetUp() override {
    fs::create_directories(outside.path() / "o");
    std::ofstream(Victim(), std::ios::binary) << "victim\r\n";
  }
  fs::path Victim() const { return outside.path() / "o" / "victim.txt"; }
  fs::path Absent() const { return outside.path() / "o" / "absent.txt"; }

  TempFolder outside;  // made first: the working folder is the one made last
  TempFolder folder;
  clk::TestClock clock;
};

struct Writer {
  const char* what;
  const char* target;
  const char* temp;
  std::function<bool(std::string* why)> save;  // writes "NEW\r\n"
};

std::vector<Writer> Writers() {
  return {
      {"WriteAtomic", "RIGform.Pos", "RIGform.Pos.tmp~",
       [](std::string* why) { return files::WriteAtomic("RIGform.Pos", "NEW\r\n", why); }},
      {"ReplaceThrough", "rig.ini", "Rig.$$$",
       [](std::string* why) { return files::ReplaceThrough("rig.ini", "Rig.$$$", "NEW\r\n", 6.0, why); }},
      {"AtomicWriter", "RIGNAME.CSV", "RIGNAME.CSV.tmp~",
       [](std::string* why) {
         files::AtomicWriter w("RIGNAME.CSV");
         const bool ok = w.Write("NEW") && w.Write("\r\n") && w.Commit();
         if (why) *why = w.Error();
         return ok;
       }},
      {"ReplaceFile", "cw.wav", "cw.wav.tmp~",
       [](std::string* why) { return files::ReplaceFile(files::WorkingFolder() / "cw.wav", "NEW\r\n", why); }},
  };
}

// Whatever stands under the temporary name that can go without loss goes; the save writes
// its target and nothing else.
TEST_F(Temporary, ALinkOrALeftoverUnderTheNameIsNeverWrittenThrough) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& temp)> plant;
    bool plainFile;  // what a writer's copy looks like: the settings writer waits for it
  } cases[] = {
      {"a link to a file elsewhere", [&](const fs::path& t) { fs::create_symlink(Victim(), t); }, false},
      {"a link to a file that does not exist", [&](const fs::path& t) { fs::create_symlink(Absent(), t); }, false},
      {"a relative link out of the folder",
       [&](const fs::path& t) { fs::create_symlink(fs::relative(Victim(), folder.path()), t); }, false},
      {"another name of a file elsewhere", [&](const fs::path& t) { fs::create_hard_link(Victim(), t); }, true},
      {"a leftover of a writer stopped half-way",
       [&](const fs::path& t) { std::ofstream(t, std::ios::binary) << "HALF"; }, true},
  };
  for (const auto& w : Writers()) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(w.what) + ", " + c.what);
      for (const auto& e : fs::directory_iterator(folder.path())) fs::remove(e.path());
      ASSERT_TRUE(files::WriteAtomic(w.target, "OLD\r\n"));
      c.plant(folder.path() / w.temp);
      const double start = clock.monotonic();
      std::string why;
      EXPECT_TRUE(w.save(&why)) << why;
      EXPECT_EQ(files::ReadAll(w.target), "NEW\r\n");
      EXPECT_EQ(Read(Victim()), "victim\r\n");
      EXPECT_FALSE(fs::exists(fs::symlink_status(Absent())));
      EXPECT_FALSE(fs::exists(fs::symlink_status(folder.path() / w.temp)));
      struct stat st {};
      ASSERT_EQ(::stat(Victim().c_str(), &st), 0);
      EXPECT_EQ(st.st_nlink, 1u) << "its other name went";
      // only what may be another writer's copy is waited for, 6 s at most
      const bool waits = std::string(w.what) == "ReplaceThrough" && c.plainFile;
      EXPECT_NEAR(clock.monotonic() - start, waits ? 6.0 : 0.0, 0.1);
    }
  }
}

// What cannot go without loss (a folder, a file of another user) stays: the save fails at
// once (no writer of the program's is busy with it: nothing to wait for), naming the
// temporary file and why, the target keeps its old text, and the open report names the
// target.
TEST_F(Temporary, WhatIsNotTheProgramsStaysAndTheSaveSaysSo) {
  struct Case {
    const char* what;
    std::function<bool(const fs::path& temp)> plant;  // false: cannot be set up here
    const char* said;
  } cases[] = {
      {"a folder", [](const fs::path& t) { return fs::create_directory(t); }, "a folder"},
      {"a file of another user",
       [](const fs::path& t) {
         std::ofstream(t, std::ios::binary) << "theirs";
         return ::geteuid() == 0 && ::chown(t.c_str(), 65534, 65534) == 0;
       },
       "a file of another user"},
  };
  for (const auto& w : Writers()) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(w.what) + ", " + c.what);
      for (const auto& e : fs::directory_iterator(folder.path())) fs::remove_all(e.path());
      ASSERT_TRUE(files::WriteAtomic(w.target, "OLD\r\n"));
      if (!c.plant(folder.path() / w.temp)) continue;  // no other user without root
      files::SaveReport report;
      std::string why;
      const double start = clock.monotonic();
      EXPECT_FALSE(w.save(&why));
      EXPECT_NEAR(clock.monotonic() - start, 0.0, 0.1) << "waited for what no writer of ours is busy with";
      EXPECT_EQ(why, std::string(w.temp) + " is in the way and is not the program's: " + c.said);
      EXPECT_EQ(files::ReadAll(w.target), "OLD\r\n");
      EXPECT_TRUE(fs::exists(folder.path() / w.temp));
      if (std::string(w.what) != "ReplaceFile") {  // a writer on another thread tells no report
        ASSERT_EQ(report.Failures().size(), 1u);
        EXPECT_EQ(report.Failures()[0].file, w.target);
      }
    }
  }
}

// A file written in pieces replaces the old one only when it is committed: ended before, it
// leaves the old file and no temporary file.
TEST_F(Temporary, APieceWriterEndedBeforeItsCommitLeavesTheOldFile) {
  ASSERT_TRUE(files::WriteAtomic("RIGNAME.CSV", "OLD\r\n"));
  {
    files::AtomicWriter w("RIGNAME.CSV");
    ASSERT_TRUE(w.IsOpen());
    for (int k = 0; k < 20000; ++k) ASSERT_TRUE(w.Write("\"a line of a long export\"\r\n"));
  }
  EXPECT_EQ(files::ReadAll("RIGNAME.CSV"), "OLD\r\n");
  EXPECT_FALSE(fs::exists(folder.path() / "RIGNAME.CSV.tmp~"));
}

}  // namespace
