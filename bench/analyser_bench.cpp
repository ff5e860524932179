// The spectrum analyser's cost: one analysis frame (FFT, dB spectrum, screen mapping and the
// trace drawn into the graph's image) at 4096 and 16384 points and 48000 samples a second;
// the Morse decoder's frame at 256 points (AGC off and on) and its narrow detector's block;
// and the processor time (% of one core) and wake-ups a second (voluntary context switches
// of all the process's threads) the analyser takes while it runs at its frame rate on a
// looping WAV file device, shown through the offscreen view (with the decoder, AGC off and
// on);
// and the same on a recording of 2 GB (time to show, longest pause of the event loop, memory).
// Not part of ctest: run it by hand from a Release build.
//
//   analyser_bench                    all of it
//   analyser_bench --run-seconds=5    shorter runs of the running analyser
//   analyser_bench --run=decoder,agc  only those runs (of: 4096, 16384, decoder, agc, huge)
#include <benchmark/benchmark.h>
#include <sys/resource.h>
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
#include <memory>
#include <string>

#include "platform/files/files.h"
#include "platform/ui/qt/view.h"
#include "sound/meter_input.h"
#include "sound/morse_tone_filter.h"
#include "sound/spec_display.h"
#include "tests/sound/morse_signal.h"

namespace {

namespace fs = std::filesystem;

double CpuSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// Wake-ups of the process so far: the voluntary context switches of all its threads (each
// one a thread that slept and was woken).
long long WakeUps() {
  long long n = 0;
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/self/task", ec)) {
    std::FILE* f = std::fopen((task.path() / "status").c_str(), "r");
    if (!f) continue;
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::strncmp(line, "voluntary_ctxt_switches:", 24) == 0) n += std::atoll(line + 24);
    std::fclose(f);
  }
  return n;
}

// Serves events for the given seconds.
void RunEvents(double seconds) {
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
  loop.exec();
}

// The analyser window loaded (not shown), at the given FFT size, fed a 1000 Hz tone.
sound::SpecDisplay& Analyser(int points) {
  auto& w = ui::Forms::get<sound::SpecDisplay>();
  w.Picture1.Visible = true;
  w.FftSize = points;
  w.SampleRate = 48000;
  w.txtFMin.Text = "0";
  w.txtFMax.Text = "3000";
  for (int i = 0; i < points; ++i) w.FftRe[static_cast<size_t>(i)] = 0.5 * std::sin(2 * M_PI * 1000.0 * i / 48000);
  return w;
}

// GetAudio's work without a capture: samples in, FFT; then the spectrum, mapping and drawing.
void Frame(sound::SpecDisplay& w, const std::vector<double>& samples) {
  const int n = static_cast<int>(w.FftSize);
  std::copy(samples.begin(), samples.begin() + n, w.FftRe.begin());
  std::fill(w.FftIm.begin(), w.FftIm.begin() + n, 0.0);
  sound::DoFFT(static_cast<int16_t>(n), w.FftRe, w.FftIm);
  w.DrawSpectrum();
}

void BM_AnalysisFrame(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  auto& w = Analyser(points);
  std::vector<double> samples(static_cast<size_t>(points));
  for (int i = 0; i < points; ++i) samples[static_cast<size_t>(i)] = 0.5 * std::sin(2 * M_PI * 1000.0 * i / 48000);
  for (auto _ : state) Frame(w, samples);
  const double frameSeconds = points / 48000.0;
  state.counters["frame_ms"] = frameSeconds * 1000;
  state.counters["frames_per_s"] = 1 / frameSeconds;
  ui::Forms::Reset();
}
BENCHMARK(BM_AnalysisFrame)->Arg(4096)->Arg(16384)->Unit(benchmark::kMicrosecond);

