// The line driver on the real keying library (libKVO32.so of this build, as a dry run that
// logs every port write): the data registers of LPT1 and LPT2 as the buttons leave them.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QProcess>
#include <cstdio>

#include <filesystem>
#include <fstream>

#include "cluster/keyer_bell.h"
#include "devices/kvo32.h"
#include "tests/accessories/acc_fixture.h"

namespace acctest {
namespace {

namespace fs = std::filesystem;

class Kvo32Lines : public AccTest {
 protected:
  void SetUp() override {
    AccTest::SetUp();
    const fs::path built = devices::ExecutableFolder().parent_path() / "app";
    if (!fs::exists(built / devices::Kvo32::kFileName)) GTEST_SKIP() << "no keying library in " << built;
    // the library reads this at its first call in the process: one log for all tests
    static const fs::path log = fs::temp_directory_path() / ("torvin-kvo32-" + std::to_string(::getpid()) + ".log");
    log_ = log;
    if (const char* set = ::getenv("KVO32_RECORD"); !set || log_ != set) ::setenv("KVO32_RECORD", log_.c_str(), 1);
    lib_ = std::make_unique<devices::Kvo32>(devices::Kvo32::kFileName, std::vector<fs::path>{built}, false);
    accessories::SetPortLibrary([this](int16_t a, int16_t b, int16_t c, int16_t d, int16_t e, int16_t g, int16_t h,
                                       int16_t i, int16_t j, int16_t k, int32_t l) {
      return lib_->SendChar(a, b, c, d, e, g, h, i, j, k, l);
    });
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove(log_, ec);
    accessories::SetPortLibrary(nullptr);
    lib_.reset();
    AccTest::TearDown();
  }
  // The port writes logged since the last call ("out 378 08").
  std::vector<std::string> Writes() {
    std::vector<std::string> out;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);)
      if (auto at = line.find(" out "); at != std::string::npos) out.push_back(line.substr(at + 1));
    std::ofstream(log_, std::ios::trunc);
    return out;
  }
  fs::path log_;
  std::unique_ptr<devices::Kvo32> lib_;
};

TEST_F(Kvo32Lines, ButtonsDriveTheDataRegisters) {
  auto& d = Direct();
  // clear both registers from earlier runs in this process
  for (int line = 0; line < 8; ++line) d.SetClearPort(static_cast<int16_t>(line), 2);
  d.Option2.Value = true;
  for (int line = 0; line < 8; ++line) d.SetClearPort(static_cast<int16_t>(line), 2);
  d.Option1.Value = true;
  Writes();

  d.Command5.InputClick();  // "3" on LPT1
  EXPECT_EQ(Writes(), (std::vector<std::string>{"out 378 08"}));
  EXPECT_EQ(Lights(d), "00001000");
  d.Command5.InputClick();  // off: set, then cleared at once
  EXPECT_EQ(Writes(), (std::vector<std::string>{"out 378 08", "out 378 00"}));
  EXPECT_EQ(Lights(d), "00000000");
  d.Option2.InputClick();  // LPT2: the byte rewritten unchanged, as for a set and a clear
  EXPECT_EQ(Writes(), (std::vector<std::string>{"out 278 00", "out 278 00"}));
  d.Command7.InputClick();  // "5" on LPT2
  EXPECT_EQ(Writes(), (std::vector<std::string>{"out 278 20"}));
  EXPECT_EQ(Lights(d), "00100000");
}

TEST_F(Kvo32Lines, LatchedAntenna) {
  auto& a = Ant();
  a.PPort.Text = "1";
  a.MSec.Text = "0";
  for (int16_t line = 0; line < 8; ++line) a.SetClearPort(line, 2);
  Writes();
  a.Command4.InputClick();  // antenna 3: D4 set, D2, D3, D5 cleared
  EXPECT_EQ(Marks(a), "0010");
  // a cleared line is set and cleared again at once; D4 stays set
  EXPECT_EQ(Writes(), (std::vector<std::string>{"out 378 04", "out 378 00", "out 378 08", "out 378 00",
                                                "out 378 10", "out 378 30", "out 378 10"}));
}


