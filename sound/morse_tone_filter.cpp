#include "sound/morse_tone_filter.h"

#include <complex>
// liquid-dsp takes std::complex<float> for its complex type when <complex> comes first
#include <liquid/liquid.h>
#include <fftw3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace sound {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kBasebandRate = 750;  // Hz, about: the band and the detectors' width lie well inside it
constexpr int kPoints = 256;           // the detectors' transform: about 3 Hz apart at 750 Hz
constexpr int kHistory = 2048;         // decimated samples kept: a window and kMostBack blocks
constexpr unsigned kDecimDelay = 3;    // the decimator's half length, in decimated samples
constexpr float kDecimStop = 60;       // dB
constexpr double kChoiceMs = 250;      // the detectors' powers are averaged over this to choose the tone's
constexpr double kChoiceMargin = 2;    // dB by which another detector must stand over the chosen one
constexpr double kWiderChoice = 1.2;   // a window grown this much since the choice makes it again near by
constexpr double kKeptMs = 1400;       // the samples kept for a new centre: the latest blocks and a window
constexpr uint64_t kSignBit = uint64_t{1} << 63;
}  // namespace

namespace {
// The filter's real and imaginary sums over `taps` inputs from `from`, four sums to each
// part, in loops of their own: the additions overlap, and each part's loop runs two sums to
// an instruction, or four where the processor has AVX (built for both, chosen as the
// program starts: each sum adds the same products in the same order either way).
[[gnu::target_clones("avx", "default")]] void FilterSums(const double* tapRe, const double* tapIm, const double* from,
                                                         size_t taps, double* re, double* im) {
  const size_t whole = taps - taps % 4;
  double r[4] = {}, i[4] = {};
  for (size_t k = 0; k < whole; k += 4)
    for (size_t j = 0; j < 4; ++j) r[j] += tapRe[k + j] * from[k + j];
  for (size_t k = 0; k < whole; k += 4)
    for (size_t j = 0; j < 4; ++j) i[j] += tapIm[k + j] * from[k + j];
  for (size_t k = whole; k < taps; ++k) {
    r[0] += tapRe[k] * from[k];
    i[0] += tapIm[k] * from[k];
  }
  for (size_t j = 0; j < 4; ++j) {
    re[j] = r[j];
    im[j] = i[j];
  }
}
}  // namespace

struct ToneFilter::Chain {
  double rate = 0, centre = 0, baseband = 0;
  int decim = 0;
  // Mixing down and decimating in one: an output is the low-pass filter (liquid-dsp's Kaiser
  // design) on the input mixed by e^(-j w i), taken at the first input i of each step of
  // `decim`. With n that input, sum h[k] x[n-k] e^(-j w (n-k)) = e^(-j w n) sum g[k] x[n-k],
  // g[k] = h[k] e^(j w k): the filter's taps carry the mixing, and only the outputs turn.
  std::vector<double> tapRe, tapIm;  // g[k], oldest input first (k from the filter's length - 1 down to 0)
  std::vector<double> line;          // the input, the latest taps' worth of it at its end
  size_t lineEnd = 0;
  long long inputs = 0;              // input samples since the start
  int step = 0;                      // inputs % decim
  std::complex<double> held;         // the output of the step under way
  std::vector<std::complex<double>> history = std::vector<std::complex<double>>(kHistory);  // a ring
  long long count = 0;  // decimated samples since the start
  // the decimated count at the end of each of the last blocks, and the block's length
  std::deque<long long> ends;
  std::deque<int> lengths;
  fftw_complex* in = nullptr;
  fftw_complex* out = nullptr;
  fftw_plan plan = nullptr;
  int zeroFrom = kPoints;  // the transform's input holds zeros from here on (an out-of-place plan keeps its input)
  std::vector<double> average = std::vector<double>(kPoints, 0.0), power = std::vector<double>(kPoints, 0.0);
  std::vector<std::complex<double>> turn = std::vector<std::complex<double>>(kPoints);  // e^(-j 2 pi k / kPoints)
  std::vector<double> offsets = std::vector<double>(kPoints);  // each detector's offset from the centre, Hz
  int chosen = -1;
  // the choice average's weight for a block of `weightFor` samples (worked out once a size)
  int weightFor = 0;
  int pickedWindow = 0;  // the narrowest window since the choice was last made (0: none yet)
  std::vector<double> fresh;  // scratch: the averages as a new window would have made them
  double weight = 0;
  // the detectors in the band of half width `bandFor`, in order (worked out once a width)
  double bandFor = -1;
  std::vector<int> band;

