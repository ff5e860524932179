// The real program, started in a fresh folder with a rig on a pseudo-terminal and switched
// on, ended each way an operator ends it: Setup > Exit, the main window's close box and a
// termination signal. Each way must end the process with exit code 0 within 5 s, with the
// state files written, the rig port released and no sanitizer report.
//
// The program is driven through its test hooks (app/test_hooks.h): commands on its standard
// input acted out on the real widgets.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <QCoreApplication>
#include <QProcess>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "main/version.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "tests/app/start_program.h"
#include "tests/support/fake_rig.h"
#include "tests/support/pty_pair.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Serves events (the fake rig answers meanwhile) until done() or the time is up.
bool ServeUntil(const std::function<bool()>& done, int milliseconds) { return clk::WaitUntil(done, milliseconds / 1000.0); }

// True while the process holds a descriptor on the file.
bool Holds(qint64 pid, const std::string& path) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    std::error_code lec;
    if (fs::read_symlink(e.path(), lec) == path) return true;
  }
  return false;
}

class ProgramEnd : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(pty.ok()) << pty.error();
    rig = std::make_unique<fakerig::FakeRig>(fakerig::Family::Kenwood, pty);
    rig->onRequest(fakerig::SimpleRig(fakerig::Family::Kenwood, std::make_shared<fakerig::RigState>()));
    WriteComportsIni(3, pty.slavePath());
    ASSERT_TRUE(files::WriteAtomic(
        "rig.ini", "RIGPORT=3\r\nXRIG=TS-2000\r\nRIG 3=TS-2000\r\nSPEED 3=9600\r\nSTOPBIT 3=1\r\n"));
    settingsBefore = files::ReadAll("rig.ini").value_or("");
  }
  void TearDown() override {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished(5000);
    }
  }

  // Starts the program, waits for its main window and switches the station on; true once
  // the program holds the rig port open.
  bool StartAndSwitchOn() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TORVIN_TEST_HOOKS", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(folder.path().string()));  // its own rig service
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(QString::fromStdString(folder.path().string()));
    program.start(TORVIN_BINARY, {"--folder", QString::fromStdString(folder.path().string())});
    if (!program.waitForStarted(10000)) return false;
    // start-up under sanitizers on a busy machine is slow: generous bounds here
    if (!ServeUntil([&] { return program.canReadLine() || program.state() == QProcess::NotRunning; }, 60000))
      return false;
    if (program.readLine().trimmed() != "ready") return false;
    Send("click Command1");  // the power button
    return ServeUntil([&] { return Holds(program.processId(), pty.slavePath()); }, 30000);
  }

  void Send(const std::string& command) {
    program.write((command + "\n").c_str());
    program.waitForBytesWritten(2000);
  }

  // Waits up to 5 s for the end; the exit code, or -1 when the process is still there.
  int EndsWithin5s() {
    if (!ServeUntil([&] { return program.state() == QProcess::NotRunning; }, 5000)) return -1;
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : 128 + program.exitCode();
  }

  TempFolder folder;
  PtyPair pty;
  std::unique_ptr<fakerig::FakeRig> rig;
  QProcess program;
  std::string settingsBefore;
};

TEST_F(ProgramEnd, EveryWayOutEndsTheProcessWithItsFilesWrittenAndThePortClosed) {
  struct Way {
    const char* name;
    std::function<void(ProgramEnd&)> end;
  };
  const Way ways[] = {
      {"Setup > Exit", [](ProgramEnd& t) { t.Send("menu exit"); }},
      {"close box", [](ProgramEnd& t) { t.Send("close"); }},
      {"SIGTERM", [](ProgramEnd& t) { ::kill(static_cast<pid_t>(t.program.processId()), SIGTERM); }},
  };
  bool first = true;
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    if (!first) {  // the same folder, started again: the state files of the last run go
      for (const char* name : {"RIGform.Pos", "RIGMEM.MEM"}) fs::remove(folder.path() / name);
      ASSERT_TRUE(files::WriteAtomic("rig.ini", settingsBefore));
    }
    first = false;
    rig->clearRecord();
    ASSERT_TRUE(StartAndSwitchOn()) << program.readAllStandardError().toStdString();
    // the station talks to the rig
    ASSERT_TRUE(ServeUntil([&] { return !rig->requests().empty(); }, 10000));

    way.end(*this);
    const int code = EndsWithin5s();
    const std::string errors = program.readAllStandardError().toStdString();
    EXPECT_EQ(code, 0) << errors;
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
    EXPECT_TRUE(files::Exists("RIGform.Pos"));
    EXPECT_TRUE(files::Exists("RIGMEM.MEM"));
    EXPECT_NE(files::ReadAll("rig.ini").value_or(""), settingsBefore);  // rewritten by the program
    if (code == -1) {
      ADD_FAILURE() << "still running 5 s after the end was asked for"
                    << (Holds(program.processId(), pty.slavePath()) ? ", the rig port open" : "");
      program.kill();
      program.waitForFinished(5000);
    }
  }
}

// A termination request while the start-up waits in a message box (here: the sound output
// that does not open) ends the program once its load is done: the box is answered, the
// settings read at start are the ones written back, and nothing is used after it is freed.
TEST_F(ProgramEnd, SignalWhileTheStartUpShowsAMessageEndsCleanly) {
  StartProgram(program, folder.path(), "torvin-no-such-device");
  ASSERT_TRUE(program.waitForStarted(10000));
  std::string errors;
  ASSERT_TRUE(ServeUntil(
      [&] {
        errors += program.readAllStandardError().toStdString();
        return errors.find("sound output") != std::string::npos || program.state() == QProcess::NotRunning;
      },
      60000))
      << errors;
  ServeUntil([] { return false; }, 300);  // the message box is up
  ASSERT_EQ(program.state(), QProcess::Running) << errors;
  ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
  const int code = EndsWithin5s();
  errors += program.readAllStandardError().toStdString();
  EXPECT_EQ(code, 0) << errors;
  EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
  EXPECT_EQ(program.readAllStandardOutput().toStdString().find("ready"), std::string::npos) << "never reported ready";
  const std::string settings = files::ReadAll("rig.ini").value_or("");
  EXPECT_NE(settings.find("XRIG=TS-2000"), std::string::npos) << settings;
  EXPECT_NE(settings.find("SPEED 3=9600"), std::string::npos) << settings;
}

// --version and the About box give the one version of the build.
TEST(ProgramVersion, CommandLineAndAboutBoxAgree) {
  QProcess p;
  p.start(TORVIN_BINARY, {"--version"});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0);
  EXPECT_EQ(p.readAllStandardOutput().toStdString(), std::string("torvin ") + mainwin::Version() + "\n");
  EXPECT_EQ(std::string(mainwin::AboutText()), std::string("Torvin Version ") + mainwin::Version());
}

}  // namespace
