// The Morse decoder as the operator sees it: the analyser window itself (shown through the
// offscreen view, on the real clock, its capture on a "file:" recording, started with
// "Decode CW") beside the headless listener on the same recording, once on a quiet machine
// and once with every core kept busy by other processes. A measurement, not a test: it
// prints a table.
//
// Each recording: random five-character groups from tests/support/cw_generator (written
// apart from the decoder), 700 Hz, 5 ms raised-cosine edges, white Gaussian noise at the
// ratio given (in 2500 Hz), peak 0.3, 48000 samples a second, 16-bit WAV. Columns: the
// character error rate of the window's text and of the listener's, whether the two texts
// are the same, the longest pause of the window's event loop (a timer asks every 10 ms) and
// the message boxes the window showed meanwhile.
//
// With --wav and --text the recording is one made elsewhere (any rate the WAV reader takes,
// at the level it comes in) and the text its sender keyed; the error rates are against it.
// --other: the text another decoder wrote from the same recording, its error rate beside.
//
//   window_cer [--groups=10] [--snr=20] [--wpm=20] [--load=off|on|both] [--agc=off|on|both]
//              [--show]
//   window_cer --wav=PATH --text=PATH [--other=PATH] [--load=..] [--agc=..] [--show]
//   window_cer --write=PATH [--groups=..] [--snr=..] [--wpm=..]   writes one recording and ends
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/wave.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt/view.h"
#include "sound/meter_input.h"
#include "sound/morse_listener.h"
#include "sound/spec_display.h"
#include "tests/support/cw_generator.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  size_t groups = 10;
  double snr = 20;
  double wpm = 20;
  std::string load = "both", agc = "both";
  std::string write;
  std::string wav, text;  // a recording made elsewhere and the text sent on it
  std::string other;      // another decoder's text of the same recording
  bool show = false;
};

// Other processes busy on every core while it lives (each spins until it is ended).
class Load {
 public:
  explicit Load(bool on) {
    if (!on) return;
    const unsigned n = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < n; ++i) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        volatile unsigned long spin = 0;
        for (;;) spin = spin + 1;
      }
      if (pid > 0) pids_.push_back(pid);
    }
  }
  ~Load() {
    for (pid_t pid : pids_) ::kill(pid, SIGKILL);
    for (pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
  }
  size_t size() const { return pids_.size(); }

 private:
  std::vector<pid_t> pids_;
};

