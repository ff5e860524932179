// The level and AGC: the narrow detector fed the samples, a muted input told from the band's
// noise, the noise measured with the key up, the threshold between the noise and the marks'
// level, the key decided late on the detector's power, and the hand-over between AGC on and
// off.
#include "sound/morse_level.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/basic/vb.h"
#include "sound/morse_decoder.h"

namespace sound {

namespace {
// The automatic level (dB over the noise, ms).
constexpr double kMinAbove = 5;          // the threshold's least height over the noise
constexpr double kMaxAbove = 10;         // and its greatest
constexpr double kIdleAbove = 8;         // where it settles without marks
constexpr double kLevelWindowMs = 25;    // the band's power is averaged over a quarter dot, at most this
constexpr double kNoiseMs = 1000;        // the noise is the median of the key-up frames of this long
constexpr size_t kFirstFrames = 20;      // no decision before this many of them
constexpr double kMarkMs = 50;           // the marks' average's, over key-down time
constexpr double kMarkDecayMs = 1000;    // without marks the threshold settles over this
constexpr double kMarkDecayDots = 10;    // and no faster than over this many dots (a slow sender's word space)
constexpr double kNoNoise = 1e-30;       // the noise of digital silence
constexpr double kMutedMs = 2000;        // digital silence longer than any inside an over (5 wpm) is a muted input
constexpr double kSteadyDb = 1;          // key-up frames whose median lies this near their lowest fifth hold a tone
// The narrow detector (dB; dots of the speed; ms while the speed is not known). A single
// look at it scatters more than the averaged bins of the wide one: its lines stand higher.
constexpr double kNarrowMaxAbove = 13;   // the threshold's greatest height over the noise
constexpr double kNarrowIdleAbove = 8;   // where it settles without marks
constexpr double kNarrowUnderMark = 16;  // and its greatest depth under the marks
constexpr double kFastMarkMs = 10;       // the marks' average's while they stand high over the noise:
constexpr double kMarkLongMs = 1000;     // their average over this much key-down time
constexpr double kSlowAbove = 18;        // from kMarkMs at this height
constexpr double kFastAbove = 22;        // to kFastMarkMs at this
constexpr double kMarkHoldWindows = 0.25;  // the marks' level: their highest over this many windows
constexpr double kWindowDots = 0.5;      // the window: the detection bandwidth is about two dots' inverse
constexpr double kUnknownDotMs = 24;     // the dot taken before the speed is known (50 wpm, the fastest shown)
constexpr double kLongestDotMs = 240;    // and at most (5 wpm); at least a dot at 50 wpm
constexpr double kWordDots = 8;          // a silence of more than this many dots is longer than a word space (7)
constexpr double kPrimeAbove = 10;       // the held audio's marks stand this much over its noise to measure them
constexpr double kOtherDetectorHz = 25;  // a detector chosen this far from another hears another tone
constexpr double kHeardMs = 1500;        // AGC off: the audio kept for the narrow detector should AGC come on

// The value below which a share q of the values lies.
double Quantile(std::vector<double> v, double q) {
  const auto at = static_cast<long>(std::clamp(q, 0.0, 1.0) * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), v.begin() + at, v.end());
  return v[static_cast<size_t>(at)];
}

// The noise in a detector from its powers on frames without a mark: their median, or, when
// a tone may fill some of them, their lowest fifth scaled to the median as the detector's
// noise alone has it (its power is exponentially distributed: the fifth lies at 0.223 of
// the mean, the median at 0.693). Noise scatters so; frames that hold steady (the median
// within kSteadyDb of the lowest fifth) are a tone standing there (a carrier), never the
// noise: nullopt then. Digital silence alone gives kNoNoise.
std::optional<double> NoiseOf(std::vector<double> powers, bool fromLowest) {
  if (powers.empty()) return std::nullopt;
  auto at = [&](size_t k) {
    std::nth_element(powers.begin(), powers.begin() + static_cast<long>(k), powers.end());
    return powers[k];
  };
  const double fifth = at(powers.size() / 5), median = at(powers.size() / 2);
  if (!(median > 0)) return kNoNoise;
  if (median < fifth * std::pow(10.0, kSteadyDb / 10)) return std::nullopt;
  return std::max(fromLowest ? fifth * (0.693 / 0.223) : median, kNoNoise);
}
}  // namespace

