#include "platform/modem/dsp.h"

#include <complex>
// liquid-dsp takes std::complex<float> for its complex type when <complex> comes first
#include <liquid/liquid.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include "platform/modem/codes.h"

namespace sndmodem {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kLevel = 0.5f;  // transmit amplitude
const double kBpskSpeeds[] = {15.625, 31.25, 62.5, 125, 250};
const double kRttySpeeds[] = {45.45, 75};

template <size_t N>
double Nearest(const double (&speeds)[N], double baud) {
  double best = speeds[0];
  for (double s : speeds)
    if (std::fabs(s - baud) < std::fabs(best - baud)) best = s;
  return best;
}

}  // namespace

bool ModeTakes(Mode mode, double baud) { return NearestSpeed(mode, baud) == baud; }

double NearestSpeed(Mode mode, double baud) {
  return mode == Mode::Bpsk ? Nearest(kBpskSpeeds, baud) : Nearest(kRttySpeeds, baud);
}

// ---------------------------------------------------------------- transmit

Transmitter::Transmitter(Mode mode, double baud, double carrier)
    : mode_(mode), baud_(NearestSpeed(mode, baud)), carrier_(carrier) {}

Transmitter::~Transmitter() = default;

void Transmitter::Start() {
  bits_.clear();
  symbol_.clear();
  pos_ = 0;
  finishing_ = finished_ = busy_ = afterCr_ = false;
  current_ = -1;
  figures_ = 0;
  postamble_ = 0;
  carry_ = 0;
  rise_ = true;
  // PSK: reversals for the receiver's timing and AFC; RTTY: a steady mark, then letters
  if (mode_ == Mode::Bpsk) {
    bits_.assign(48, 0.0);
    bits_.push_front(1.0);  // the carrier rises unturned, then the reversals
  } else {
    bits_.assign(8, 1.0);
    Refill(-1);
  }
  preamble_ = 1;
}

void Transmitter::Finish() { finishing_ = true; }

void Transmitter::Stop() {
  finishing_ = true;
  busy_ = false;
  bits_.clear();
  if (postamble_ == 0) postamble_ = 1;
}

void Transmitter::Refill(int c) {
  busy_ = c >= 0;
  current_ = c;
  if (c >= 0) afterCr_ = c == '\r';
  const bool lineEnd = c == '\r' || c == '\n';
  if (mode_ == Mode::Bpsk) {
    auto send = [this](unsigned char ch) {
      for (char b : VaricodeOf(ch)) bits_.push_back(b == '1' ? 1 : 0);
      bits_.push_back(0);
      bits_.push_back(0);
    };
    if (lineEnd) {
      send('\r');
      send('\n');
      return;
    }
    if (c < 0 || VaricodeOf(static_cast<unsigned char>(c)).empty()) {
      bits_.push_back(0);
      bits_.push_back(0);
      busy_ = false;
      return;
    }
    send(static_cast<unsigned char>(c));
    return;
  }
  auto send = [this](int code) {
    bits_.push_back(0);  // start
    for (int i = 0; i < 5; ++i) bits_.push_back((code >> i) & 1);
    bits_.push_back(1);  // one and a half stop bits
    bits_.push_back(0.5);
  };
  if (lineEnd) {
    send(Ita2Of('\r').code);
    send(Ita2Of('\n').code);
    return;
  }
  const Ita2Code code = c < 0 ? Ita2Code{} : Ita2Of(static_cast<char>(c));
  if (code.code < 0) {
    // idle (or a character the code lacks): letters shift, which a receiver shows as nothing
    send(kLtrs);
    figures_ = kLtrs;
    busy_ = false;
    return;
  }
  if (code.shift != 0 && code.shift != figures_) {
    send(code.shift);
    figures_ = code.shift;
  }
  send(code.code);
  // receivers go back to letters after a space (unshift on space): figures after it need
  // their shift again
  if (c == ' ') figures_ = kLtrs;
}

void Transmitter::MakeSymbol() {
  symbol_.clear();
  pos_ = 0;
  bool fall = false;
  if (finished_ || (bits_.empty() && finishing_)) {
    if (!finished_ && postamble_ == 0) {
      // the postamble: steady carrier (PSK) or mark (RTTY)
      postamble_ = 1;
      bits_.assign(mode_ == Mode::Bpsk ? 32 : 4, 1.0);
    } else if (!finished_ && postamble_ == 1) {
      // then one symbol of it falling to silence
      postamble_ = 2;
      bits_.assign(1, 1.0);
      fall = true;
    } else {
      // after the ending: silence
      finished_ = true;
      symbol_.assign(static_cast<size_t>(kRate / 50), 0.0f);
      return;
    }
  }
  if (bits_.empty()) bits_.push_back(mode_ == Mode::Bpsk ? 0.0 : 1.0);
  const double bit = tune_ || fall ? 1.0 : bits_.front();
  if (!tune_ || fall) bits_.pop_front();  // a tune tone holds the bits where they are
  if (bits_.empty() && preamble_ == 1) preamble_ = 0;
  if (mode_ == Mode::Bpsk) {
    const size_t sps = static_cast<size_t>(std::lround(kRate / baud_));
    const double step = 2 * kPi * carrier_ / kRate;
    symbol_.resize(sps);
    for (size_t i = 0; i < sps; ++i) {
      const double a = bit == 0 ? sign_ * std::cos(kPi * static_cast<double>(i) / static_cast<double>(sps)) : sign_;
      symbol_[i] = kLevel * static_cast<float>(a * std::cos(phase_));
      phase_ = std::fmod(phase_ + step, 2 * kPi);
    }
    if (bit == 0) sign_ = -sign_;
  } else {
    // bit lengths kept exact over time (176.0 samples at 45.45 baud)
    const double length = (bit == 0.5 ? 0.5 : 1.0) * kRate / baud_ + carry_;
    const size_t n = static_cast<size_t>(std::floor(length));
    carry_ = length - static_cast<double>(n);
    const double f = bit == 0 ? carrier_ + kShift / 2 : carrier_ - kShift / 2;
    const double step = 2 * kPi * f / kRate;
    symbol_.resize(n);
    for (size_t i = 0; i < n; ++i) {
      symbol_[i] = kLevel * static_cast<float>(std::cos(phase_));
      phase_ = std::fmod(phase_ + step, 2 * kPi);
    }
  }
  // the edges: a raised cosine over the symbol, up from silence or down to it
  if (rise_ || fall) {
    const double n = static_cast<double>(symbol_.size());
    for (size_t i = 0; i < symbol_.size(); ++i) {
      const double c = std::cos(kPi * static_cast<double>(i) / n);
      symbol_[i] *= static_cast<float>(rise_ ? 0.5 - 0.5 * c : 0.5 + 0.5 * c);
    }
    rise_ = false;
  }
}

std::vector<float> Render(Mode mode, double baud, double carrier, const std::string& text) {
  Transmitter tx(mode, baud, carrier);
  tx.Start();
  std::vector<float> out;
  size_t i = 0;
  while (!tx.Finished()) {
    if (i >= text.size()) tx.Finish();
    tx.Render(out, 256, [&] { return i < text.size() ? static_cast<unsigned char>(text[i++]) : -1; });
  }
  return out;
}