  Chain(double r, double c) : rate(r), centre(c) {
    decim = std::max(2, static_cast<int>(std::lround(rate / kBasebandRate)));
    baseband = rate / decim;
    const auto taps = static_cast<unsigned>(2 * decim * static_cast<int>(kDecimDelay) + 1);
    std::vector<float> h(taps);
    liquid_firdes_kaiser(taps, 0.5f / static_cast<float>(decim), kDecimStop, 0.0f, h.data());
    // unit gain at 0 Hz: a tone keeps its level through the chain
    double sum = 0;
    for (float v : h) sum += v;
    const double scale = sum != 0 ? 1 / std::abs(sum) : 1;
    const double w = 2 * kPi * centre / rate;
    tapRe.resize(taps);
    tapIm.resize(taps);
    for (unsigned k = 0; k < taps; ++k) {
      const std::complex<double> g = std::polar(scale * h[k], w * k);
      tapRe[taps - 1 - k] = g.real();
      tapIm[taps - 1 - k] = g.imag();
    }
    // the input before the start is silence
    line.assign(taps + 4096, 0.0);
    lineEnd = taps;
    in = fftw_alloc_complex(kPoints);
    out = fftw_alloc_complex(kPoints);
    plan = fftw_plan_dft_1d(kPoints, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
    for (int k = 0; k < kPoints; ++k) {
      turn[static_cast<size_t>(k)] = std::polar(1.0, -2 * kPi * k / kPoints);
      offsets[static_cast<size_t>(k)] = (k < kPoints / 2 ? k : k - kPoints) * baseband / kPoints;
    }
  }
  ~Chain() {
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
  }
  Chain(const Chain&) = delete;
  Chain& operator=(const Chain&) = delete;

  // The input samples; a decimated sample is kept once the step it starts is whole.
  void Mix(const float* x, size_t n) {
    const size_t taps = tapRe.size();
    for (size_t i = 0; i < n;) {
      if (lineEnd == line.size()) {
        std::copy(line.end() - static_cast<long>(taps), line.end(), line.begin());
        lineEnd = taps;
      }
      const size_t run = std::min(n - i, line.size() - lineEnd);
      std::copy(x + i, x + i + run, line.begin() + static_cast<long>(lineEnd));
      // the filter runs on the first input of each step, the rest only count
      for (size_t r = 0; r < run;) {
        if (step == 0) held = Output(line.data() + lineEnd + r + 1 - taps, inputs);
        const auto go = std::min(run - r, static_cast<size_t>(decim - step));
        r += go;
        step += static_cast<int>(go);
        inputs += static_cast<long long>(go);
        if (step == decim) {
          history[static_cast<size_t>(count % kHistory)] = held;
          ++count;
          step = 0;
        }
      }
      lineEnd += run;
      i += run;
    }
  }
  // The filter on the taps' worth of input from `from` (input number `at` its last), turned
  // by e^(-j w at).
  std::complex<double> Output(const double* from, long long at) const {
    double re[4] = {}, im[4] = {};
    FilterSums(tapRe.data(), tapIm.data(), from, tapRe.size(), re, im);
    // the whole turns taken off the phase first
    const double turns = centre * static_cast<double>(at) / rate;
    const std::complex<double> phase = std::polar(1.0, -2 * kPi * (turns - std::floor(turns)));
    return std::complex<double>((re[0] + re[1]) + (re[2] + re[3]), (im[0] + im[1]) + (im[2] + im[3])) * phase;
  }
  // The detector's offset from the centre, Hz.
  double Offset(int k) const { return offsets[static_cast<size_t>(k)]; }
  // Each detector's power (into `power`) through the `window` decimated samples up to
  // `end`, for a block of `n` samples; false for a window of digital silence.
  bool Powers(long long end, int window, int n) {
    // the window, zero-padded: each bin of its transform is a detector
    auto h = static_cast<size_t>((end - window) % kHistory);
    for (int k = 0; k < window; ++k) {
      in[k][0] = history[h].real();
      in[k][1] = history[h].imag();
      if (++h == kHistory) h = 0;
    }
    for (int k = window; k < zeroFrom; ++k) in[k][0] = in[k][1] = 0;
    zeroFrom = window;
    fftw_execute(plan);
    // A tone of amplitude a sums to a / 2 times the window; its bin of the block's own
    // transform to a / 2 times n.
    const double scale = std::pow(static_cast<double>(n) / window, 2);
    // (each loop below on its own, with nothing to stop it early: the processor takes
    // several detectors a step)
    const double* __restrict bins = out[0];
    double* __restrict to = power.data();
    for (int k = 0; k < kPoints; ++k) to[k] = scale * (bins[2 * k] * bins[2 * k] + bins[2 * k + 1] * bins[2 * k + 1]);
    // (a power is not 0 where its bits but the sign's are not all 0)
    uint64_t bits = 0;
    for (int k = 0; k < kPoints; ++k) bits |= std::bit_cast<uint64_t>(to[k]) & ~kSignBit;
    return bits != 0;
  }
  // The powers into the choice's averages, for a block of `n` samples (a window of digital
  // silence, a muted input, moves no choice).
  void Average(bool something, int n) {
    if (weightFor != n) {
      weightFor = n;
      weight = 1 - std::exp(-1000.0 * n / rate / kChoiceMs);
    }
    const double a = something ? weight : 0;
    for (size_t k = 0; k < static_cast<size_t>(kPoints); ++k) average[k] += (power[k] - average[k]) * a;
  }
};

ToneFilter::ToneFilter() = default;
ToneFilter::~ToneFilter() = default;

void ToneFilter::Reset() {
  c_.reset();
  kept_.clear();
  keptBlocks_.clear();
  keptFrom_ = 0;
  power_ = -1;
  window_ = 0;
  windowMs_ = 0;
  fresh_ = false;
}

void ToneFilter::Feed(const double* samples, int n, double rate, double centre, double half, double windowMs) {
  if (n <= 0 || !(rate > 0) || !std::isfinite(centre)) return;
  fresh_ = false;
  if (!c_ || c_->rate != rate || (!keptBlocks_.empty() && keptBlocks_.back() != n)) {
    // nothing kept is of use: the detectors start with this block
    kept_.clear();
    keptBlocks_.clear();
    keptFrom_ = 0;
    c_.reset();
    fresh_ = true;
  }
  auto window = [&](const Chain& c) {
    window_ = std::clamp(static_cast<int>(std::lround(windowMs / 1000 * c.baseband)), 2, kPoints);
    windowMs_ = 1000.0 * window_ / c.baseband;
  };
  if (!c_ || c_->centre != centre) {
    // a new centre: its detectors hear the samples kept, block by block, as if they had
    // been there all along
    c_ = std::make_unique<Chain>(rate, centre);
    window(*c_);
    power_ = -1;
    size_t at = keptFrom_;
    for (int length : keptBlocks_) {
      Run(kept_.data() + at, length, half);
      at += static_cast<size_t>(length);
    }
  }
  window(*c_);
  // the block is kept (the oldest blocks let go beyond kKeptMs; the store is moved down
  // once it holds as much let go as kept)
  const size_t end = kept_.size();
  kept_.resize(end + static_cast<size_t>(n));
  float* to = kept_.data() + end;
  for (int i = 0; i < n; ++i) to[i] = std::isfinite(samples[i]) ? static_cast<float>(samples[i]) : 0.0f;
  keptBlocks_.push_back(n);
  while (keptBlocks_.size() > 1 && static_cast<double>(kept_.size() - keptFrom_ - static_cast<size_t>(keptBlocks_.front())) >=
                                       kKeptMs / 1000 * rate) {
    keptFrom_ += static_cast<size_t>(keptBlocks_.front());
    keptBlocks_.pop_front();
  }
  if (keptFrom_ > kept_.size() / 2) {
    kept_.erase(kept_.begin(), kept_.begin() + static_cast<long>(keptFrom_));
    keptFrom_ = 0;
  }
  Run(kept_.data() + kept_.size() - static_cast<size_t>(n), n, half);
}

void ToneFilter::Run(const float* samples, int n, double half) {
  Chain& c = *c_;
  const auto count = static_cast<size_t>(n);
  c.Mix(samples, count);
  c.ends.push_back(c.count);
  c.lengths.push_back(n);
  while (c.ends.size() > static_cast<size_t>(kMostBack) + 1) {
    c.ends.pop_front();
    c.lengths.pop_front();
  }
  if (c.count < window_) {
    power_ = -1;
    return;
  }
  // (a window grown a good deal narrows each detector: the one chosen beside the tone
  // through the narrower window may lie in a null of this one. The choice moves to the
  // detector near it, within the lobe it had, that the last blocks through this window
  // would have made the strongest; the averages stand, so no detector far off takes it)
  if (c.pickedWindow == 0 || window_ < c.pickedWindow) c.pickedWindow = window_;
  if (window_ >= kWiderChoice * c.pickedWindow) {
    if (c.chosen >= 0 && !hold_) {
      const auto since = c.count - static_cast<long long>(4 * kChoiceMs / 1000 * c.baseband);
      std::vector<double>& fresh = c.fresh;
      fresh.assign(static_cast<size_t>(kPoints), 0.0);
      for (size_t j = 0; j + 1 < c.ends.size(); ++j)
        if (c.ends[j] >= since && c.ends[j] >= window_ && c.count - (c.ends[j] - window_) <= kHistory &&
            c.Powers(c.ends[j], window_, c.lengths[j])) {
          const double a = 1 - std::exp(-1000.0 * c.lengths[j] / c.rate / kChoiceMs);
          for (size_t k = 0; k < fresh.size(); ++k) fresh[k] += (c.power[k] - fresh[k]) * a;
        }
      const int reach = (kPoints + c.pickedWindow - 1) / c.pickedWindow;
      int best = c.chosen;
      for (int d = -reach; d <= reach; ++d) {
        const int k = (c.chosen + d + kPoints) % kPoints;
        if (std::abs(c.Offset(k)) < half && fresh[static_cast<size_t>(k)] > fresh[static_cast<size_t>(best)]) best = k;
      }
      c.chosen = best;
    }
    c.pickedWindow = window_;
  }
  c.Average(c.Powers(c.count, window_, n), n);
  if (c.bandFor != half) {
    c.bandFor = half;
    c.band.clear();
    for (int k = 0; k < kPoints; ++k)
      if (std::abs(c.offsets[static_cast<size_t>(k)]) < half) c.band.push_back(k);
  }
  int best = -1;
  double bestAverage = 0;
  for (int k : c.band) {
    const double average = c.average[static_cast<size_t>(k)];
    if (best < 0 || average > bestAverage) {
      best = k;
      bestAverage = average;
    }
  }
  if (best < 0) {  // no detector in the band
    c.chosen = -1;
    power_ = -1;
    return;
  }
  const bool chosenInBand = c.chosen >= 0 && std::abs(c.Offset(c.chosen)) < half;
  if (!chosenInBand || (!hold_ && c.average[static_cast<size_t>(best)] >
                                      c.average[static_cast<size_t>(c.chosen)] * std::pow(10.0, kChoiceMargin / 10))) {
    c.chosen = best;
    c.pickedWindow = window_;
  }
  power_ = c.power[static_cast<size_t>(c.chosen)];
  frequency_ = c.centre + c.Offset(c.chosen);
}

bool ToneFilter::PowerAt(int back, double& power) const {
  if (!c_ || c_->chosen < 0 || back < 0 || static_cast<size_t>(back) >= c_->ends.size()) return false;
  const Chain& c = *c_;
  const size_t at = c.ends.size() - 1 - static_cast<size_t>(back);
  const long long end = c.ends[at];
  if (end < window_ || c.count - (end - window_) > kHistory) return false;
  // the chosen detector alone: its bin of the window's zero-padded transform
  static_assert((kPoints & (kPoints - 1)) == 0);
  std::complex<double> sum = 0;
  auto h = static_cast<size_t>((end - window_) % kHistory);
  size_t t = 0;  // chosen * i modulo kPoints
  for (int i = 0; i < window_; ++i) {
    sum += c.history[h] * c.turn[t];
    if (++h == kHistory) h = 0;
    t = (t + static_cast<size_t>(c.chosen)) & (kPoints - 1);
  }
  power = std::pow(static_cast<double>(c.lengths[at]) / window_, 2) * std::norm(sum);
  return true;
}

// ---------------------------------------------------------------------------------------

namespace {
constexpr double kFinderMs = 43;         // the transform's length, about
constexpr double kFinderAverageMs = 1000;
constexpr double kFinderRecentMs = 250;
constexpr double kFinderReady = 0.3;     // the share of the steady state the average must hold
}  // namespace

struct ToneFinder::Spectrum {
  double rate = 0;
  int n = 0;
  std::vector<double> ring, window, average, recent;
  std::vector<double> levels;  // scratch for a median, kept to need no memory each call
  long long transforms = 0;
  // the last median of each average: asked for many times between two transforms
  struct Median {
    long long transforms = -1;
    size_t first = 0, last = 0;
    double value = 0;
  };
  Median medians[2];
  // the last answer of Peak for each average: asked for each frame, it changes only with a
  // transform
  struct Answer {
    long long transforms = -1;
    double lowHz = 0, highHz = 0;
    bool found = false;
    double hz = 0, aboveDb = 0;
  };
  Answer answers[2];
  size_t at = 0;
  long long fresh = 0;  // samples since the last transform
  long long total = 0;
  double weight = 0;
  double* in = nullptr;
  fftw_complex* out = nullptr;  // the bins 0 .. n / 2
  fftw_plan plan = nullptr;

