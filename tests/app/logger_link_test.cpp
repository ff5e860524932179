// The real program's emulated Kenwood rig, with the logging program already running when
// the station is switched on (the natural order: logger first, then Power). A harmless
// program copied under the logger's default name stands for the logger; the link's two
// ends are a pseudo-terminal pair made by socat, as an operator makes it. The peer is the
// test itself, speaking the Kenwood protocol, and hamlib's rigctl with its TS-2000 model.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <QProcess>
#include <QStandardPaths>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "tests/app/start_program.h"
#include "tests/support/fake_rig.h"
#include "tests/support/pty_pair.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

bool ServeUntil(const std::function<bool()>& done, double seconds) { return clk::WaitUntil(done, seconds); }

class LoggerLink : public ::testing::Test {
 public:
  void SetUp() override {
    if (QStandardPaths::findExecutable("socat").isEmpty()) GTEST_SKIP() << "socat is not installed";
    ASSERT_TRUE(rigPty.ok()) << rigPty.error();
    rig = std::make_unique<fakerig::FakeRig>(fakerig::Family::Kenwood, rigPty);
    rig->onRequest(fakerig::SimpleRig(fakerig::Family::Kenwood, rigState));
    WriteComportsIni(3, rigPty.slavePath());

    // the virtual port pair: the program's end is COM9, the logger's end the other
    programEnd = (folder.path() / "torvin-link").string();
    loggerEnd = (folder.path() / "logger-link").string();
    socat.start("socat", {QString::fromStdString("pty,raw,echo=0,link=" + programEnd),
                          QString::fromStdString("pty,raw,echo=0,link=" + loggerEnd)});
    ASSERT_TRUE(socat.waitForStarted(5000));
    ASSERT_TRUE(ServeUntil([&] { return fs::exists(programEnd) && fs::exists(loggerEnd); }, 10));
    // held open for the whole test: socat ends the pair once nobody holds the logger's end
    loggerFd = OpenLoggerEnd();
    ASSERT_GE(loggerFd, 0) << loggerEnd;
    WriteComportsIni(9, programEnd);
    ASSERT_TRUE(files::WriteAtomic("rig.ini", "RIGPORT=3\r\nXRIG=TS-2000\r\nRIG 3=TS-2000\r\nSPEED 3=9600\r\n"
                                              "STOPBIT 3=1\r\nCWSKIMMER=9\r\n"));

    // the logging program, running before the station program starts
    const fs::path logger = folder.path() / "N1MMLogger.net.exe";
    fs::copy_file("/bin/sleep", logger);
    fs::permissions(logger, fs::perms::owner_all);
    loggerProcess.start(QString::fromStdString(logger.string()), {"600"});
    ASSERT_TRUE(loggerProcess.waitForStarted(5000));
  }
  void TearDown() override {
    if (loggerFd >= 0) ::close(loggerFd);
    for (QProcess* p : {&program, &loggerProcess, &socat}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->kill();
      p->waitForFinished(5000);
    }
  }

  // Starts the program, lets its watch find the logging program (looked for 8 s after the
  // start) and then switches the station on.
  void StartThenPowerOn() {
    StartProgram(program, folder.path(), "null");
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(ServeUntil([&] { return program.canReadLine() || program.state() == QProcess::NotRunning; }, 60))
        << program.readAllStandardError().toStdString();
    ASSERT_EQ(program.readLine().trimmed().toStdString(), "ready") << program.readAllStandardError().toStdString();
    ServeUntil([] { return false; }, 11);  // the watch has looked for the logger
    ASSERT_EQ(program.state(), QProcess::Running);
    program.write("click Command1\n");
    program.waitForBytesWritten(2000);
  }

  // The logger's end of the link, raw, as a logging program opens it.
  int OpenLoggerEnd() {
    const int fd = ::open(loggerEnd.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
      termios t{};
      ::tcgetattr(fd, &t);
      ::cfmakeraw(&t);
      ::tcsetattr(fd, TCSANOW, &t);
    }
    return fd;
  }