// ---------------------------------------------------------------- receive

struct Receiver::Filter {
  nco_crcf nco = nullptr;
  firfilt_crcf lowpass = nullptr;  // channel filter before decimation
  firfilt_crcf matched = nullptr;  // PSK: the keying pulse, after decimation
  firfilt_crcf wide = nullptr;     // the search's view: the reach each way and the signal's width
  // PSK: the squared signal's spectrum, where the carrier shows as a line at twice its offset
  std::vector<std::complex<float>> squared, spectrum;
  // PSK: the squared signal's last block on the search's frame, a ring (oldest at acquirePos_)
  std::vector<std::complex<float>> history;
  std::vector<std::complex<float>> plain;  // ... and the signal itself, not squared
  std::vector<double> averaged;  // RTTY: the search's power spectrum, averaged over blocks
  std::vector<double> inSpan;    // PSK: the squared signal's power within the search's span
  fftplan fft = nullptr;
  ~Filter() {
    if (nco) nco_crcf_destroy(nco);
    if (lowpass) firfilt_crcf_destroy(lowpass);
    if (matched) firfilt_crcf_destroy(matched);
    if (fft) fft_destroy_plan(fft);
    if (wide) firfilt_crcf_destroy(wide);
  }
};

namespace {
constexpr size_t kAcquire = 512;  // samples (32 symbols) a carrier search looks at
constexpr size_t kHop = 128;     // samples (8 symbols) from one carrier search to the next
constexpr long long kSettle = 64;  // symbols the timing loop takes to pull in
// the carrier loop: its phase gain, the others from it
constexpr double kAlpha = 0.15, kBeta = kAlpha * kAlpha / 4, kGamma = kAlpha * kAlpha * kAlpha / 8;
constexpr double kMaxDrift = 5;  // Hz a second the carrier loop follows
constexpr double kLine = 25;     // a line the search moves to against the median within its span
constexpr double kFar = 2;       // Hz: a search's line this far off moves the oscillator at once
constexpr double kLone = 0.8;    // ... where the block tuned there is this steady a station's carrier
constexpr double kHold = 0.3;    // phase-step steadiness above which the receiver holds a signal
constexpr double kFade = 0.99;   // share of the learnt drift kept each symbol while none is held
constexpr double kSteadyTurn = 0.5;  // steadiness of the phase steps' turn that tells a station's offset
constexpr double kStill = 0.3;   // phase stillness through the symbols above which a signal is on the channel
// the carrier loop's frequency without frequency control, radians a symbol (7 Hz at 31.25
// baud): short of the quarter turn where the phase steps' own turn can no longer be told
constexpr double kMaxTurn = 0.45 * kPi;
constexpr double kDrop = 0.25;   // the symbols' power of late against their power held: the signal gone,
constexpr double kDropStill = 0.6;  // ... with their phase of late no stiller than this
// both modes
constexpr double kGone = 60;          // seconds without it after which a held station is gone
constexpr double kPskReturn = 1.0;    // BPSK: how far off (of the speed) a held station may return
constexpr double kStretch = 2;        // seconds without it that end a stretch it was heard through
constexpr double kWalkAfter = 5;      // seconds of a stretch after which the anchor's walk is its drift
constexpr double kMaxWalk = 5;        // Hz a second a held station is taken to drift at most
// RTTY
constexpr double kRttyView = 600;     // Hz each way the view reads the noise floor over
constexpr double kMedianToMean = 1.0; // the averaged spectrum's median against its mean, on noise
constexpr double kSquelch = 2.5;      // a character's energy against noise alone's that prints
constexpr double kClear = 25;         // ... a character's energy against noise alone's that noise never reaches
constexpr double kSteady = 0.7;       // ... and how steady its tones' phase must be (noise 0.5, a tone 1)
constexpr double kEven = 0.15;        // ... and its weakest bit's energy against its bits' mean,
constexpr double kHeard = 4;          // ... or against noise alone's in a bit (which passes 4 times the mean
                                      //     once in some 300 bits)
constexpr double kFrameStep = 2;      // Hz the framing moves the channel at most a character
constexpr double kNear = 0.5;         // of the speed: a search's move this small shares the channel's tones
constexpr int kViewSettle = 4;        // blocks the view averages before a pair just clear of the noise counts
constexpr double kStrong = 8;         // a pair's tones against the view's floor where a station decodes (some
                                      // -8 dB in 2500 Hz; clear of the noise: 4)
constexpr int kClearOf = 16;          // blocks (4 s) within which a pair on the channel's tuning stands clear of
constexpr int kClearIn = 2;           // ... the noise this often where it is a station
constexpr double kToldApart = 0.55;   // its characters' bits told apart, averaged, where it decodes (noise 0.39)
constexpr double kBeside = 50;        // Hz either side of a tone within which ...
constexpr double kSkirt = 6;          // ... a tone this many times stronger makes it that one's skirt (a tone
                                      // on the station: 4.2 at most; 16 Hz off a clean station: 4 at least)
}  // namespace

Receiver::Receiver() { Rebuild(); }
Receiver::~Receiver() = default;

void Receiver::Configure(Mode mode, double baud, int bpf) {
  mode_ = mode;
  baud_ = NearestSpeed(mode, baud);
  bpf_ = std::clamp(bpf, 0, 3);
  // the loops start again on the channel: where it was tuned, or the station it held last (a
  // search may have left the oscillator off it, as far as the old mode's reach)
  carrier_ = anchor_;
  Rebuild();
}

void Receiver::SetCarrier(double hz) {
  anchor_ = std::clamp(hz, 100.0, 3900.0);
  carrier_ = anchor_;
  Retune(anchor_, false);
  Reset();
}

bool Receiver::Holding() const { return heard_ >= 0 && static_cast<double>(samples_ - heard_) < kGone * decRate_; }

double Receiver::Reach() const {
  if (!Holding()) return reach_;
  return mode_ == Mode::Bpsk ? kPskReturn * baud_ : 0.0;
}

double Receiver::Centre() const {
  if (!Holding() || mode_ != Mode::Bpsk) return anchor_;
  const double away = walk_ * static_cast<double>(samples_ - heard_) / decRate_;
  return anchor_ + std::clamp(away, -reach_, reach_);
}

void Receiver::Heard() {
  // a stretch the station is heard through: how fast the anchor walked over it, once it is long
  // enough to tell a drift from the tuning's own wander (a new stretch keeps the last one's
  // until then: a station back from its pause drifts as it did)
  if (heard_ < 0 || static_cast<double>(samples_ - heard_) > kStretch * decRate_) {
    heardFrom_ = samples_;
    anchorFrom_ = anchor_;
  } else {
    const double seconds = static_cast<double>(samples_ - heardFrom_) / decRate_;
    if (seconds >= kWalkAfter) walk_ = std::clamp((anchor_ - anchorFrom_) / seconds, -kMaxWalk, kMaxWalk);
  }
  heard_ = samples_;
}