void LevelStage::Silence::Block(bool silent, double now, std::deque<std::pair<double, double>>& noiseFrames) {
  if (!silent) {
    since = -1;
    muted = false;
  } else if (since < 0) {
    since = now;
  } else if (!muted && now - since >= kMutedMs) {
    muted = true;
    std::erase_if(noiseFrames, [&](const auto& frame) { return frame.first >= since; });
  }
}

void LevelStage::InputBlock(bool silent, double now) {
  // Digital silence longer than any silence inside an over (those of a clean signal) is
  // a muted input: it gives nothing at all and tells nothing of the band, its noise or a
  // tone standing, which are found as they were when it comes back. (The noise is not
  // measured while the silence lasts; what it gave is let go once it is a muted input.)
  // (the key, decided late with AGC on, asks whether the input was muted when the block it
  // decides came: each block's silence waits for it)
  input_.Block(silent, now, d_.State().Level.NoiseFrames);
}

void LevelStage::Keep(const double* samples, int n, double rate) {
  if (n != heardBlock_ || rate != heardRate_) {
    heard_.clear();
    heardBlock_ = n;
    heardRate_ = rate;
  }
  if (n > 0) {
    heard_.insert(heard_.end(), samples, samples + n);
    const auto keep = static_cast<size_t>(std::ceil(kHeardMs / 1000 * rate / n) * n);
    if (heard_.size() >= 2 * keep) heard_.erase(heard_.begin(), heard_.end() - static_cast<long>(keep));
  }
}

void LevelStage::Feed(const double* samples, int n, double rate, bool silent, double now) {
  MorseState& m = d_.State();
  LevelState& l = m.Level;
  DecoderPanel& panel = d_.Panel();
  const double fmin = panel.FMin();
  const double fmax = panel.FMax();
  if (!(fmax > fmin)) return;
  blockMs_ = 1000.0 * n / rate;
  lateBlocks_ = std::clamp(static_cast<int>(std::lround(MorseDecoder::kLateMs / blockMs_)), 0, ToneFilter::kMostBack);
  // (a speed faster than the unknown one is trusted only once dots have been heard at it: a
  // narrower window lets in more noise, and noise keyed through it would keep the speed)
  const double dot = WindowDot(now - lateBlocks_ * blockMs_);
  const int before = narrow_.Window();
  narrow_.Hold(m.BinLock && m.LockedBin != 0);
  const double half = m.FilterOn ? 5 : 100;
  // The detectors span the band around the centre they started on. A centre moved by less
  // than a quarter of the band (the centring settling onto a tone, often during its first
  // marks) keeps them and all they heard. A larger move puts them there, and they hear
  // what was kept of the last second: the key, decided late, goes on at the new centre.
  const double wanted = fmax - fmin / 2;
  const double centre = narrowCentre_ > 0 && std::abs(wanted - narrowCentre_) < half / 2 ? narrowCentre_ : wanted;
  narrowCentre_ = centre;
  // (the window follows the speed block by block, inside a mark too: a window held through
  // a fade's long marks reads its short ones long and splits letters)
  windowMs_ = kWindowDots * dot;
  if (!narrowFed_ && !heard_.empty()) TakeOver(rate, centre, half, windowMs_);
  narrow_.Feed(samples, n, rate, centre, half, windowMs_);
  Fed();
  silentBlocks_.push_back(silent);
  while (silentBlocks_.size() > static_cast<size_t>(ToneFilter::kMostBack) + 1) silentBlocks_.pop_front();
  if (narrow_.Fresh()) fedPowers_.erase(fedPowers_.begin(), fedPowers_.end() - 1);
  // the detectors start afresh with nothing heard (a new rate or block size): what was
  // not yet decided is lost, and a mark under way was heard only in part (a seed taken
  // from it would set a wrong speed): it is dropped like a click
  if (narrow_.Fresh() && narrowFed_) d_.Key().LoseMark();
  // the noise in a detector goes as the inverse of its window: what was measured through
  // the old window is rescaled to the new one
  if (before > 0 && narrow_.Window() != before) {
    const double r = static_cast<double>(before) / narrow_.Window();
    for (auto& frame : l.NoiseFrames) frame.second *= r;
    l.NoisePower *= r;
    // between overs the line keeps its height over the noise: the marks' level it stands
    // on is then the noise's, settling, and tells nothing of the next over
    const double at = now - lateBlocks_ * blockMs_;
    if (!m.Key.ToneOn && !m.Key.DipPending && at - m.Key.LastEdgeTime > TimingStage::kAloneDots * m.Speed.DotEstimate)
      l.MarkPower *= r;
  }
  narrowFed_ = true;
  narrowFresh_ = true;
}

