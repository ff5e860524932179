// torvin: starts the station program in its working folder.
#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "app/test_hooks.h"
#include "main/rig_form.h"
#include "main/version.h"
#include "platform/clock/clock.h"
#include "platform/db/db.h"
#include "platform/files/files.h"
#include "platform/ui/qt/view.h"

namespace {

int signalPipe[2] = {-1, -1};

// While the main window loads, a termination request waits for the load to end: an unload
// now would save settings that are not read yet and free the window under its own load.
// Message boxes of the load are answered meanwhile, so the wait is short.
bool starting = true;
bool endWhenStarted = false;

void AnswerModalBoxes() {
  QWidget* box = QApplication::activeModalWidget();
  if (auto* dialog = qobject_cast<QDialog*>(box)) dialog->reject();
  else if (box) box->close();
}

void onSignal(int) {
  char c = 1;
  [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &c, 1);
}

// A termination request closes the main window through its normal unload, so settings and
// state files are written, and waits on no message box; a second request ends the program
// at once.
void watchTerminationRequests(QApplication& app) {
  if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    char buf[16];
    while (::read(signalPipe[0], buf, sizeof buf) > 0) {
    }
    static int requests = 0;
    if (++requests > 1) ::_exit(1);
    // nobody answers a box at a log-off: what the unload has to say goes to standard error
    ui::SetUnattended(true);
    if (starting) {
      endWhenStarted = true;
      AnswerModalBoxes();
      auto* boxes = new QTimer(QCoreApplication::instance());  // and those the load shows later
      QObject::connect(boxes, &QTimer::timeout, [boxes] {
        if (starting) AnswerModalBoxes();
        else boxes->deleteLater();
      });
      boxes->start(50);
      return;
    }
    // the main window's unload ends the program; without one there is nothing to save
    auto end = [] {
      if (auto* main = ui::Forms::find<mainwin::RigForm>())
        ui::Forms::Unload(*main, ui::vbAppTaskManager);
      else
        ui::EndProgram();
    };
    // a box already up (the Exit's own "Cannot write" among them) is answered; the unload
    // comes once the code that asked it has gone on
    if (QApplication::activeModalWidget()) {
      AnswerModalBoxes();
      QTimer::singleShot(0, end);
      return;
    }
    end();
  });
}

// ---- the display going away

ui::WindowRegistry* g_windows = nullptr;
QtMessageHandler g_qtMessages = nullptr;

// The clock once the display is gone: the time goes on, and no event is served (serving one
// would bring Qt back to its end of the program).
class ClockWithoutEvents final : public clk::Clock {
 public:
  double monotonic() override { return real_.monotonic(); }
  float dayClock() override { return real_.dayClock(); }
  clk::UtcTime utcNow() override { return real_.utcNow(); }
  void yield() override {}
  void wait(double seconds) override { sleep(seconds); }
  void after(double, std::function<void()>) override {}
  void waitForEvents(double seconds) override { sleep(seconds); }

 private:
  static void sleep(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
  clk::RealClock real_;
};

// The display went away under the program (the X server ended, a remote or ssh -X session
// dropped, a log-off that ends the X server before its signal). Qt says so and then ends the
// process at once, before anything is saved, and static destruction after it would touch
// widgets of a Qt already gone. Instead this is a way out like the others: the main window's
// unload lets go of what was keyed and writes the settings and state files, every window is
// unloaded, the ports closed, and the process ends with exit code 0. No widget is touched
// and no event served on the way.
[[noreturn]] void EndWithoutDisplay() {
  static bool ending = false;
  if (!ending) {
    ending = true;
    std::fprintf(stderr, "torvin: the display is gone: the station is closed and the program ends\n");
    ui::qt::LeaveDisplay();
    static ClockWithoutEvents withoutEvents;
    clk::setClock(&withoutEvents);
    // while the main window loads, its settings are not all read yet: nothing is written
    if (!starting) {
      if (auto* main = ui::Forms::find<mainwin::RigForm>()) ui::Forms::Unload(*main, ui::vbAppTaskManager);
      if (g_windows) g_windows->Close();
    }
  }
  std::fflush(nullptr);
  ::_exit(0);
}

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // Qt's word that the connection broke comes on the program's thread just before it ends
  // the process
  if (type != QtDebugMsg && type != QtInfoMsg && QCoreApplication::instance() &&
      QThread::currentThread() == QCoreApplication::instance()->thread() && ui::qt::DisplayLost()) {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    EndWithoutDisplay();
  }
  if (g_qtMessages) g_qtMessages(type, context, text);
  else std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

void usage() {
  std::printf(
      "usage: torvin [--folder DIR] [--version]\n"
      "Runs the station program. Settings and state files live in the working folder:\n"
      "the current folder, or DIR.\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("%s\n", mainwin::VersionText());
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      usage();
      return 0;
    }
    if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc) {
      folder = argv[++i];
      continue;
    }
    if (argv[i][0] == '-' && std::strncmp(argv[i], "-platform", 9) != 0) {
      usage();
      return 2;
    }
  }
  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::filesystem::current_path(folder, ec);
    if (ec) {
      std::fprintf(stderr, "torvin: cannot use the folder %s: %s\n", folder.c_str(), ec.message().c_str());
      return 1;
    }
  }
  files::SetWorkingFolder(std::filesystem::current_path());

  ui::qt::PrepareDisplay();
  QApplication app(argc, argv);
  QApplication::setApplicationName("Torvin");
  QApplication::setApplicationVersion(mainwin::Version());
  QApplication::setQuitOnLastWindowClosed(false);  // the main window's unload ends the program

  // Every window lives inside this registry; it ends before the application object, so the
  // windows are unloaded and their ports, databases and widgets released while Qt still runs.
  ui::WindowRegistry windows;
  windows.OnProgramEnd([] { QCoreApplication::exit(0); });
  g_windows = &windows;
  g_qtMessages = qInstallMessageHandler(OnQtMessage);
  watchTerminationRequests(app);
  ui::qt::InstallView();
  TestHooks hooks;

  std::string error;
  if (!db::EnsureRigDatabase(&error))
    std::fprintf(stderr, "torvin: cannot create the rig database: %s\n", error.c_str());

  // what the load has to say (a keyer that does not answer, a parallel port that cannot be
  // used) is said over the main window, once it is up
  ui::HoldOkBoxes(true);
  mainwin::Main().Show();
  ui::HoldOkBoxes(false);
  // a rig database that cannot serve is said once (unless the load said it already)
  if (auto* main = ui::Forms::find<mainwin::RigForm>()) main->CheckRigDatabase();
  starting = false;
  if (endWhenStarted) {
    for (const std::string& unsaid : ui::DropHeldBoxes()) std::fprintf(stderr, "torvin: %s\n", unsaid.c_str());
    if (auto* main = ui::Forms::find<mainwin::RigForm>()) ui::Forms::Unload(*main, ui::vbAppTaskManager);
  } else {
    hooks.Started();
    QTimer::singleShot(0, [] { ui::ShowHeldBoxes(); });
  }
  // the start-up's scratch memory (rig database set-up, fonts, first paints) goes back to
  // the system once the window has settled
  QTimer::singleShot(1000, [] { ::malloc_trim(0); });
  // an end asked for while starting (a signal served by a wait of the load) needs no loop
  const int rc = windows.EndRequested() ? 0 : app.exec();
  ui::qt::RemoveView();
  windows.Close();
  qInstallMessageHandler(g_qtMessages);
  g_windows = nullptr;
  return rc;
}