// Without a parallel port the real library tells the program once, naming the device and
// the group that gives access; the program says it in the message area, not in a box, and
// the window goes on working with its lights dark. The cluster terminal's bell, whose port
// code names LPT2, has nothing said of that port. Runs in a child process:
// the library takes its backends at the first call in a process, and the tests above have
// made this one a dry run.
class Kvo32NoParport : public AccTest {};

TEST_F(Kvo32NoParport, DISABLED_Child) {
  if (!::getenv("TORVIN_PARPORT_CHILD")) GTEST_SKIP() << "run by ToldOnceAndTheWindowWorks";
  const fs::path built = devices::ExecutableFolder().parent_path() / "app";
  devices::Kvo32 lib(devices::Kvo32::kFileName, std::vector<fs::path>{built}, false);
  accessories::SetPortLibrary([&](int16_t a, int16_t b, int16_t c, int16_t d, int16_t e, int16_t g, int16_t h,
                                  int16_t i, int16_t j, int16_t k, int32_t l) {
    return lib.SendChar(a, b, c, d, e, g, h, i, j, k, l);
  });
  accessories::SetPortCheck(
      [&](int16_t port, std::string& why) { return lib.KeyingLineReady(port, 0, &why).value_or(true); });
  auto& m = f();
  auto& d = Direct();
  d.Command5.InputClick();  // "3"
  d.Command5.InputClick();
  d.Command1.InputClick();  // "7"
  // the cluster terminal's bell (its port code names LPT2, which nobody chose for it)
  cluster::BellThrough(lib)({600, 40, 69, 2, 1, 2000, 3, 0, 0, 0, 0});
  std::printf("lights %s\n", Lights(d).c_str());
  for (const auto& p : dialogs.prompts()) std::printf("box %s\n", p.c_str());
  for (const auto& n : m.Notices) std::printf("notice %s | %s\n", n.text.c_str(), n.detail.c_str());
  std::fflush(stdout);
}

TEST_F(Kvo32NoParport, ToldOnceAndTheWindowWorks) {
  const fs::path built = devices::ExecutableFolder().parent_path() / "app";
  if (!fs::exists(built / devices::Kvo32::kFileName)) GTEST_SKIP() << "no keying library in " << built;
  if (int fd = ::open("/dev/parport0", O_RDWR); fd >= 0) {
    ::close(fd);
    GTEST_SKIP() << "this machine has a usable /dev/parport0";
  }
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("KVO32_RECORD");
  env.insert("TORVIN_PARPORT_CHILD", "1");
  child.setProcessEnvironment(env);
  child.start(QString::fromStdString(fs::read_symlink("/proc/self/exe").string()),
              {"--gtest_filter=Kvo32NoParport.DISABLED_Child", "--gtest_also_run_disabled_tests"});
  ASSERT_TRUE(child.waitForFinished(bounds::Ms(bounds::kProcessEnd)));
  const std::string out = child.readAllStandardOutput().toStdString();
  EXPECT_NE(out.find("lights 00000000\n"), std::string::npos) << "no line of an absent port is lit: " << out;
  EXPECT_EQ(out.find("box "), std::string::npos) << "told in a box: " << out;
  const size_t first = out.find("notice LPT1 not available | ");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_EQ(out.find("notice ", first + 1), std::string::npos) << "told more than once: " << out;
  const std::string message = out.substr(first, out.find('\n', first) - first);
  EXPECT_NE(message.find("/dev/parport0"), std::string::npos) << message;
  EXPECT_EQ(out.find("LPT2"), std::string::npos) << "the bell's port was said: " << out;
  EXPECT_NE(message.find("\"lp\""), std::string::npos) << message;
}

}  // namespace
}  // namespace acctest
