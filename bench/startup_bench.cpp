// Start-up of the main window until it is shown, and the processor time the program takes
// while it idles for 20 s with rig polling on against a pretend rig on a pseudo-terminal.
// Not part of ctest: run it by hand from a Release build.
//
//   startup_bench                       both measurements
//   startup_bench --idle-seconds=5      a shorter idle run
#include <benchmark/benchmark.h>
#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "main/rig_form.h"
#include "platform/db/db.h"
#include "platform/files/files.h"
#include "platform/ui/qt/view.h"

namespace {

namespace fs = std::filesystem;

fs::path FreshFolder() {
  std::string tmpl = (fs::temp_directory_path() / "torvin-bench-XXXXXX").string();
  char* made = ::mkdtemp(tmpl.data());
  fs::path folder = made ? fs::path(made) : fs::temp_directory_path();
  files::SetWorkingFolder(folder);
  return folder;
}

// Starts the program's main window and returns once its window is on the screen.
void StartMainWindow() {
  auto& f = mainwin::Main();
  f.Show();
  QWidget* w = ui::qt::WindowOf(f);
  while (!w || !w->isVisible()) {
    QCoreApplication::processEvents();
    w = ui::qt::WindowOf(f);
  }
  QCoreApplication::processEvents();
}

void StopMainWindow() {
  if (auto* f = ui::Forms::find<mainwin::RigForm>()) ui::Forms::Unload(*f);
  ui::Forms::Reset();
  QCoreApplication::processEvents();
}

// Start-up in an empty working folder: defaults, state files missing, rig.ini missing.
void BM_StartUpToShownWindow(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    fs::path folder = FreshFolder();
    state.ResumeTiming();
    StartMainWindow();
    state.PauseTiming();
    StopMainWindow();
    std::error_code ec;
    fs::remove_all(folder, ec);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUpToShownWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

// A Kenwood-like rig on the master side of a pseudo-terminal: answers the poll queries.
class PretendRig {
 public:
  PretendRig() {
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return;
    path_ = name;
    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read);
    QObject::connect(notifier_, &QSocketNotifier::activated, [this] { Read(); });
  }
  ~PretendRig() {
    delete notifier_;
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }
  const std::string& path() const { return path_; }
  int requests() const { return requests_; }

 private:
  void Read() {
    char buf[256];
    ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) return;
    pending_.append(buf, static_cast<size_t>(n));
    for (size_t end = pending_.find(';'); end != std::string::npos; end = pending_.find(';')) {
      const std::string request = pending_.substr(0, end + 1);
      pending_.erase(0, end + 1);
      ++requests_;
      std::string reply;
      if (request == "SM0;") reply = "SM00005;";
      if (request == "MD;") reply = "MD2;";
      if (request == "FA;") reply = "FA00014070000;";
      if (!reply.empty()) [[maybe_unused]] ssize_t w = ::write(master_, reply.data(), reply.size());
    }
  }
  int master_ = -1, slave_ = -1;
  std::string path_, pending_;
  QSocketNotifier* notifier_ = nullptr;
  int requests_ = 0;
};

double CpuSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// The program idles with its timers running and polling on: processor time over wall time.
void IdleRun(int seconds) {
  fs::path folder = FreshFolder();
  PretendRig rig;
  if (rig.path().empty()) {
    std::fprintf(stderr, "idle run: no pseudo-terminal\n");
    return;
  }
  files::WriteAtomic("comports.ini", "COM3=" + rig.path() + "\r\n");
  files::WriteAtomic("rig.ini", "RIGPORT=3\r\nXRIG=BENCH-KW\r\nRIG 3=BENCH-KW\r\nSPEED 3=9600\r\n");
  db::EnsureRigDatabase();
  {
    db::Database base(db::kRigDatabase);
    auto rs = base.OpenTable("rigsetup");
    rs.AddNew();
    for (auto [column, value] : {std::pair{"RigName", "BENCH-KW"}, {"RigType", "KENWOOD"}, {"GetSMeter", "SM0;"},
                                 {"ReadMode", "MD;"}, {"GetFreq", "FA;"}, {"VFOA", "FR0;"}})
      rs.SetField(column, value);
    rs.Update();
  }

  StartMainWindow();
  auto& f = mainwin::Main();
  f.MSComm1.CommPortNumber(3);  // the rig port, opened as the power button does
  f.MSComm1.Settings("9600,N,8,1");
  f.MSComm1.PortOpen(true);
  f.PollingOF();

  const double cpu0 = CpuSeconds();
  const auto wall0 = std::chrono::steady_clock::now();
  QTimer::singleShot(seconds * 1000, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  const double cpu = CpuSeconds() - cpu0;

  std::printf("idle %d s with polling on: %.3f s of processor time, %.2f %% of one core; %d rig requests; clock %s\n",
              seconds, cpu, 100.0 * cpu / wall, rig.requests(), f.RIGGMT.Caption().c_str());
  StopMainWindow();
  std::error_code ec;
  fs::remove_all(folder, ec);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  int idleSeconds = 20;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--idle-seconds=", 15) == 0) idleSeconds = std::atoi(argv[i] + 15);
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  ui::qt::InstallView();

  // the first start in the process pays for fonts and styles once
  {
    fs::path folder = FreshFolder();
    const auto t0 = std::chrono::steady_clock::now();
    StartMainWindow();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("first start-up to the shown main window: %.1f ms\n", ms);
    StopMainWindow();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();

  if (idleSeconds > 0) IdleRun(idleSeconds);
  return 0;
}
