// The exports of libKVO32.so, C linkage. The library's one state is made at
// the first call, with the machine's backends, or the recording dry run when KVO32_RECORD
// names a log file.
#include "keyer_lib/kvo32.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "keyer_lib/comports.h"
#include "keyer_lib/keyer.h"
#include "keyer_lib/posix_backends.h"
#include "keyer_lib/recording.h"

namespace {

using namespace kvo32;

// The program's message hook: plain data, so that it stays valid to the very end.
KVO32_MessageHook g_hook = nullptr;
void* g_hookContext = nullptr;

// The library's message boxes: through the program's hook, else on stderr.
struct HookMessages : Messages {
  void Show(std::string_view text) override {
    std::string t(text);
    if (g_hook) g_hook(t.c_str(), g_hookContext);
    else std::fprintf(stderr, "KVO32: %s\n", t.c_str());
  }
};

HookMessages& Hook() {
  static HookMessages messages;
  return messages;
}

// In the dry run, messages are logged and still reach the program's hook.
struct TeeMessages : Messages {
  RecordingBackend* recording = nullptr;
  void Show(std::string_view text) override {
    recording->Show(text);
    Hook().Show(text);
  }
};

struct Library {
  SteadyClock clock;
  OsCalls os;
  PosixIoPorts io{os};
  PosixSerialLines serial{os};
  NullMixer mixer;
  std::unique_ptr<RecordingBackend> recording;
  TeeMessages tee;
  std::unique_ptr<Keyer> keyer;

  Library() {
    // a parallel port that cannot be opened is told to the program once, naming the device
    // and the group that gives access
    io.Log = [](const std::string& text) { Hook().Show(text); };
    const char* log = std::getenv("KVO32_RECORD");
    if (log && *log) {
      recording = std::make_unique<RecordingBackend>();
      recording->recordReads = false;
      // a COM port opens when its device exists and nobody holds it (the program's own
      // ports and the real backend lock the whole file); the probe's lock goes at once
      recording->present = [](const std::string& name) {
        if (name.rfind("COM", 0) != 0) return true;  // the dry run's parallel ports are there
        struct stat st {};
        std::string path = ComDevicePath(name);
        if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return true;  // there, but not ours to probe: taken as free
        const bool unheld = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        return unheld;
      };
      std::string file = log;
      recording->sink = [file](const Event& e) {
        if (FILE* f = std::fopen(file.c_str(), "a")) {
          std::fprintf(f, "t=%lld.%03lld %s\n", static_cast<long long>(e.us / 1000),
                       static_cast<long long>(e.us % 1000), e.text.c_str());
          std::fclose(f);
        }
      };
      tee.recording = recording.get();
      Backends b = recording->backends();
      b.messages = &tee;
      keyer = std::make_unique<Keyer>(b);
    } else {
      // a parallel port that cannot be used is said once, where the operator sees it
      io.Log = [](const std::string& text) {
        std::fprintf(stderr, "KVO32: %s\n", text.c_str());
        Hook().Show(text);
      };
      // a serial port's failure is said with the message that names it (through the hook),
      // not also on stderr each time the port is tried again
      serial.Log = [](const std::string&) {};
      keyer = std::make_unique<Keyer>(Backends{&clock, &io, &serial, &mixer, &Hook()});
    }
  }
};

Library& Lib() {
  static Library lib;
  return lib;
}

int16_t Low16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFF)); }

}  // namespace

extern "C" {

KVO32_API int32_t SendChar(int32_t tone, int32_t speed, int32_t code, int32_t portCode, int32_t output,
                           int32_t scale, int32_t mode, int32_t dtrSense, int32_t paddlePort, int32_t paddleMode,
                           int32_t /*handle, never read*/) {
  return Lib().keyer->SendChar(Low16(tone), Low16(speed), Low16(code), Low16(portCode), Low16(output), Low16(scale),
                               Low16(mode), Low16(dtrSense), Low16(paddlePort), Low16(paddleMode));
}

KVO32_API int32_t SetTone(int32_t tone, int32_t units, int32_t portCode, int32_t output, int32_t mode) {
  return Lib().keyer->SetTone(Low16(tone), Low16(units), Low16(portCode), Low16(output), Low16(mode));
}

KVO32_API int32_t KVO32_KeyingLineReady(int32_t portCode, int32_t dtrSense) {
  return Lib().keyer->KeyingLineReady(Low16(portCode), Low16(dtrSense)) ? 1 : 0;
}

KVO32_API void KVO32_SetMessageHook(KVO32_MessageHook hook, void* context) {
  g_hook = hook;
  g_hookContext = context;
}

}  // extern "C"