void Receiver::Retune(double hz, bool follow) {
  // a search reaches this far from where it looks from; a signal the receiver holds takes the
  // anchor along
  double lo = 100, hi = 3900;
  if (!follow) {
    lo = std::max(lo, Centre() - Reach());
    hi = std::min(hi, Centre() + Reach());
  }
  const double moved = std::clamp(hz, lo, hi) - carrier_;
  carrier_ += moved;
  // BPSK: the phase steps seen so far, as they stand on the oscillator moved (doubled): a
  // station's steps read its offset from the oscillator, not from where it stood before
  if (mode_ == Mode::Bpsk) steps_ *= std::polar(1.0, -2 * 2 * kPi * moved / baud_);
  if (follow) anchor_ = carrier_;
  if (f_) nco_crcf_set_frequency(f_->nco, static_cast<float>(2 * kPi * carrier_ / kRate));
}

void Receiver::Rebuild() {
  f_ = std::make_unique<Filter>();
  f_->nco = nco_crcf_create(LIQUID_NCO);
  nco_crcf_set_frequency(f_->nco, static_cast<float>(2 * kPi * carrier_ / kRate));
  // the band-pass levels: how far past the signal the channel filter reaches
  static const double pskWidth[] = {3.0, 2.0, 1.5, 1.2};
  static const double rttyWidth[] = {2.0, 1.5, 1.2, 1.0};
  double cutoff, wide;
  if (mode_ == Mode::Bpsk) {
    reach_ = std::max(50.0, 1.6 * baud_);
    wide = reach_ + 1.5 * baud_;
    const int sps = static_cast<int>(std::lround(kRate / baud_));
    decim_ = std::max(1, sps / kSps);
    cutoff = baud_ * pskWidth[bpf_];
    // matched to the keying pulse (a raised cosine two symbols long), narrowed to 1.4
    // symbols: the neighbours' overlap costs more than the little noise it lets in
    constexpr double width = 0.7;
    std::vector<float> h(2 * kSps + 1);
    float sum = 0;
    for (size_t i = 0; i < h.size(); ++i) {
      const double u = (static_cast<double>(i) - kSps) / (kSps * width);
      h[i] = std::fabs(u) >= 1 ? 0.0f : static_cast<float>(0.5 + 0.5 * std::cos(kPi * u));
      sum += h[i];
    }
    for (float& v : h) v /= sum;
    f_->matched = firfilt_crcf_create(h.data(), static_cast<unsigned>(h.size()));
  } else {
    decim_ = 4;
    cutoff = kShift / 2 + baud_ * rttyWidth[bpf_];
    reach_ = 100;
    // the view reaches past the search (the tones of a pair within the reach of the anchor,
    // with the oscillator up to the reach off it: 285 Hz each way) to where the noise floor
    // is read beside the signals
    wide = kRttyView + 100;
  }
  decRate_ = static_cast<double>(kRate) / decim_;
  f_->squared.assign(kAcquire, {});
  f_->history.assign(kAcquire, {});
  f_->plain.assign(kAcquire, {});
  f_->spectrum.assign(kAcquire, {});
  f_->averaged.assign(kAcquire, 0.0);
  f_->fft = fft_create_plan(kAcquire, f_->squared.data(), f_->spectrum.data(), LIQUID_FFT_FORWARD, 0);
  auto lowpass = [](double hz) {
    const double transition = std::max(hz * 0.5, 10.0);
    const unsigned taps = static_cast<unsigned>(std::clamp(50.0 / (22.0 * transition / kRate), 31.0, 1201.0)) | 1u;
    firfilt_crcf q = firfilt_crcf_create_kaiser(taps, static_cast<float>(hz / kRate), 50.0f, 0.0f);
    firfilt_crcf_set_scale(q, static_cast<float>(2.0 * hz / kRate));
    return q;
  };
  f_->lowpass = lowpass(cutoff);
  f_->wide = lowpass(wide);
  phaseCount_ = 0;
  noiseBit_ = 0;
  Reset();
}

void Receiver::Reset() {
  if (f_ && f_->matched) firfilt_crcf_reset(f_->matched);
  if (f_) std::fill(f_->averaged.begin(), f_->averaged.end(), 0.0);
  quality_ = still_ = recent_ = level_ = stillNow_ = fit_ = 0;
  steps_ = {};
  ring_.assign(64, {});
  n_ = 0;
  strobe_ = kSps;
  prevSym_ = {};
  acquireFill_ = acquirePos_ = 0;
  power_ = lock_ = theta_ = nu_ = drift_ = 0;
  locked_ = acquired_ = searched_ = false;
  lastSign_ = 1;
  word_.clear();
  symbols_ = 0;
  timingDrift_ = 0;
  sumMark_.assign(1, {});
  sumSpace_.assign(1, {});
  base_ = scan_ = 0;
  lastFrame_ = -1e9;
  toneOsc_ = 0;
  prevD_ = 1;
  shift_ = kLtrs;
  pendingShift_ = 0;
  clearBlocks_ = 0;
  heard_ = -1;
  walk_ = 0;
  ours_ = false;
  heldNu_ = 0;
  overrun_ = false;
}

void Receiver::Process(const float* x, size_t n, std::string& out) {
  for (size_t i = 0; i < n; ++i) {
    std::complex<float> z;
    nco_crcf_mix_down(f_->nco, std::complex<float>(x[i], 0.0f), &z);
    nco_crcf_step(f_->nco);
    firfilt_crcf_push(f_->lowpass, z);
    // RTTY: the view runs always, its noise floor is the squelch's
    const bool search = mode_ == Mode::Rtty || (afc_ && !locked_);
    if (search) firfilt_crcf_push(f_->wide, z);
    if (mode_ == Mode::Bpsk && !search) acquireFill_ = 0;  // the search starts afresh once it runs again
    if (++phaseCount_ < decim_) continue;
    phaseCount_ = 0;
    ++samples_;
    std::complex<float> y, w;
    firfilt_crcf_execute(f_->lowpass, &y);
    if (search) firfilt_crcf_execute(f_->wide, &w);
    if (mode_ == Mode::Bpsk) {
      if (search) PskAcquire(w);
      PskSample(y, out);
    } else {
      RttyView(w);
      RttySample(y, out);
    }
  }
}

bool Receiver::TimingPpm(int32_t& ppm) const {
  if (mode_ != Mode::Bpsk || symbols_ < 2 * kSettle + 300) return false;
  ppm = static_cast<int32_t>(std::lround(timingDrift_ / kSps / static_cast<double>(symbols_ - 2 * kSettle) * 1e6));
  return true;
}

// ---- BPSK