// Characters and blanks only ("_" and runs of blanks as one blank), ends trimmed.
std::string Words(const std::string& text) {
  std::string out;
  for (char c : text) {
    const char k = c == '_' ? ' ' : c;
    if (k == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += k;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// A text file's lines joined by blanks; nullopt when it cannot be read.
std::optional<std::string> ReadText(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::ostringstream all;
  all << in.rdbuf();
  std::string t = all.str();
  for (char& c : t)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return t;
}

struct WindowRun {
  std::string text;
  double longestPauseMs = 0;
  std::vector<std::string> boxes;
};

// The analyser window started with "Decode CW" (AGC as asked) on the recording `name` of the
// working folder, for `seconds` and then until its capture has been read out.
WindowRun RunWindow(const std::string& name, double seconds, bool agc) {
  WindowRun r;
  ui::ScriptedDialogs dialogs;
  ::setenv("TORVIN_AUDIO_IN", ("file:" + name).c_str(), 1);
  sound::CaptureDevice = 0;
  sound::AnalyserActivated = false;
  sound::ResetMorse();
  ui::Forms::Show<sound::SpecDisplay>();
  auto& w = ui::Forms::get<sound::SpecDisplay>();
  w.DCW_Click();  // the recording starts here: the capture opens anew
  if (agc) w.Command11_Click();
  auto last = std::chrono::steady_clock::now();
  QTimer ask;
  QObject::connect(&ask, &QTimer::timeout, [&] {
    const auto now = std::chrono::steady_clock::now();
    r.longestPauseMs = std::max(r.longestPauseMs, std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  });
  ask.start(10);
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>((seconds + 3) * 1000), &loop, &QEventLoop::quit);
  loop.exec();
  ask.stop();
  r.text = w.RichTextBox1.Text();
  r.boxes = dialogs.prompts();
  ui::Forms::Unload(w);
  ui::Forms::Reset();
  ::unsetenv("TORVIN_AUDIO_IN");
  return r;
}

std::string Listen(const std::string& path, bool agc) {
  auto wave = audio::ReadWave(path);
  if (!wave) return "";
  sound::MorseListener l;
  l.State().AgcOn = agc;
  return l.Decode(*wave);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--groups=", 9) == 0) o.groups = static_cast<size_t>(std::atoi(argv[i] + 9));
    if (std::strncmp(argv[i], "--snr=", 6) == 0) o.snr = std::atof(argv[i] + 6);
    if (std::strncmp(argv[i], "--wpm=", 6) == 0) o.wpm = std::atof(argv[i] + 6);
    if (std::strncmp(argv[i], "--load=", 7) == 0) o.load = argv[i] + 7;
    if (std::strncmp(argv[i], "--agc=", 6) == 0) o.agc = argv[i] + 6;
    if (std::strncmp(argv[i], "--write=", 8) == 0) o.write = argv[i] + 8;
    if (std::strncmp(argv[i], "--wav=", 6) == 0) o.wav = argv[i] + 6;
    if (std::strncmp(argv[i], "--text=", 7) == 0) o.text = argv[i] + 7;
    if (std::strncmp(argv[i], "--other=", 8) == 0) o.other = argv[i] + 8;
    if (std::strcmp(argv[i], "--show") == 0) o.show = true;
  }
  if (o.wav.empty() != o.text.empty() || (!o.wav.empty() && !o.write.empty())) {
    std::fprintf(stderr, "--wav and --text go together, without --write\n");
    return 2;
  }
  cwgen::Params p;
  p.wpm = o.wpm;
  p.snrDb = o.snr;
  p.seed = 7;
  std::string sent;
  std::vector<float> samples;
  std::optional<audio::Wave> outside;
  if (o.wav.empty()) {
    sent = cwgen::RandomGroups(o.groups, p.seed);
    samples = cwgen::Render(sent, p);
  } else {
    const auto text = ReadText(o.text);
    outside = audio::ReadWave(o.wav);
    if (text) sent = *text;
    if (!text || !outside || outside->rate <= 0 || outside->samples.empty()) {
      std::fprintf(stderr, "cannot read %s or %s\n", o.wav.c_str(), o.text.c_str());
      return 1;
    }
  }
  if (!o.write.empty()) {
    if (!cwgen::WriteWav(o.write, samples, p.rate)) {
      std::fprintf(stderr, "cannot write %s\n", o.write.c_str());
      return 1;
    }
    std::printf("%s: %.1f s, %zu groups at %g wpm, %+g dB: %s\n", o.write.c_str(),
                static_cast<double>(samples.size()) / p.rate, o.groups, o.wpm, o.snr, sent.c_str());
    return 0;
  }

  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  ui::WindowRegistry windows;
  const auto folder = fs::temp_directory_path() / ("torvin-window-cer-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  files::SetWorkingFolder(folder);
  ui::qt::InstallView();
  const std::string path = (folder / "cw.wav").string();
  double seconds = 0;
  if (outside) {
    std::error_code ec;
    fs::copy_file(o.wav, path, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      std::fprintf(stderr, "cannot copy %s: %s\n", o.wav.c_str(), ec.message().c_str());
      return 1;
    }
    seconds = static_cast<double>(outside->samples.size()) / outside->rate;
    float peak = 0;
    for (float v : outside->samples) peak = std::max(peak, std::abs(v));
    std::printf("The analyser window's decoder against the headless listener: %s, %d samples a second, "
                "peak %.3f, %.0f s; %zu characters sent\n",
                o.wav.c_str(), outside->rate, static_cast<double>(peak), seconds,
                static_cast<size_t>(std::count_if(sent.begin(), sent.end(), [](char c) { return c != ' '; })));
  } else {
    cwgen::WriteWav(path, samples, p.rate);
    seconds = static_cast<double>(samples.size()) / p.rate;
    std::printf("The analyser window's decoder against the headless listener: %zu groups (%zu characters), "
                "%g wpm, 700 Hz, %+g dB in 2500 Hz, %.0f s\n",
                o.groups, o.groups * 5, o.wpm, o.snr, seconds);
  }
  std::printf("%-10s %-4s %10s %10s %6s %14s  %s\n", "machine", "AGC", "window", "listener", "same", "longest pause",
              "message boxes");
  for (const bool loaded : {false, true}) {
    if (o.load != "both" && (o.load == "on") != loaded) continue;
    for (const bool agc : {false, true}) {
      if (o.agc != "both" && (o.agc == "on") != agc) continue;
      const std::string heard = Listen(path, agc);
      WindowRun run;
      size_t busy = 0;
      {
        Load load(loaded);
        busy = load.size();
        run = RunWindow("cw.wav", seconds, agc);
      }
      char machine[32];
      std::snprintf(machine, sizeof machine, loaded ? "%zu busy" : "quiet", busy);
      std::string boxes;
      for (const auto& b : run.boxes) boxes += (boxes.empty() ? "" : " | ") + b;
      std::printf("%-10s %-4s %9.1f%% %9.1f%% %6s %11.0f ms  %s\n", machine, agc ? "on" : "off",
                  100 * cwgen::Cer(sent, run.text), 100 * cwgen::Cer(sent, heard),
                  Words(run.text) == Words(heard) ? "yes" : "no", run.longestPauseMs, boxes.c_str());
      if (o.show)
        std::printf("  sent:     %s\n  window:   %s\n  listener: %s\n", sent.c_str(), Words(run.text).c_str(),
                    Words(heard).c_str());
      std::fflush(stdout);
    }
  }
  if (!o.other.empty()) {
    const auto other = ReadText(o.other);
    if (other)
      std::printf("%-15s %9.1f%%  (%s)\n", "other decoder", 100 * cwgen::Cer(sent, *other), o.other.c_str());
    else
      std::printf("%-15s %10s  (%s)\n", "other decoder", "no text", o.other.c_str());
    if (o.show && other) std::printf("  other:    %s\n", Words(*other).c_str());
  }
  ui::qt::RemoveView();
  windows.Close();
  std::error_code ec;
  fs::remove_all(folder, ec);
  return 0;
}
