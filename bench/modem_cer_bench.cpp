// Character error rate of the sound-card modem, printed as tables (white Gaussian noise at
// the SNR in a 2500 Hz bandwidth, fixed seeds, random text, CHARS characters a cell in four
// runs: 1000, or the environment's TORVIN_MODEM_CER_CHARS): BPSK31 and RTTY 45.45 at 8, 44.1
// and 48 kHz, received (a recording at that rate, noise over its whole band, through the
// modem's resampler) and sent (through the modem's resampler, decoded after an ideal one);
// a drifting signal; the channel tuned off the signal as a click on the waterfall lands;
// RTTY both ways with minimodem, minimodem's own figures beside, from the same run. Then
// the processing time of two receive channels per second of audio.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/modem/dsp.h"
#include "platform/modem/resample.h"
#include "tests/support/modem_channel.h"

namespace {

using sndmodem::Mode;

size_t Chars() {
  const char* v = std::getenv("TORVIN_MODEM_CER_CHARS");
  return v && std::atoi(v) > 0 ? static_cast<size_t>(std::atoi(v)) : 1000;
}

// A cell: four runs of a quarter of the characters each, their own text and noise (near
// the threshold one burst of noise decides much of a single run).
double Cer(Mode mode, double baud, const modemtest::Conditions& c, unsigned seed) {
  double sum = 0;
  for (unsigned run = 0; run < 4; ++run) sum += modemtest::CharacterErrorRate(mode, baud, Chars() / 4, seed + 100 * run, c);
  return 100 * sum / 4;
}

modemtest::Conditions At(double snr, double off = 0, double drift = 0, long rate = 8000, bool sent = false) {
  modemtest::Conditions c;
  c.snrDb = snr;
  c.offHz = off;
  c.driftHzPerS = drift;
  c.rate = rate;
  c.transmitSide = sent;
  return c;
}

void Rates() {
  std::printf("\nBy sample rate: CER %% (received: a recording at the rate; sent: the modem's transmit resampler)\n");
  std::printf("%-11s %7s %8s %12s %12s %12s %12s\n", "mode", "SNR dB", "8 kHz", "44.1 rx", "48 rx", "44.1 tx", "48 tx");
  struct Row {
    const char* name;
    Mode mode;
    double baud;
    std::vector<double> snrs;
    unsigned seed;
  } rows[] = {{"BPSK31", Mode::Bpsk, 31.25, {-8, -10, -11, -12}, 1}, {"RTTY 45.45", Mode::Rtty, 45.45, {-3, -5, -6, -7}, 2}};
  for (const Row& r : rows)
    for (double snr : r.snrs) {
      std::printf("%-11s %7.0f %8.2f", r.name, snr, Cer(r.mode, r.baud, At(snr), r.seed));
      for (bool sent : {false, true})
        for (long rate : {44100L, 48000L}) std::printf(" %12.2f", Cer(r.mode, r.baud, At(snr, 0, 0, rate, sent), r.seed));
      std::printf("\n");
      std::fflush(stdout);
    }
}

void Drift() {
  std::printf("\nDrifting signal (the receiver tuned to where it starts): CER %%\n");
  std::printf("%-11s %9s %10s %10s\n", "mode", "Hz/s", "+10 dB", "-5 dB");
  for (double d : {0.5, 1.0, -1.0, 2.0})
    std::printf("%-11s %9.1f %10.2f %10.2f\n", "BPSK31", d, Cer(Mode::Bpsk, 31.25, At(10, 0, d), 1),
                Cer(Mode::Bpsk, 31.25, At(-5, 0, d), 1));
  for (double d : {1.0, -1.0})
    std::printf("%-11s %9.1f %10.2f %10.2f\n", "RTTY 45.45", d, Cer(Mode::Rtty, 45.45, At(10, 0, d), 2),
                Cer(Mode::Rtty, 45.45, At(-5, 0, d), 2));
  std::fflush(stdout);
}

void Click() {
  std::printf("\nChannel tuned off the signal (a click on the waterfall): CER %%\n");
  std::printf("%-11s %9s %10s %10s\n", "mode", "Hz off", "+10 dB", "-5 dB");
  for (double off : {-50.0, -40.0, 25.0, 40.0, 50.0})
    std::printf("%-11s %9.0f %10.2f %10.2f\n", "BPSK31", off, Cer(Mode::Bpsk, 31.25, At(10, off), 1),
                Cer(Mode::Bpsk, 31.25, At(-5, off), 1));
  for (double off : {-100.0, -60.0, 60.0, 100.0})
    std::printf("%-11s %9.0f %10.2f %10.2f\n", "RTTY 45.45", off, Cer(Mode::Rtty, 45.45, At(10, off), 2),
                Cer(Mode::Rtty, 45.45, At(-5, off), 2));
  std::fflush(stdout);
}

// RTTY both ways with minimodem: each sender's sound at its own level and the rate, the
// same noise added to both, read by each receiver; four runs a row, as the cells above.
void Minimodem() {
  if (!modemtest::HaveMinimodem()) {
    std::printf("\nminimodem is not installed (Debian package minimodem): its rows are left out\n");
    return;
  }
  char folder[] = "/tmp/torvin-modem-cer-XXXXXX";
  if (!mkdtemp(folder)) return;
  const std::string wav = std::string(folder) + "/rtty.wav";
  auto write = [&](const std::vector<float>& audio, long rate) {
    std::vector<int16_t> s(audio.size());
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(std::lround(std::clamp(audio[i], -1.0f, 1.0f) * 32767));
    std::ofstream(wav, std::ios::binary) << audio::MakeWave(s, static_cast<int>(rate));
  };
  auto errors = [](const std::string& text, std::string got) {
    got.erase(std::remove(got.begin(), got.end(), '\n'), got.end());
    return static_cast<double>(modemtest::EditDistance(text, got));
  };
  std::printf("\nRTTY 45.45 with minimodem 0.24 (Debian), both ways: CER %% (sender -> receiver)\n");
  std::printf("%7s %7s %16s %16s %16s %16s\n", "rate", "SNR dB", "minimodem->ours", "minimodem->mm", "ours->minimodem",
              "ours->ours");
  for (long rate : {8000L, 48000L})
    for (double snr : {10.0, 0.0, -3.0, -5.0, -6.0}) {
      double e[4] = {}, sent = 0;  // minimodem->ours, minimodem->mm, ours->minimodem, ours->ours
      for (unsigned run = 0; run < 4; ++run) {
        const std::string text = modemtest::RandomText(Mode::Rtty, Chars() / 4, 2 + 100 * run);
        sent += static_cast<double>(text.size());
        // minimodem sends
        auto w = modemtest::MinimodemTx(text, wav, static_cast<int>(rate)) ? audio::ReadWave(wav) : std::nullopt;
        if (w) {
          modemtest::AddNoise(w->samples, snr, 5 + run, static_cast<double>(rate));
          write(w->samples, rate);
          e[1] += errors(text, modemtest::MinimodemRx(wav));
          e[0] += errors(text, modemtest::Receive(Mode::Rtty, 45.45, sndmodem::ToModemRate(w->samples, static_cast<double>(rate)), 1500));
        } else {
          e[0] += static_cast<double>(text.size());
          e[1] += static_cast<double>(text.size());
        }
        // this modem sends
        std::vector<float> audio = modemtest::Signal(Mode::Rtty, 45.45, text);
        if (rate != sndmodem::kRate) {
          sndmodem::Resampler up(sndmodem::kRate, static_cast<double>(rate));
          std::vector<float> y;
          up.Process(audio.data(), audio.size(), y);
          audio.swap(y);
        }
        modemtest::AddNoise(audio, snr, 5 + run, static_cast<double>(rate));
        write(audio, rate);
        e[2] += errors(text, modemtest::MinimodemRx(wav));
        e[3] += errors(text, modemtest::Receive(Mode::Rtty, 45.45, sndmodem::ToModemRate(audio, static_cast<double>(rate)), 1500));
      }
      std::printf("%7ld %7.0f %16.2f %16.2f %16.2f %16.2f\n", rate, snr, 100 * e[0] / sent, 100 * e[1] / sent,
                  100 * e[2] / sent, 100 * e[3] / sent);
      std::fflush(stdout);
    }
  std::filesystem::remove_all(folder);
}

void Tables() {
  std::printf("Sound-card modem CER: %zu characters a cell (four runs), white Gaussian noise, SNR in 2500 Hz, carrier 1500 Hz,\n"
              "receive channel at 1500 Hz with its frequency control on, band-pass level 2 (BPF2)\n",
              Chars());
  Rates();
  Drift();
  Click();
  Minimodem();
  std::printf("\n");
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

// One second of 48 kHz sound to the modem's rate.
void BM_Resample48k(benchmark::State& state) {
  std::vector<float> audio(48000);
  std::mt19937 rng(1);
  std::normal_distribution<float> g(0, 0.1f);
  for (float& v : audio) v = g(rng);
  sndmodem::Resampler r(48000, 8000);
  std::vector<float> out;
  for (auto _ : state) {
    out.clear();
    r.Process(audio.data(), audio.size(), out);
    benchmark::DoNotOptimize(out);
  }
  state.SetLabel("one second of audio");
}

void BM_Bpsk31TwoChannels(benchmark::State& s) { Receive(s, Mode::Bpsk, 31.25); }
void BM_Rtty45TwoChannels(benchmark::State& s) { Receive(s, Mode::Rtty, 45.45); }
BENCHMARK(BM_Bpsk31TwoChannels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rtty45TwoChannels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resample48k)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Tables();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
