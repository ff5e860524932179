// Character error rate of the sound-card modem against the signal-to-noise ratio in a
// 2500 Hz bandwidth (white Gaussian noise, fixed seeds, 1000 characters a cell), printed as
// a table; then the processing time of two receive channels per second of audio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/modem/dsp.h"

namespace {

using sndmodem::Mode;

std::string Text(Mode mode, size_t n, unsigned seed) {
  const std::string pool = mode == Mode::Bpsk ? "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJ 0123456789 etaoin shrdlu"
                                              : "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 ETAOIN SHRDLU";
  std::mt19937 rng(seed);
  std::string t;
  for (size_t i = 0; i < n; ++i) t += pool[rng() % pool.size()];
  return t;
}

std::vector<float> Sound(Mode mode, double baud, double carrier, const std::string& text) {
  return sndmodem::Render(mode, baud, carrier, text);
}

size_t Distance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diag = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

double Cer(Mode mode, double baud, double snrDb, unsigned seed) {
  const std::string text = Text(mode, 1000, seed);
  std::vector<float> audio = Sound(mode, baud, 1500, text);
  double power = 0;
  for (float v : audio) power += static_cast<double>(v) * v;
  power /= static_cast<double>(audio.size());
  // noise power in 2500 Hz of the 4000 Hz audio band
  const double sigma = std::sqrt(power / std::pow(10.0, snrDb / 10) / (2500.0 / 4000.0));
  std::mt19937 rng(seed + 7);
  std::normal_distribution<double> noise(0, sigma);
  for (float& v : audio) v += static_cast<float>(noise(rng));
  sndmodem::Receiver rx;
  rx.Configure(mode, baud, 1);
  rx.SetCarrier(1500);
  std::string got;
  rx.Process(audio.data(), audio.size(), got);
  got.erase(std::remove(got.begin(), got.end(), '\n'), got.end());
  return static_cast<double>(Distance(text, got)) / static_cast<double>(text.size());
}

void Table() {
  std::printf("Character error rate, 1000 characters a cell, SNR in 2500 Hz\n");
  std::printf("%-14s %8s %8s\n", "mode", "SNR dB", "CER %");
  for (double snr : {-6.0, -9.0, -10.0, -12.0, -15.0})
    std::printf("%-14s %8.0f %8.2f\n", "BPSK31", snr, 100 * Cer(Mode::Bpsk, 31.25, snr, 1));
  for (double snr : {0.0, -3.0, -5.0, -6.0, -9.0})
    std::printf("%-14s %8.0f %8.2f\n", "RTTY 45.45", snr, 100 * Cer(Mode::Rtty, 45.45, snr, 2));
  std::fflush(stdout);
}

// Two receive channels on one second of noisy signal: the time is the share of a core
// the modem needs for them (1 s of time would be 100 %).
void Receive(benchmark::State& state, Mode mode, double baud) {
  std::vector<float> audio = Sound(mode, baud, 1500, Text(mode, 60, 3));
  audio.resize(8000);
  std::mt19937 rng(5);
  std::normal_distribution<float> noise(0, 0.1f);
  for (float& v : audio) v += noise(rng);
  sndmodem::Receiver rx[2];
  for (auto& r : rx) r.Configure(mode, baud, 1);
  rx[1].SetCarrier(1000);
  std::string out;
  for (auto _ : state) {
    for (auto& r : rx) r.Process(audio.data(), audio.size(), out);
    benchmark::DoNotOptimize(out);
    out.clear();
  }
  state.SetLabel("two channels, one second of audio");
}

void BM_Bpsk31TwoChannels(benchmark::State& s) { Receive(s, Mode::Bpsk, 31.25); }
void BM_Rtty45TwoChannels(benchmark::State& s) { Receive(s, Mode::Rtty, 45.45); }
BENCHMARK(BM_Bpsk31TwoChannels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rtty45TwoChannels)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Table();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