void Receiver::PskSample(std::complex<float> z, std::string& out) {
  firfilt_crcf_push(f_->matched, z);
  std::complex<float> y;
  firfilt_crcf_execute(f_->matched, &y);
  const size_t mask = ring_.size() - 1;
  ring_[static_cast<size_t>(n_) & mask] = y;
  const long long now = n_++;
  if (static_cast<double>(now) < strobe_) return;

  // the symbol and the sample half a symbol before it, interpolated
  auto at = [&](double t) {
    const double fl = std::floor(t);
    const long long k = static_cast<long long>(fl);
    const float frac = static_cast<float>(t - fl);
    const std::complex<float> a = ring_[static_cast<size_t>(k) & mask], b = ring_[static_cast<size_t>(k + 1) & mask];
    return a + frac * (b - a);
  };
  const std::complex<float> sym = at(strobe_), mid = at(strobe_ - kSps / 2.0);
  // how still the phase stands through the symbol, once a turn a symbol is taken off: a
  // signal on the channel holds its phase (or its opposite, through a reversal) from one
  // symbol to the next (1); one some tens of Hz off turns it on the way (0), however steady
  // its steps from symbol to symbol (they alias onto 0 or 180 degrees every half the speed);
  // noise lies between (some 0.4)
  auto stillness = [&](double turn) {
    double still = 0, whole = 0;
    for (int j = 0; j < kSps; ++j) {
      const std::complex<double> p = std::complex<double>(at(strobe_ - j)) * std::conj(std::complex<double>(sym)) *
                                     std::polar(1.0, turn * j / kSps);
      still += std::real(p * p);
      whole += std::norm(p);
    }
    return whole > 0 ? still / whole : 0.0;
  };
  double power = 0;
  for (int j = 0; j < kSps; ++j) power += std::norm(at(strobe_ - j));
  // The loop's turn is taken off; before the loop holds a station (frequency control off),
  // the steady turn of the phase steps that is about to become it. Judged on the channel's
  // frequency, a station 4 Hz off (46 degrees a symbol) stood no stiller than noise through
  // its reversals, and the loop took its frequency only once the text's steady carrier had
  // begun: the first character was lost.
  // The steps tell their turn only to half a turn. A station further off than a quarter turn
  // a symbol (7.8 Hz at 31.25 baud) shows the turn half a turn from its own, and its
  // reversals look like it too (of their two tones, half the speed either side of it, the
  // matched filter passes the one nearer the channel and takes most of the other); its
  // text's steady carrier does not, and stands still only after its own turn. The steps'
  // turn counts while the phase stands stiller after it than after the turn half a turn from
  // it, averaged over the last few symbols; once it stands stiller after the other, the
  // station is out of the loop's reach, and the loop gives the turn back. Without this, such
  // a station gave the loop the wrong turn in its reversals and printed its text's bits
  // turned over. (Near a quarter turn either way the reversals tell the two turns apart
  // hardly at all: the average only needs to lean to the steps' own.)
  double here = stillness(nu_), steady = 0;
  bool fits = false;
  if (StepsTurn(steady)) {
    const double own = stillness(steady);
    fit_ = 0.8 * fit_ + 0.2 * (own - stillness(steady - std::copysign(kPi, steady)));
    fits = fit_ > 0;
    if (fits) {
      here = own;
    } else if (fit_ < 0 && std::abs(steps_) > kSteadyTurn) {
      nu_ = afc_ ? 0 : heldNu_;
      here = stillness(nu_);
    }
  } else {
    fit_ = 0;
  }
  still_ = 0.95 * still_ + 0.05 * here;
  // The station gone: the power through the symbols falls at once to a fraction of what it
  // held, and their phase stands no stiller than noise's. The averages above take a second
  // to fall to noise's, and until then the bits of the noise after an over print: they start
  // again from nothing (a signal brings them up again within a few symbols, noise within
  // about a second). A station that only drops in level keeps its phase still and the
  // channel open. The power is the whole symbol's, not its strobe's: while the symbol clock
  // pulls in on a returning station, the strobe may sit on its reversals' zero crossings.
  recent_ = 0.5 * recent_ + 0.5 * power;
  stillNow_ = 0.5 * stillNow_ + 0.5 * here;
  level_ = 0.97 * level_ + 0.03 * power;
  if (recent_ < kDrop * level_ && stillNow_ < kDropStill) {
    still_ = quality_ = 0;
    steps_ = {};
    level_ = recent_;
    searched_ = false;
  }
  // A station a few hertz off turns each step by as much, and without frequency control the
  // loop alone would pull in on it only seconds into its over (at 4 Hz, 46 degrees a step,
  // never): the steps' own steady turn, on the channel and far clear of noise's (some 0.14),
  // is the loop's frequency until it locks. With frequency control, once the search has moved
  // the oscillator onto a line (to within a hertz or two), the loop moves it on by that turn:
  // from a hertz off the loop alone pulled in only seconds later, and drifted off on the way.
  if (fits && still_ > kStill && std::abs(steps_) > kSteadyTurn) nu_ = std::clamp(steady, -kMaxTurn, kMaxTurn);
  PskSymbol(sym, out);

  // Gardner timing detector, normalised by the signal's power: positive when late
  power_ = power_ == 0 ? std::norm(sym) : 0.98 * power_ + 0.02 * std::norm(sym);
  double move = 0;
  if (power_ > 0) {
    const double e = std::real((sym - prevSym_) * std::conj(mid)) / power_;
    const double gain = symbols_ <= kSettle ? 1.0 : 0.1;  // quick at first, then steady
    move = -gain * std::clamp(e, -1.0, 1.0);
  }
  prevSym_ = sym;
  strobe_ += kSps + move;
  if (symbols_ > 2 * kSettle) timingDrift_ += move;  // the pull-in is not a clock's drift
}

