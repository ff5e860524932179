#pragma once
// RTTY and BPSK31 recordings made apart from this modem: minimodem (Debian package minimodem)
// sends each RTTY over, psk31_over.h each BPSK31 over, sox (Debian package sox) places the
// overs in time, makes the band's noise and mixes it all into one WAV file at the scene's rate. A scene is a stretch
// of band: overs of one or more stations, each at its own tones, time and level (drifting where
// asked), and white noise at a ratio to one station's signal (in 2500 Hz) from start to end.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <fftw3.h>

#include "platform/audio/audio.h"
#include "platform/audio/wave.h"
#include "platform/modem/dsp.h"
#include "tests/support/modem_channel.h"
#include "tests/support/psk31_over.h"

namespace modemtest {

inline bool HaveSox() { return std::system("command -v sox >/dev/null 2>&1") == 0; }

struct Over {
  std::string text;
  double start = 0;       // seconds from the start of the scene
  double carrier = 1500;  // the middle of its tones (Hz), or BPSK's carrier
  sndmodem::Mode mode = sndmodem::Mode::Rtty;  // RTTY 45.45 by minimodem, or BPSK31 (psk31_over.h)
  double drift = 0;  // Hz a second its frequency moves by from its start (a transmitter drifting)
  double levelDb = 0;  // its level against the scene's stations
};

// The sound moved in frequency by drift Hz a second from its start: its analytic signal (the
// spectrum's negative half taken out) turned by the phase the drift adds up to.
inline std::vector<float> Drifted(const std::vector<float>& x, int rate, double drift) {
  const size_t n = x.size();
  if (n == 0 || drift == 0) return x;
  std::vector<std::complex<double>> a(x.begin(), x.end());
  auto transform = [&](int sign) {
    fftw_plan p = fftw_plan_dft_1d(static_cast<int>(n), reinterpret_cast<fftw_complex*>(a.data()),
                                   reinterpret_cast<fftw_complex*>(a.data()), sign, FFTW_ESTIMATE);
    fftw_execute(p);
    fftw_destroy_plan(p);
  };
  transform(FFTW_FORWARD);
  for (size_t k = 1; k < n; ++k) a[k] *= k < (n + 1) / 2 ? 2.0 : k == n / 2 && n % 2 == 0 ? 1.0 : 0.0;
  transform(FFTW_BACKWARD);
  std::vector<float> out(n);
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    out[i] = static_cast<float>(std::real(a[i] / static_cast<double>(n) * std::polar(1.0, M_PI * drift * t * t)));
  }
  return out;
}

struct Scene {
  int rate = 8000;
  double seconds = 0;   // how long; 0: a second past the end of the last over
  double snrDb = 99;    // the noise against one station's signal, in 2500 Hz; 99: no noise
  unsigned seed = 1;    // which stretch of sox's noise
  std::vector<Over> overs;
  // After the scene and its noise: a clean over far from it, at kMarkerHz, that tells a
  // receiver listening there that the recording is out (a "file:" input says nothing at its end).
  bool marker = false;
};

constexpr double kMarkerHz = 2500;
inline const std::string kMarkerText = "RYRYRY END END END";

// The amplitude each station has in a scene (minimodem's full scale lowered: two stations and
// the noise at -10 dB in 2500 Hz of 48 kHz sound stay clear of clipping).
constexpr double kSceneLevel = 0.025;