  explicit Spectrum(double r) : rate(r) {
    n = 64;
    while (n < 16384 && n < rate * kFinderMs / 1000) n *= 2;
    ring.assign(static_cast<size_t>(n), 0.0);
    window.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) window[static_cast<size_t>(i)] = 0.5 - 0.5 * std::cos(2 * kPi * i / n);
    average.assign(static_cast<size_t>(n / 2 + 1), 0.0);
    recent.assign(static_cast<size_t>(n / 2 + 1), 0.0);
    in = fftw_alloc_real(static_cast<size_t>(n));
    out = fftw_alloc_complex(static_cast<size_t>(n / 2 + 1));
    plan = fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
  }
  ~Spectrum() {
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
  }
  Spectrum(const Spectrum&) = delete;
  Spectrum& operator=(const Spectrum&) = delete;

  void Transform() {
    // the ring from its oldest sample
    const size_t older = ring.size() - at;
    for (size_t i = 0; i < older; ++i) in[i] = ring[at + i] * window[i];
    for (size_t i = older; i < static_cast<size_t>(n); ++i) in[i] = ring[i - older] * window[i];
    fftw_execute(plan);
    const double a = 1 - std::exp(-1000.0 * (n / 2) / rate / kFinderAverageMs);
    const double r = 1 - std::exp(-1000.0 * (n / 2) / rate / kFinderRecentMs);
    for (size_t k = 0; k < average.size(); ++k) {
      const double p = out[k][0] * out[k][0] + out[k][1] * out[k][1];
      average[k] += (p - average[k]) * a;
      recent[k] += (p - recent[k]) * r;
    }
    weight += (1 - weight) * a;
    ++transforms;
  }
  // the bins lying between two frequencies
  std::pair<size_t, size_t> Range(double lowHz, double highHz) const {
    const double step = rate / n;
    const auto first = static_cast<size_t>(std::max(1.0, std::ceil(lowHz / step)));
    const auto last = static_cast<size_t>(std::clamp(std::floor(highHz / step), 0.0, static_cast<double>(n / 2 - 1)));
    return {first, last};
  }
};