// Until the carrier loop holds: every 8 symbols, the line of the squared signal over the last
// 32 tells how far off the carrier is (a search over the whole block rather than a loop
// creeping on noisy steps). A block every 32 symbols moved the oscillator a second or two
// into an over, after its first character. The block is kept on the frame of the oscillator
// where the search began, so that its moves within the block (the search's, the loop's) do
// not smear the line.
void Receiver::PskAcquire(std::complex<float> z) {
  if (acquireFill_ == 0) {
    searchRef_ = carrier_;
    framePhase_ = 0;
  }
  auto& h = f_->history;
  h[acquirePos_] = z * z * std::polar(1.0f, static_cast<float>(2 * framePhase_));
  f_->plain[acquirePos_] = z * std::polar(1.0f, static_cast<float>(framePhase_));
  framePhase_ = std::remainder(framePhase_ + 2 * kPi * (carrier_ - searchRef_) / decRate_, 2 * kPi);
  acquirePos_ = (acquirePos_ + 1) % kAcquire;
  if (++acquireFill_ < kAcquire) return;
  acquireFill_ = kAcquire - kHop;
  auto& sq = f_->squared;
  for (size_t k = 0; k < kAcquire; ++k) {
    const double w = 0.5 - 0.5 * std::cos(2 * kPi * (static_cast<double>(k) + 0.5) / kAcquire);
    sq[k] = static_cast<float>(w) * h[(acquirePos_ + k) % kAcquire];
  }
  fft_execute(f_->fft);
  const double binHz = decRate_ / kAcquire;
  // the line sits at twice the offset; the reach is the anchor's, wherever the oscillator is
  const double centre = Centre();
  const long span = std::min(std::lround(2 * (reach_ + std::fabs(searchRef_ - centre)) / binHz), static_cast<long>(kAcquire / 2) - 2);
  double total = 0;
  for (const auto& v : f_->spectrum) total += std::norm(v);
  auto power = [&](long k) { return std::norm(f_->spectrum[static_cast<size_t>((k + static_cast<long>(kAcquire)) % static_cast<long>(kAcquire))]); };
  // the lines the search may move to: within its reach of the anchor (a held station's own
  // return only, while it pauses)
  const double reach = Reach();
  auto within = [&](long k) { return std::fabs(searchRef_ + static_cast<double>(k) * binHz / 2 - centre) <= reach + binHz; };
  // a station's line has its keying's lines a symbol rate either side, weaker: a line with a
  // stronger one a symbol rate from it is one of those, of a station further off (a
  // neighbour 60 Hz off showed one 44 Hz off, and the loop held it there)
  const long side = std::lround(baud_ / binHz);
  auto sideband = [&](long k) {
    for (long j = -1; j <= 1; ++j)
      if (power(k + side + j) > power(k) || power(k - side + j) > power(k)) return true;
    return false;
  };
  // the channel's own line, and how far from it a station stands that the loop pulls in on
  const long here = std::lround(2 * (carrier_ - searchRef_) / binHz);
  const long few = std::lround(2 * kMaxTurn * baud_ / (2 * kPi) / binHz);
  // A station beginning near the channel beside a neighbour: its first reversals (two tones
  // half the speed either side of its carrier) times the neighbour's carrier show as lines half
  // way between the two stations' lines, half the speed either side of it, as strong as the
  // station's own line while the block is still filling with its reversals. The search moved
  // onto one, and back only once the station's line stood twice it, seconds into the over. A
  // line with one more than twice as strong where a neighbour's would stand for such a pair,
  // with a station within the loop's reach of the channel, is one of those.
  auto product = [&](long k) {
    if (std::abs(k - here) <= few) return false;
    for (long sign : {-1L, 1L})
      for (long s = here - few; s <= here + few; ++s) {
        const long n = 2 * k + sign * side - s;
        if (std::abs(n) < static_cast<long>(kAcquire / 2) && std::abs(n - k) > 2 && power(n) > 2 * power(k)) return true;
      }
    return false;
  };
  long peak = 0;
  bool any = false;
  for (long k = -span; k <= span; ++k)
    if (within(k) && (!any || power(k) > power(peak)) && !sideband(k) && !product(k)) {
      peak = k;
      any = true;
    }
  if (!any) return;
  // a line well clear of the noise: the noise squared stands highest near the channel and
  // falls away from it, and within the span its strongest bin reached 20 times the mean over
  // the spectrum in one block of a hundred: the search moved the oscillator onto noise some
  // twice a minute, up to its reach off the channel, and left it there for the station that
  // came. Against the median within the span, noise alone's strongest bin passed 25 once in
  // some four minutes of blocks (43 at most in five hours), a station's line at -9 dB in
  // 2500 Hz within a second of its start.
  if (total <= 0 || power(peak) < 20 * total / kAcquire) return;
  auto& near = f_->inSpan;
  near.clear();
  for (long k = -span; k <= span; ++k) near.push_back(power(k));
  std::nth_element(near.begin(), near.begin() + static_cast<long>(near.size() / 2), near.end());
  if (power(peak) < kLine * near[near.size() / 2]) return;
  const double a = std::sqrt(power(peak - 1)), b = std::sqrt(power(peak)), c = std::sqrt(power(peak + 1));
  const double frac = (a - 2 * b + c) != 0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0.0;
  const double offset = searchRef_ + (static_cast<double>(peak) + frac) * binHz / 2 - carrier_;
  // near enough the carrier loop pulls in, and a moved oscillator would throw it: a line far
  // off moves it at once, a near one only while the loop is nowhere near lock and did not
  // just get a move. A far line moves it only where it is twice what the channel's own line
  // holds: two stations squared show lines between them too, and a station on the channel
  // (its reply beside a neighbour, before the loop holds it again) was left for one of those.
  // ... and a far line only where it is twice the line of a station a few hertz off the
  // channel too (as far as the loop's own reach; a line clear of the noise, which near the
  // channel stands some twice its mean over the spectrum): a station beginning there beside
  // a neighbour, its first reversals and the neighbour's carrier squared show their product
  // within the reach as strong as the station's own line, and the search moved onto that
  double held = std::max({power(here - 1), power(here), power(here + 1)});
  if (std::abs(peak - here) > few)
    for (long k = here - few; k <= here + few; ++k)
      if (std::abs(k - peak) > 2 && power(k) >= 12 * total / kAcquire)  // not the far line's own lobe
        held = std::max(held, static_cast<double>(power(k)));
  // ... and, while a station is held, only where the block tuned there is one station on its
  // carrier: the reply's first reversals beside a neighbour 40 Hz off showed a line 15 Hz off
  // the reply, twice its own, within the return, and the search moved onto it (a station on
  // its line: 0.9 and over; that line: 0.65)
  const bool lone = std::fabs(offset) <= kFar || !Holding() || OneStation(offset + carrier_ - searchRef_) >= kLone;
  const bool move = (std::fabs(offset) > kFar && power(peak) > 2 * held && lone) ||
                    (std::fabs(offset) > 0.2 && std::fabs(offset) <= kFar && lock_ < 0.2 && !acquired_);
  acquired_ = move;
  if (!move) return;
  Retune(carrier_ + offset, false);
  if (std::fabs(offset) > kFar) still_ = 0;  // what it held was the stillness off the station
  searched_ = true;
}

double Receiver::OneStation(double hz) const {
  // the signal kept, mixed down from `hz` off the search's frame, through the keying's matched
  // filter (a Hann pulse two symbols long), squared
  const auto& x = f_->plain;
  const size_t n = x.size();
  const double w = -2 * kPi * hz / decRate_;
  std::vector<std::complex<float>> mixed(n);
  for (size_t k = 0; k < n; ++k)
    mixed[k] = x[(acquirePos_ + k) % n] * std::polar(1.0f, static_cast<float>(std::remainder(w * static_cast<double>(k), 2 * kPi)));
  constexpr size_t taps = 2 * kSps;
  std::vector<std::complex<double>> squared;
  double whole = 0;
  for (size_t k = taps; k < n; k += 2) {
    std::complex<double> y{};
    for (size_t j = 0; j < taps; ++j)
      y += std::complex<double>(mixed[k - j]) * (0.5 - 0.5 * std::cos(2 * kPi * (static_cast<double>(j) + 0.5) / taps));
    squared.push_back(y * y);
    whole += std::norm(y);
  }
  // steady over the whole block, within the line's own spread (its bin, half a hertz)
  double steady = 0;
  for (double d = -0.5; d <= 0.5; d += 0.125) {
    std::complex<double> sum{};
    const double turn = -2 * kPi * 2 * d * 2 / decRate_;
    for (size_t i = 0; i < squared.size(); ++i) sum += squared[i] * std::polar(1.0, turn * static_cast<double>(i));
    steady = std::max(steady, std::abs(sum));
  }
  return whole > 0 ? steady / whole : 0;
}

bool Receiver::StepsTurn(double& turn) const {
  if ((afc_ && !searched_) || locked_ || steps_ == std::complex<double>{}) return false;
  turn = std::arg(steps_) / 2;
  return true;
}