double LevelStage::WindowDot(double at) const {
  const MorseState& m = d_.State();
  const SpeedState& s = m.Speed;
  const KeyState& k = m.Key;
  const TimingStage& timing = d_.Timing();
  double dot =
      s.DotEstimate > 0 ? std::clamp(timing.DotHeard(), 2 * TimingStage::kShortestSeed, kLongestDotMs) : kUnknownDotMs;
  if (!(s.DotAverage > 0)) dot = std::max(dot, kUnknownDotMs);
  // After a silence longer than any word space a new over may begin, too soon after the
  // last to be told from a pause inside one (10 dots): its first mark is heard through a
  // window made for a sender kSpeedChange faster, whose gaps would close in one made for
  // the slower. Only on marks that stand high over the noise (their key-up line lies far
  // under them, so a gap must outlast most of the window); on a weaker signal the line
  // stands near the marks, and a narrower window would key more of the noise.
  const double silence = k.ToneOn ? k.ToneStartTime - k.EdgeBeforeTone : at - k.LastEdgeTime;
  const bool strong =
      m.Level.NoisePower > 0 && m.Level.MarkLong > m.Level.NoisePower * std::pow(10.0, KeyStage::kSmearFromDb / 10);
  if (strong && s.DotEstimate > 0 && silence > kWordDots * s.DotEstimate)
    dot = std::max(dot / TimingStage::kSpeedChange, kUnknownDotMs);
  // Between overs, and until the first marks of the next tell its speed, the window is
  // no wider than for a speed not known: a faster sender's gaps would close in a window
  // made for a slower one.
  const bool between =
      k.ToneOn ? timing.OverStarts() : at - k.LastEdgeTime > TimingStage::kAloneDots * s.DotEstimate;
  if (s.SeedPending || between) dot = std::min(dot, kUnknownDotMs);
  return dot;
}

std::vector<double> LevelStage::NarrowPowers(const double* samples, int n, double rate, int block, double centre,
                                             double half, double dot, double& windowMs) const {
  const MorseState& m = d_.State();
  ToneFilter f;
  f.Hold(m.BinLock && m.LockedBin != 0);
  std::vector<double> p;
  for (int at = 0; at + block <= n; at += block) {
    f.Feed(samples + at, block, rate, centre, half, kWindowDots * dot);
    p.push_back(f.HasPower() ? f.Power() : -1);
  }
  windowMs = f.WindowMs();
  return p;
}

LevelStage::NarrowLevels LevelStage::LevelsOf(const std::vector<double>& p) {
  std::vector<double> v;
  for (double x : p)
    if (x >= 0) v.push_back(x);
  NarrowLevels l;
  if (v.size() < 20) return l;
  l.noise = NoiseOf(v, true).value_or(0);
  l.mark = Quantile(v, 0.9);
  return l;
}

