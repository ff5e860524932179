#include "tests/fuzz/fuzz_support.h"
#include "rig/origin.h"
#include "rig/session.h"

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <sys/syscall.h>
#include <unistd.h>

#include "main/rig_form.h"
#include "platform/clock/clock.h"
#include "platform/clock/test_clock.h"
#include "platform/db/db.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "tests/support/pty_pair.h"
#include "tests/support/faces.h"

namespace fuzz {

namespace {

struct World {
  int argc = 1;
  char arg0[16] = "fuzz";
  char* argv[2] = {arg0, nullptr};
  std::unique_ptr<QApplication> app;
  std::unique_ptr<ui::WindowRegistry> windows;
  std::unique_ptr<clk::TestClock> clock;
  std::unique_ptr<ui::ScriptedDialogs> dialogs;
  std::filesystem::path folder;
  mainwin::RigForm* main = nullptr;
};

World& W() {
  static World w;
  return w;
}

}  // namespace

void Setup() {
  World& w = W();
  if (w.app) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!qEnvironmentVariableIsSet("TORVIN_AUDIO_OUT")) qputenv("TORVIN_AUDIO_OUT", "null");
  w.app = std::make_unique<QApplication>(w.argc, w.argv);
  w.windows = std::make_unique<ui::WindowRegistry>();
  // in memory where the system has a folder there: the program flushes every file it saves
  // to the disk, which a disk makes the slowest part of an input
  const std::string name = "torvin-fuzz-" + std::to_string(::getpid());
  std::error_code ec;
  w.folder = std::filesystem::path("/dev/shm") / name;
  if (!std::filesystem::create_directories(w.folder, ec)) {
    w.folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(w.folder);
  }
  std::filesystem::permissions(w.folder, std::filesystem::perms::owner_all);
  ::setenv("XDG_RUNTIME_DIR", w.folder.c_str(), 1);
  files::SetWorkingFolder(w.folder);
  w.clock = std::make_unique<clk::TestClock>();
  w.dialogs = std::make_unique<ui::ScriptedDialogs>();
  db::EnsureRigDatabase();
  // at the end the windows go first, as main() has them go in the program (registered once
  // the main window, and with it the platform's registries, exists)
  Main();
  std::atexit([] {
    World& w = W();
    ui::Forms::Reset();  // the windows go without their unload steps: nothing of a run is kept
    w.windows.reset();
    w.main = nullptr;
    (void)w.app.release();  // the application object stays to the process's end
    w.dialogs.reset();
    w.clock.reset();
    std::error_code ec;
    std::filesystem::remove_all(w.folder, ec);
  });
}

ui::ScriptedDialogs& Dialogs() { return *W().dialogs; }
clk::TestClock& Clock() { return *W().clock; }

mainwin::RigForm& Main() {
  World& w = W();
  // windows the last input unloaded are destroyed now: the targets run no event loop, and
  // unloaded windows would gather until the memory runs out
  ui::Forms::Collect();
  if (!w.main || !ui::Forms::find<mainwin::RigForm>()) {
    auto& m = ui::Forms::get<mainwin::RigForm>();
    m.Timer1.Enabled = false;
    m.Timer2.Enabled = false;
    m.StartedFlag = true;
    m.SetRigPort(0);
    m.RIGNUMBER = "1";
    w.main = &m;
  }
  mainwin::RigForm& m = *w.main;
  {
    rig::OriginScope fromRig(m.RigSession().Changes, rig::Value::Frequency, rig::Origin::Rig);
    ReadFace(m.FreqDisp).Text = "14025.00";
  }
  m.RigSession().RcvBuffer.clear();
  w.dialogs->shown.clear();
  w.dialogs->msgBoxAnswers.clear();
  w.dialogs->inputAnswers.clear();
  return m;
}

void Put(const std::string& name, std::string_view bytes) {
  std::ofstream(files::Resolve(name), std::ios::binary | std::ios::trunc).write(bytes.data(),
                                                                                static_cast<std::streamsize>(bytes.size()));
}
void Remove(const std::string& name) { files::Remove(name); }

struct PtyPort::Impl {
  PtyPair pty;
};

PtyPort::PtyPort(int number) : d_(std::make_unique<Impl>()) { WriteComportsIni(number, d_->pty.slavePath()); }
PtyPort::~PtyPort() = default;

bool PtyPort::Feed(std::string_view bytes, const std::function<int()>& waiting) {
  if (!d_->pty.writeMaster(bytes, 1.0)) return false;
  for (int round = 0; round < 200 && waiting() < static_cast<int>(bytes.size()); ++round) clk::DoEvents();
  return waiting() >= static_cast<int>(bytes.size());
}

void PtyPort::Drain() { d_->pty.readMaster(1 << 20, 0); }

}  // namespace fuzz

// libFuzzer's set-up hook, for every target (this file is linked into each). With -fork=N
// the process only starts and watches the processes that run the inputs, each of which sets
// up for itself: the set-up (a second or more, most of it the main window) is left out there,
// where it would hold up the first of them.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i) {
    const std::string_view arg = (*argv)[i];
    if (arg.rfind("-fork=", 0) == 0 && std::atoi(arg.data() + 6) > 0) return 0;
  }
  fuzz::Setup();
  return 0;
}

// The address sanitizer's defaults (ASAN_OPTIONS adds to them and overrides them): a
// quarantine of 32 MB of freed memory instead of 256. An input allocates and frees
// megabytes (each connection to the rig database, the file reader's blocks); with the
// large quarantine every allocation lands on fresh pages, whose faults and zeroing took
// most of an input's time. A freed block still stays unused for many inputs' worth of
// allocations.
//
// With -fork=N the process that starts the others runs no input and reports none, but names
// the functions each of them newly reached, and reading the names from the debug information
// held the next one up for seconds: there it gives addresses. It is asked before the C
// library's wrappers and the sanitizer's memory checks work: only system calls, no checks.
namespace {
__attribute__((no_sanitize("address", "undefined", "coverage"))) bool StartsOthers() {
  static char line[16384];
  const long fd = ::syscall(SYS_openat, AT_FDCWD, "/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const long n = ::syscall(SYS_read, fd, line, sizeof line);
  ::syscall(SYS_close, fd);
  const char flag[] = "-fork=";
  for (long at = 0; at < n;) {  // arguments, each ended by a zero byte
    long i = 0;
    while (flag[i] && at + i < n && line[at + i] == flag[i]) ++i;
    if (!flag[i] && at + i < n && line[at + i] >= '1' && line[at + i] <= '9') return true;
    while (at < n && line[at]) ++at;
    ++at;
  }
  return false;
}
}  // namespace

extern "C" __attribute__((no_sanitize("address", "undefined", "coverage"))) const char* __asan_default_options() {
  return StartsOthers() ? "quarantine_size_mb=32:symbolize=0" : "quarantine_size_mb=32";
}