// Writes the scene to `wav` (16-bit mono), its pieces beside it in `work`; false when
// minimodem or sox failed. `length` gets the scene's seconds.
inline bool MakeScene(const Scene& s, const std::string& wav, const std::string& work, double* length = nullptr) {
  namespace fs = std::filesystem;
  fs::create_directories(work);
  auto run = [](const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; };
  std::string inputs;
  double end = 0, power = 0;
  for (size_t i = 0; i < s.overs.size(); ++i) {
    const Over& o = s.overs[i];
    const std::string sent = work + "/over" + std::to_string(i) + ".wav";
    const std::string placed = work + "/placed" + std::to_string(i) + ".wav";
    if (o.mode == sndmodem::Mode::Bpsk ? !Psk31Tx(o.text, sent, s.rate, o.carrier, work)
                                       : !MinimodemTx(o.text, sent, s.rate, o.carrier))
      return false;
    auto w = audio::ReadWave(sent);
    if (!w || w->samples.empty()) return false;
    if (o.drift != 0) {
      w->samples = Drifted(w->samples, s.rate, o.drift);
      std::vector<int16_t> pcm;
      for (float v : w->samples) pcm.push_back(static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767)));
      const std::string bytes = audio::MakeWave(pcm, s.rate);
      FILE* f = std::fopen(sent.c_str(), "wb");
      if (!f) return false;
      const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
      if (std::fclose(f) != 0 || !written) return false;
    }
    double p = 0;
    for (float v : w->samples) p += static_cast<double>(v) * v;
    power = std::max(power, p / static_cast<double>(w->samples.size()));
    end = std::max(end, o.start + static_cast<double>(w->samples.size()) / s.rate);
    char pad[64];
    std::snprintf(pad, sizeof pad, " pad %.4f", o.start);
    if (!run("sox -R '" + sent + "' '" + placed + "'" + pad)) return false;
    inputs += " -v " + std::to_string(kSceneLevel * std::pow(10.0, o.levelDb / 20)) + " '" + placed + "'";
  }
  const double seconds = s.seconds > 0 ? s.seconds : end + 1;
  if (length) *length = seconds;
  if (s.marker) {
    const std::string sent = work + "/marker.wav", placed = work + "/marker-placed.wav";
    if (!MinimodemTx(kMarkerText, sent, s.rate, kMarkerHz)) return false;
    char pad[64];
    std::snprintf(pad, sizeof pad, " pad %.4f", seconds + 0.5);
    if (!run("sox -R '" + sent + "' '" + placed + "'" + pad)) return false;
    inputs += " -v " + std::to_string(kSceneLevel) + " '" + placed + "'";
    if (length) *length = seconds + 0.5 + 4;
  }
  // the stretch of noise: sox's repeatable noise, `seed` seconds into it
  const std::string noise = work + "/noise.wav";
  char synth[160];
  std::snprintf(synth, sizeof synth, " -R -n -r %d -b 16 -c 1 '%s' synth %.4f whitenoise trim %u", s.rate, noise.c_str(),
                seconds + s.seed, s.seed);
  if (!run("sox" + std::string(synth))) return false;
  double gain = 0;
  if (s.snrDb < 99) {
    const auto n = audio::ReadWave(noise);
    if (!n || n->samples.empty()) return false;
    double pn = 0;
    for (float v : n->samples) pn += static_cast<double>(v) * v;
    pn /= static_cast<double>(n->samples.size());
    if (power <= 0) power = 0.5;  // no station: noise as it would stand against a full-scale tone
    // the noise's power in 2500 Hz of the band the rate holds, against one station's
    const double want = kSceneLevel * kSceneLevel * power / std::pow(10.0, s.snrDb / 10) / (2500.0 / (s.rate / 2.0));
    gain = std::sqrt(want / pn);
  }
  // the noise sets the length; sox pads the shorter inputs with silence
  const std::string mix = "sox -R -m -v " + std::to_string(gain) + " '" + noise + "'" + inputs + " -b 16 '" + wav + "'";
  if (!inputs.empty()) return run(mix);
  return run("sox -R -v " + std::to_string(gain) + " '" + noise + "' -b 16 '" + wav + "'");
}

// Where the pattern matches best in text[from..] (edit distance, free ends): [start, end).
inline std::pair<size_t, size_t> Locate(const std::string& text, size_t from, const std::string& pattern) {
  auto best = [](const std::string& t, const std::string& p) {  // end of the best match in t
    std::vector<size_t> col(p.size() + 1), prev(p.size() + 1);
    for (size_t i = 0; i <= p.size(); ++i) prev[i] = i;
    size_t bestEnd = 0, bestCost = p.size();
    for (size_t j = 1; j <= t.size(); ++j) {
      col[0] = 0;
      for (size_t i = 1; i <= p.size(); ++i)
        col[i] = std::min({prev[i] + 1, col[i - 1] + 1, prev[i - 1] + (p[i - 1] == t[j - 1] ? 0 : 1)});
      if (col[p.size()] < bestCost) {
        bestCost = col[p.size()];
        bestEnd = j;
      }
      std::swap(col, prev);
    }
    return bestEnd;
  };
  const std::string rest = text.substr(std::min(from, text.size()));
  const size_t end = best(rest, pattern);
  const std::string head(rest.rbegin() + static_cast<long>(rest.size() - end), rest.rend());
  const size_t back = best(head, std::string(pattern.rbegin(), pattern.rend()));
  return {from + end - back, from + end};
}

// Characters of `got` outside the places where the overs are read, in order.
inline size_t OutsideOvers(const std::string& got, const std::vector<std::string>& overs) {
  size_t from = 0, inside = 0;
  for (const std::string& p : overs) {
    const auto [a, b] = Locate(got, from, p);
    inside += b - a;
    from = b;
  }
  return got.size() - inside;
}

// Errors in the overs alone: each over against where it reads best in `got`, in order.
inline size_t OversErrors(const std::string& got, const std::vector<std::string>& overs) {
  size_t from = 0, errors = 0;
  for (const std::string& p : overs) {
    const auto [a, b] = Locate(got, from, p);
    errors += EditDistance(p, got.substr(a, b - a));
    from = b;
  }
  return errors;
}

}  // namespace modemtest
