#pragma once
// What the benchmarks share: the main window started with its timers stopped and rig row 1
// chosen, and a main that runs the benchmarks in a scratch
// working folder so that nothing of the user's is read or written.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "main/rig_form.h"
#include "platform/files/files.h"
#include "platform/ui/form.h"

namespace bench {

// The main window, set up on the first call with `rigPort` as the selected rig port.
inline mainwin::RigForm& Window(const char* rigPort) {
  static mainwin::RigForm* f = [rigPort] {
    auto& m = ui::Forms::get<mainwin::RigForm>();
    m.Timer1.Enabled = false;
    m.Timer2.Enabled = false;
    m.StartedFlag = true;
    m.SetRigPort(mainwin::PortSelector::RigPortOfText(rigPort));
    m.RIGNUMBER = "1";
    return &m;
  }();
  return *f;
}

// The longest time between two passes of the event loop while it runs.
class Responsiveness {
 public:
  Responsiveness() {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Pass(); });
  }
  void Start() {
    longest_ = std::chrono::steady_clock::duration::zero();
    passes_ = 0;
    last_ = std::chrono::steady_clock::now();
    timer_.start();
  }
  void Stop() {
    Pass();
    timer_.stop();
  }
  double LongestMs() const { return std::chrono::duration<double, std::milli>(longest_).count(); }
  long Passes() const { return passes_; }

 private:
  void Pass() {
    const auto now = std::chrono::steady_clock::now();
    longest_ = std::max(longest_, now - last_);
    last_ = now;
    ++passes_;
  }
  QTimer timer_;
  std::chrono::steady_clock::time_point last_;
  std::chrono::steady_clock::duration longest_{};
  long passes_ = 0;
};

// Runs the benchmarks named on the command line offscreen in a fresh working folder.
inline int Main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ui::WindowRegistry windows;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const auto folder = std::filesystem::temp_directory_path() / ("torvin-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  files::SetWorkingFolder(folder);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  windows.Close();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return 0;
}

}  // namespace bench
