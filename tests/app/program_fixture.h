#pragma once
// The real program, started in a fresh folder with a TS-2000 on a pseudo-terminal (a fake
// Kenwood rig answering as the model does) and driven through its test hooks
// (app/test_hooks.h): commands on its standard input acted out on the real widgets.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <QCoreApplication>
#include <QProcess>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "tests/support/bounds.h"
#include "tests/support/fake_rig.h"
#include "tests/support/pty_pair.h"
#include "tests/support/temp_folder.h"

namespace apptest {

// Serves events (the fake rig answers meanwhile) until done() or the time is up.
inline bool ServeUntil(const std::function<bool()>& done, int milliseconds) {
  return clk::WaitUntil(done, milliseconds / 1000.0);
}

// True while the process holds a descriptor on the file.
inline bool Holds(qint64 pid, const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    std::error_code lec;
    if (fs::read_symlink(e.path(), lec) == path) return true;
  }
  return false;
}

class ProgramTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(pty.ok()) << pty.error();
    rig = std::make_unique<fakerig::FakeRig>(fakerig::Family::Kenwood, pty);
    rig->onRequest(fakerig::SimpleRig(fakerig::Family::Kenwood, rigState));
    WriteComportsIni(3, pty.slavePath());
    ASSERT_TRUE(files::WriteAtomic(
        "rig.ini", "RIGPORT=3\r\nXRIG=TS-2000\r\nRIG 3=TS-2000\r\nSPEED 3=9600\r\nSTOPBIT 3=1\r\n"));
    settingsBefore = files::ReadAll("rig.ini").value_or("");
  }
  void TearDown() override {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished(bounds::Ms(bounds::kProcessEnd));
    }
  }

  // Starts the program with the test hooks on, the offscreen display and its own rig
  // service, plus the environment given; true once the process runs.
  bool Launch(const std::function<void(QProcessEnvironment&)>& more = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TORVIN_TEST_HOOKS", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(folder.path().string()));
    if (more) more(env);
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(QString::fromStdString(folder.path().string()));
    program.start(TORVIN_BINARY, {"--folder", QString::fromStdString(folder.path().string())});
    return program.waitForStarted(bounds::Ms(bounds::kProcessStart));
  }

  // Launches the program; true once it has written "ready" (its main window shown).
  // Start-up under sanitizers on a busy machine is slow: generous bounds here.
  bool Start() {
    if (!Launch()) return false;
    if (!ServeUntil([&] { return program.canReadLine() || program.state() == QProcess::NotRunning; },
                    bounds::Ms(bounds::kStartUp)))
      return false;
    return program.readLine().trimmed() == "ready";
  }

  // Starts the program and switches the station on; true once the program holds the rig
  // port open.
  bool StartAndSwitchOn() {
    if (!Start()) return false;
    Send("click Command1");  // the power button
    return ServeUntil([&] { return Holds(program.processId(), pty.slavePath()); }, bounds::Ms(bounds::kEvent));
  }

  void Send(const std::string& command) {
    program.write((command + "\n").c_str());
    program.waitForBytesWritten(bounds::Ms(bounds::kEvent));
  }

  // The next line of the program's output that starts with `start` ("" when none comes
  // within `bound` seconds).
  std::string Reply(const std::string& start, double bound = bounds::kEvent) {
    std::string line;
    ServeUntil(
        [&] {
          while (program.canReadLine()) {
            line = program.readLine().trimmed().toStdString();
            if (line.rfind(start, 0) == 0) return true;
          }
          line.clear();
          return program.state() == QProcess::NotRunning;
        },
        bounds::Ms(bound));
    return line;
  }

  // True when the program answers an echo within the time: it still serves its input.
  bool Answers(const std::string& token, int milliseconds) {
    Send("echo " + token);
    return ServeUntil(
        [&] {
          while (program.canReadLine())
            if (program.readLine().trimmed().toStdString() == token) return true;
          return program.state() == QProcess::NotRunning;
        },
        milliseconds) &&
           program.state() == QProcess::Running;
  }

  void Terminate() { ::kill(static_cast<pid_t>(program.processId()), SIGTERM); }

  // Waits up to the time for the end; the exit code, or -1 when the process is still there.
  int EndsWithin(int milliseconds) {
    if (!ServeUntil([&] { return program.state() == QProcess::NotRunning; }, milliseconds)) return -1;
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : 128 + program.exitCode();
  }

  // What the program wrote on its standard error, with a failure when a sanitizer spoke.
  std::string ExpectNoSanitizerReport() {
    const std::string errors = program.readAllStandardError().toStdString();
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
    return errors;
  }

  TempFolder folder;
  PtyPair pty;
  std::unique_ptr<fakerig::FakeRig> rig;
  std::shared_ptr<fakerig::RigState> rigState = std::make_shared<fakerig::RigState>();  // the rig's dial and settings
  QProcess program;
  std::string settingsBefore;
};

}  // namespace apptest
