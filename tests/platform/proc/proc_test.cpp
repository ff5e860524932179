#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/proc/proc.h"
#include "tests/support/temp_folder.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

// A child process that sleeps until it is killed, run from a program file with the given
// first argument.
class Child {
 public:
  Child(const fs::path& program, const std::string& argv0) {
    std::string a0 = argv0, a1 = "60";
    char* argv[] = {a0.data(), a1.data(), nullptr};
    if (::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
      pid_ = -1;
      return;
    }
    // posix_spawn returns once the exec has begun; the new arguments are in place a moment
    // later
    const std::string cmdline = "/proc/" + std::to_string(pid_) + "/cmdline";
    for (int i = 0; i < 10000; ++i) {
      std::ifstream in(cmdline);
      std::string first;
      if (std::getline(in, first, '\0') && first == a0) break;
      ::usleep(1000);
    }
  }
  ~Child() { Stop(); }
  void Stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  bool running() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

fs::path Sleep() { return fs::exists("/usr/bin/sleep") ? "/usr/bin/sleep" : "/bin/sleep"; }

}  // namespace

TEST(Proc, FindsAProgramByTheLastElementOfAWindowsStyleFirstArgument) {
  Child child(Sleep(), "C:\\Prog\\CwSkimmer.exe");
  ASSERT_TRUE(child.running());
  for (const char* name : {"CwSkimmer.exe", "cwskimmer.EXE", "CWSKIMMER.EXE"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(proc::IsProcessRunning(name));
  }
  for (const char* name : {"CwSkimmer", "C:\\Prog\\CwSkimmer.exe", "Prog", "", "NoSuchProgram.exe"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(proc::IsProcessRunning(name));
  }
  child.Stop();
  EXPECT_FALSE(proc::IsProcessRunning("CwSkimmer.exe")) << "gone once it has ended";
}

TEST(Proc, FindsAProgramByItsFullFileNameBeyondTheKernelsFifteenCharacters) {
  TempFolder folder;
  fs::path program = folder.path() / "Torvin-Long-Sleeper-Name";
  fs::copy_file(Sleep(), program);
  Child child(program, "x");  // the first argument says nothing of the name
  ASSERT_TRUE(child.running());
  auto names = proc::ProcessNames(child.pid());
  EXPECT_NE(std::find(names.begin(), names.end(), "Torvin-Long-Sleeper-Name"), names.end());
  EXPECT_TRUE(proc::IsProcessRunning("torvin-long-sleeper-name"));
  EXPECT_FALSE(proc::IsProcessRunning("Torvin-Long-Sleeper-Nam"));
  // a first argument with "/" counts as well
  Child slash(Sleep(), "/opt/logger/bin/MyLogger");
  ASSERT_TRUE(slash.running());
  EXPECT_TRUE(proc::IsProcessRunning("mylogger"));
}
