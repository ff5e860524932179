#pragma once
// A noisy channel for the sound-card modem's tests and bench: random text, white Gaussian
// noise at a signal-to-noise ratio in a 2500 Hz bandwidth, drift, other sample rates, and
// the character error rate of what a receiver makes of it (edit distance, line feeds not
// counted); and minimodem, an RTTY modem apart from this one.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <fftw3.h>

#include "platform/modem/dsp.h"
#include "platform/modem/resample.h"

namespace modemtest {

inline std::string RandomText(sndmodem::Mode mode, size_t n, unsigned seed) {
  const std::string pool = mode == sndmodem::Mode::Bpsk ? "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJ 0123456789 etaoin shrdlu"
                                                        : "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 ETAOIN SHRDLU";
  std::mt19937 rng(seed);
  std::string t;
  for (size_t i = 0; i < n; ++i) t += pool[rng() % pool.size()];
  return t;
}

// Noise of the given ratio to the audio's mean power, measured in 2500 Hz of the band the
// sample rate holds.
inline void AddNoise(std::vector<float>& audio, double snrDb, unsigned seed, double rate = sndmodem::kRate) {
  double power = 0;
  for (float v : audio) power += static_cast<double>(v) * v;
  power /= static_cast<double>(audio.size());
  const double sigma = std::sqrt(power / std::pow(10.0, snrDb / 10) / (2500.0 / (rate / 2)));
  std::mt19937 rng(seed);
  std::normal_distribution<double> noise(0, sigma);
  for (float& v : audio) v += static_cast<float>(noise(rng));
}

// The audio at another whole-number rate, resampled by a Fourier transform of the whole of
// it (the ideal band-limited resampler, apart from the modem's own filters).
inline std::vector<float> Resampled(const std::vector<float>& in, long from, long to) {
  if (from == to) return in;
  const long g = std::gcd(from, to), step = from / g * 1024;  // a length both rates take
  const long n = (static_cast<long>(in.size()) + step - 1) / step * step, m = n / (from / g) * (to / g);
  std::vector<float> a(static_cast<size_t>(n), 0.0f), b(static_cast<size_t>(m));
  std::copy(in.begin(), in.end(), a.begin());
  auto* spectrum = fftwf_alloc_complex(static_cast<size_t>(std::max(n, m) / 2 + 1));
  fftwf_plan forward = fftwf_plan_dft_r2c_1d(static_cast<int>(n), a.data(), spectrum, FFTW_ESTIMATE);
  fftwf_execute(forward);
  fftwf_destroy_plan(forward);
  const long keep = std::min(n, m) / 2;  // the lower rate's band, its Nyquist bin left out
  for (long k = keep; k <= m / 2; ++k) spectrum[k][0] = spectrum[k][1] = 0;
  fftwf_plan back = fftwf_plan_dft_c2r_1d(static_cast<int>(m), spectrum, b.data(), FFTW_ESTIMATE);
  fftwf_execute(back);
  fftwf_destroy_plan(back);
  fftwf_free(spectrum);
  for (float& v : b) v /= static_cast<float>(n);
  b.resize(static_cast<size_t>(static_cast<double>(in.size()) * to / from));
  return b;
}

inline size_t EditDistance(const std::string& a, const std::string& b) {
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

// What the signal goes through on its way to the receiver.
struct Conditions {
  double snrDb = 0;        // in 2500 Hz
  double offHz = 0;        // the receiver tuned this far from the signal's start (1500 Hz)
  double driftHzPerS = 0;  // the signal's frequency drifts
  long rate = sndmodem::kRate;  // the sound's rate on the way
  bool transmitSide = false;    // at another rate: the modem's transmit resampler makes it
                                // (else its receive resampler takes it)
};

// The audio of the text at 1500 Hz, its carrier drifting.
inline std::vector<float> Signal(sndmodem::Mode mode, double baud, const std::string& text, double driftHzPerS = 0) {
  sndmodem::Transmitter tx(mode, baud, 1500);
  tx.Start();
  std::vector<float> out;
  size_t i = 0;
  while (!tx.Finished()) {
    if (i >= text.size()) tx.Finish();
    tx.SetCarrier(1500 + driftHzPerS * static_cast<double>(out.size()) / sndmodem::kRate);
    tx.Render(out, 64, [&] { return i < text.size() ? static_cast<unsigned char>(text[i++]) : -1; });
  }
  return out;
}

// What the modem's receiver makes of the audio at the rate, tuned to hz, frequency control on.
inline std::string Receive(sndmodem::Mode mode, double baud, const std::vector<float>& audio, double hz) {
  sndmodem::Receiver rx;
  rx.Configure(mode, baud, 1);
  rx.SetCarrier(hz);
  std::string got;
  rx.Process(audio.data(), audio.size(), got);
  got.erase(std::remove(got.begin(), got.end(), '\n'), got.end());
  return got;
}

inline double ErrorRate(const std::string& sent, const std::string& got) {
  return static_cast<double>(EditDistance(sent, got)) / static_cast<double>(sent.size());
}

// n random characters sent through the conditions; the character error rate of what the
// receiver makes of them.
inline double CharacterErrorRate(sndmodem::Mode mode, double baud, size_t n, unsigned seed, const Conditions& c) {
  const std::string text = RandomText(mode, n, seed);
  std::vector<float> audio = Signal(mode, baud, text, c.driftHzPerS);
  if (c.rate != sndmodem::kRate) {
    if (c.transmitSide) {
      sndmodem::Resampler up(sndmodem::kRate, static_cast<double>(c.rate));
      std::vector<float> sent;
      up.Process(audio.data(), audio.size(), sent);
      audio.swap(sent);
    } else {
      audio = Resampled(audio, sndmodem::kRate, c.rate);
    }
  }
  AddNoise(audio, c.snrDb, seed + 7, static_cast<double>(c.rate));
  if (c.rate != sndmodem::kRate)
    audio = c.transmitSide ? Resampled(audio, c.rate, sndmodem::kRate) : sndmodem::ToModemRate(audio, static_cast<double>(c.rate));
  return ErrorRate(text, Receive(mode, baud, audio, 1500 + c.offHz));
}

inline double CharacterErrorRate(sndmodem::Mode mode, double baud, double snrDb, size_t n, unsigned seed,
                                 double offHz = 0) {
  Conditions c;
  c.snrDb = snrDb;
  c.offHz = offHz;
  return CharacterErrorRate(mode, baud, n, seed, c);
}

// ---- splatter: how much of a transmission's power lies outside a band around its carrier,
// in dB below the whole (dBc), seen through a 2048-sample (0.256 s at 8000) Blackman-Harris
// window: the worst window that holds the transmission's rise (silence before it), the worst
// that holds its fall (silence after it), and the worst wholly inside it.

// The share of the window's power at [centre - 1024, centre + 1024) (silence outside the
// audio) that lies further than `half` Hz from the carrier.
inline double OutOfBandDb(const std::vector<float>& x, long centre, double carrier, double half, double rate = sndmodem::kRate) {
  constexpr long kLen = 2048;
  std::vector<float> in(kLen);
  for (long i = 0; i < kLen; ++i) {
    const long k = centre - kLen / 2 + i;
    const double u = 2 * M_PI * static_cast<double>(i) / kLen;
    const double w = 0.35875 - 0.48829 * std::cos(u) + 0.14128 * std::cos(2 * u) - 0.01168 * std::cos(3 * u);
    in[static_cast<size_t>(i)] = k >= 0 && k < static_cast<long>(x.size()) ? static_cast<float>(w * x[static_cast<size_t>(k)]) : 0.0f;
  }
  std::vector<fftwf_complex> out(kLen / 2 + 1);
  fftwf_plan plan = fftwf_plan_dft_r2c_1d(kLen, in.data(), out.data(), FFTW_ESTIMATE);
  fftwf_execute(plan);
  fftwf_destroy_plan(plan);
  double outside = 0, total = 0;
  for (long k = 0; k <= kLen / 2; ++k) {
    const double re = out[static_cast<size_t>(k)][0], im = out[static_cast<size_t>(k)][1];
    const double p = re * re + im * im;
    total += p;
    if (std::fabs(static_cast<double>(k) * rate / kLen - carrier) > half) outside += p;
  }
  return total > 0 ? 10 * std::log10(std::max(outside, 1e-30) / total) : -300;
}

struct Splatter {
  double rise = -300, fall = -300, inside = -300;  // dBc
};

// The transmission is the audio from its first to its last sample that is not silent.
inline Splatter EdgeSplatter(const std::vector<float>& x, double carrier, double half) {
  constexpr long kLen = 2048, kStep = 32;
  Splatter s;
  long first = 0, last = static_cast<long>(x.size()) - 1;
  while (first <= last && x[static_cast<size_t>(first)] == 0) ++first;
  while (last >= first && x[static_cast<size_t>(last)] == 0) --last;
  if (last - first < 2 * kLen) return s;
  // windows that hold the edge and a quarter of the window at least on each side of it
  for (long c = -kLen / 4; c <= kLen / 4; c += kStep) {
    s.rise = std::max(s.rise, OutOfBandDb(x, first + c, carrier, half));
    s.fall = std::max(s.fall, OutOfBandDb(x, last + 1 + c, carrier, half));
  }
  for (long c = first + kLen; c + kLen <= last; c += kLen / 4) s.inside = std::max(s.inside, OutOfBandDb(x, c, carrier, half));
  return s;
}

// ---- minimodem (Debian package minimodem): RTTY from a program written apart from this one,
// 45.45 baud, 170 Hz shift, the mark on the lower tone as here (its own default is the upper).

inline bool HaveMinimodem() { return std::system("command -v minimodem >/dev/null 2>&1") == 0; }

inline std::string MinimodemTones(double carrier) {
  return " --mark " + std::to_string(std::lround(carrier - sndmodem::kShift / 2)) + " --space " +
         std::to_string(std::lround(carrier + sndmodem::kShift / 2)) + " ";
}

// What minimodem reads from a WAV file; nothing when it cannot run.
inline std::string MinimodemRx(const std::string& wav, double carrier = 1500) {
  const std::string command = "minimodem --rx --quiet" + MinimodemTones(carrier) + "--file '" + wav + "' rtty 2>/dev/null";
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) text.append(buf, n);
    pclose(pipe);
  }
  return text;
}

// minimodem sends the text into a WAV file at the rate; false when it failed.
inline bool MinimodemTx(const std::string& text, const std::string& wav, int rate, double carrier = 1500) {
  const std::string command = "minimodem --tx --quiet" + MinimodemTones(carrier) + "--samplerate " +
                              std::to_string(rate) + " --file '" + wav + "' rtty";
  FILE* pipe = popen(command.c_str(), "w");
  if (!pipe) return false;
  std::fwrite(text.data(), 1, text.size(), pipe);
  return pclose(pipe) == 0;
}

}  // namespace modemtest
