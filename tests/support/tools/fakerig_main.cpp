// torvin-fakerig --family kenwood|ftdx|civ|yaesu5|tentec [--link PATH] [--civ-address HEX]
//                [--no-civ-echo] [--off] [--mode N] [--echo-sets] [--ack-sets] [--verbose]
// torvin-fakerig --keyer [--link PATH] [--verbose]
// Makes a pseudo-terminal, prints its path on the first line and answers as the shipped
// model of the family does (TS-2000, FT DX 5000, IC-7300 on an echoing CI-V bus, FT-817,
// TT-538), or with --keyer like a keyer device in host mode, until interrupted. Point the
// program's port at it with a comports.ini line such as "COM3=/dev/pts/7" (or the --link
// path). --off starts it switched off; --mode N starts it in mode N, the family's code
// (Kenwood: 1 LSB, 2 USB, 3 CW, 4 FM, 5 AM, 6 FSK); --echo-sets and --ack-sets make it answer set
// commands, as some rigs do.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "tests/support/fake_keyer.h"
#include "tests/support/fake_rig.h"
#include "tests/support/pty_pair.h"

namespace {

int signalPipe[2] = {-1, -1};

void OnSignal(int) {
  char c = 1;
  [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &c, 1);
}

int Usage() {
  std::fprintf(stderr,
               "usage: torvin-fakerig --family kenwood|ftdx|civ|yaesu5|tentec [--link PATH]\n"
               "                      [--civ-address HEX] [--no-civ-echo] [--off] [--mode N] [--echo-sets]\n"
               "                      [--ack-sets] [--verbose]\n"
               "       torvin-fakerig --keyer [--link PATH] [--verbose]\n");
  return 2;
}

// Printable form of a request or reply: text families as text with escapes, others in hex.
std::string Show(fakerig::Family f, const std::string& bytes) {
  if (f == fakerig::Family::Kenwood || f == fakerig::Family::FtDx) {
    std::string out;
    for (unsigned char c : bytes) {
      if (c >= 0x20 && c < 0x7F) {
        out += static_cast<char>(c);
      } else {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02X", c);
        out += buf;
      }
    }
    return out;
  }
  return fakerig::ToHex(bytes);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::optional<fakerig::Family> family;
  std::string link;
  bool verbose = false, echo = true, keyerMode = false;
  auto state = std::make_shared<fakerig::RigState>();
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--family" && i + 1 < argc) {
      family = fakerig::ParseFamily(argv[++i]);
      if (!family) return Usage();
    } else if (a == "--link" && i + 1 < argc) {
      link = argv[++i];
    } else if (a == "--civ-address" && i + 1 < argc) {
      char* end = nullptr;
      long v = std::strtol(argv[++i], &end, 16);
      if (!end || *end || v < 0 || v > 0xFF) return Usage();
      state->civAddress = static_cast<int>(v);
    } else if (a == "--keyer") {
      keyerMode = true;
    } else if (a == "--civ-echo") {
      echo = true;
    } else if (a == "--no-civ-echo") {
      echo = false;
    } else if (a == "--off") {
      state->power = false;
    } else if (a == "--mode" && i + 1 < argc) {
      char* end = nullptr;
      long v = std::strtol(argv[++i], &end, 10);
      if (!end || *end || v < 0 || v > 255) return Usage();
      state->mode = static_cast<int>(v);
    } else if (a == "--echo-sets") {
      state->odd.echoSets = true;
    } else if (a == "--ack-sets") {
      state->odd.ackSets = true;
    } else if (a == "--verbose" || a == "-v") {
      verbose = true;
    } else {
      return Usage();
    }
  }
  if (!family && !keyerMode) return Usage();
  if (family && keyerMode) return Usage();

  PtyPair pty;
  if (!pty.ok()) {
    std::fprintf(stderr, "torvin-fakerig: %s\n", pty.error().c_str());
    return 1;
  }
  if (!link.empty()) {
    struct stat st {};
    if (::lstat(link.c_str(), &st) == 0) {
      if (!S_ISLNK(st.st_mode)) {
        std::fprintf(stderr, "torvin-fakerig: %s exists and is not a symbolic link; not replaced\n", link.c_str());
        return 1;
      }
      ::unlink(link.c_str());
    }
    if (::symlink(pty.slavePath().c_str(), link.c_str()) != 0) {
      std::fprintf(stderr, "torvin-fakerig: cannot make %s: %s\n", link.c_str(), std::strerror(errno));
      return 1;
    }
  }

  std::unique_ptr<fakerig::FakeRig> rig;
  std::unique_ptr<FakeKeyer> keyer;
  if (keyerMode) {
    keyer = std::make_unique<FakeKeyer>(pty);
    if (verbose)
      keyer->Log = [](const std::string& command) { std::fprintf(stderr, "<- %s\n", KeyerHex(command).c_str()); };
  } else {
    rig = std::make_unique<fakerig::FakeRig>(*family, pty);
    rig->civEcho = echo;
    rig->onRequest(fakerig::SimpleRig(*family, state));
    if (verbose)
      rig->Log = [f = *family](const std::string& q, const std::optional<fakerig::Reply>& r) {
        std::string out;
        if (r)
          for (const auto& c : r->chunks) out += c.bytes;
        std::fprintf(stderr, "<- %s%s%s\n", Show(f, q).c_str(), r ? "  -> " : "  (not understood)",
                     Show(f, out).c_str());
      };
  }

  std::printf("%s\n", pty.slavePath().c_str());
  std::fflush(stdout);
  std::fprintf(stderr, "torvin-fakerig: %s on %s%s%s; Ctrl+C ends\n",
               keyerMode ? "keyer device" : (std::string(fakerig::FamilyName(*family)) + " rig").c_str(),
               pty.slavePath().c_str(), link.empty() ? "" : " linked as ", link.c_str());

  if (::pipe(signalPipe) != 0) return 1;
  QSocketNotifier stop(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&stop, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGHUP, &sa, nullptr);

  int rc = app.exec();
  if (!link.empty()) {
    struct stat st {};
    if (::lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(link.c_str());
  }
  return rc;
}