  // Asks "FA;" every half second until the answer is `want` or the time is up; the last
  // answer.
  std::string AskFrequency(int fd, const std::string& want, double seconds) {
    std::string got, last;
    double asked = -1;
    ServeUntil(
        [&] {
          char buf[256];
          ssize_t n;
          while ((n = ::read(fd, buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
          for (size_t end = got.find(';'); end != std::string::npos; end = got.find(';')) {
            last = got.substr(0, end + 1);
            got.erase(0, end + 1);
          }
          if (last == want) return true;
          if (clk::Monotonic() - asked >= 0.5) {
            asked = clk::Monotonic();
            if (::write(fd, "FA;", 3) != 3) return true;
          }
          return false;
        },
        seconds);
    return last;
  }

  // Reads and drops what comes in until the line has been quiet for a second (answers to
  // requests asked again while the first answer was on its way).
  void Drain(int fd) {
    double last = clk::Monotonic();
    ServeUntil(
        [&] {
          char buf[256];
          while (::read(fd, buf, sizeof buf) > 0) last = clk::Monotonic();
          return clk::Monotonic() - last >= 1.0;
        },
        10);
  }

  // rigctl with the TS-2000 model on the logger's end of the link; its standard output.
  // Each answer waits for the link's settle time (up to 0.1 s) and a loaded machine: hamlib's
  // 0.2 s for an answer is raised to 1 s.
  std::string Rigctl(const QStringList& commands) {
    QProcess rigctl;
    rigctl.start("rigctl", QStringList{"-m", "2014", "-r", QString::fromStdString(loggerEnd), "-s", "19200", "-C",
                                       "timeout=1000"} +
                               commands);
    if (!rigctl.waitForStarted(5000)) return "(not started)";
    ServeUntil([&] { return rigctl.state() == QProcess::NotRunning; }, 120);
    if (rigctl.state() != QProcess::NotRunning) {
      rigctl.kill();
      rigctl.waitForFinished(5000);
    }
    return rigctl.readAllStandardOutput().toStdString() + rigctl.readAllStandardError().toStdString();
  }

  TempFolder folder;
  PtyPair rigPty;
  std::shared_ptr<fakerig::RigState> rigState = std::make_shared<fakerig::RigState>();
  std::unique_ptr<fakerig::FakeRig> rig;
  std::string programEnd, loggerEnd;
  int loggerFd = -1;
  QProcess socat, loggerProcess, program;
};

// Logger first, then Power: the link answers the logger's frequency query with the
// displayed frequency.
TEST_F(LoggerLink, PowerOnWithTheLoggerRunningAnswersTheLogger) {
  StartThenPowerOn();
  EXPECT_EQ(AskFrequency(loggerFd, "FA00014070000;", 60), "FA00014070000;");
}

// hamlib's TS-2000 model reads and sets the frequency over the link; the setting reaches
// the real rig.
TEST_F(LoggerLink, HamlibReadsAndSetsTheFrequency) {
  if (QStandardPaths::findExecutable("rigctl").isEmpty()) GTEST_SKIP() << "rigctl (libhamlib-utils) is not installed";
  StartThenPowerOn();
  ASSERT_EQ(AskFrequency(loggerFd, "FA00014070000;", 60), "FA00014070000;");  // the link is up
  Drain(loggerFd);

  const std::string read = Rigctl({"f"});
  EXPECT_NE(read.find("14070000"), std::string::npos) << read;
  rig->clearRecord();
  const std::string set = Rigctl({"F", "7025500", "f"});
  EXPECT_NE(set.find("7025500"), std::string::npos) << set;
  ServeUntil([&] { return rigState->freqA == 7025500; }, 5);
  EXPECT_EQ(rigState->freqA, 7025500) << "the rig got: " << rig->received();
}

}  // namespace