ToneFinder::ToneFinder() = default;
ToneFinder::~ToneFinder() = default;

void ToneFinder::Reset() { s_.reset(); }

void ToneFinder::Feed(const double* samples, int n, double rate) {
  if (n <= 0 || !(rate > 0)) return;
  if (!s_ || s_->rate != rate) s_ = std::make_unique<Spectrum>(rate);
  Spectrum& s = *s_;
  // a transform every half of it once the ring is full: the samples are taken in runs up to
  // the next one
  const long long half = s.n / 2;
  for (int i = 0; i < n;) {
    const long long due = std::max({1LL, half - s.fresh, static_cast<long long>(s.n) - s.total});
    const int take = static_cast<int>(std::min<long long>(due, n - i));
    for (int left = take; left > 0;) {
      const int run = static_cast<int>(std::min<size_t>(static_cast<size_t>(left), s.ring.size() - s.at));
      const double* from = samples + i + (take - left);
      double* to = s.ring.data() + s.at;
      for (int k = 0; k < run; ++k) to[k] = std::isfinite(from[k]) ? from[k] : 0;
      s.at += static_cast<size_t>(run);
      if (s.at == s.ring.size()) s.at = 0;
      left -= run;
    }
    i += take;
    s.total += take;
    s.fresh += take;
    if (s.fresh >= half && s.total >= s.n) {
      s.fresh = 0;
      s.Transform();
    }
  }
}