// The held audio is there whole before its frames are decoded: the tone, the noise and the
// marks' level are read from all of it at once, and the speed from the marks it holds
// (a long and a short kind, far enough apart), so the first marks need not wait.
void LevelStage::Prime(const double* samples, int n, double rate, int block) {
  MorseState& m = d_.State();
  DecoderPanel& panel = d_.Panel();
  const double blockMs = 1000.0 * block / rate;
  if (n < 40 * block) return;  // too little to tell
  // the centre on the tone's bin, as the centring puts it
  if (!d_.Centre().PutOnHeldTone(rate, block)) return;
  const double fmin = panel.FMin(), fmax = panel.FMax();
  if (!(fmax > fmin)) return;
  const double centre = fmax - fmin / 2;
  const double half = m.FilterOn ? 5 : 100;
  double windowMs = 0;  // as it was made
  auto powers = [&](double dot) { return NarrowPowers(samples, n, rate, block, centre, half, dot, windowMs); };
  const double clear = std::pow(10.0, kPrimeAbove / 10);  // the marks stand this much over the noise
  std::vector<double> p = powers(WindowDot(d_.Now()));
  NarrowLevels l = LevelsOf(p);
  if (!(l.noise > 0) || !(l.mark > l.noise * clear)) return;
  // the key as the level would put it, and the marks' lengths
  if (!panel.SpeedLocked()) {
    const double noiseDb = 10 * std::log10(l.noise), markDb = 10 * std::log10(l.mark);
    const double thresholdDb =
        std::max(noiseDb + std::clamp((markDb - noiseDb) / 2, kMinAbove, kNarrowMaxAbove), markDb - kNarrowUnderMark);
    // (the marks as keyed: less what the window lengthens them by, as the key reads them)
    const double downDb = thresholdDb + KeyStage::kLevelHysteresis / 2, upDb = thresholdDb - KeyStage::kLevelHysteresis / 2;
    const double smear = KeyStage::Smear(windowMs, windowMs, downDb, upDb, markDb, noiseDb);
    std::vector<double> marks, silences;
    bool down = false;
    double start = 0, end = -1;
    for (size_t k = 0; k < p.size(); ++k) {
      if (p[k] < 0) continue;
      const double db = 10 * std::log10(std::max(p[k], 1e-30));
      const double t = static_cast<double>(k) * blockMs;
      if (!down && db > downDb) {
        down = true;
        if (end >= 0) silences.push_back(t - end + smear);
        start = t;
      } else if (down && db < upDb) {
        down = false;
        if (t - start > smear) {
          marks.push_back(t - start - smear);
          end = t;
        }
      }
    }
    // two kinds of marks: the widest step between their sorted lengths parts dots from dashes
    std::sort(marks.begin(), marks.end());
    size_t cut = 0;
    double step = 0;
    for (size_t k = 1; k < marks.size(); ++k)
      if (marks[k - 1] > 0 && marks[k] / marks[k - 1] > step) {
        step = marks[k] / marks[k - 1];
        cut = k;
      }
    if (marks.size() >= 3 && step >= 1.5) {
      const std::vector<double> dots(marks.begin(), marks.begin() + static_cast<long>(cut));
      const std::vector<double> dashes(marks.begin() + static_cast<long>(cut), marks.end());
      const double dot = Quantile(dots, 0.5), dash = Quantile(dashes, 0.5);
      // (the gaps inside his characters are a dot long: where the shortest silences are as
      // long as the long marks, those are his dots and the short ones the noise's)
      const bool gapsOfDots = silences.empty() || Quantile(silences, 0.25) < 0.6 * dash;
      if (dash >= 2 * dot && dash >= 2 * TimingStage::kShortestSeed && dash <= 3 * kLongestDotMs && gapsOfDots) {
        d_.Timing().TakeHeld(dash, dot);
        // the level through the window the speed now makes
        p = powers(WindowDot(d_.Now()));
        const NarrowLevels again = LevelsOf(p);
        if (again.noise > 0 && again.mark > again.noise * clear) l = again;
      }
    }
  }
  m.Level.NoisePower = l.noise;
  m.Level.MarkPower = m.Level.MarkLong = l.mark;
  m.Level.NoiseFrames.clear();
  m.Level.BandFrames.clear();
  unmeasured_ = false;
  // the detector starts with the held audio, not part-way into a mark
  narrowCentre_ = centre;
  primed_ = true;
}