// The decoder's frame at 256 points: the whole frame with the decoder on (tone pass,
// character decoding, word separation, keying strip) over a keyed Morse signal, AGC off
// and on (the narrow detector fed the block first), in passes of 40 ms of audio as the
// window takes them (the pictures drawn once a pass). core_pct: the share of one core the
// frames take at the rate the audio brings them.
void BM_DecoderFrame256(benchmark::State& state) {
  auto& w = Analyser(256);
  sound::ResetMorse();
  sound::MakeChar(sound::Morse());
  sound::Morse().DecoderOn = true;
  sound::Morse().AgcOn = state.range(0) != 0;
  w.txtFMin.Text = "500";
  w.txtFMax.Text = "1000";
  w.scrdBdiv.Value = 5;
  w.Thresh.Value = 880;
  w.SetFrozen(false);
  auto signal = morsesig::Keyed(morsesig::Keying("CQ CQ DE TEST TEST K", 20, 48000), 700, 48000, 0.5);
  std::vector<double> samples(signal.begin(), signal.end());
  const double frameMs = 256 / 48.0;
  size_t at = 0;
  double passMs = 0;
  // (on the heap: g++ takes an optional's reference member for one that may be unset)
  std::unique_ptr<sound::SpecDisplay::FrameBatch> pass;
  for (auto _ : state) {
    if (!pass) pass = std::make_unique<sound::SpecDisplay::FrameBatch>(w);
    if (at + 256 > samples.size()) at = 0;
    std::copy(samples.begin() + static_cast<long>(at), samples.begin() + static_cast<long>(at) + 256, w.FftRe.begin());
    at += 256;
    sound::DecoderClockMs += frameMs;  // the decoder's clock, as the capture moves it
    w.TransformBlock();
    w.AnalyseBlock();
    passMs += frameMs;
    if (passMs >= sound::SpecDisplay::kPicturePassMs) {
      pass.reset();  // the pictures of the pass
      passMs = 0;
    }
  }
  pass.reset();
  state.counters["frame_ms"] = frameMs;
  state.counters["core_pct"] =
      benchmark::Counter(frameMs / 1000 / 100, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  ui::Forms::Reset();
  sound::ResetMorse();
}
BENCHMARK(BM_DecoderFrame256)->ArgName("agc")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The Morse decoder's narrow detector (with AGC on) on one block of 256 samples: the mixer,
// the decimator and the bank of detectors over half a dot at 20 wpm.
void BM_NarrowDetector256(benchmark::State& state) {
  auto signal = morsesig::Keyed(morsesig::Keying("CQ CQ DE TEST TEST K", 20, 48000), 700, 48000, 0.5);
  std::vector<double> samples(signal.begin(), signal.end());
  sound::ToneFilter filter;
  size_t at = 0;
  for (auto _ : state) {
    if (at + 256 > samples.size()) at = 0;
    filter.Feed(&samples[at], 256, 48000, 745.5, 100, 30);
    at += 256;
    benchmark::DoNotOptimize(filter.Power());
  }
  state.counters["frame_ms"] = 256 / 48.0;
}
BENCHMARK(BM_NarrowDetector256)->Unit(benchmark::kMicrosecond);

// The measured run's events, apart for an instruction count of the running analyser alone:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*MeasuredEvents*' ...
[[gnu::noinline]] void MeasuredEvents(double seconds) { RunEvents(seconds); }

// The analyser shown and running on the looping tone for `seconds`: processor time over
// wall time, and the frames drawn.
void RunningAnalyser(int points, int seconds, bool decoder, bool agc = false) {
  auto s = morsesig::Tone(1000, 3.0, 48000, 0.5);
  if (decoder) s = morsesig::Keyed(morsesig::Keying("CQ CQ DE TEST TEST K", 20, 48000), 700, 48000, 0.5);
  morsesig::WriteWave(files::Resolve("bench.wav").string(), s, 48000);
  ::setenv("TORVIN_AUDIO_IN", "loop:bench.wav", 1);
  sound::CaptureDevice = 0;
  sound::AnalyserActivated = false;
  sound::ResetMorse();
  ui::Forms::Show<sound::SpecDisplay>();
  auto& w = ui::Forms::get<sound::SpecDisplay>();
  if (decoder) {
    w.DCW_Click();
    sound::Morse().AgcOn = agc;
  } else if (points != 4096) {
    w.cboBins.Text = std::to_string(points);
    w.cboBins_Click();
  }
  // let it settle (the decoder past its settling second), then measure
  RunEvents(1.5);
  const long long draws0 = w.Picture1.DrawSerial();
  const double cpu0 = CpuSeconds();
  const long long wakes0 = WakeUps();
  const auto wall0 = std::chrono::steady_clock::now();
  MeasuredEvents(seconds);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  const double cpu = CpuSeconds() - cpu0;
  const long long wakes = WakeUps() - wakes0;
  const long long draws = w.Picture1.DrawSerial() - draws0;
  std::printf("analyser running %d s at %d points / 48000 Hz%s, shown offscreen: %.3f s of processor time, "
              "%.2f %% of one core, %.1f wake-ups a second; %lld pictures (%.1f a second, a buffer every %.1f ms)%s\n",
              seconds, static_cast<int>(w.FftSize), decoder ? (agc ? " with the Morse decoder, AGC on" : " with the Morse decoder") : "", cpu, 100.0 * cpu / wall,
              static_cast<double>(wakes) / wall, draws, draws / wall, 1000.0 * w.FftSize / 48000, decoder ? (" text \"" + w.RichTextBox1.Text() + "\"").c_str() : "");
  ui::Forms::Unload(w);
  ui::Forms::Reset();
  ::unsetenv("TORVIN_AUDIO_IN");
}

// kB of a line of /proc/self/status ("VmRSS", "VmHWM").
long StatusKb(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  const size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, field, n) == 0 && line[n] == ':') kb = std::atol(line + n + 1);
  std::fclose(f);
  return kb;
}

