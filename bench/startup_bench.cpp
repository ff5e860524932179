// The real program as a running process: start-up to the shown main window, and what it
// costs while it idles (processor time as % of one core, wake-ups per second, resident
// memory), measured from /proc over a quiet minute in three situations:
//   - no rig (a fresh folder, the station off);
//   - polling on against torvin-fakerig --family kenwood (switched on, polled);
//   - the same with the DX-cluster terminal open;
//   - no rig, the port settings window shown (which loads the cluster terminal hidden).
// The program is driven through its test hooks (app/test_hooks.h), offscreen unless a
// display is given. Not part of ctest: run it by hand from a Release build.
//
//   startup_bench                         everything, 60 s per idle run
//   startup_bench --idle-seconds=10       shorter idle runs
//   startup_bench --benchmark_filter=StartUp
#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "platform/clock/clock.h"

namespace {

namespace fs = std::filesystem;

int g_idleSeconds = 60;

// Serves events until done() or the time is up (the pretend rig answers meanwhile).
bool ServeUntil(const std::function<bool()>& done, int milliseconds) { return clk::WaitUntil(done, milliseconds / 1000.0); }

void Serve(int milliseconds) {
  ServeUntil([] { return false; }, milliseconds);
}

// The program's pretend rig, torvin-fakerig --family kenwood, as a process of its own: a
// TS-2000 on a pseudo-terminal, silent on set commands and answering queries as the real
// rig does. Its own processor time is not the program's.
class FakeRigProcess {
 public:
  FakeRigProcess() {
    process_.start(TORVIN_FAKERIG, {"--family", "kenwood", "--verbose"});
    if (!process_.waitForStarted(10000)) return;
    if (ServeUntil([&] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; }, 10000))
      path_ = process_.readLine().trimmed().toStdString();
  }
  ~FakeRigProcess() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(5000);
  }
  // The rig's end of the line ("" when it did not start).
  const std::string& path() const { return path_; }
  // Requests the rig has received so far (it logs one line each).
  long requests() {
    log_ += process_.readAllStandardError();
    return static_cast<long>(log_.count("\n<- ") + (log_.startsWith("<- ") ? 1 : 0));
  }

 private:
  QProcess process_;
  std::string path_;
  QByteArray log_;
};

// What /proc tells of a process: processor seconds, context switches of all its threads
// (each one a wake-up), resident memory.
struct Usage {
  double cpuSeconds = 0;
  long long switches = 0;
  double rssMB = 0;
};

Usage Measure(qint64 pid) {
  Usage u;
  const std::string base = "/proc/" + std::to_string(pid);
  {
    std::ifstream stat(base + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), {});
    const size_t close = all.rfind(')');
    if (close != std::string::npos) {
      std::istringstream rest(all.substr(close + 2));
      std::string field;
      long long utime = 0, stime = 0;
      for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::atoll(field.c_str());
        if (i == 15) stime = std::atoll(field.c_str());
      }
      u.cpuSeconds = static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }
  }
  std::error_code ec;
  for (const auto& task : fs::directory_iterator(base + "/task", ec)) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        u.switches += std::atoll(line.substr(line.find(':') + 1).c_str());
  }
  std::ifstream status(base + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) u.rssMB = std::atof(line.substr(6).c_str()) / 1024.0;
  return u;
}

