#pragma once
// A noisy channel for the sound-card modem's tests and bench: random text, white Gaussian
// noise at a signal-to-noise ratio in a 2500 Hz bandwidth, and the character error rate of
// what a receiver makes of it (edit distance, line feeds not counted).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