bool ToneFinder::Ready() const { return s_ && s_->weight >= kFinderReady; }

bool ToneFinder::Peak(double lowHz, double highHz, double& hz, double& aboveDb, bool recent) const {
  if (!Ready()) return false;
  Spectrum::Answer& answer = s_->answers[recent ? 1 : 0];
  if (answer.transforms != s_->transforms || answer.lowHz != lowHz || answer.highHz != highHz) {
    answer = {s_->transforms, lowHz, highHz, false, 0, 0};
    answer.found = Find(lowHz, highHz, answer.hz, answer.aboveDb, recent);
  }
  if (answer.found) {
    hz = answer.hz;
    aboveDb = answer.aboveDb;
  }
  return answer.found;
}

bool ToneFinder::Find(double lowHz, double highHz, double& hz, double& aboveDb, bool recent) const {
  const std::vector<double>& average = recent ? s_->recent : s_->average;
  const auto [first, last] = s_->Range(lowHz, highHz);
  if (last < first + 8) return false;
  size_t best = first;
  for (size_t k = first; k <= last; ++k)
    if (average[k] > average[best]) best = k;
  Spectrum::Median& median = s_->medians[recent ? 1 : 0];
  if (median.transforms != s_->transforms || median.first != first || median.last != last) {
    std::vector<double>& levels = s_->levels;
    levels.assign(average.begin() + static_cast<long>(first), average.begin() + static_cast<long>(last) + 1);
    std::nth_element(levels.begin(), levels.begin() + static_cast<long>(levels.size() / 2), levels.end());
    median = {s_->transforms, first, last, levels[levels.size() / 2]};
  }
  const double floor = median.value;
  if (!(floor > 0)) return false;
  // the line's centre between its bin and the stronger neighbour
  double offset = 0;
  if (best > first && best < last) {
    const double l = average[best - 1], c = average[best], r = average[best + 1];
    const double d = l - 2 * c + r;
    if (d < 0) offset = std::clamp(0.5 * (l - r) / d, -0.5, 0.5);
  }
  hz = (static_cast<double>(best) + offset) * s_->rate / s_->n;
  aboveDb = 10 * std::log10(average[best] / floor);
  return true;
}

double ToneFinder::Strongest(double lowHz, double highHz, bool recent) const {
  if (!s_) return 0;
  const std::vector<double>& average = recent ? s_->recent : s_->average;
  const auto [first, last] = s_->Range(lowHz, highHz);
  double best = 0;
  for (size_t k = first; k <= last && k < average.size(); ++k) best = std::max(best, average[k]);
  return best;
}

}  // namespace sound
