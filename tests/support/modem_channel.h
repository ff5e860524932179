#pragma once
// A noisy channel for the sound-card modem's tests and bench: random text, white Gaussian
// noise at a signal-to-noise ratio in a 2500 Hz bandwidth, and the character error rate of
// what a receiver makes of it (edit distance, line feeds not counted).
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/modem/dsp.h"

namespace modemtest {

inline std::string RandomText(sndmodem::Mode mode, size_t n, unsigned seed) {
  const std::string pool = mode == sndmodem::Mode::Bpsk ? "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJ 0123456789 etaoin shrdlu"
                                                        : "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 ETAOIN SHRDLU";
  std::mt19937 rng(seed);
  std::string t;
  for (size_t i = 0; i < n; ++i) t += pool[rng() % pool.size()];
  return t;
}

// Noise of the given ratio to the audio's mean power, measured in 2500 Hz of the 4000 Hz band.
inline void AddNoise(std::vector<float>& audio, double snrDb, unsigned seed) {
  double power = 0;
  for (float v : audio) power += static_cast<double>(v) * v;
  power /= static_cast<double>(audio.size());
  const double sigma = std::sqrt(power / std::pow(10.0, snrDb / 10) / (2500.0 / 4000.0));
  std::mt19937 rng(seed);
  std::normal_distribution<double> noise(0, sigma);
  for (float& v : audio) v += static_cast<float>(noise(rng));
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

// n random characters sent at 1500 Hz through the noise, received by a channel tuned
// `offHz` away with its frequency control on.
inline double CharacterErrorRate(sndmodem::Mode mode, double baud, double snrDb, size_t n, unsigned seed,
                                 double offHz = 0) {
  const std::string text = RandomText(mode, n, seed);
  std::vector<float> audio = sndmodem::Render(mode, baud, 1500, text);
  AddNoise(audio, snrDb, seed + 7);
  sndmodem::Receiver rx;
  rx.Configure(mode, baud, 1);
  rx.SetCarrier(1500 + offHz);
  std::string got;
  rx.Process(audio.data(), audio.size(), got);
  got.erase(std::remove(got.begin(), got.end(), '\n'), got.end());
  return static_cast<double>(EditDistance(text, got)) / static_cast<double>(text.size());
}

}  // namespace modemtest