// The program in a fresh folder of its own.
class Program {
 public:
  Program() {
    std::string tmpl = (fs::temp_directory_path() / "torvin-bench-XXXXXX").string();
    folder_ = ::mkdtemp(tmpl.data()) ? fs::path(tmpl) : fs::temp_directory_path();
  }
  ~Program() {
    End();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  void Put(const std::string& name, const std::string& text) { std::ofstream(folder_ / name, std::ios::binary) << text; }

  // Starts it; the seconds until its main window was shown, or a negative number.
  double Start() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TORVIN_TEST_HOOKS", "1");
    // the program's silent sound device unless one is given (no message box on a machine
    // without a sound card)
    if (!env.contains("TORVIN_AUDIO_OUT")) env.insert("TORVIN_AUDIO_OUT", "null");
    if (env.value("QT_QPA_PLATFORM").isEmpty() && env.value("DISPLAY").isEmpty()) env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(folder_.string()));
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto t0 = std::chrono::steady_clock::now();
    process_.start(TORVIN_BINARY, {"--folder", QString::fromStdString(folder_.string())});
    if (!process_.waitForStarted(10000)) return -1;
    if (!ServeUntil([&] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; }, 30000)) return -1;
    if (process_.readLine().trimmed() != "ready") return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  void Send(const std::string& command) {
    process_.write((command + "\n").c_str());
    process_.waitForBytesWritten(2000);
  }
  qint64 pid() const { return process_.processId(); }
  // Ends it as the desktop does (a termination request) and waits for the end.
  void End() {
    if (process_.state() == QProcess::NotRunning) return;
    ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
    if (!ServeUntil([&] { return process_.state() == QProcess::NotRunning; }, 10000)) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }

 private:
  fs::path folder_;
  QProcess process_;
};

// Start-up of the program in an empty folder until its main window is shown: the time, and
// the processor time the program took for it (less open to the machine's other load).
void BM_StartUpToShownWindow(benchmark::State& state) {
  double cpu = 0;
  for (auto _ : state) {
    Program p;
    const double seconds = p.Start();
    if (seconds < 0) {
      state.SkipWithError("the program did not start");
      return;
    }
    state.SetIterationTime(seconds);
    cpu += Measure(p.pid()).cpuSeconds;
    p.End();
  }
  state.counters["process_cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartUpToShownWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// An idle minute of the running program: the counters are its cost.
void IdleRun(benchmark::State& state, bool rig, const char* menuItem) {
  for (auto _ : state) {
    Program p;
    std::unique_ptr<FakeRigProcess> fake;
    if (rig) {
      fake = std::make_unique<FakeRigProcess>();
      if (fake->path().empty()) {
        state.SkipWithError("torvin-fakerig did not start");
        return;
      }
      p.Put("comports.ini", "COM3=" + fake->path() + "\r\n");
      p.Put("rig.ini", "RIGPORT=3\r\nXRIG=TS-2000\r\nRIG 3=TS-2000\r\nSPEED 3=9600\r\nSTOPBIT 3=1\r\n");
    }
    if (p.Start() < 0) {
      state.SkipWithError("the program did not start");
      return;
    }
    if (rig) {
      p.Send("click Command1");  // power on: opens the rig port, queries the rig
      Serve(8000);               // the power-on sequence with its pauses
      p.Send("click Polling");
    }
    if (menuItem) p.Send(std::string("menu ") + menuItem);
    Serve(2000);  // settled
    const long requests0 = fake ? fake->requests() : 0;
    const Usage before = Measure(p.pid());
    const auto t0 = std::chrono::steady_clock::now();
    Serve(g_idleSeconds * 1000);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const Usage after = Measure(p.pid());
    state.SetIterationTime(wall);
    state.counters["cpu_pct"] = 100.0 * (after.cpuSeconds - before.cpuSeconds) / wall;
    state.counters["wakeups_per_s"] = static_cast<double>(after.switches - before.switches) / wall;
    state.counters["rss_MB"] = after.rssMB;
    if (fake) state.counters["rig_requests_per_s"] = static_cast<double>(fake->requests() - requests0) / wall;
    p.End();
  }
}
BENCHMARK_CAPTURE(IdleRun, no_rig, false, nullptr)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
// the port settings window shown (it loads the cluster terminal hidden)
BENCHMARK_CAPTURE(IdleRun, no_rig_port_settings_open, false, "PSetting")
    ->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(IdleRun, polling_fake_rig, true, nullptr)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(IdleRun, polling_cluster_open, true, "Pack")->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--idle-seconds=", 15) == 0) {
      g_idleSeconds = std::max(1, std::atoi(argv[i] + 15));
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      --i;
    }
  QCoreApplication app(argc, argv);
  ::benchmark::Initialize(&argc, argv);
  if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  return 0;
}