void Receiver::PskSymbol(std::complex<float> y, std::string& out) {
  ++symbols_;
  const std::complex<float> d = y * std::conj(prevSym_);
  const float m = std::norm(d);
  steps_ = 0.95 * steps_ + 0.05 * (m > 0 ? std::complex<double>(d * d) / static_cast<double>(m) : 0.0);
  // squelch: how steady the phase steps are (0 or 180 degrees, once the loop's turn a
  // symbol is taken off them), free of the loop's phase. The loop's turn as it stands now:
  // averaged under the turn each step had, a frequency just taken from the steps counted
  // only as new steps came, and at 5 Hz the first character went by before it did. (With
  // frequency control the turn is always nothing: the oscillator carries the frequency.)
  quality_ = std::real(steps_ * std::polar(1.0, -2 * nu_));

  // decision-directed carrier loop
  const std::complex<float> r = y * std::polar(1.0f, static_cast<float>(-theta_));
  const int sign = std::real(r) >= 0 ? 1 : -1;
  const float ar = std::abs(r);
  const double e = ar > 0 ? sign * std::imag(r) / ar : 0.0;
  const double nr = std::norm(r);
  lock_ = 0.98 * lock_ + 0.02 * (nr > 0 ? (std::real(r) * std::real(r) - std::imag(r) * std::imag(r)) / nr : 0.0);
  if (lock_ > 0.5) {
    locked_ = true;
    searched_ = false;
  } else if (lock_ < 0.25) {
    locked_ = false;
  }
  // A signal on the channel's own frequency: the phase still through each symbol. A
  // neighbour some tens of Hz off leaking through the filters steps as steadily as a signal
  // (its turn aliases onto 0 or 180 degrees a symbol); it neither prints nor is held.
  // A signal the receiver holds: on the channel, the loop's lock and steady phase steps
  // together (on noise the loop locks now and then).
  const bool onChannel = still_ > kStill;
  const bool holds = locked_ && quality_ > kHold && onChannel;
  if (holds) Heard();
  // third order: phase, frequency and the frequency's drift (no lag behind a drifting signal)
  const double most = 2 * kPi * kMaxDrift / (baud_ * baud_);  // radians a symbol, a symbol
  theta_ = std::remainder(theta_ + nu_ + kAlpha * e, 2 * kPi);
  // the drift is learnt only while the phase steps are steady, and what was learnt fades
  // while they are not (no signal there): learnt from noise it would drive the oscillator
  // away at its limit, and the loop could never lock again; even faded, its walk on noise
  // through a pause took the frequency a hertz or two off, and the reply read only seconds in
  if (quality_ >= kHold) drift_ = std::clamp(drift_ + kGamma * e, -most, most);
  if (quality_ < kHold) drift_ *= kFade;
  nu_ = std::clamp(nu_ + kBeta * e + drift_, -kMaxTurn, kMaxTurn);
  // ... and so does the frequency, back to the station's: through its pause the loop walks
  // on noise, and from where it walked to it pulls in again only seconds into the reply
  // (without frequency control the frequency is the loop's alone; with it, the oscillator's)
  if (holds) heldNu_ = nu_;
  if (quality_ < kHold) {
    nu_ = heldNu_ + kFade * (nu_ - heldNu_);
    if (afc_ && Holding()) Retune(Centre() + kFade * (carrier_ - Centre()), false);
  }
  // the loop's frequency moves the oscillator; a signal it holds takes the anchor along.
  // Holding is the loop's lock and steady phase steps together: on noise the loop locks
  // now and then, and an anchor taken along by noise would leave the signal out of reach
  // (through a held station's pause, noise and a neighbour's edge walk it no further than
  // the station's return may lie)
  if (afc_ && nu_ != 0) {
    Retune(carrier_ + nu_ * baud_ / (2 * kPi), holds);
    nu_ = 0;
  }

  const int bit = sign == lastSign_ ? 1 : 0;
  lastSign_ = sign;
  // the squelch closed ends any word, and any run too long for a character (the idle
  // after an over): the next station's first character is a character
  if (quality_ > 0.15 && onChannel) {
    PskBit(bit, out);
  } else {
    word_.clear();
    overrun_ = false;
  }
}

void Receiver::PskBit(int bit, std::string& out) {
  if (word_.empty() && bit == 0) return;
  word_ += bit ? '1' : '0';
  const size_t n = word_.size();
  if (n >= 3 && word_[n - 1] == '0' && word_[n - 2] == '0') {
    // the bits after a run longer than any character (a steady carrier: the idle after an
    // over) are that run's end, not a character
    if (!overrun_)
      if (auto c = VaricodeChar(word_.substr(0, n - 2))) out += static_cast<char>(*c);
    word_.clear();
    overrun_ = false;
  } else if (n > 14) {
    word_.clear();
    overrun_ = true;
  }
}

// ---- RTTY