void LevelStage::DecideLate(int back, const SpectrumFrame& fr, double now) {
  MorseState& m = d_.State();
  const double at = now - back * blockMs_;
  d_.DecideAt(at);
  if (static_cast<size_t>(back) < silentBlocks_.size())
    late_.Block(silentBlocks_[silentBlocks_.size() - 1 - static_cast<size_t>(back)], at, m.Level.NoiseFrames);
  double power = 0;
  bool heard = narrow_.PowerAt(back, power);
  if (at <= d_.Key().BinsDecidedTo() + blockMs_ / 2) {
    // the bins decided this block before AGC was switched on
    heardBefore_ = heard;
    d_.DecideAt(-1);
    return;
  }
  // The block as loud as the detector chosen now hears it, or, where another was chosen as
  // it came, that one, whichever is the louder: the choice (or the centre) goes over to a
  // station that has just begun, and it is heard from its first mark, the one before it to
  // its last. (The same detector is heard through the window of now.)
  double came = -1;
  if (static_cast<size_t>(back) < fedPowers_.size()) {
    const auto& [p, hz] = fedPowers_[fedPowers_.size() - 1 - static_cast<size_t>(back)];
    if (std::abs(hz - narrow_.Frequency()) > kOtherDetectorHz) came = p;
  }
  if (came >= 0) {
    power = heard ? std::max(power, came) : came;
    heard = true;
  }
  if (heard) {
    const auto bin = static_cast<int32_t>(std::lround(narrow_.Frequency() / (fr.sampleRate / fr.fftSize)));
    AutomaticLevel(power, bin, fr, at, true);
    heardBefore_ = true;
    primed_ = false;
  } else {
    heardBefore_ = false;
  }
  d_.Key().GapAt(at);
  d_.DecideAt(-1);
}

void LevelStage::DecideDue(const SpectrumFrame& fr, double now) {
  if (!narrowFresh_) return;
  narrowFresh_ = false;
  DecideLate(lateBlocks_, fr, now);
}

void LevelStage::DecideRest(const SpectrumFrame& fr, double now) {
  if (!narrowFed_) return;
  // (the blocks already decided lie lateBlocks_ back and further)
  for (int back = lateBlocks_ - 1; back >= 0; --back) DecideLate(back, fr, now);
  narrow_.Reset();
  narrowFed_ = narrowFresh_ = false;
  heardBefore_ = primed_ = false;
  silentBlocks_.clear();
  fedPowers_.clear();
  late_ = {};
}

void LevelStage::Fed() {
  fedPowers_.emplace_back(narrow_.HasPower() ? narrow_.Power() : -1, narrow_.Frequency());
  while (fedPowers_.size() > static_cast<size_t>(ToneFilter::kMostBack) + 1) fedPowers_.pop_front();
}

void LevelStage::TakeOver(double rate, double centre, double half, double windowMs) {
  LevelState& lv = d_.State().Level;
  std::vector<double> held;
  held.swap(heard_);
  const int block = heardBlock_;
  if (block <= 0 || rate != heardRate_) return;
  const int n = static_cast<int>(held.size() / static_cast<size_t>(block)) * block;
  // the level, on what was heard last (a muted input tells nothing of the band)
  if (!input_.muted) {
    double ms = 0;
    const NarrowLevels l = LevelsOf(NarrowPowers(held.data(), n, rate, block, centre, half, windowMs / kWindowDots, ms));
    if (l.noise > 0) {
      lv.NoisePower = l.noise;
      lv.MarkPower = lv.MarkLong = l.mark > l.noise * std::pow(10.0, kPrimeAbove / 10) ? l.mark : 0;
      lv.NoiseFrames.clear();
      lv.BandFrames.clear();
      unmeasured_ = false;
    }
  }
  // the detector hears it as it came, so the key decided late has its blocks
  for (int at = 0; at + block <= n; at += block) {
    const double* b = held.data() + at;
    narrow_.Feed(b, block, rate, centre, half, windowMs);
    Fed();
    silentBlocks_.push_back(std::none_of(b, b + block, [](double v) { return v != 0; }));
  }
  while (silentBlocks_.size() > static_cast<size_t>(ToneFilter::kMostBack) + 1) silentBlocks_.pop_front();
  narrowCentre_ = centre;
}

