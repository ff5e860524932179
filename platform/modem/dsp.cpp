#include "platform/modem/dsp.h"

#include <complex>
// liquid-dsp takes std::complex<float> for its complex type when <complex> comes first
#include <liquid/liquid.h>

#include <algorithm>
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
  finishing_ = finished_ = busy_ = false;
  figures_ = 0;
  postamble_ = 0;
  carry_ = 0;
  // PSK: reversals for the receiver's timing and AFC; RTTY: a steady mark, then letters
  if (mode_ == Mode::Bpsk) {
    bits_.assign(48, 0.0);
  } else {
    bits_.assign(8, 1.0);
    Refill(-1);
  }
  preamble_ = 1;
}

void Transmitter::Finish() { finishing_ = true; }

void Transmitter::Refill(int c) {
  busy_ = c >= 0;
  if (mode_ == Mode::Bpsk) {
    if (c < 0 || VaricodeOf(static_cast<unsigned char>(c)).empty()) {
      bits_.push_back(0);
      bits_.push_back(0);
      busy_ = false;
      return;
    }
    for (char b : VaricodeOf(static_cast<unsigned char>(c))) bits_.push_back(b == '1' ? 1 : 0);
    bits_.push_back(0);
    bits_.push_back(0);
    return;
  }
  auto send = [this](int code) {
    bits_.push_back(0);  // start
    for (int i = 0; i < 5; ++i) bits_.push_back((code >> i) & 1);
    bits_.push_back(1);  // one and a half stop bits
    bits_.push_back(0.5);
  };
  if (c == '\r') {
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
}

void Transmitter::MakeSymbol() {
  symbol_.clear();
  pos_ = 0;
  if (finished_ || (bits_.empty() && finishing_)) {
    // after the ending: silence
    if (!finished_ && postamble_ == 1) finished_ = true;
    if (!finished_) {
      postamble_ = 1;
      if (mode_ == Mode::Bpsk)
        bits_.assign(32, 1.0);
      else
        bits_.assign(4, 1.0);
    } else {
      symbol_.assign(static_cast<size_t>(kRate / 50), 0.0f);
      return;
    }
  }
  if (bits_.empty()) bits_.push_back(mode_ == Mode::Bpsk ? 0.0 : 1.0);
  const double bit = tune_ ? 1.0 : bits_.front();
  if (!tune_) bits_.pop_front();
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
  firfilt_crcf lowpass = nullptr;
  ~Filter() {
    if (nco) nco_crcf_destroy(nco);
    if (lowpass) firfilt_crcf_destroy(lowpass);
  }
};

Receiver::Receiver() { Rebuild(); }
Receiver::~Receiver() = default;

void Receiver::Configure(Mode mode, double baud, int bpf) {
  mode_ = mode;
  baud_ = NearestSpeed(mode, baud);
  bpf_ = std::clamp(bpf, 0, 3);
  Rebuild();
}

void Receiver::SetCarrier(double hz) {
  carrier_ = std::clamp(hz, 100.0, 3900.0);
  if (f_) nco_crcf_set_frequency(f_->nco, static_cast<float>(2 * kPi * carrier_ / kRate));
}

void Receiver::Rebuild() {
  f_ = std::make_unique<Filter>();
  f_->nco = nco_crcf_create(LIQUID_NCO);
  nco_crcf_set_frequency(f_->nco, static_cast<float>(2 * kPi * carrier_ / kRate));
  static const double pskWidth[] = {2.0, 1.0, 0.75, 0.5};
  static const double rttyWidth[] = {2.0, 1.5, 1.2, 1.0};
  double cutoff;
  if (mode_ == Mode::Bpsk) {
    const int sps = static_cast<int>(std::lround(kRate / baud_));
    decim_ = std::max(1, sps / 16);
    cutoff = baud_ * pskWidth[bpf_];
  } else {
    decim_ = 8;
    cutoff = kShift / 2 + baud_ * rttyWidth[bpf_];
  }
  decRate_ = static_cast<double>(kRate) / decim_;
  const double transition = std::max(cutoff * 0.5, 10.0);
  const unsigned taps = static_cast<unsigned>(std::clamp(50.0 / (22.0 * transition / kRate), 31.0, 1201.0)) | 1u;
  f_->lowpass = firfilt_crcf_create_kaiser(taps, static_cast<float>(cutoff / kRate), 50.0f, 0.0f);
  firfilt_crcf_set_scale(f_->lowpass, static_cast<float>(2.0 * cutoff / kRate));
  phaseCount_ = 0;
  amp_.assign(16, 0.0f);
  bin_ = best_ = 0;
  prevSym_ = prevSq_ = afcAcc_ = {};
  afcNorm_ = 0;
  quality_ = 0;
  word_.clear();
  symbols_ = timingMoves_ = 0;
  const size_t n = static_cast<size_t>(std::lround(decRate_ / baud_));
  markRing_.assign(n, {});
  spaceRing_.assign(n, {});
  markSum_ = spaceSum_ = {};
  ring_ = 0;
  fMark_ = -kShift / 2;
  fSpace_ = kShift / 2;
  uart_ = 0;
  lastMark_ = true;
  shift_ = kLtrs;
}

void Receiver::Process(const float* x, size_t n, std::string& out) {
  for (size_t i = 0; i < n; ++i) {
    std::complex<float> z;
    nco_crcf_mix_down(f_->nco, std::complex<float>(x[i], 0.0f), &z);
    nco_crcf_step(f_->nco);
    firfilt_crcf_push(f_->lowpass, z);
    if (++phaseCount_ < decim_) continue;
    phaseCount_ = 0;
    std::complex<float> y;
    firfilt_crcf_execute(f_->lowpass, &y);
    if (mode_ == Mode::Bpsk)
      PskSample(y, out);
    else
      RttySample(y, out);
  }
}

bool Receiver::TimingPpm(int32_t& ppm) const {
  if (mode_ != Mode::Bpsk || symbols_ < 300) return false;
  ppm = static_cast<int32_t>(std::lround(static_cast<double>(timingMoves_) / 16.0 / static_cast<double>(symbols_) * 1e6));
  return true;
}

void Receiver::PskSample(std::complex<float> z, std::string& out) {
  const std::complex<float> sq = z * z;
  afcAcc_ += sq * std::conj(prevSq_);
  afcNorm_ += std::abs(sq) * std::abs(prevSq_);
  prevSq_ = sq;
  amp_[static_cast<size_t>(bin_)] = 0.99f * amp_[static_cast<size_t>(bin_)] + 0.01f * std::abs(z);
  if (bin_ == best_) {
    const std::complex<float> d = z * std::conj(prevSym_);
    prevSym_ = z;
    const float m = std::norm(d);
    const double q = m > 0 ? std::real(d * d) / m : 0.0;
    quality_ = 0.95 * quality_ + 0.05 * q;
    ++symbols_;
    if (afc_ && afcNorm_ > 0 && std::abs(afcAcc_) > 0.5f * afcNorm_) {
      const double err = std::arg(afcAcc_) * decRate_ / (4 * kPi);
      SetCarrier(carrier_ + 0.1 * err);
    }
    afcAcc_ = {};
    afcNorm_ = 0;
    if (quality_ > 0.15)
      PskBit(std::real(d) > 0 ? 1 : 0, out);
    else
      word_.clear();
  }
  // the sampling point follows the strongest part of the symbol, half a symbol away from it
  if (bin_ == (best_ + 8) % 16) {
    int top = 0;
    for (int i = 1; i < 16; ++i)
      if (amp_[static_cast<size_t>(i)] > amp_[static_cast<size_t>(top)]) top = i;
    if (top != best_ && amp_[static_cast<size_t>(top)] > 1.01f * amp_[static_cast<size_t>(best_)]) {
      const int ahead = (top - best_ + 16) % 16;
      const int move = ahead < 8 ? 1 : -1;
      best_ = (best_ + move + 16) % 16;
      timingMoves_ += move;
    }
  }
  bin_ = (bin_ + 1) % 16;
}

void Receiver::PskBit(int bit, std::string& out) {
  if (word_.empty() && bit == 0) return;
  word_ += bit ? '1' : '0';
  const size_t n = word_.size();
  if (n >= 3 && word_[n - 1] == '0' && word_[n - 2] == '0') {
    if (auto c = VaricodeChar(word_.substr(0, n - 2))) out += static_cast<char>(*c);
    word_.clear();
  } else if (n > 14) {
    word_.clear();
  }
}

void Receiver::RttySample(std::complex<float> z, std::string& out) {
  // the tones moved to 0 Hz and summed over one bit: mark is the lower tone
  const std::complex<float> turn(static_cast<float>(std::cos(markOsc_)), static_cast<float>(std::sin(markOsc_)));
  markOsc_ = std::fmod(markOsc_ + 2 * kPi * (kShift / 2) / decRate_, 2 * kPi);
  const std::complex<float> m = z * turn, s = z * std::conj(turn);
  markSum_ += m - markRing_[ring_];
  spaceSum_ += s - spaceRing_[ring_];
  markRing_[ring_] = m;
  spaceRing_[ring_] = s;
  ring_ = (ring_ + 1) % markRing_.size();
  const float a = std::abs(markSum_), b = std::abs(spaceSum_);
  const double v = (a - b) / (a + b + 1e-12f);
  const bool mark = v > 0;
  quality_ = 0.995 * quality_ + 0.005 * std::fabs(v);

  // automatic frequency control: the mean of the two tones' frequencies to 0 Hz
  const double fi = std::arg(z * std::conj(prevZ_)) * decRate_ / (2 * kPi);
  prevZ_ = z;
  if (std::fabs(v) > 0.6) (mark ? fMark_ : fSpace_) += 0.01 * (fi - (mark ? fMark_ : fSpace_));
  const double n = decRate_ / baud_;
  if (afc_ && ++symbols_ % static_cast<long long>(n) == 0 && quality_ > 0.3) {
    const double err = (fMark_ + fSpace_) / 2;
    SetCarrier(carrier_ + 0.05 * err);
    fMark_ -= 0.05 * err;
    fSpace_ -= 0.05 * err;
  }

  if (uart_ == 0) {
    if (lastMark_ && !mark) {
      uart_ = 1;
      uartCount_ = 0;
      uartBit_ = 0;
      uartCode_ = 0;
    }
  } else {
    uartCount_ += 1;
    if (uartCount_ >= n / 2 + uartBit_ * n) {
      if (uartBit_ == 0) {
        if (mark) uart_ = 0;  // not a start bit
      } else if (uartBit_ <= 5) {
        if (mark) uartCode_ |= 1 << (uartBit_ - 1);
      } else {
        if (mark && quality_ > 0.2) RttyChar(uartCode_, out);
        uart_ = 0;
      }
      ++uartBit_;
    }
  }
  lastMark_ = mark;
}

void Receiver::RttyChar(int code, std::string& out) {
  if (code == kLtrs || code == kFigs) {
    shift_ = code;
    return;
  }
  const char c = Ita2Char(code, shift_);
  if (c != '\0') out += c;
}

}  // namespace sndmodem