// Every 512 samples (a quarter second): the spectrum of the view, averaged. Its median beside
// the signals is the noise floor the squelch weighs each character against. With frequency
// control on, it is also the search: where a pair of tones 170 Hz apart stands well above
// the noise, the channel moves onto it (the framing's own frequency control then finishes
// the tuning). A station the channel holds keeps it: while its tones were heard within the
// last minute, no other pair moves the channel, however loud (in its pause the channel holds
// only noise, and a neighbour would take it for good).
void Receiver::RttyView(std::complex<float> z) {
  auto& block = f_->squared;
  const double w = 0.5 - 0.5 * std::cos(2 * kPi * (static_cast<double>(acquireFill_) + 0.5) / kAcquire);
  block[acquireFill_] = static_cast<float>(w) * z;
  if (++acquireFill_ < kAcquire) return;
  acquireFill_ = 0;
  fft_execute(f_->fft);
  auto& avg = f_->averaged;
  const bool first = avg[0] == 0;
  if (first) viewBlocks_ = 0;
  ++viewBlocks_;
  for (size_t k = 0; k < kAcquire; ++k) avg[k] = first ? std::norm(f_->spectrum[k]) : 0.5 * avg[k] + 0.5 * std::norm(f_->spectrum[k]);
  const double binHz = decRate_ / kAcquire;
  const long n = static_cast<long>(kAcquire);
  auto bin = [&](double hz) { return avg[static_cast<size_t>(((std::lround(hz / binHz) % n) + n) % n)]; };
  auto tone = [&](double hz) { return bin(hz - binHz) + bin(hz) + bin(hz + binHz); };
  // the noise: the median over the view, within the band a receiver's audio carries
  std::vector<double> band;
  for (double hz = -kRttyView; hz <= kRttyView; hz += binHz)
    if (carrier_ + hz >= 200 && carrier_ + hz <= 3000) band.push_back(bin(hz));
  if (band.size() < 32) {
    band.clear();
    for (double hz = -kRttyView; hz <= kRttyView; hz += binHz) band.push_back(bin(hz));
  }
  std::nth_element(band.begin(), band.begin() + static_cast<long>(band.size() / 2), band.end());
  const double median = band[band.size() / 2];
  // the same noise in one tone's correlation over one bit: the window's power sum against
  // the bit's samples (the median of the averaged spectrum lies a little under its mean)
  noiseBit_ = kMedianToMean * median * std::round(decRate_ / baud_) / (0.375 * kAcquire);
  if (!afc_) return;

  // in the first blocks after a start or a move the spectrum is not averaged yet, and noise
  // alone stands out as a pair of tones now and then: a channel moved onto it and holding it
  // there would stay deaf for a minute to a station close by. Until then only a pair far
  // clear of the noise counts (a station, however weak, stands far above it in a bin).
  const double floor = (viewBlocks_ < kViewSettle ? 4 : 1) * 3 * median;
  // A pair on the skirts of a strong station beside it is not a pair: without noise (a cable, a
  // quiet receiver) the station's skirts stand clear of the floor as far as 100 Hz from it, and the
  // channel tuned 20 Hz or more off a clean station held them as its own, never moved and printed
  // nothing. A floor of nothing (digital silence) has nothing clear of it either.
  auto skirt = [&](double hz) {
    const double t = tone(hz);
    for (double d = binHz; d <= kBeside; d += binHz)
      if (tone(hz - d) > kSkirt * t || tone(hz + d) > kSkirt * t) return true;
    return false;
  };
  auto clear = [&](double o) {
    return floor > 0 && tone(o - kShift / 2) >= 4 * floor && tone(o + kShift / 2) >= 4 * floor && !skirt(o - kShift / 2) &&
           !skirt(o + kShift / 2);
  };
  // a pair's strength: twice its weaker tone's. A station one shift from the pair has one tone
  // on it and fills only half of it; summed, that half weighed as much as the station's whole
  // pair, and the search never moved onto it.
  auto pair = [&](double o) { return 2 * std::min(tone(o - kShift / 2), tone(o + kShift / 2)); };
  // the pairs within the reach of the anchor, wherever a search left the oscillator (the
  // offsets from it, as far past the reach either way as the oscillator stands off the anchor)
  double best = 0, bestScore = -1;
  const double reach = Reach();
  const long past = std::lround(std::ceil(std::fabs(carrier_ - anchor_) / binHz));
  const long steps = std::lround(std::floor(2 * reach_ / binHz));
  for (long k = -past; k <= steps + past; ++k) {
    const double o = -reach_ + static_cast<double>(k) * binHz;
    if (std::fabs(carrier_ + o - anchor_) > reach + binHz / 2) continue;  // a held station's channel stays
    if (!clear(o)) continue;  // both tones clear of the noise
    const double score = pair(o);
    if (score > bestScore) {
      bestScore = score;
      best = o;
    }
  }
  const bool onPair = bestScore > 0 && std::fabs(best) <= 2 * binHz;
  const double here = pair(0);
  // the channel's own pair clear of the noise: a station there
  const bool before = ours_;
  ours_ = clear(0);
  // A pair within half a speed of the channel shares its tones' keying spread. Where a station
  // is on the channel, a quarter second of mostly mark leaves its space tone's few bits spread
  // about it (at its own frequency they may cancel), and the pair 10 Hz off (the mark's edge, the
  // space's spread) scored twice the channel's: the search moved the channel off the station,
  // where it was not held and a neighbour took it in its pause. So near, the channel's stronger
  // tone must be the stronger at the pair moved to as well: a station's tone standing clear is
  // strongest at its own frequency, on the channel or off it (its first characters find it, the
  // framing then tunes it).
  const bool markLeads = tone(-kShift / 2) >= tone(kShift / 2);
  const double lead = markLeads ? tone(-kShift / 2) : tone(kShift / 2);
  const bool near = std::fabs(best) < kNear * baud_;
  const bool moves = bestScore > 2 * here && !onPair && (!near || tone(best + (markLeads ? -1 : 1) * kShift / 2) > lead);
  // ... held while no pair in reach is twice as strong (what would move the channel), where it
  // is a station that decodes: its characters' bits told apart, or its tones far enough clear
  // of the noise to be. A faint neighbour stands just clear of the noise now and then, its
  // characters lost in it; held, it kept the channel for a minute, deaf to a station beside it.
  // On the channel's tuning (where it was tuned, or the station held last stood), a pair clear
  // of the noise now and again is a station too, however faint: noise alone stood clear there
  // not once in two hours of blocks (its weaker tone 3.2 of the 4 floors at most), a station at
  // -10 dB in 2500 Hz in some half of its blocks, at -12 dB in a quarter, at -14 dB in one of
  // fifteen, its bits told apart only now and then; not held, it lost the channel to a
  // neighbour in its pause. Three blocks in a row held it at -10 dB and seldom weaker; twice
  // within four seconds holds it at -12 dB too. (Off the tuning, where a search moved the
  // channel onto a pair, it may be a faint neighbour: it must decode.)
  const bool onTuning = ours_ && std::fabs(carrier_ - anchor_) <= 2 * binHz;
  clearBlocks_ = ((clearBlocks_ << 1) | (onTuning ? 1u : 0u)) & ((1u << kClearOf) - 1);
  // (far clear of the noise in two blocks in a row: a station's first block, its onset spread over
  // the view, left the channel's pair 90 Hz off it clear of the noise once, and held it there)
  const bool decodes = quality_ > kToldApart || std::popcount(clearBlocks_) >= kClearIn ||
                       (before && tone(-kShift / 2) >= kStrong * floor && tone(kShift / 2) >= kStrong * floor);
  if (ours_ && decodes && (Holding() || !moves)) {
    heard_ = samples_;
    anchor_ = carrier_;  // the station held is where the channel is
  }
  if (moves) {
    // the case the framing was in is the old channel's (noise, a neighbour): letters, as
    // after a space
    shift_ = kLtrs;
    pendingShift_ = 0;
    clearBlocks_ = 0;
    Retune(carrier_ + best, false);
    std::fill(avg.begin(), avg.end(), 0.0);
    ours_ = false;
  }
}

void Receiver::RttySample(std::complex<float> z, std::string& out) {
  // the tones moved to 0 Hz: mark is the lower one
  const std::complex<double> turn = std::polar(1.0, toneOsc_);
  toneOsc_ = std::remainder(toneOsc_ + 2 * kPi * (kShift / 2) / decRate_, 2 * kPi);
  const std::complex<double> zd(z);
  sumMark_.push_back(sumMark_.back() + zd * turn);
  sumSpace_.push_back(sumSpace_.back() + zd * std::conj(turn));

  const double bit = decRate_ / baud_;
  const long long nb = std::lround(bit);
  const long long total = base_ + static_cast<long long>(sumMark_.size()) - 1;  // samples so far
  // a frame reaches a bit and its search room back from the crossing, and its stop bit
  // and search room ahead
  const long long back = 2 * nb, ahead = nb + nb / 8 + static_cast<long long>(std::ceil(6 * bit)) + 2;
  while (scan_ + ahead <= total) {
    if (scan_ < base_ + back) {
      scan_ = base_ + back;
      continue;
    }
    auto sum = [&](const std::deque<std::complex<double>>& s, long long a, long long b) {
      return std::abs(s[static_cast<size_t>(b - base_)] - s[static_cast<size_t>(a - base_)]);
    };
    const double d = sum(sumMark_, scan_ - nb, scan_) - sum(sumSpace_, scan_ - nb, scan_);
    if (prevD_ >= 0 && d < 0 && RttyFrame(scan_, out)) continue;
    prevD_ = d;
    ++scan_;
  }
  // keep what the next frame can reach back to
  const long long keep = scan_ - back;
  if (keep - base_ > 4096) {
    sumMark_.erase(sumMark_.begin(), sumMark_.begin() + (keep - base_));
    sumSpace_.erase(sumSpace_.begin(), sumSpace_.begin() + (keep - base_));
    base_ = keep;
  }
}