void LevelStage::HandOver(const SpectrumFrame& fr) {
  const MorseState& m = d_.State();
  if (fr.traceDifference || !(m.Level.NoisePower > 0) || !(m.Centre.AverageWeight > 0) || !(m.Centre.AverageFloor > 0))
    return;
  // the bins' noise: the median of their average (CentreStage); a steady tone on a bin gives
  // there what it gives the narrow detector
  const double noiseDb = 10 * std::log10(m.Centre.AverageFloor / m.Centre.AverageWeight);
  const double markDb = m.Level.MarkPower > 0 ? 10 * std::log10(m.Level.MarkPower) : noiseDb + 2 * kIdleAbove;
  const double thresholdDb = noiseDb + std::clamp((markDb - noiseDb) / 2, kMinAbove, kMaxAbove);
  const double y = (50 + fr.refLevel - thresholdDb) / fr.dbPerDiv * 125;
  if (std::isfinite(y)) d_.Panel().SetThresh(static_cast<int>(vb::RoundHalfEven(std::clamp(y, 0.0, 1000.0))));
}

// The automatic level: the band's power over the last quarter of a dot, against a
// threshold half-way (in dB) between the noise with the key up (the median of its frames)
// and the marks with it down, at least kMinAbove and at most kMaxAbove over the noise; so
// the input level does not matter, only the ratio of tone to noise.
void LevelStage::AutomaticLevel(double power, int32_t bin, const SpectrumFrame& fr, double now, bool narrow) {
  MorseState& m = d_.State();
  LevelState& l = m.Level;
  const KeyState& k = m.Key;
  if (m.AudioHold) return;  // the spectrum is not the input's yet
  // the narrow detector's window already spans a share of a dot; a bin is averaged over one
  const double averageMs = narrow ? 0 : std::clamp(m.Speed.DotEstimate / 4, 0.0, kLevelWindowMs);
  const double maxAbove = narrow ? kNarrowMaxAbove : kMaxAbove;
  const double idleAbove = narrow ? kNarrowIdleAbove : kIdleAbove;
  l.BandFrames.emplace_back(now, power);
  while (l.BandFrames.size() > 1 && l.BandFrames.front().first <= now - averageMs)
    l.BandFrames.erase(l.BandFrames.begin());
  double level = 0;
  for (const auto& frame : l.BandFrames) level += frame.second;
  level = std::max(level / static_cast<double>(l.BandFrames.size()), 1e-30);
  const double dt = l.AgcTime > 0 ? std::max(0.0, now - l.AgcTime) : 0;
  l.AgcTime = now;
  // the noise: frames with the key up (and a key held down far longer than any mark)
  const bool stuck = k.ToneOn && now - k.ToneStartTime > d_.Key().LongestMark();
  // (a muted input gives none)
  // (the input as it was when the block came)
  const Silence& input = narrow ? late_ : input_;
  if ((!k.ToneOn || stuck) && !input.muted) l.NoiseFrames.emplace_back(now, power);
  while (!l.NoiseFrames.empty() && l.NoiseFrames.front().first <= now - kNoiseMs) l.NoiseFrames.pop_front();
  if (l.NoiseFrames.size() >= kFirstFrames && !(input.since >= 0 && l.NoisePower > 0)) {
    std::vector<double> noise;
    noise.reserve(l.NoiseFrames.size());
    for (const auto& frame : l.NoiseFrames) noise.push_back(frame.second);
    // (a tone there while the key has not gone down for a while fills the key-up frames
    // too, half of them or more at speed: the noise is read from their lowest fifth; a
    // tone held there all the while is let go, and the last measure stands)
    const auto measured =
        NoiseOf(std::move(noise), narrow && !(k.ToneStartTime > 0 && now - k.ToneStartTime < kNoiseMs));
    if (measured)
      l.NoisePower = *measured;
    else
      l.NoiseFrames.clear();
  }
  if (!(l.NoisePower > 0)) {
    unmeasured_ = true;
    return;  // not measured yet (later, a second of long marks keeps the last measure)
  }
  const double noiseDb = 10 * std::log10(l.NoisePower);
  if (l.MarkPower <= 0) l.MarkPower = l.NoisePower * std::pow(10.0, 2 * idleAbove / 10);
  const double above = std::clamp((10 * std::log10(l.MarkPower) - noiseDb) / 2, kMinAbove, maxAbove);
  // on the narrow detector a line far under the marks would stretch them by most of its
  // window and close the gaps (a clean signal has next to no noise): it stays near the marks
  const double markDb = 10 * std::log10(l.MarkPower);
  const double thresholdDb = narrow ? std::max(noiseDb + above, markDb - kNarrowUnderMark) : noiseDb + above;
  const double levelDb = 10 * std::log10(level);
  LevelReading r;
  r.level = level;
  r.levelDb = levelDb;
  r.thresholdDb = thresholdDb;
  r.noiseDb = noiseDb;
  r.dt = dt;
  r.narrow = narrow;
  r.firstMeasured = unmeasured_;
  r.fromStart = !heardBefore_ && !primed_;
  r.windowMs = narrow_.WindowMs();
  unmeasured_ = false;
  d_.Key().Decide(r, bin, fr, now);
  if (k.ToneOn && levelDb > thresholdDb + KeyStage::kLevelHysteresis) {
    // on the narrow detector the marks' average follows a fade quickly while the marks have
    // stood well over the noise for a while; on a weak signal it stays slow, not to follow
    // the noise. So does a mark that begins an over: the last over's marks tell nothing of
    // it (noise keyed in a pause would pull the line down after it and stand as a mark).
    double tau = kMarkMs;
    double heard = level;
    if (narrow) {
      // a mark's fall through the window is no fade: the marks' level is the highest the
      // detector gave over the last share of a window (a fade is followed that much later)
      markRecent_.emplace_back(now, level);
      const double since = now - kMarkHoldWindows * narrow_.WindowMs();
      while (markRecent_.front().first <= since || markRecent_.front().first > now) markRecent_.pop_front();
      for (const auto& frame : markRecent_) heard = std::max(heard, frame.second);
      l.MarkLong += (level - l.MarkLong) * (1 - std::exp(-dt / kMarkLongMs));
      const double longAbove = 10 * std::log10(std::max(l.MarkLong, 1e-30)) - noiseDb;
      const double r =
          d_.Timing().OverStarts() ? 0 : std::clamp((longAbove - kSlowAbove) / (kFastAbove - kSlowAbove), 0.0, 1.0);
      tau = kMarkMs + (kFastMarkMs - kMarkMs) * r;
    }
    l.MarkPower += (heard - l.MarkPower) * (1 - std::exp(-dt / tau));
  } else if (!k.ToneOn) {
    // without marks the threshold settles kIdleAbove over the noise: low enough to catch a
    // weak station, high enough that noise alone does not key
    const double idleDb = noiseDb + 2 * idleAbove;
    const double decayMs = std::max(kMarkDecayMs, kMarkDecayDots * std::min(m.Speed.DotEstimate, kLongestDotMs));
    l.MarkPower = std::pow(10.0, (idleDb + (markDb - idleDb) * std::exp(-dt / decayMs)) / 10);
  }
  // the red line shows the threshold while it lies on the screen
  const double y = (50 + fr.refLevel - thresholdDb) / fr.dbPerDiv * 125;
  if (std::isfinite(y)) d_.Panel().SetThresh(static_cast<int>(vb::RoundHalfEven(std::clamp(y, 0.0, 1000.0))));
}

void LevelStage::StartOver() {
  LevelState& l = d_.State().Level;
  l.BandFrames.clear();
  l.MarkPower = l.MarkLong = 0;
}

void LevelStage::Clear() {
  LevelState& l = d_.State().Level;
  l.BandFrames.clear();
  l.NoiseFrames.clear();
  l.NoisePower = l.MarkPower = l.MarkLong = 0;
  narrow_.Reset();
  narrowFed_ = narrowFresh_ = false;
  heardBefore_ = primed_ = false;
  windowMs_ = 0;
  input_ = late_ = {};
  silentBlocks_.clear();
  heard_.clear();
  fedPowers_.clear();
}

}  // namespace sound
