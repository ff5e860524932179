// The real program on an X server (Xvfb, no window manager): the scan settings window, kept
// on top, stays above the windows opened after it. The stacking order is the X server's own,
// read with xwininfo.
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <string>
#include <vector>

#include "tests/app/program_fixture.h"

namespace apptest {
namespace {

class WindowStacking : public ProgramTest {
 public:
  void SetUp() override {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xwininfo").isEmpty())
      GTEST_SKIP() << "Xvfb or xwininfo is not installed";
    ProgramTest::SetUp();
    // the server picks a free display and writes its number on the descriptor given
    xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    ASSERT_TRUE(xvfb.waitForStarted(bounds::Ms(bounds::kProcessStart)));
    ASSERT_TRUE(ServeUntil([&] { return xvfb.canReadLine() || xvfb.state() == QProcess::NotRunning; },
                           bounds::Ms(bounds::kProcessStart)));
    display = ":" + QString::fromUtf8(xvfb.readLine()).trimmed();
    ASSERT_NE(display, ":");
  }
  void TearDown() override {
    ProgramTest::TearDown();
    if (xvfb.state() != QProcess::NotRunning) {
      xvfb.kill();
      xvfb.waitForFinished(bounds::Ms(bounds::kProcessEnd));
    }
  }

  bool StartOnDisplay() {
    if (!Launch([&](QProcessEnvironment& env) {
          env.insert("QT_QPA_PLATFORM", "xcb");
          env.insert("DISPLAY", display);
          env.insert("TORVIN_AUDIO_OUT", "null");
        }))
      return false;
    if (!ServeUntil([&] { return program.canReadLine() || program.state() == QProcess::NotRunning; },
                    bounds::Ms(bounds::kStartUp)))
      return false;
    return program.readLine().trimmed() == "ready";
  }

  // The titles of the windows mapped on the server, the topmost first.
  std::vector<std::string> Stacking() {
    QProcess info;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    info.setProcessEnvironment(env);
    info.start("xwininfo", {"-root", "-children"});
    if (!info.waitForFinished(bounds::Ms(bounds::kEvent))) return {};
    std::vector<std::string> titles;
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split('\n')) {
      const qsizetype open = line.indexOf('"');
      const qsizetype close = open < 0 ? -1 : line.indexOf('"', open + 1);
      if (close > open + 1) titles.push_back(line.mid(open + 1, close - open - 1).toStdString());
    }
    return titles;
  }

  // The order, topmost first, once `upper` and `lower` are shown and `upper` is above (the
  // window system takes the program's requests in its own time), or when the time is up.
  std::vector<std::string> StackingOf(const std::string& upper, const std::string& lower) {
    std::vector<std::string> order;
    ServeUntil(
        [&] {
          order = Stacking();
          const auto u = std::find(order.begin(), order.end(), upper);
          const auto l = std::find(order.begin(), order.end(), lower);
          return u != order.end() && l != order.end() && u < l;
        },
        bounds::Ms(bounds::kEvent));
    return order;
  }

  static std::string Text(const std::vector<std::string>& order) {
    std::string s;
    for (const std::string& t : order) s += "\"" + t + "\" ";
    return s;
  }

  QProcess xvfb;
  QString display;
};

TEST_F(WindowStacking, TheScanWindowStaysAboveWindowsOpenedAfterIt) {
  ASSERT_TRUE(StartOnDisplay());
  const std::string scan = "Set Scan Parameters";
  Send("click Command37");  // the scan button shows the scan settings window
  // each later window, as it comes up, stays under the scan window
  for (const auto& [menu, title] : {std::pair<const char*, const char*>{"DebugWindow", "Debug Window"},
                                   {"FND", "Function Definitions"}, {"Pack", "Packet or Telnet 1"}}) {
    Send(std::string("menu ") + menu);
    ASSERT_TRUE(Answers(menu, bounds::Ms(bounds::kEvent)));
    const auto order = StackingOf(scan, title);
    const auto above = std::find(order.begin(), order.end(), scan);
    const auto below = std::find(order.begin(), order.end(), title);
    ASSERT_TRUE(above != order.end() && below != order.end()) << Text(order);
    EXPECT_LT(above, below) << title << " came over the scan window: " << Text(order);
  }
  ExpectNoSanitizerReport();
}

}  // namespace
}  // namespace apptest
