// The analyser on a real X server (Xvfb): its pictures go to the server without the
// program waiting for an answer, so the thread that reads the X connection sleeps while
// the graph is redrawn again and again.
#include <QRect>
#include <QStandardPaths>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "tests/app/program_fixture.h"
#include "tests/app/x_server.h"
#include "tests/support/cw_generator.h"

namespace apptest {
namespace {

// Wake-ups (voluntary context switches) of each of the program's threads named so far.
struct ThreadWakes {
  long long main = 0;  // the UI thread
  long long x = 0;     // the X connection's reader
  bool found = false;  // the reader is there
};

ThreadWakes WakesOf(qint64 pid) {
  namespace fs = std::filesystem;
  ThreadWakes w;
  const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ec;
  for (const auto& task : fs::directory_iterator(tasks, ec)) {
    std::ifstream comm(task.path() / "comm"), status(task.path() / "status");
    std::string name, line;
    std::getline(comm, name);
    long long count = -1;
    while (std::getline(status, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) count = std::stoll(line.substr(24));
    if (count < 0) continue;
    if (task.path().filename() == std::to_string(pid)) w.main = count;
    if (name == "QXcbEventQueue") {
      w.x = count;
      w.found = true;
    }
  }
  return w;
}

class AnalyserOnX : public ProgramTest {
 public:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool"})
      if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " is not installed";
    ProgramTest::SetUp();
  }

  std::optional<QRect> Where(const std::string& name) {
    Send("where " + name);
    std::istringstream in(Reply("where "));
    std::string word;
    int x, y, w, h;
    if (!(in >> word >> x >> y >> w >> h)) return std::nullopt;
    return QRect(x, y, w, h);
  }
  std::optional<QRect> WhenShown(const std::string& name) {
    std::optional<QRect> r;
    ServeUntil([&] { return (r = Where(name)).has_value(); }, bounds::Ms(bounds::kEvent));
    return r;
  }

  XServer x;
};

TEST_F(AnalyserOnX, DecodingWakesNotTheXConnectionsReader) {
  ASSERT_TRUE(x.Start());
  // Morse at 20 wpm, looping as the sound input
  cwgen::Params p;
  p.snrDb = 20;
  ASSERT_TRUE(cwgen::WriteWav((folder.path() / "morse.wav").string(), cwgen::Render("CQ CQ DE TEST", p), p.rate));
  ASSERT_TRUE(Launch([&](QProcessEnvironment& env) {
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", x.Display());
    env.remove("QT_XCB_NO_MITSHM");
    env.insert("TORVIN_AUDIO_IN", "loop:morse.wav");
    env.insert("TORVIN_AUDIO_OUT", "null");
  }));
  ASSERT_EQ(Reply("ready", bounds::kStartUp), "ready");
  Send("menu AC");
  const auto analyser = WhenShown("SpecDisplay");
  ASSERT_TRUE(analyser);
  const auto decode = Where("SpecDisplay.DCW");
  ASSERT_TRUE(decode);
  x.Tool("xdotool", {"mousemove", "--sync", QString::number(decode->center().x()),
                     QString::number(decode->center().y()), "click", "1"});
  ASSERT_TRUE(ServeUntil([&] { return Where("SpecDisplay").value_or(QRect()).height() > analyser->height(); },
                         bounds::Ms(bounds::kEvent)))
      << "the decoder did not open";
  Send("sync");
  ASSERT_NE(Reply("synced"), "");

  // The decoder's pictures come 25 a second and the main window's timer besides: a few
  // hundred wake-ups of the UI thread are dozens of pictures. A picture that waits for the
  // server's answer wakes the reader once.
  const qint64 pid = program.processId();
  const ThreadWakes before = WakesOf(pid);
  ASSERT_TRUE(before.found) << "no X connection thread";
  ThreadWakes after = before;
  ASSERT_TRUE(ServeUntil([&] { return (after = WakesOf(pid)).main - before.main >= 300; }, bounds::Ms(bounds::kStartUp)))
      << "the UI thread woke " << after.main - before.main << " times";
  const long long ui = after.main - before.main, reader = after.x - before.x;
  EXPECT_LT(reader * 20, ui) << "the X connection's reader woke " << reader << " times, the UI thread " << ui;

  Send("menu exit");
  EXPECT_EQ(EndsWithin(bounds::Ms(bounds::kProcessEnd)), 0) << ExpectNoSanitizerReport();
}

}  // namespace
}  // namespace apptest
