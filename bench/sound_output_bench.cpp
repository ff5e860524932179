// The sound output while the side tone plays: the processor time of its feeding thread, and
// the time from the key-down call (the tone's volume raised, as the side-tone player does
// for each element) until the first sounding sample is written to the device.
// Not part of ctest: run it by hand from a Release build.
//
//   sound_output_bench                      on "default" when it opens, else ALSA's null
//                                           plugin ("plug:null") standing in for a card
//   TORVIN_BENCH_OUTPUT=hw:0 sound_output_bench
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "devices/sound_out.h"
#include "platform/audio/audio.h"

namespace {

using Clock = std::chrono::steady_clock;

std::shared_ptr<audio::Output> Device() {
  static std::shared_ptr<audio::Output> out = [] {
    std::vector<std::string> names;
    if (const char* chosen = std::getenv("TORVIN_BENCH_OUTPUT")) names.push_back(chosen);
    names.push_back("default");
    names.push_back("plug:null");
    for (const auto& n : names)
      if (auto o = audio::Output::Open(n)) return o;
    return std::shared_ptr<audio::Output>();
  }();
  return out;
}

// The device, or nullptr with the benchmark skipped.
std::shared_ptr<audio::Output> DeviceOrSkip(benchmark::State& state) {
  auto out = Device();
  if (!out) state.SkipWithError("no output device");
  return out;
}

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// The side tone playing at its level for `seconds` while this thread sleeps: the process's
// processor time is the feeding thread's.
void BM_SideToneCpu(benchmark::State& state) {
  auto out = DeviceOrSkip(state);
  if (!out) return;
  auto tone = out->CreateBuffer(devices::BuiltInSideTone());
  tone->SetFrequency(38092);
  tone->SetVolume(-500);
  tone->Play(true);
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    const double c0 = ProcessCpuSeconds();
    const auto w0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
    cpu += ProcessCpuSeconds() - c0;
    wall += std::chrono::duration<double>(Clock::now() - w0).count();
  }
  tone->Stop();
  state.counters["cpu_percent_of_a_core"] = 100 * cpu / wall;
  state.SetLabel(out->Name());
}
BENCHMARK(BM_SideToneCpu)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Key down: the looping tone goes from silent to its level; timed until the first written
// block that holds a sounding sample. Between rounds the tone is silent again and the
// device has taken a few blocks of silence.
void BM_KeyDownToFirstSample(benchmark::State& state) {
  auto out = DeviceOrSkip(state);
  if (!out) return;
  std::mutex m;
  std::condition_variable cv;
  bool sounding = false;
  long long blocks = 0;
  Clock::time_point heard;
  out->SetWriteObserver([&](const int16_t* s, int frames, int channels) {
    bool any = false;
    for (int i = 0; i < frames * channels && !any; ++i) any = s[i] != 0;
    std::lock_guard<std::mutex> g(m);
    ++blocks;
    if (any && !sounding) heard = Clock::now();
    sounding = any;
    cv.notify_all();
  });
  auto tone = out->CreateBuffer(devices::BuiltInSideTone());
  tone->SetFrequency(38092);
  tone->SetVolume(-10000);
  tone->Play(true);
  double worst = 0, best = 1;
  for (auto _ : state) {
    {
      std::unique_lock<std::mutex> g(m);
      const long long from = blocks;
      cv.wait_for(g, std::chrono::seconds(2), [&] { return !sounding && blocks > from + 4; });
    }
    // a phase against the device's periods that moves from round to round
    std::this_thread::sleep_for(std::chrono::microseconds((state.iterations() * 1777) % 10000));
    const auto down = Clock::now();
    tone->SetVolume(-500);  // key down
    std::unique_lock<std::mutex> g(m);
    cv.wait_for(g, std::chrono::seconds(2), [&] { return sounding; });
    const double latency = std::chrono::duration<double>(heard - down).count();
    worst = std::max(worst, latency);
    best = std::min(best, latency);
    state.SetIterationTime(latency);
    g.unlock();
    tone->SetVolume(-10000);  // key up
  }
  out->SetWriteObserver({});
  state.counters["best_ms"] = best * 1000;
  state.counters["worst_ms"] = worst * 1000;
  state.counters["device_queue_ms"] = out->QueueSeconds() * 1000;
  state.SetLabel(out->Name());
}
BENCHMARK(BM_KeyDownToFirstSample)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
