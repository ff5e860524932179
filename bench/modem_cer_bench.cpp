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
#include "tests/support/modem_channel.h"

namespace {

using sndmodem::Mode;

double Cer(Mode mode, double baud, double snrDb, unsigned seed) {
  return modemtest::CharacterErrorRate(mode, baud, snrDb, 1000, seed);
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
  std::vector<float> audio = sndmodem::Render(mode, baud, 1500, modemtest::RandomText(mode, 60, 3));
  audio.resize(8000);
  modemtest::AddNoise(audio, -6, 5);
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
