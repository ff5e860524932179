// The analyser on a recording far larger than memory, chosen as its "loop:" input: the
// window opens at once, keeps answering the operator between its polls, reads the
// recording hours in and over its end, and its memory stays small.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMouseEvent>
#include <fstream>

#include "platform/ui/qt/view.h"
#include "tests/sound/sound_fixture.h"

namespace soundtest {
namespace {

// kB of a line of /proc/self/status ("VmRSS", "VmHWM"); -1 when not there.
long StatusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  return -1;
}

// Starts the peak of the resident memory afresh; false when the system cannot.
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return clear.good();
}

// A 16-bit mono WAV file at 48000 Hz of `bytes` in all, its samples never written (a
// sparse file: silence that takes no room on the disk).
bool SparseWave(const std::string& path, long long bytes) {
  auto le = [](uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
  };
  const auto data = static_cast<uint32_t>(bytes - 44);
  std::string h = "RIFF" + le(static_cast<uint32_t>(bytes - 8), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) +
                  le(48000, 4) + le(96000, 4) + le(2, 2) + le(16, 2) + "data" + le(data, 4);
  {
    std::ofstream f(path, std::ios::binary);
    f << h;
    if (!f) return false;
  }
  return ::truncate(path.c_str(), bytes) == 0;
}

class AnalyserRecording : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    ui::qt::InstallView();
  }
  void TearDown() override {
    SoundTest::TearDown();
    ui::qt::RemoveView();
    QCoreApplication::processEvents();
  }
};

TEST_F(AnalyserRecording, TwoGigabyteLoopKeepsTheWindowAnsweringInLittleMemory) {
  const long long size = 2LL << 30;
  ASSERT_TRUE(SparseWave(files::Resolve("big.wav").string(), size));
  Inputs("loop:big.wav");
  const bool peak = ResetPeak();
  const long before = StatusKb("VmRSS");

  auto& w = Shown();  // opens the capture on the recording
  ASSERT_TRUE(sound::SpecInputOpen) << dialogs.prompts().size();
  Run(1.0);
  EXPECT_NEAR(w.SpectrumDb[85], -140, 1e-9) << "the recording is silence";

  // a click on the graph, queued as the window system queues it, is served at the next
  // turn of the event loop after a poll
  QWidget* pic = ui::qt::WidgetOf(w.Picture1);
  ASSERT_NE(pic, nullptr);
  const auto& g = w.Graph();
  const int border = (pic->width() - g.Width()) / 2;
  const QPoint at(g.PixelX(300) + border, g.PixelY(400) + border);
  const QPointF global = pic->mapToGlobal(at);
  QCoreApplication::postEvent(
      pic, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(
      pic, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  Run(0.02);
  QCoreApplication::processEvents();
  EXPECT_NEAR(w.Thresh.Value(), 400, 1200.0 / g.Height() + 1) << "the click was served";

  // three hours in, then seven (the recording lasts 6.2 hours: over its end into its start)
  for (double hours : {3.0, 4.0}) {
    clock.advance(hours * 3600);
    Run(0.3);
    EXPECT_TRUE(sound::SpecInputOpen);
    EXPECT_NEAR(w.SpectrumDb[85], -140, 1e-9) << hours;
  }

  const long grown = (peak ? StatusKb("VmHWM") : StatusKb("VmRSS")) - before;
  RecordProperty("resident_kB_grown", static_cast<int>(grown));
  EXPECT_LT(grown, 100 * 1024) << "kB more resident memory (" << (peak ? "peak" : "now") << ")";
}

}  // namespace
}  // namespace soundtest
