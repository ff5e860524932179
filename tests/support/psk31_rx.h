#pragma once
// A BPSK31 receiver apart from the program's modem, for the bench and the tests to read the
// same recordings beside it: written here from the mode's published description, as a plain
// receiver of the kind an operator clicks onto a signal, with no squelch. The audio is mixed
// down at the carrier and brought to 16 samples a symbol; every quarter second the spectrum of
// the squared signal over the last second shows the carrier as a line at twice its offset, and
// where that line stands well clear of the rest within `reach` Hz the mixer moves onto it. The
// symbol clock is the phase of the symbol where the signal is strongest (the keying's
// reversals dip to nothing at the symbol edges), a bit is 1 where the phase stands from one
// symbol to the next and 0 where it reverses, and the varicode between "00" gaps is a
// character (only ' ' and 'a'..'z', the characters psk31_over.h sends).
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "tests/support/modem_channel.h"
#include "tests/support/psk31_over.h"

namespace modemtest {

inline std::string Psk31Rx(const std::vector<float>& audio, int rate, double carrier = 1500, double reach = 50) {
  constexpr double kPi = 3.14159265358979323846;
  constexpr int kFs = 8000, kSps = 16, kDecim = 16;  // 500 samples a second after decimation
  const std::vector<float> x = rate == kFs ? audio : Resampled(audio, rate, kFs);
  // the channel filter: a windowed sinc, 80 Hz either side of the carrier
  constexpr int kTaps = 161;
  std::vector<double> h(kTaps);
  for (int i = 0; i < kTaps; ++i) {
    const double t = i - (kTaps - 1) / 2.0, fc = 80.0 / kFs;
    const double sinc = t == 0 ? 2 * fc : std::sin(2 * kPi * fc * t) / (kPi * t);
    h[static_cast<size_t>(i)] = sinc * (0.54 - 0.46 * std::cos(2 * kPi * i / (kTaps - 1)));
  }
  std::vector<std::complex<double>> line(kTaps);
  size_t linePos = 0;
  // the last second of decimated samples for the carrier search
  constexpr int kBlock = 512, kEvery = 128;
  std::vector<std::complex<double>> recent(kBlock);
  size_t recentPos = 0, filled = 0, sinceSearch = 0;
  fftw_complex* buf = fftw_alloc_complex(kBlock);
  fftw_plan plan = fftw_plan_dft_1d(kBlock, buf, buf, FFTW_FORWARD, FFTW_ESTIMATE);
  double freq = carrier, phase = 0;
  // matched filter (a symbol's sum), symbol clock and bits
  std::vector<std::complex<double>> sym(kSps);
  size_t symPos = 0;
  std::complex<double> sum{};
  double energy[kSps] = {};
  long long n = 0, due = kSps;  // sample count, and when the next symbol is taken
  std::complex<double> prev{};
  std::string word, out;
  for (size_t i = 0; i < x.size(); ++i) {
    line[linePos] = static_cast<double>(x[i]) * std::polar(1.0, -phase);
    linePos = (linePos + 1) % kTaps;
    phase = std::remainder(phase + 2 * kPi * freq / kFs, 2 * kPi);
    if (i % kDecim != 0) continue;
    std::complex<double> z{};
    for (int k = 0; k < kTaps; ++k) z += h[static_cast<size_t>(k)] * line[(linePos + static_cast<size_t>(k)) % kTaps];
    // carrier search
    recent[recentPos] = z;
    recentPos = (recentPos + 1) % kBlock;
    filled = std::min<size_t>(filled + 1, kBlock);
    if (filled == kBlock && ++sinceSearch >= kEvery) {
      sinceSearch = 0;
      for (int k = 0; k < kBlock; ++k) {
        const std::complex<double> v = recent[(recentPos + static_cast<size_t>(k)) % kBlock];
        const std::complex<double> sq = v * v * (0.5 - 0.5 * std::cos(2 * kPi * (k + 0.5) / kBlock));
        buf[k][0] = sq.real();
        buf[k][1] = sq.imag();
      }
      fftw_execute(plan);
      const double binHz = 500.0 / kBlock;  // of the squared signal: half of it in carrier offset
      const int span = static_cast<int>(2 * reach / binHz);
      std::vector<double> p;
      int best = 0;
      double bestP = -1;
      for (int k = -span; k <= span; ++k) {
        const int j = (k + kBlock) % kBlock;
        const double v = buf[j][0] * buf[j][0] + buf[j][1] * buf[j][1];
        p.push_back(v);
        if (v > bestP) {
          bestP = v;
          best = k;
        }
      }
      std::nth_element(p.begin(), p.begin() + static_cast<long>(p.size() / 2), p.end());
      const double offset = best * binHz / 2;
      // a line well clear of the rest, and the carrier where the original tuning's reach allows
      if (bestP > 30 * p[p.size() / 2] && std::fabs(offset) > 0.3 && std::fabs(freq + offset - carrier) <= reach) {
        freq += offset;
        filled = 0;
      }
    }
    // one symbol's sum, sampled at the phase of the symbol clock where it is strongest
    sum += z - sym[symPos];
    sym[symPos] = z;
    symPos = (symPos + 1) % kSps;
    const int at = static_cast<int>(n % kSps);
    energy[at] = 0.99 * energy[at] + 0.01 * std::norm(sum);
    ++n;
    if (n - 1 < due) continue;
    // the clock steps a sample at a time towards the strongest phase
    const int strongest = static_cast<int>(std::max_element(energy, energy + kSps) - energy);
    const int ahead = ((strongest - at) % kSps + kSps) % kSps;
    due += kSps + (ahead == 0 ? 0 : ahead < kSps / 2 ? 1 : -1);
    const int bit = std::real(sum * std::conj(prev)) >= 0 ? 1 : 0;
    prev = sum;
    word += bit ? '1' : '0';
    if (word.size() >= 2 && word.compare(word.size() - 2, 2, "00") == 0) {
      const std::string code = word.substr(0, word.size() - 2);
      if (!code.empty()) {
        if (Psk31Code(' ') == code) out += ' ';
        for (char c = 'a'; c <= 'z'; ++c)
          if (Psk31Code(c) == code) out += c;
      }
      word.clear();
    } else if (word.size() > 20) {
      word.clear();
    }
    if (word == "0") word.clear();
  }
  fftw_destroy_plan(plan);
  fftw_free(buf);
  return out;
}

}  // namespace modemtest
