#include "platform/modem/resample.h"

#include <complex>
// liquid-dsp takes std::complex<float> for its complex type when <complex> comes first
#include <liquid/liquid.h>

#include <algorithm>
#include <cmath>

#include "platform/modem/dsp.h"

namespace sndmodem {

namespace {
constexpr unsigned kHalve = 2;        // the Kaiser stage halves (or doubles) the rate
constexpr double kPass = 3500.0 / kRate, kStop = 4100.0 / kRate;  // of the lower rate
constexpr float kAttenuation = 70;    // dB
constexpr unsigned kSemiLength = 15;  // of the arbitrary-rate stage's filter, in samples
constexpr unsigned kPhases = 256;     // ... and its filter bank (the finer, the cleaner between samples)
}  // namespace

struct Resampler::Stages {
  bool down = true;
  resamp_rrrf arbitrary = nullptr;  // the device rate <-> twice the lower rate
  double ratio = 1;
  firdecim_rrrf decim = nullptr;
  firinterp_rrrf interp = nullptr;
  float pending = 0;  // going down: the first of a pair
  bool havePending = false;
  std::vector<float> mid;
  ~Stages() {
    if (arbitrary) resamp_rrrf_destroy(arbitrary);
    if (decim) firdecim_rrrf_destroy(decim);
    if (interp) firinterp_rrrf_destroy(interp);
  }
  void Arbitrary(const float* x, size_t n, std::vector<float>& out) {
    if (!arbitrary) {
      out.insert(out.end(), x, x + n);
      return;
    }
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(std::ceil(static_cast<double>(n) * ratio * 1.1)) + 64);
    unsigned made = 0;
    resamp_rrrf_execute_block(arbitrary, const_cast<float*>(x), static_cast<unsigned>(n), out.data() + at, &made);
    out.resize(at + made);
  }
};

Resampler::Resampler(double from, double to) : from_(from), to_(to) {
  if (from == to || from <= 0 || to <= 0) return;
  s_ = std::make_unique<Stages>();
  s_->down = to < from;
  const double low = std::min(from, to), twice = kHalve * low, high = std::max(from, to);
  // the Kaiser stage at twice the lower rate: flat to kPass, kAttenuation down from kStop
  const float fc = static_cast<float>((kPass + kStop) / 2 / kHalve);
  const float df = static_cast<float>((kStop - kPass) / kHalve);
  const unsigned taps = estimate_req_filter_len(df, kAttenuation) | 1u;
  std::vector<float> h(taps);
  liquid_firdes_kaiser(taps, fc, kAttenuation, 0.0f, h.data());
  float sum = 0;
  for (float v : h) sum += v;
  for (float& v : h) v /= sum;
  if (s_->down) {
    s_->decim = firdecim_rrrf_create(kHalve, h.data(), taps);
  } else {
    for (float& v : h) v *= kHalve;  // the zeros put between the samples cost half the level
    s_->interp = firinterp_rrrf_create(kHalve, h.data(), taps);
  }
  if (std::fabs(high - twice) > 1e-9) {
    // a polyphase filter bank at any ratio; its low-pass keeps what would fold onto the band
    // at twice the lower rate (from there the Kaiser stage takes over): cut at the lower
    // rate, from the side of the higher rate going down, of twice the lower going up
    s_->ratio = s_->down ? twice / high : high / twice;
    const double fc = std::min(0.45, s_->down ? low / high : low / twice * 0.75);
    s_->arbitrary = resamp_rrrf_create(static_cast<float>(s_->ratio), kSemiLength, static_cast<float>(fc), kAttenuation, kPhases);
  }
}

Resampler::~Resampler() = default;

void Resampler::Process(const float* x, size_t n, std::vector<float>& out) {
  if (!s_) {
    out.insert(out.end(), x, x + n);
    return;
  }
  Stages& s = *s_;
  s.mid.clear();
  if (s.down) {
    s.Arbitrary(x, n, s.mid);
    for (float v : s.mid) {
      if (!s.havePending) {
        s.pending = v;
        s.havePending = true;
        continue;
      }
      float pair[kHalve] = {s.pending, v}, y = 0;
      s.havePending = false;
      firdecim_rrrf_execute(s.decim, pair, &y);
      out.push_back(y);
    }
  } else {
    s.mid.resize(n * kHalve);
    for (size_t i = 0; i < n; ++i) firinterp_rrrf_execute(s.interp, x[i], s.mid.data() + i * kHalve);
    s.Arbitrary(s.mid.data(), s.mid.size(), out);
  }
}

std::vector<float> ToModemRate(const std::vector<float>& in, double rate) {
  if (rate == kRate || rate <= 0) return in;
  Resampler r(rate, kRate);
  std::vector<float> out;
  out.reserve(static_cast<size_t>(static_cast<double>(in.size()) * kRate / rate) + 1024);
  r.Process(in.data(), in.size(), out);
  // the filters' last samples out: a twentieth of a second of silence after the end
  const std::vector<float> tail(static_cast<size_t>(rate / 20), 0.0f);
  r.Process(tail.data(), tail.size(), out);
  return out;
}

}  // namespace sndmodem