// The analyser shown and running for `seconds` on a "loop:" recording of 2 GB (a sparse
// file of silence): how long showing it took (the input opens on the recording), the
// longest pause between two turns of the event loop while it runs (a timer asks every
// 10 ms), and the resident memory it took.
void RunningOnAHugeRecording(int seconds) {
  const std::string path = files::Resolve("huge.wav").string();
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    const unsigned char header[44] = {'R', 'I', 'F', 'F', 0xF8, 0xFF, 0xFF, 0x7F, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                      16, 0, 0, 0, 1, 0, 1, 0, 0x80, 0xBB, 0, 0, 0x00, 0x77, 0x01, 0, 2, 0, 16, 0,
                                      'd', 'a', 't', 'a', 0xD4, 0xFF, 0xFF, 0x7F};
    std::fwrite(header, 1, sizeof header, f);
    std::fclose(f);
    if (::truncate(path.c_str(), 2LL << 30) != 0) return;
  }
  ::setenv("TORVIN_AUDIO_IN", "loop:huge.wav", 1);
  sound::CaptureDevice = 0;
  sound::AnalyserActivated = false;
  const long rss0 = StatusKb("VmRSS");
  const auto t0 = std::chrono::steady_clock::now();
  ui::Forms::Show<sound::SpecDisplay>();
  const double open = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  double longest = 0;
  auto last = std::chrono::steady_clock::now();
  QTimer ask;
  QObject::connect(&ask, &QTimer::timeout, [&] {
    const auto now = std::chrono::steady_clock::now();
    longest = std::max(longest, std::chrono::duration<double>(now - last).count());
    last = now;
  });
  ask.start(10);
  RunEvents(seconds);
  ask.stop();
  std::printf("analyser running %d s on a 2 GB \"loop:\" recording: shown in %.1f ms, longest pause between events "
              "%.1f ms, resident memory %+ld kB (now %ld kB, peak %ld kB)\n",
              seconds, open * 1000, longest * 1000, StatusKb("VmRSS") - rss0, StatusKb("VmRSS"), StatusKb("VmHWM"));
  ui::Forms::Unload(ui::Forms::get<sound::SpecDisplay>());
  ui::Forms::Reset();
  ::unsetenv("TORVIN_AUDIO_IN");
  std::remove(path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int runSeconds = 20;
  std::string runs = "4096,16384,decoder,agc,huge";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--run-seconds=", 14) == 0) runSeconds = std::atoi(argv[i] + 14);
    if (std::strncmp(argv[i], "--run=", 6) == 0) runs = argv[i] + 6;
  }
  const auto run = [&](const std::string& name) { return ("," + runs + ",").find("," + name + ",") != std::string::npos; };
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  ui::WindowRegistry windows;
  const auto folder = fs::temp_directory_path() / ("torvin-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  files::SetWorkingFolder(folder);

  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();

  if (runSeconds > 0) {
    ui::qt::InstallView();
    if (run("4096")) RunningAnalyser(4096, runSeconds, false);
    if (run("16384")) RunningAnalyser(16384, runSeconds, false);
    if (run("decoder")) RunningAnalyser(256, runSeconds, true);
    if (run("agc")) RunningAnalyser(256, runSeconds, true, true);
    if (run("huge")) RunningOnAHugeRecording(runSeconds);
    ui::qt::RemoveView();
  }
  windows.Close();
  std::error_code ec;
  fs::remove_all(folder, ec);
  return 0;
}