// A start bit's crossing at `crossing` (the end of a one-bit window half in it): finds the
// alignment of the whole character, decodes it and moves the scan past its first stop bit.
bool Receiver::RttyFrame(long long crossing, std::string& out) {
  const double bit = decRate_ / baud_;
  const long long nb = std::lround(bit);
  struct Window {
    std::complex<double> mark, space;
    double d() const { return std::abs(mark) - std::abs(space); }
  };
  auto window = [&](double end) {
    const long long b = std::lround(end), a = std::lround(end - bit);
    const size_t ia = static_cast<size_t>(a - base_), ib = static_cast<size_t>(b - base_);
    return Window{sumMark_[ib] - sumMark_[ia], sumSpace_[ib] - sumSpace_[ia]};
  };
  // the end of the start bit's window, searched half a bit either way
  double guess = static_cast<double>(crossing) + bit / 2;
  long long room = nb / 2;
  // right after the last character's stop bits: its timing is the better guess
  const double follows = lastFrame_ + 7.5 * bit;
  const bool inStep = std::fabs(guess - follows) < bit / 2;
  if (inStep) {
    guess = std::round(follows);
    room = nb / 8;
  }
  double best = guess, bestScore = -1e300;
  for (long long off = -room; off <= room; ++off) {
    const double e = guess + static_cast<double>(off);
    double score = -window(e).d() + window(e + 6 * bit).d();
    for (int i = 1; i <= 5; ++i) score += std::fabs(window(e + i * bit).d());
    if (score > bestScore) {
      bestScore = score;
      best = e;
    }
  }
  Window w[7];
  for (int i = 0; i < 7; ++i) w[i] = window(best + i * bit);
  if (w[0].d() >= 0 || w[6].d() <= 0) return false;
  // A shift counts once the next character follows it in step, or comes after a pause. The
  // framing finds a station already sending (the channel just moved onto it) out of step with
  // its characters now and then, and keeps to that step for a few: the last of them ends on
  // the next one's start bit, its code the marks of both, often a figures shift, and the
  // sender's own letters shift within it is lost. Taken, that shift left the letters after it
  // in figures (to the next space). The next character found out of step within a character
  // of it shows it.
  if (pendingShift_ != 0) {
    if (inStep || best - lastFrame_ > 15 * bit) shift_ = pendingShift_;
    pendingShift_ = 0;
  }

  int code = 0;
  double sure = 0, energy = 0, weakest = 0, whole = 0, halves = 0;
  // each tone's phase turn and steadiness (mark, space)
  std::complex<double> turn[2]{};
  double toneWhole[2]{}, toneHalves[2]{};
  for (int i = 0; i < 7; ++i) {
    const bool mark = w[i].d() > 0;
    if (i >= 1 && i <= 5 && mark) code |= 1 << (i - 1);
    sure += std::fabs(w[i].d()) / (std::abs(w[i].mark) + std::abs(w[i].space) + 1e-12);
    const double e = std::norm(w[i].mark) + std::norm(w[i].space);
    energy += e;
    weakest = i == 0 ? e : std::min(weakest, e);
    // the tone's phase turn from the first half of the bit to the second
    const double end = best + i * bit;
    const std::deque<std::complex<double>>& s = mark ? sumMark_ : sumSpace_;
    const long long e0 = std::lround(end - bit), e1 = std::lround(end - bit / 2), e2 = std::lround(end);
    const std::complex<double> h1 = s[static_cast<size_t>(e1 - base_)] - s[static_cast<size_t>(e0 - base_)];
    const std::complex<double> h2 = s[static_cast<size_t>(e2 - base_)] - s[static_cast<size_t>(e1 - base_)];
    const int t = mark ? 0 : 1;
    turn[t] += h2 * std::conj(h1);
    toneWhole[t] += std::norm(h1 + h2);
    toneHalves[t] += 2 * (std::norm(h1) + std::norm(h2));
    whole += std::norm(h1 + h2);
    halves += 2 * (std::norm(h1) + std::norm(h2));
  }
  sure /= 7;
  quality_ = 0.8 * quality_ + 0.2 * sure;
  // squelch: the character's energy on the two tones against what noise alone puts there
  const double strength = noiseBit_ > 0 ? energy / (14 * noiseBit_) : 1e9;
  // ... and the tones held steady through each bit: a tone on the channel's own frequency
  // keeps its phase from the bit's first half to its second (1), noise does not (0.5), nor
  // the edge of a neighbour's tone some tens of Hz off, which turns the phase on its way
  const double steady = halves > 0 ? whole / halves : 0;
  // ... and every bit of it heard: a frame over a signal's first edge has its first bits in
  // the noise before it (its code is the noise's)
  // (a bit a neighbour's tone beats against dips under the first measure, but stays far
  // above the noise)
  const double heard = noiseBit_ > 0 ? std::min(kEven * energy / 7, kHeard * 2 * noiseBit_) : kEven * energy / 7;
  const bool everyBit = weakest >= heard;
  // ... and its bits told apart: noise alone scores some 0.39 (a character far above the
  // noise may score less where a neighbour's tone lies in the other tone's filter)
  const bool open = strength >= kSquelch && steady >= kSteady && everyBit && (sure > 0.4 || strength >= kClear);
  // the framing tunes the channel only on a character of the station on it: one the
  // squelch lets through while the view sees its tones (a neighbour's sound leaking onto
  // them in its pause moves nothing), a little at a time; a station held takes the anchor
  // along (a faint one the view does not hold leaves it where it was)
  // A neighbour's tone beating against one of them turns that one's phase too: the tone
  // held steadier through its bits tells the frequency.
  auto steadiness = [&](int t) { return toneHalves[t] > 0 ? toneWhole[t] / toneHalves[t] : 0.0; };
  const std::complex<double> tuned = turn[steadiness(0) >= steadiness(1) ? 0 : 1];
  if (afc_ && open && ours_ && sure > 0.55 && std::abs(tuned) > 0) {
    const double hz = std::arg(tuned) * decRate_ / (kPi * bit);
    Retune(carrier_ + std::clamp(0.25 * hz, -kFrameStep, kFrameStep), Holding());
  }
  if (open) RttyChar(code, out);
  scan_ = std::lround(best + 6 * bit);
  prevD_ = 1;
  lastFrame_ = best;
  return true;
}

void Receiver::RttyChar(int code, std::string& out) {
  if (code == kLtrs || code == kFigs) {
    pendingShift_ = code;  // counted as the next character comes (RttyFrame)
    return;
  }
  const char c = Ita2Char(code, shift_);
  if (c != '\0') out += c;
  if (c == ' ') shift_ = kLtrs;  // unshift on space: letters again after a space
}

}  // namespace sndmodem
