// The Morse tone detector and character decoder: screen mapping and tone decisions per bin,
// speed tracking, dot/dash classification, table look-up with split retries, word
// separation and joining against the word list, corrections.
#include "sound/morse_decoder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "sound_texts.h"  // the shipped word list, built in

namespace sound {

namespace {
constexpr vb::Colour kBlack = 0;
constexpr vb::Colour kGrey = 0xC0C0C0;
constexpr const char* kWordFile = "dict.txt";

double ClampY(double y) { return std::clamp(y, -50.0, 1000.0); }
// Half a dot at 50 words a minute, the fastest speed shown: while the speed is not known,
// a shorter mark is a click.
constexpr double kShortestSeed = 12;
// A lone mark shorter than this (half a dash at 50 words a minute) seeds no speed.
constexpr double kLoneClickMs = 36;
// The automatic level (dB over the noise, ms).
constexpr double kMinAbove = 5;          // the threshold's least height over the noise
constexpr double kMaxAbove = 10;         // and its greatest
constexpr double kIdleAbove = 8;         // where it settles without marks
constexpr double kLevelHysteresis = 3;   // key-down above, key-up below the threshold by half
constexpr double kLevelWindowMs = 25;    // the band's power is averaged over a quarter dot, at most this
constexpr double kNoiseMs = 1000;        // the noise is the median of the key-up frames of this long
constexpr size_t kFirstFrames = 20;      // no decision before this many of them
constexpr double kMarkMs = 50;           // the marks' average's, over key-down time
constexpr double kMarkDecayMs = 1000;    // without marks the threshold settles over this
constexpr double kMarkDecayDots = 10;    // and no faster than over this many dots (a slow sender's word space)
constexpr double kStuckMs = 2000;        // a key held down longer than this and 5 dashes is no mark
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
constexpr double kHoldDots = 0.15;       // a mark rides through a dip shorter than this
constexpr double kGapUnderPeakDb = 30;   // unless it falls this far under the mark's peak
constexpr double kWordStartDots = 3.5;   // in a character after a silence of more than this
constexpr double kWindowDots = 0.5;      // the window: the detection bandwidth is about two dots' inverse
constexpr double kHeardWeight = 0.25;    // of each new dot or element gap in their averages
constexpr double kUnknownDotMs = 24;     // the dot taken before the speed is known (50 wpm, the fastest shown)
constexpr double kLongestDotMs = 240;    // and at most (5 wpm); at least a dot at 50 wpm
constexpr int kOddRun = 4;               // marks in a row all longer (or shorter) than the speed allows
constexpr double kSlowerLow = 1.4;       // a slower sender's dots and element gaps, in dots of the speed:
constexpr double kSlowerHigh = 2.3;      // 0.65 to 0.5 times it, a hand's spread with them
constexpr double kSlowerAlike = 1.4;     // and alike within this ratio
constexpr double kSlowerGap = 1.35;      // the silence after such a mark inside a character up to this much of it
constexpr double kSlowerLetter = 3.6;    // and a letter space up to this much
constexpr double kAloneDots = 10;        // a silence of more dots than this is no silence inside an over
constexpr size_t kSpacesKept = 8;        // unless the sender's letter spaces (the last this many,
constexpr double kAloneSpaces = 2.5;     // two at least) make it longer: this many times the middle one
constexpr double kLetterDots = 2;        // (a silence of at least this many dots before a character
constexpr double kWidestSpaceDots = 30;  // and at most this many)
constexpr double kWordDots = 8;          // and of more than this, longer than a word space (7)
constexpr double kPrimeAbove = 10;       // the held audio's marks stand this much over its noise to measure them
constexpr double kOtherDetectorHz = 25;  // a detector chosen this far from another hears another tone
constexpr double kHeardMs = 1500;        // AGC off: the audio kept for the narrow detector should AGC come on
constexpr double kTrackWeight = 0.25;    // of each dash inside the window in the dash estimate
constexpr double kSteadyDash = 0.05;     // a dash this near the estimate leaves it
constexpr double kWiderWindow = 1.2;     // a window this much wider than a mark ended in smears it
constexpr double kSameSpeed = 1.15;      // an over's dashes this near the speed as it stood keep it
constexpr double kSpeedChange = 1.6;     // the speed as it stood tells dots from dashes of an over this near it
constexpr double kFastestMark = 0.35;    // a faster sender's dots are no shorter than this many dots of the speed
constexpr double kFastestChange = 1.75;  // his speed this many times the speed's at most
constexpr double kBetterFit = 0.5;       // and the misfit of his speed to the one as it stood, at most
constexpr double kClickAboveDb = 5;      // a mark that begins an over stands this much over the line, or is noise
constexpr double kSmearFromDb = 25;      // a mark this much over the noise has its end moved back by a share
constexpr double kSmearWholeDb = 35;     // of the window's smear, and by all of it from this much
constexpr double kStartOverMs = 10000;   // nothing written this long with a tone standing: start over

// The automatic centring (dB, ms).
constexpr double kAverageMs = 1000;      // the spectrum's average
constexpr double kAverageReady = 0.25;   // its weight (the share of the steady state) before it moves the centre
constexpr double kPeakAbove = 6;         // a peak stands this much over the median bin
constexpr double kPeakCap = 20;          // a frame's bin counts at most this much over it
constexpr double kPeakMargin = 2;        // the bin listened to gives way to a peak this much stronger

// How far marks (silence before, length; ms) lie from a dot of `dot` ms: each mark from a
// dot or a dash, each silence after the first from an element, letter or word space (the
// sum of the logarithms' distances).
double Misfit(const std::vector<std::pair<double, double>>& marks, double dot) {
  auto off = [](double t, double unit) { return std::abs(std::log(t / unit)); };
  double sum = 0;
  for (size_t k = 0; k < marks.size(); ++k) {
    sum += std::min(off(marks[k].second, dot), off(marks[k].second, 3 * dot));
    if (k > 0) sum += std::min({off(marks[k].first, dot), off(marks[k].first, 3 * dot), off(marks[k].first, 7 * dot)});
  }
  return sum;
}

// The speed box's words a minute for a dash of `dash` ms (at most 50).
std::string SpeedText(double dash) { return vb::CStr(std::min(50.0, vb::RoundHalfEven(50.0 / (dash / 76)))); }
}  // namespace

const char* const MorseCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890=~<>%+&{}\\$(),./:;?_@!-";

const char* const MorsePatterns[59] = {
    ".-",     "-...",   "-.-.",   "-..",     ".",      "..-.",   "--.",    "....",   "..",     ".---",
    "-.-",    ".-..",   "--",     "-.",      "---",    ".--.",   "--.-",   ".-.",    "...",    "-",
    "..-",    "...-",   ".--",    "-..-",    "-.--",   "--..",   ".----",  "..---",  "...--",  "....-",
    ".....",  "-....",  "--...",  "---..",   "----.",  "-----",  "-...-",  ".-.-",   ".-...",  ".-.-.",
    "...-.-", "-.--.",  "..-.-",  "....--",  "...-.",  ".-..-.", "...-..-", "-.--.",  "-.--.-", "--..--",
    ".-.-.-", "-..-.",  "---...", "-.-.-.",  "..--..", "..--.-", ".--.-.", "-.-.--", "-....-"};

MorseState& Morse() {
  static MorseState state;
  return state;
}

void ResetMorse() { Morse() = MorseState{}; }

double TickMs() { return clk::Monotonic() * 1000.0; }

std::string DisplayForm(char c) {
  switch (c) {
    case '=': return "<BT>";
    case '~': return "<AA>";
    case '<': return "<AS>";
    case '>': return "<AR>";
    case '%': return "<SK>";
    case '+': return "<KN>";
    case '&': return "<INT>";
    case '{': return "<HM>";
    case '}': return "<VE>";
    default: return std::string(1, c);
  }
}

void MakeChar(MorseState& m) {
  m.MorseTable = {};
  for (int i = 0; i < 59; ++i) m.MorseTable[static_cast<size_t>(i)] = {MorseCharacters[i], MorsePatterns[i]};
}

std::string ShippedWordList() { return std::string(reinterpret_cast<const char*>(dict_txt), dict_txt_size); }

void EnsureWordList() {
  if (!files::Exists(kWordFile)) files::WriteAtomic(kWordFile, ShippedWordList());
}

void ReadWordList() {
  Morse().WordList.clear();
  auto lines = files::ReadLines(kWordFile);
  if (lines && !lines->empty()) Morse().WordList = vb::UCase((*lines)[0]);
}

bool KnownWord(const MorseState& m, const std::string& word) {
  return m.WordList.find("," + word + ",") != std::string::npos;
}

void PlainPanel::SetCenterF(int v) {
  if (v < 0 || v > 3000) return;  // the bar's range
  centre = v;
  fmax = v;
  fmin = v / 2.0;
  if (fmax < 200) fmax = 200;
}

// ---------------------------------------------------------------------------------------

MorseDecoder::MorseDecoder(MorseState& state, DecoderPanel& panel, std::function<double()> tickMs)
    : m_(state), panel_(panel), now_(std::move(tickMs)) {}

double MorseDecoder::SpeedShown() { return vb::Val(panel_.Speed()); }

void MorseDecoder::ClearSpeed() {
  if (m_.SeedPending) SettleSeed();
  ForgetSpeed();
  if (!m_.FreqLock) panel_.SetCenterF(1000);  // a locked frequency stays where the operator put it
}

void MorseDecoder::ForgetSpeed() {
  m_.DashEstimate = m_.DashReference = m_.DotEstimate = 0;
  m_.Spaces.clear();
  m_.LastElements = 0;
  m_.SeedPrior = 0;
  m_.DotAverage = m_.GapAverage = 0;
  m_.OddRun = 0;
  m_.SlowerDot = m_.SlowerMark = 0;
  panel_.SetSpeed("0");
  panel_.SetSpeedLocked(false);
}

void MorseDecoder::ClearLevels() {
  m_.BinAverage.clear();
  m_.BandFrames.clear();
  m_.NoiseFrames.clear();
  m_.NoisePower = m_.MarkPower = m_.MarkLong = 0;
  m_.DipPending = false;
  narrow_.Reset();
  narrowFed_ = narrowFresh_ = false;
  heardBefore_ = primed_ = false;
  markPeak_ = upWindowMs_ = 0;
  windowMs_ = 0;
  finder_.Reset();
  surveyed_ = 0;
  input_ = late_ = {};
  silentBlocks_.clear();
  binFrames_.clear();
  binsFed_ = binsFresh_ = false;
  binsDecidedTo_ = -1;
  heard_.clear();
  fedPowers_.clear();
}

void MorseDecoder::Silence::Block(bool silent, double now, std::deque<std::pair<double, double>>& noiseFrames) {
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

void MorseDecoder::Samples(const double* samples, int n, double rate) {
  MorseState& m = m_;
  if (!m.DecoderOn || m.AudioHold || panel_.Transmitting()) return;
  // Digital silence longer than any silence inside an over (those of a clean signal) is
  // a muted input: it gives nothing at all and tells nothing of the band, its noise or a
  // tone standing, which are found as they were when it comes back. (The noise is not
  // measured while the silence lasts; what it gave is let go once it is a muted input.)
  // (the key, decided late with AGC on, asks whether the input was muted when the block it
  // decides came: each block's silence waits for it)
  const double now = now_();
  const bool silent = std::none_of(samples, samples + std::max(n, 0), [](double v) { return v != 0; });
  input_.Block(silent, now, m.NoiseFrames);
  if (surveyed_ > 0) {
    surveyed_ -= n;  // the finder has these already
  } else if (!input_.muted) {
    finder_.Feed(samples, n, rate);
  }
  if (!m.AgcOn) {
    binsFed_ = binsFresh_ = true;  // the bins decide the key on this block's frame, late
    // (kept for the narrow detector, should AGC be switched on)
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
    return;
  }
  const double fmin = panel_.FMin();
  const double fmax = panel_.FMax();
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
  if (narrow_.Fresh() && narrowFed_) {
    // the detectors start afresh with nothing heard (a new rate or block size): what was
    // not yet decided is lost, and a mark under way was heard only in part (a seed taken
    // from it would set a wrong speed): it is dropped like a click
    if (m.ToneOn) {
      m.ToneOn = false;
      m.DipPending = false;
      m.LastEdgeTime = m.EdgeBeforeTone;
      m.CharGapFlag = m.GapBeforeTone;
    }
  }
  // the noise in a detector goes as the inverse of its window: what was measured through
  // the old window is rescaled to the new one
  if (before > 0 && narrow_.Window() != before) {
    const double r = static_cast<double>(before) / narrow_.Window();
    for (auto& frame : m.NoiseFrames) frame.second *= r;
    m.NoisePower *= r;
    // between overs the line keeps its height over the noise: the marks' level it stands
    // on is then the noise's, settling, and tells nothing of the next over
    const double at = now - lateBlocks_ * blockMs_;
    if (!m.ToneOn && !m.DipPending && at - m.LastEdgeTime > kAloneDots * m.DotEstimate) m.MarkPower *= r;
  }
  narrowFed_ = true;
  narrowFresh_ = true;
}

double MorseDecoder::WindowDot(double at) const {
  double dot = m_.DotEstimate > 0 ? std::clamp(DotHeard(), 2 * kShortestSeed, kLongestDotMs) : kUnknownDotMs;
  if (!(m_.DotAverage > 0)) dot = std::max(dot, kUnknownDotMs);
  // After a silence longer than any word space a new over may begin, too soon after the
  // last to be told from a pause inside one (10 dots): its first mark is heard through a
  // window made for a sender kSpeedChange faster, whose gaps would close in one made for
  // the slower. Only on marks that stand high over the noise (their key-up line lies far
  // under them, so a gap must outlast most of the window); on a weaker signal the line
  // stands near the marks, and a narrower window would key more of the noise.
  const double silence = m_.ToneOn ? m_.ToneStartTime - m_.EdgeBeforeTone : at - m_.LastEdgeTime;
  const bool strong = m_.NoisePower > 0 && m_.MarkLong > m_.NoisePower * std::pow(10.0, kSmearFromDb / 10);
  if (strong && m_.DotEstimate > 0 && silence > kWordDots * m_.DotEstimate)
    dot = std::max(dot / kSpeedChange, kUnknownDotMs);
  // Between overs, and until the first marks of the next tell its speed, the window is
  // no wider than for a speed not known: a faster sender's gaps would close in a window
  // made for a slower one.
  const bool between = m_.ToneOn ? OverStarts() : at - m_.LastEdgeTime > kAloneDots * m_.DotEstimate;
  if (m_.SeedPending || between) dot = std::min(dot, kUnknownDotMs);
  return dot;
}

void MorseDecoder::Survey(const double* samples, int n, double rate, int block) {
  if (!m_.DecoderOn || n <= 0) return;
  finder_.Feed(samples, n, rate);
  surveyed_ += n;
  if (block > 0 && m_.AgcOn && !panel_.Transmitting()) Prime(samples, n, rate, block);
}

namespace {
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

std::vector<double> MorseDecoder::NarrowPowers(const double* samples, int n, double rate, int block, double centre,
                                               double half, double dot, double& windowMs) const {
  ToneFilter f;
  f.Hold(m_.BinLock && m_.LockedBin != 0);
  std::vector<double> p;
  for (int at = 0; at + block <= n; at += block) {
    f.Feed(samples + at, block, rate, centre, half, kWindowDots * dot);
    p.push_back(f.HasPower() ? f.Power() : -1);
  }
  windowMs = f.WindowMs();
  return p;
}

MorseDecoder::NarrowLevels MorseDecoder::LevelsOf(const std::vector<double>& p) {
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
void MorseDecoder::Prime(const double* samples, int n, double rate, int block) {
  MorseState& m = m_;
  const double spacing = rate / block;
  const double blockMs = 1000.0 * block / rate;
  if (n < 40 * block) return;  // too little to tell
  // the centre on the tone's bin, as the centring puts it
  const auto top = std::min<size_t>(static_cast<size_t>(block / 2), static_cast<size_t>(3000 / 1.325 / spacing));
  double hz = 0, above = 0;
  if (top < 3 || !finder_.Peak(0.5 * spacing, (static_cast<double>(top) + 0.5) * spacing, hz, above) ||
      above < kPeakAbove)
    return;
  if (!m.FreqLock && !panel_.SpeedLocked() && !m.FilterOn) {
    const double bin = std::clamp(std::round(hz / spacing), 1.0, static_cast<double>(top));
    const auto f = static_cast<float>(bin / block * rate);
    panel_.SetCenterF(static_cast<int>(vb::RoundHalfEven(std::clamp(f / 2 * 2.65, 0.0, 3000.0))));
  }
  const double fmin = panel_.FMin(), fmax = panel_.FMax();
  if (!(fmax > fmin)) return;
  const double centre = fmax - fmin / 2;
  const double half = m.FilterOn ? 5 : 100;
  double windowMs = 0;  // as it was made
  auto powers = [&](double dot) { return NarrowPowers(samples, n, rate, block, centre, half, dot, windowMs); };
  const double clear = std::pow(10.0, kPrimeAbove / 10);  // the marks stand this much over the noise
  std::vector<double> p = powers(WindowDot(Now()));
  NarrowLevels l = LevelsOf(p);
  if (!(l.noise > 0) || !(l.mark > l.noise * clear)) return;
  // the key as the level would put it, and the marks' lengths
  if (!panel_.SpeedLocked()) {
    const double noiseDb = 10 * std::log10(l.noise), markDb = 10 * std::log10(l.mark);
    const double thresholdDb =
        std::max(noiseDb + std::clamp((markDb - noiseDb) / 2, kMinAbove, kNarrowMaxAbove), markDb - kNarrowUnderMark);
    // (the marks as keyed: less what the window lengthens them by, as the key reads them)
    const double downDb = thresholdDb + kLevelHysteresis / 2, upDb = thresholdDb - kLevelHysteresis / 2;
    const double smear = Smear(windowMs, windowMs, downDb, upDb, markDb, noiseDb);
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
      if (dash >= 2 * dot && dash >= 2 * kShortestSeed && dash <= 3 * kLongestDotMs && gapsOfDots) {
        m.SeedMarks.clear();
        m.SeedPending = false;
        m.OutlierCount = 0;
        m.OddRun = 0;
        m.ResyncRequest = false;
        TakeSpeed(dash);
        m.DotAverage = std::min(dot, dash / 3);
        // the level through the window the speed now makes
        p = powers(WindowDot(Now()));
        const NarrowLevels again = LevelsOf(p);
        if (again.noise > 0 && again.mark > again.noise * clear) l = again;
      }
    }
  }
  m.NoisePower = l.noise;
  m.MarkPower = m.MarkLong = l.mark;
  m.NoiseFrames.clear();
  m.BandFrames.clear();
  unmeasured_ = false;
  // the detector starts with the held audio, not part-way into a mark
  narrowCentre_ = centre;
  primed_ = true;
}

void MorseDecoder::DecideLate(int back, const SpectrumFrame& fr, double now) {
  MorseState& m = m_;
  const double at = now - back * blockMs_;
  decideAt_ = at;
  if (static_cast<size_t>(back) < silentBlocks_.size())
    late_.Block(silentBlocks_[silentBlocks_.size() - 1 - static_cast<size_t>(back)], at, m.NoiseFrames);
  double power = 0;
  bool heard = narrow_.PowerAt(back, power);
  if (at <= binsDecidedTo_ + blockMs_ / 2) {
    // the bins decided this block before AGC was switched on
    heardBefore_ = heard;
    decideAt_ = -1;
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
  if (!m.ToneOn && m.LastEdgeTime + CharGapLimit() <= at) {
    m.CharGapFlag = true;
    GapStep();
  }
  decideAt_ = -1;
}

void MorseDecoder::DecideRest(const SpectrumFrame& fr, double now) {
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

void MorseDecoder::Finish(const SpectrumFrame& fr) {
  MorseState& m = m_;
  if (!m.DecoderOn || m.AudioHold) return;
  if (narrowFed_) DecideRest(fr, now_());
  DecideBinsRest();
  if (m.ToneOn) DropMark();  // the audio ended inside it: heard only in part
  if (!m.ElementBuffer.empty()) {
    m.CharGapFlag = true;
    GapStep();
  }
  // the over ends, and its last word with it: what comes next is not joined to it
  if (!panel_.Text().Text().empty()) Separate(std::numeric_limits<double>::infinity());
  heard_.clear();  // nor is the audio AGC switched on would start from
}

void MorseDecoder::Fed() {
  fedPowers_.emplace_back(narrow_.HasPower() ? narrow_.Power() : -1, narrow_.Frequency());
  while (fedPowers_.size() > static_cast<size_t>(ToneFilter::kMostBack) + 1) fedPowers_.pop_front();
}

void MorseDecoder::TakeOver(double rate, double centre, double half, double windowMs) {
  MorseState& m = m_;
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
      m.NoisePower = l.noise;
      m.MarkPower = m.MarkLong = l.mark > l.noise * std::pow(10.0, kPrimeAbove / 10) ? l.mark : 0;
      m.NoiseFrames.clear();
      m.BandFrames.clear();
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

void MorseDecoder::HandOver(const SpectrumFrame& fr) {
  const MorseState& m = m_;
  if (fr.traceDifference || !(m.NoisePower > 0) || !(m.AverageWeight > 0) || !(m.AverageFloor > 0)) return;
  // the bins' noise: the median of their average (Centre); a steady tone on a bin gives
  // there what it gives the narrow detector
  const double noiseDb = 10 * std::log10(m.AverageFloor / m.AverageWeight);
  const double markDb = m.MarkPower > 0 ? 10 * std::log10(m.MarkPower) : noiseDb + 2 * kIdleAbove;
  const double thresholdDb = noiseDb + std::clamp((markDb - noiseDb) / 2, kMinAbove, kMaxAbove);
  const double y = (50 + fr.refLevel - thresholdDb) / fr.dbPerDiv * 125;
  if (std::isfinite(y)) panel_.SetThresh(static_cast<int>(vb::RoundHalfEven(std::clamp(y, 0.0, 1000.0))));
}

void MorseDecoder::DetectTone(int32_t lastBin, SpectrumFrame& fr) {
  MorseState& m = m_;
  if (panel_.Transmitting()) return;
  // AGC switched off: what the narrow detector heard and has not yet decided is decided
  // now, and the bins decide from here on
  if (narrowFed_ && !m.AgcOn && m.DecoderOn) {
    DecideRest(fr, now_());
    HandOver(fr);
  }
  // AGC switched on: so are the frames whose bins wait
  if (!binFrames_.empty() && m.AgcOn && m.DecoderOn) DecideBinsRest();
  const double fmin = panel_.FMin();
  const double fmax = panel_.FMax();
  m.PeakLevel = 1000;
  if (!(fmax > fmin)) return;
  const auto& db = *fr.spectrumDb;
  const auto& db2 = *fr.trace2Db;
  auto& tx = *fr.traceX;
  auto& ty = *fr.traceY;
  auto& ty2 = *fr.trace2Y;
  lastBin = std::min<int32_t>(lastBin, static_cast<int32_t>(std::min({db.size(), db2.size(), tx.size()})) - 2);
  const double now = now_();
  size_t k = 0;
  double bandPower = -1;   // the strongest in-band bin's power, for the automatic level
  // With AGC off the key is decided on the bins' heights: this frame's at once, or, while
  // the samples come with the frames, once the centre has had kBinsLateMs to move (a redraw
  // brings no new block and decides nothing). The trace shows the frame as it comes.
  const bool bins = m.DecoderOn && !m.AgcOn && (!binsFed_ || binsFresh_);
  // a bin's height on the screen
  auto height = [&](size_t b) {
    return ClampY(fr.traceDifference ? (fr.refLevel + db2[b] - db[b]) / fr.dbPerDiv * 125
                                     : (50 + fr.refLevel - db[b]) / fr.dbPerDiv * 125);
  };
  int32_t bandBin = 0;
  for (int32_t i = 0; i <= lastBin; ++i) {
    const auto b = static_cast<size_t>(i);
    // trace points of this bin
    const double y = height(b);
    ty[k] = y;
    if (fr.showTrace2) ty2[k] = ClampY((50 + fr.refLevel - db2[b] + fr.trace2Offset) / fr.dbPerDiv * 125);
    if (fr.fftSize == 0 || fr.sampleRate == 0) return;
    const float f = static_cast<float>(i / fr.fftSize * fr.sampleRate);

    if (m.DecoderOn) {
      if (y < 800 && y < m.PeakLevel) m.PeakLevel = y;
      // listening band around the span's centre as the centre bar sets it
      const double centre = fmax - fmin / 2;
      const double half = m.FilterOn ? 5 : 100;
      m.BandLow = centre - half;
      m.BandHigh = centre + half;
      const bool inBand = static_cast<float>(m.BandLow) < f && f < static_cast<float>(m.BandHigh);
      if (!m.BinLock) m.LockedBin = 0;
      const bool allowed = m.LockedBin == 0 || m.LockedBin == i;
      if (m.AgcOn) {
        // the automatic level decides on the band's power after the pass
        if (inBand && allowed) {
          const double p = std::pow(10.0, db[b] / 10);
          if (p > bandPower) {
            bandPower = p;
            bandBin = i;
          }
        }
      }
    }

    double x;
    if (f < fmin)
      x = 0;
    else if (f <= fmax)
      x = (f - fmin) * 1000 / (fmax - fmin);
    else
      break;
    tx[k] = x;
    tx[k + 1] = kTraceEnd;
    if (f >= fmin && f <= fmax) ++k;
  }
  if (!m.DecoderOn) return;
  if (m.AgcOn) {
    if (narrowFed_) {
      // the frame's own block through the narrow detector (a redraw brings no new block):
      // the key is decided on the block kLateMs back
      if (narrowFresh_) {
        narrowFresh_ = false;
        DecideLate(lateBlocks_, fr, now);
      }
    } else {
      if (bandPower >= 0) AutomaticLevel(bandPower, bandBin, fr, now, false);
      if (!m.ToneOn && m.LastEdgeTime + CharGapLimit() <= now) {
        m.CharGapFlag = true;
        GapStep();
      }
    }
  } else if (bins) {
    // the heights of the bins up to the first past the span (the key listens inside it;
    // a band decided late may lie anywhere the centre bar reaches, up to 3000 Hz)
    const double keptTo = std::max(fmax, 3000.0);
    binFrame_.y.clear();
    for (int32_t i = 0; i <= lastBin; ++i) {
      binFrame_.y.push_back(height(static_cast<size_t>(i)));
      if (static_cast<float>(i / fr.fftSize * fr.sampleRate) > (binsFed_ ? keptTo : fmax)) break;
    }
    binFrame_.at = now;
    binFrame_.thresh = panel_.Thresh();
    binFrame_.centre = fmax - fmin / 2;
    binFrame_.fftSize = fr.fftSize;
    binFrame_.rate = fr.sampleRate;
    if (!binsFed_) {
      DecideBins(binFrame_);
    } else {
      binsFresh_ = false;
      binFrames_.push_back(std::move(binFrame_));
      binFrame_ = {};
    }
  }
  // (the frames kBinsLateMs old are decided before the centring, as a frame decided at once
  // is: a speed cleared as the key goes up puts the centre back to where it was)
  if (!m.AgcOn) DecideBinsDue(now);
  const bool stood = m.ToneStands;
  Centre(lastBin, fr, now);
  if (m.ToneStands && !stood) m.ToneSince = now;
  // a decoder that writes nothing for a while with a tone standing over the noise all that
  // while has lost its way (a speed or a level taken from noise): it starts over. The time
  // without a tone (a pause between overs) does not count: the next over is heard as the
  // last was.
  if (!m.AudioHold) {
    if (!(m.LastPrintTime > 0) || m.LastPrintTime > now) m.LastPrintTime = now;
    if (m.ToneStands && now - std::max(m.LastPrintTime, m.ToneSince) >= kStartOverMs) StartOver(now);
  }
}

void MorseDecoder::DecideBins(const BinFrame& b) {
  MorseState& m = m_;
  const double fmin = panel_.FMin();
  const double fmax = panel_.FMax();
  if (!(fmax > fmin) || b.fftSize == 0 || b.rate == 0) return;
  decideAt_ = b.at;
  if (!m.BinLock) m.LockedBin = 0;
  const double thresh = b.thresh;
  // (a bin under the screen's bottom holds no tone, wherever the line lies)
  const double upAt = std::min(thresh * 1.03, 1000.0);
  // listening band around the span's centre as the centre bar set it (a centre moved a
  // little since, settling on the tone or after a peak of the noise, leaves it). Where the
  // centre has since moved to a station at another pitch, the frame is heard in the band
  // it came in while that holds the stronger tone (the last marks of the station before),
  // else in the band now (the new station's first; a harmonic of his in the band before is
  // the weaker).
  const double half = m.FilterOn ? 5 : 100;
  auto strongest = [&](double c) {  // the highest in-band bin's height (the screen's bottom: none)
    double top = 1000;
    for (size_t k = 0; k < b.y.size(); ++k) {
      const auto i = static_cast<int32_t>(k);
      const float f = static_cast<float>(i / b.fftSize * b.rate);
      if (static_cast<float>(c - half) < f && f < static_cast<float>(c + half) && (m.LockedBin == 0 || m.LockedBin == i))
        top = std::min(top, b.y[k]);
    }
    return top;
  };
  double centre = fmax - fmin / 2;
  if (std::abs(centre - b.centre) < half) {
    centre = b.centre;
  } else if (const double before = strongest(b.centre); before < thresh && before < strongest(centre)) {
    centre = b.centre;
  }
  m.BandLow = centre - half;
  m.BandHigh = centre + half;
  bool keyUp = false;  // an in-band bin lost the tone
  bool held = false;   // an in-band bin still holds it
  for (size_t k = 0; k < b.y.size(); ++k) {
    const auto i = static_cast<int32_t>(k);
    const double y = b.y[k];
    const float f = static_cast<float>(i / b.fftSize * b.rate);
    const bool inBand = static_cast<float>(m.BandLow) < f && f < static_cast<float>(m.BandHigh);
    const bool allowed = m.LockedBin == 0 || m.LockedBin == i;
    if (y < thresh && !m.ToneOn && inBand) {
      KeyDown(b.at, y, i);
    } else if (upAt <= y && m.ToneOn && inBand && allowed) {
      keyUp = true;
    }
    if (inBand && allowed && y < upAt) held = true;
    if (y >= thresh && !m.ToneOn && m.LastEdgeTime + CharGapLimit() <= b.at) {
      m.CharGapFlag = true;
      GapStep();
    }
    if (f > std::max<double>(fmax, m.BandHigh)) break;  // the span's last bin, or the band's before it moved
  }
  // The key goes up once no bin of the band holds the tone (one bin losing it while
  // another still holds it would cut a mark in two).
  if (keyUp && !held && m.ToneOn) KeyUp(b.at);
  binsDecidedTo_ = b.at;
  decideAt_ = -1;
}

void MorseDecoder::DecideBinsDue(double now) {
  while (!binFrames_.empty() && binFrames_.front().at <= now - kBinsLateMs) {
    DecideBins(binFrames_.front());
    if (binFrame_.y.capacity() == 0) binFrame_.y = std::move(binFrames_.front().y);  // kept for the next frame
    binFrames_.pop_front();
  }
}

void MorseDecoder::DecideBinsRest() {
  for (const BinFrame& b : binFrames_) DecideBins(b);
  binFrames_.clear();
}

void MorseDecoder::StartOver(double now) {
  MorseState& m = m_;
  m.LastPrintTime = now;
  m.SeedMarks.clear();
  m.SeedPending = false;
  ClearElements();
  m.CharGapFlag = m.GapBeforeTone = false;
  m.DipPending = false;
  // a key held down stays down from when it went down: the tone standing ends as no mark,
  // however soon after this it ends
  if (!m.ToneOn) m.LastEdgeTime = now;
  m.EdgeBeforeTone = now;
  if (!panel_.SpeedLocked()) {
    ForgetSpeed();  // the centre stays on the tone
    m.ResyncRequest = true;
  }
  // the marks' level goes; the noise heard stays (a tone standing is never taken for it)
  m.BandFrames.clear();
  m.MarkPower = m.MarkLong = 0;
}

void MorseDecoder::KeyDown(double now, double y, int32_t bin) {
  MorseState& m = m_;
  m.ToneStrength = static_cast<int16_t>(vb::RoundHalfEven((1000 - ClampY(y)) / 30));
  m.ToneOn = true;
  if (m.LockedBin == 0 && m.BinLock) m.LockedBin = bin;
  // the silences between the elements of a character, as a hand sends them
  const double silence = now - m.LastEdgeTime;
  if (!m.CharGapFlag && !m.ElementBuffer.empty() && silence > 0 && silence < CharGapLimit())
    m.GapAverage = m.GapAverage > 0 ? m.GapAverage + (silence - m.GapAverage) * kHeardWeight : silence;
  m.EdgeBeforeTone = m.LastEdgeTime;
  m.GapBeforeTone = m.CharGapFlag;
  m.LastEdgeTime = now;
  m.ToneStartTime = now;
  m.CharGapFlag = false;
}

void MorseDecoder::KeyUp(double now, double heard) {
  MorseState& m = m_;
  const double mark = std::max(heard, now) - m.LastEdgeTime;  // as heard
  if (SpeedShown() < 5 && !m.FreqLock) {
    m.ResyncRequest = true;
    ClearSpeed();
  }
  m.DipPending = false;
  if (ShortestMark() < mark && mark <= LongestMark()) {
    m.ToneOn = false;
    DecodeAt(now);
    m.LastEdgeTime = now;
    m.ToneStrength = 1;
  } else if (mark > 0) {
    // a click, or a tone held longer than any mark (a carrier): no mark, the silence
    // before it goes on; what the detector heard while a tone was held is no noise
    if (mark > LongestMark())
      std::erase_if(m.NoiseFrames, [&](const auto& frame) { return frame.first >= m.ToneStartTime; });
    m.ToneOn = false;
    m.ToneStrength = 1;
    m.LastEdgeTime = m.EdgeBeforeTone;
    m.CharGapFlag = m.GapBeforeTone;
  }
}

void MorseDecoder::DropMark() {
  MorseState& m = m_;
  m.ToneOn = false;
  m.DipPending = false;
  m.ToneStrength = 1;
  m.LastEdgeTime = m.EdgeBeforeTone;
  m.CharGapFlag = m.GapBeforeTone;
}

// The automatic level: the band's power over the last quarter of a dot, against a
// threshold half-way (in dB) between the noise with the key up (the median of its frames)
// and the marks with it down, at least kMinAbove and at most kMaxAbove over the noise; so
// the input level does not matter, only the ratio of tone to noise.
void MorseDecoder::AutomaticLevel(double power, int32_t bin, const SpectrumFrame& fr, double now, bool narrow) {
  MorseState& m = m_;
  if (m.AudioHold) return;  // the spectrum is not the input's yet
  // the narrow detector's window already spans a share of a dot; a bin is averaged over one
  const double averageMs = narrow ? 0 : std::clamp(m.DotEstimate / 4, 0.0, kLevelWindowMs);
  const double maxAbove = narrow ? kNarrowMaxAbove : kMaxAbove;
  const double idleAbove = narrow ? kNarrowIdleAbove : kIdleAbove;
  m.BandFrames.emplace_back(now, power);
  while (m.BandFrames.size() > 1 && m.BandFrames.front().first <= now - averageMs)
    m.BandFrames.erase(m.BandFrames.begin());
  double level = 0;
  for (const auto& frame : m.BandFrames) level += frame.second;
  level = std::max(level / static_cast<double>(m.BandFrames.size()), 1e-30);
  const double dt = m.AgcTime > 0 ? std::max(0.0, now - m.AgcTime) : 0;
  m.AgcTime = now;
  // the noise: frames with the key up (and a key held down far longer than any mark)
  const bool stuck = m.ToneOn && now - m.ToneStartTime > LongestMark();
  // (a muted input gives none)
  // (the input as it was when the block came)
  const Silence& input = narrow ? late_ : input_;
  if ((!m.ToneOn || stuck) && !input.muted) m.NoiseFrames.emplace_back(now, power);
  while (!m.NoiseFrames.empty() && m.NoiseFrames.front().first <= now - kNoiseMs) m.NoiseFrames.pop_front();
  if (m.NoiseFrames.size() >= kFirstFrames && !(input.since >= 0 && m.NoisePower > 0)) {
    std::vector<double> noise;
    noise.reserve(m.NoiseFrames.size());
    for (const auto& frame : m.NoiseFrames) noise.push_back(frame.second);
    // (a tone there while the key has not gone down for a while fills the key-up frames
    // too, half of them or more at speed: the noise is read from their lowest fifth; a
    // tone held there all the while is let go, and the last measure stands)
    const auto measured =
        NoiseOf(std::move(noise), narrow && !(m.ToneStartTime > 0 && now - m.ToneStartTime < kNoiseMs));
    if (measured)
      m.NoisePower = *measured;
    else
      m.NoiseFrames.clear();
  }
  if (!(m.NoisePower > 0)) {
    unmeasured_ = true;
    return;  // not measured yet (later, a second of long marks keeps the last measure)
  }
  const double noiseDb = 10 * std::log10(m.NoisePower);
  if (m.MarkPower <= 0) m.MarkPower = m.NoisePower * std::pow(10.0, 2 * idleAbove / 10);
  const double above = std::clamp((10 * std::log10(m.MarkPower) - noiseDb) / 2, kMinAbove, maxAbove);
  // on the narrow detector a line far under the marks would stretch them by most of its
  // window and close the gaps (a clean signal has next to no noise): it stays near the marks
  const double markDb = 10 * std::log10(m.MarkPower);
  const double thresholdDb = narrow ? std::max(noiseDb + above, markDb - kNarrowUnderMark) : noiseDb + above;
  const double levelDb = 10 * std::log10(level);
  const bool firstMeasured = unmeasured_;
  unmeasured_ = false;
  // (a window made wider since the last mark ended still holds that mark's end: the level
  // it gives there is that mark, not the next)
  const bool smeared = narrow && upWindowMs_ > 0 && narrow_.WindowMs() > upWindowMs_ * kWiderWindow &&
                       now - narrow_.WindowMs() < m.LastEdgeTime;
  if (!m.ToneOn && levelDb > thresholdDb + kLevelHysteresis / 2 && !smeared) {
    m.KeyDownFrame = now;
    // a mark that rises while the detector fills its first window after starting afresh
    // may have begun before: heard only in part, it would set a wrong speed
    // (or that stands there when the level is first measured)
    partialMark_ = narrow && (firstMeasured || (!heardBefore_ && !primed_));
    // (both edges are taken where the level crosses the line; on the narrow detector the
    // key-up is then moved back by what its window lagged more than the key-down, from this
    // mark's own peak: Smear)
    if (narrow) {
      markPeak_ = level;
      downWindowMs_ = narrow_.WindowMs();
      downLineDb_ = thresholdDb + kLevelHysteresis / 2;
    }
    KeyDown(now, (50 + fr.refLevel - levelDb) / fr.dbPerDiv * 125, bin);
  } else if (m.ToneOn && levelDb < thresholdDb - kLevelHysteresis / 2) {
    // a fade may cut a mark for a moment: on the narrow detector it ends where the level
    // fell only when the tone stays away a while
    if (!m.DipPending) {
      m.DipPending = true;
      m.DipStart = now;
      dipLineDb_ = thresholdDb - kLevelHysteresis / 2;
      dipLowDb_ = levelDb;
    }
    dipLowDb_ = std::min(dipLowDb_, levelDb);
    // (in the first character after more than a letter space, a new sender's perhaps, a dip
    // far under the mark's own peak is a gap: its frames count whole, each for the time
    // since the one before; a faster sender's gaps, a few frames long in a window still made
    // for the slower one, would be ridden through)
    const double before = m.ElementBuffer.empty() ? m.ToneStartTime - m.EdgeBeforeTone : m.FirstSilence;
    const bool gap = before > kWordStartDots * m.DotEstimate &&
                     dipLowDb_ < 10 * std::log10(std::max(markPeak_, 1e-300)) - kGapUnderPeakDb;
    const double dip = now - m.DipStart + (gap ? dt : 0);
    if (dip >= (narrow ? kHoldDots * DotHeard() : 0)) {
      if (partialMark_) {
        DropMark();
      } else if (narrow) {
        upWindowMs_ = narrow_.WindowMs();
        // Noise alone crosses the line now and then, a window long and barely over it; a
        // station's marks stand well over it even at 0 dB. Where a mark would begin an
        // over or tell its speed, one that stayed that low is the noise: a click.
        // (so is a mark after a lone one that waits: the over has not begun yet)
        const bool starts = OverStarts() || m.SeedPending || SpeedUnknown() || LoneMark();
        const double peakDb = 10 * std::log10(std::max(markPeak_, 1e-300));
        if (starts && peakDb < thresholdDb + kClickAboveDb) {
          DropMark();
        } else {
          // the key goes up where the mark ended as keyed, less the lag both edges share
          // (a click is told by the mark as heard: the noise's are heard through the window too)
          const double smear = Smear(downWindowMs_, narrow_.WindowMs(), downLineDb_, dipLineDb_, peakDb, noiseDb);
          KeyUp(m.DipStart - std::min(smear, (m.DipStart - m.ToneStartTime) / 2), m.DipStart);
        }
      } else {
        KeyUp(m.DipStart);
      }
      partialMark_ = false;
    }
  } else if (m.ToneOn && levelDb > thresholdDb + kLevelHysteresis / 2) {
    m.DipPending = false;
  }
  if (m.ToneOn) markPeak_ = std::max(markPeak_, level);
  if (m.ToneOn && levelDb > thresholdDb + kLevelHysteresis) {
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
      m.MarkLong += (level - m.MarkLong) * (1 - std::exp(-dt / kMarkLongMs));
      const double longAbove = 10 * std::log10(std::max(m.MarkLong, 1e-30)) - noiseDb;
      const double r =
          OverStarts() ? 0 : std::clamp((longAbove - kSlowAbove) / (kFastAbove - kSlowAbove), 0.0, 1.0);
      tau = kMarkMs + (kFastMarkMs - kMarkMs) * r;
    }
    m.MarkPower += (heard - m.MarkPower) * (1 - std::exp(-dt / tau));
  } else if (!m.ToneOn) {
    // without marks the threshold settles kIdleAbove over the noise: low enough to catch a
    // weak station, high enough that noise alone does not key
    const double idleDb = noiseDb + 2 * idleAbove;
    const double decayMs = std::max(kMarkDecayMs, kMarkDecayDots * std::min(m.DotEstimate, kLongestDotMs));
    m.MarkPower = std::pow(10.0, (idleDb + (markDb - idleDb) * std::exp(-dt / decayMs)) / 10);
  }
  // the red line shows the threshold while it lies on the screen
  const double y = (50 + fr.refLevel - thresholdDb) / fr.dbPerDiv * 125;
  if (std::isfinite(y)) panel_.SetThresh(static_cast<int>(vb::RoundHalfEven(std::clamp(y, 0.0, 1000.0))));
}

// The automatic centring: the power of every bin is averaged over about a second (from 0:
// only ratios of bins count); the
// strongest bin the centre bar can reach moves the centre to it when its average stands
// kPeakAbove over the median of those bins (the noise floor), and the bin listened to now
// gives way only to one kPeakMargin stronger. A noise peak of a frame or two moves nothing,
// and the centre comes back to a tone that returns.
void MorseDecoder::Centre(int32_t lastBin, const SpectrumFrame& fr, double now) {
  MorseState& m = m_;
  const auto& db = *fr.spectrumDb;
  if (m.AudioHold) return;
  if (input_.muted) {  // nothing stands on a muted input; the centre waits where it is
    m.ToneStands = m.PeakFound = false;
    return;
  }
  const auto n = static_cast<size_t>(lastBin) + 1;
  if (m.BinAverage.size() != n || m.AverageFftSize != fr.fftSize || m.AverageRate != fr.sampleRate) {
    m.BinAverage.assign(n, 0);
    m.AverageWeight = 0;
    m.AverageTime = now;
    m.AverageFftSize = fr.fftSize;
    m.AverageRate = fr.sampleRate;
  }
  // the bins from the first above 0 Hz to the highest the centre bar can reach
  const double spacing = fr.sampleRate / fr.fftSize;
  const auto top = std::min<size_t>(n - 1, static_cast<size_t>(3000 / 1.325 / spacing));
  if (top < 3) return;
  // a frame counts at most kPeakCap over the floor, so that a loud crash of a few frames
  // weighs no more than a few frames of a tone
  const double cap = m.AverageFloor > 0 ? m.AverageFloor / m.AverageWeight * std::pow(10.0, kPeakCap / 10) : 1e300;
  const double a = 1 - std::exp(-std::max(0.0, now - m.AverageTime) / kAverageMs);
  constexpr double kPowerPerDb = 0.23025850929940458;  // ln(10) / 10: 10^(dB / 10) as an exp, cheaper than pow
  for (size_t b = 0; b < n; ++b) m.BinAverage[b] += (std::min(std::exp(db[b] * kPowerPerDb), cap) - m.BinAverage[b]) * a;
  m.AverageWeight += (1 - m.AverageWeight) * a;
  m.AverageTime = now;
  std::vector<double> levels(m.BinAverage.begin() + 1, m.BinAverage.begin() + static_cast<long>(top) + 1);
  std::nth_element(levels.begin(), levels.begin() + static_cast<long>(levels.size() / 2), levels.end());
  const double floor = levels[levels.size() / 2];
  m.AverageFloor = floor;
  const double current = std::round((panel_.FMax() - panel_.FMin() / 2) / spacing);  // the bin listened to
  size_t peak = 1;
  m.PeakFound = false;
  if (finder_.Ready()) {
    // the samples' fine spectrum: its strongest line, on the analyser's bin nearest to it;
    // of the last quarter second where a line stands there (a station that has just begun
    // stands over one that has just ended), else of the last second
    const double low = 0.5 * spacing, high = (static_cast<double>(top) + 0.5) * spacing;
    double hz = 0, above = 0;
    m.ToneStands = finder_.Peak(low, high, hz, above) && above >= kPeakAbove;
    double recentHz = 0, recentAbove = 0;
    const bool recent = finder_.Peak(low, high, recentHz, recentAbove, true) && recentAbove >= kPeakAbove;
    if (!m.ToneStands && !recent) return;
    if (recent) {
      hz = recentHz;
      above = recentAbove;
    }
    peak = static_cast<size_t>(std::clamp(std::round(hz / spacing), 1.0, static_cast<double>(top)));
    auto line = [&](double bin) { return finder_.Strongest((bin - 0.5) * spacing, (bin + 0.5) * spacing, recent); };
    const double floorLine = line(static_cast<double>(peak)) / std::pow(10.0, above / 10);
    if (current != static_cast<double>(peak) && current >= 1 && current <= static_cast<double>(top) &&
        line(current) >= floorLine * std::pow(10.0, kPeakAbove / 10) &&
        line(static_cast<double>(peak)) < line(current) * std::pow(10.0, kPeakMargin / 10))
      peak = static_cast<size_t>(current);
  } else {
    if (m.AverageWeight < kAverageReady) return;  // too few frames yet to tell a peak from noise
    for (size_t b = 2; b <= top; ++b)
      if (m.BinAverage[b] > m.BinAverage[peak]) peak = b;
    auto stands = [&](size_t b) { return m.BinAverage[b] >= floor * std::pow(10.0, kPeakAbove / 10); };
    m.ToneStands = stands(peak);
    if (!m.ToneStands) return;
    const auto bin = static_cast<size_t>(std::max(0.0, current));
    if (bin != peak && bin >= 1 && bin <= top && stands(bin) &&
        m.BinAverage[peak] < m.BinAverage[bin] * std::pow(10.0, kPeakMargin / 10))
      peak = bin;
  }
  m.PeakFound = true;
  m.PeakFrequency = static_cast<float>(static_cast<double>(peak) / fr.fftSize * fr.sampleRate);
  if (!m.FreqLock) {
    m.PeakFound = false;
    if (!panel_.SpeedLocked() && !m.FilterOn) {
      const double c = std::clamp(m.PeakFrequency / 2 * 2.65, 0.0, 3000.0);
      panel_.SetCenterF(static_cast<int>(vb::RoundHalfEven(c)));
    }
  }
}

void MorseDecoder::DecodeAt(double now) {
  MorseState& m = m_;
  const double e = now - m.LastEdgeTime;
  // a mark ended after a lone mark that waited: it is written (it began an over) when this
  // mark came soon enough after it, else it was the noise
  if (!m.CharGapFlag && m.GapBeforeTone && LoneMark()) {
    const double silence = m.ToneStartTime - m.EdgeBeforeTone;
    if (silence <= m.AloneSilence) {
      DecodeCharacter();
      Separate(silence);
    } else {
      ClearElements();
    }
  }
  if (m.SeedPending && !m.CharGapFlag && panel_.SpeedLocked()) SettleSeed();
  if (!panel_.SpeedLocked() && !m.CharGapFlag) {
    m.MarkLength = now - m.ToneStartTime;
    const bool seeding = SpeedUnknown();  // the first mark since the speed was reset
    // The first mark of an over begins its speed afresh, as at the start (the sender may be
    // another, at another speed): the marks wait until a long and a short one tell dots
    // from dashes; the speed as it stood reads marks of one length, and stands where the
    // over's marks agree with it.
    if (!seeding && !m.SeedPending && !m.ResyncRequest && OverStarts()) {
      m.OddRun = m.OutlierCount = 0;
      BeginSeed(e, m.DashEstimate);
      return;
    }
    if (m.SeedPending && !seeding) {
      // no silence between elements is shorter than half a dot at the fastest speed shown:
      // a shorter one is a dip inside one mark (the first ripple of a rising tone)
      const double silence = m.ToneStartTime - m.EdgeBeforeTone;
      if (silence < kShortestSeed && !m.SeedMarks.empty())
        m.SeedMarks.back().second += silence + e;
      else
        m.SeedMarks.emplace_back(silence, e);
      const auto [shortest, longest] = std::minmax_element(
          m.SeedMarks.begin(), m.SeedMarks.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
      if (longest->second >= 2 * shortest->second) SettleSeed();
      return;
    }
    // (a dash estimate let go while the accepted dash stands, as "Lock Speed" leaves it
    // when released, comes back from the accepted dash: from this mark alone every mark
    // after it would be read as a dash)
    if (!(m.DashEstimate > 0 && m.DashEstimate <= 1000000)) m.DashEstimate = m.DashReference > 0 ? m.DashReference : e;
    if (m.DashReference == 0) m.DashReference = e;
    if (!seeding) FollowSlower(e);
    const bool outlier =
        e > 1.2 * m.DashReference || e < 0.8 * m.DotReference || SpeedShown() == 0 || m.ResyncRequest;
    // Marks that all lie on one side of the window, one after another, say the speed is
    // wrong, not the marks (a speed taken from a click, or from noise): each re-estimate
    // would only move a third of the way. The speed is measured afresh from this mark on,
    // as after a reset.
    if (!seeding && !m.ResyncRequest) {
      const int side = e > 1.2 * m.DashReference ? 1 : e < 0.8 * m.DotReference ? -1 : 0;
      m.OddRun = side != 0 && (m.OddRun == 0 || (m.OddRun > 0) == (side > 0)) ? m.OddRun + side : side;
      if (std::abs(m.OddRun) >= kOddRun) {
        const bool shorter = m.OddRun < 0;
        m.OddRun = 0;
        m.OutlierCount = 0;
        // the run tells which the marks are: dots of a faster hand when shorter than the
        // dots, dashes of a slower one when longer than the dashes. The speed stands there
        // until the marks that follow tell it (a word may end on this mark: alone it would
        // tell nothing, and be read as a dash).
        TakeSpeed(shorter ? 3 * e : e);
        BeginSeed(e, m.DashEstimate);
        return;
      }
    }
    if (!outlier) {
      m.OutlierCount = 0;
      // A dash inside the window moves the speed a share of the way to it: a sender who
      // speeds up or slows down by less than the window (a fifth faster keeps every mark
      // inside it) is followed, and the word spaces with him.
      // (a dash within kSteadyDash of the estimate is the sender's own spread: it leaves
      // the speed)
      if (!seeding && e >= 0.7 * m.DashEstimate && m.DashEstimate > 0 &&
          std::abs(e - m.DashEstimate) > kSteadyDash * m.DashEstimate) {
        m.DashEstimate += (e - m.DashEstimate) * kTrackWeight;
        m.DotEstimate = m.DashEstimate / 3;
        m.DashReference = m.DashEstimate;
        m.DotReference = m.DotEstimate;
        panel_.SetSpeed(SpeedText(m.DashEstimate));
      }
    } else {
      if (m.OutlierCount < INT16_MAX) ++m.OutlierCount;
      if (m.OutlierCount >= 2 || m.ResyncRequest) {
        m.OutlierCount = 0;
        m.ResyncRequest = false;
        // A mark shorter than the dots is a dot of a faster hand: it stands for a dash of
        // three times its length (taken as a dash it would drag the dash towards a dot).
        const double asDash = seeding || !(e < 0.8 * m.DotReference) ? 1 : 3;
        m.DashEstimate = (2 * m.DashReference + asDash * e) / 3;
        m.DotEstimate = m.DashEstimate / 3;
        // a mark of no length has no speed: the call ends here and the mark adds no element
        if (!(m.MarkLength != 0) || !std::isfinite(m.MarkLength)) return;
        double speed = vb::RoundHalfEven(std::min(50.0 / (asDash * m.MarkLength / 76), 1e9));
        if (speed > 50) speed = 50;
        if (speed >= 0) {
          panel_.SetSpeed(vb::CStr(speed));
          m.DashReference = m.DashEstimate;
          m.DotReference = m.DotEstimate;
        } else {
          m.DashEstimate = 0;
          panel_.SetSpeed("0");
        }
      }
    }
    if (seeding) {  // the speed stands as if this were a dash; its element waits
      BeginSeed(e, 0);
      return;
    }
  }
  if (!m.ElementBuffer.empty() && m.CharGapFlag) {
    if (!LoneMark()) DecodeCharacter();
  } else if (!m.CharGapFlag) {
    const bool dash = e >= 0.7 * m.DashEstimate;
    AddElement(dash ? '-' : '.', m.ToneStartTime - m.EdgeBeforeTone, e);
    if (!dash && e > 0) m.DotAverage = m.DotAverage > 0 ? m.DotAverage + (e - m.DotAverage) * kHeardWeight : e;
  }
}

void MorseDecoder::FollowSlower(double e) {
  MorseState& m = m_;
  // a mark longer than the dashes: a dash of a slower sender, his dot a third of it
  if (e > 1.2 * m.DashReference) {
    m.SlowerMark = 0;
    m.SlowerDot = e / 3;
    return;
  }
  // Before his first dash: two marks read as dots but longer than the speed's, and the
  // gap between them as long, all alike, are his dots. (A fade or the noise lengthens a
  // mark at the cost of the silence next to it, not both.)
  const double before = m.SlowerMark, gap = m.ToneStartTime - m.EdgeBeforeTone;
  auto slower = [&](double t) { return t >= kSlowerLow * m.DotEstimate && t <= kSlowerHigh * m.DotEstimate; };
  // (after an element gap shorter than his would be, the mark is none of his dots: a
  // faster sender's dash, read as a dot, keeps his letter spaces)
  const bool shortGap = !m.GapBeforeTone && !m.ElementBuffer.empty() && gap < kSlowerLow * m.DotEstimate;
  m.SlowerMark = slower(e) && e < 0.7 * m.DashEstimate && !shortGap ? e : 0;
  if (m.SlowerMark > 0 && before > 0 && slower(gap) &&
      std::max({before, gap, e}) <= kSlowerAlike * std::min({before, gap, e}))
    m.SlowerDot = (before + gap + e) / 3;
  if (!(m.SlowerDot > m.DotEstimate)) {
    m.SlowerDot = 0;
    return;
  }
  // his dots and dashes keep him (a mark nearer them than the speed's, by ratio); a mark
  // of the speed as it stands lets him go
  const double unit = e >= 0.7 * m.DashEstimate ? e / 3 : e;
  if (unit * unit <= m.SlowerDot * m.DotEstimate) m.SlowerDot = 0;
}

double MorseDecoder::Smear(double downWindowMs, double upWindowMs, double downDb, double upDb, double peakDb,
                           double noiseDb) {
  // a steady tone's sum through a window rises (and falls) in amplitude evenly across it:
  // it crosses a line r under its peak (in amplitude) r of the window after the tone
  // begins, and 1 - r of the window after it ends
  auto r = [&](double lineDb) { return std::clamp(std::pow(10.0, (lineDb - peakDb) / 20), 0.0, 1.0); };
  const double smear =
      std::clamp((1 - r(upDb)) * upWindowMs - r(downDb) * downWindowMs, 0.0, std::max(downWindowMs, upWindowMs));
  // (the noise and a fade move a weaker mark's edges more than the window does)
  return smear * std::clamp((peakDb - noiseDb - kSmearFromDb) / (kSmearWholeDb - kSmearFromDb), 0.0, 1.0);
}

double MorseDecoder::DotHeard() const {
  double dot = m_.DotEstimate;
  // a fade shortens the dots by about as much as it lengthens the silences after them:
  // their mean holds the dot where either alone would narrow the window
  if (m_.DotAverage > 0 && m_.GapAverage > 0) {
    const double d = (m_.DotAverage + m_.GapAverage) / 2;
    return dot > 0 && dot < d ? dot : d;
  }
  for (double d : {m_.DotAverage, m_.GapAverage})
    if (d > 0 && (!(dot > 0) || d < dot)) dot = d;
  return dot;
}

double MorseDecoder::LongestMark() const { return std::max(kStuckMs, 5 * m_.DashEstimate); }

double MorseDecoder::ShortestMark() const {
  // (no speed shown is faster than 50 wpm: half its dot is a click at any speed)
  const double shortest = std::max(kShortestSeed, m_.DotEstimate * 0.2);
  // a mark that begins an over is a click below half a dot, as short as a lone click at
  // most: the noise in a pause keys no shorter marks than that, the speed locked or not
  return OverStarts() ? std::max(shortest, std::min(kLoneClickMs, 0.5 * m_.DotEstimate)) : shortest;
}

void MorseDecoder::TakeSpeed(double dash) {
  m_.SlowerDot = m_.SlowerMark = 0;
  m_.DashEstimate = m_.DashReference = m_.MarkLength = dash;
  m_.DotEstimate = m_.DotReference = dash / 3;
  panel_.SetSpeed(SpeedText(dash));
}

void MorseDecoder::BeginSeed(double mark, double prior) {
  m_.SeedPending = true;
  m_.SeedPrior = prior;
  m_.SeedMarks.assign(1, {m_.ToneStartTime - m_.EdgeBeforeTone, mark});
}

bool MorseDecoder::OverStarts() const {
  return m_.DotEstimate > 0 && m_.ToneStartTime - m_.EdgeBeforeTone > kAloneDots * m_.DotEstimate;
}

bool MorseDecoder::SpeedUnknown() const {
  return !(m_.DashEstimate > 0 && m_.DashEstimate <= 1000000) && m_.DashReference == 0;
}

// (none while the operator holds the speed: it is his)
double MorseDecoder::SlowerDot() const { return panel_.SpeedLocked() ? 0 : m_.SlowerDot; }

double MorseDecoder::SlowerMark() const { return panel_.SpeedLocked() ? 0 : m_.SlowerMark; }

double MorseDecoder::SilenceDot() const { return std::max(m_.DotEstimate, SlowerDot()); }

double MorseDecoder::CharGapLimit() const {
  // (after a mark that may be a slower sender's first dot, his element gap: before the
  // next tells his dot, a silence alike to that mark)
  if (!m_.SeedPending) return std::max(0.6 * std::max(m_.DashEstimate, 3 * SlowerDot()), kSlowerGap * SlowerMark());
  double longest = 0;
  for (const auto& mark : m_.SeedMarks) longest = std::max(longest, mark.second);
  // with no speed to read them at, marks of one length may be dots: a hand's letter space
  // after them (up to six) is no end of the first marks (a lone "E" would be a dash)
  return (m_.SeedPrior > 0 ? 5 : kAloneDots) * longest;
}

// Marks of two lengths: the long ones are dashes. Marks of one length are dashes when
// silences shorter than they are lie between them (a dash's element gap is a third of
// it), dots of one character when they are evenly spaced, and a lone mark stays a dash.
void MorseDecoder::SettleSeed() {
  MorseState& m = m_;
  const auto marks = std::move(m.SeedMarks);
  const double prior = m.SeedPrior;  // the speed as it stood when an over began
  // the characters the marks close are decoded here; a character gap that asked for the
  // settling stays one, so the last character's elements wait for it, and no silence is
  // taken for a mark
  const bool gap = m.CharGapFlag;
  m.SeedMarks.clear();
  m.SeedPending = false;
  m.SeedPrior = 0;
  m.SlowerDot = m.SlowerMark = 0;  // the over's own marks tell its speed
  if (marks.empty()) return;
  // a lone mark too short for a dash at the fastest speed shown is a click of the noise (a
  // speed taken from it would read what follows as runs of dashes): nothing is written and
  // the speed stays unknown, or as it stood. (On the narrow detector a click of the noise
  // never got this far: a short mark that did is a dot at the speed as it stood.)
  if (marks.size() == 1 && marks[0].second < kLoneClickMs && !panel_.SpeedLocked() &&
      !(prior > 0 && narrowFed_ && m.AgcOn)) {
    if (!(prior > 0)) {
      ForgetSpeed();
      m.ResyncRequest = true;
    }
    m.OutlierCount = 0;
    return;
  }
  double shortest = marks[0].second, longest = marks[0].second, sum = 0, gaps = 1e300;
  for (size_t k = 0; k < marks.size(); ++k) {
    shortest = std::min(shortest, marks[k].second);
    longest = std::max(longest, marks[k].second);
    sum += marks[k].second;
    if (k > 0) gaps = std::min(gaps, marks[k].first);
  }
  const double mean = sum / static_cast<double>(marks.size());
  double dash = mean;
  // the speed as it stood stands where the over's marks agree with it (its dashes within
  // kSameSpeed of its own)
  auto same = [&](double d) { return prior > 0 && d > prior / kSameSpeed && d < prior * kSameSpeed; };
  bool kept = false;
  if (longest >= 2 * shortest) {
    dash = LongMarks(marks);
    kept = same(dash);
  } else if (marks.size() == 1) {
    kept = prior > 0;  // a lone mark tells nothing of the speed
  } else {
    // Marks of one length are dots or dashes. The speed as it stood tells which, where
    // one of them lies within a change of kSpeedChange of it (a sender a third slower or
    // half again as fast); otherwise the silences between them do. Where both readings
    // change the speed, a silence of two marks or more between them (a dot's letter space,
    // more than a word space of dashes) with no dash's element gap says dots: a sender at
    // half the speed sends "EE" so, not "T T".
    const double asDots = 3 * mean, asDashes = mean;
    auto off = [&](double d) { return std::abs(std::log(d / prior)); };
    bool dots = gaps >= 0.6 * mean;
    bool spaced = false;
    for (size_t k = 1; k < marks.size(); ++k) spaced = spaced || marks[k].first >= 2 * mean;
    if (prior > 0 && std::min(off(asDots), off(asDashes)) < std::log(kSpeedChange))
      dots = off(asDots) < off(asDashes) || (dots && spaced && !same(asDashes));
    dash = dots ? asDots : asDashes;
    kept = same(dash);
  }
  m.OutlierCount = 0;
  m.ResyncRequest = false;
  if (kept) {
    dash = m.DashEstimate;
  } else {
    if (!(dash > 0) || !std::isfinite(dash)) return;
    if (prior > 0) m.DotAverage = m.GapAverage = 0;  // heard of the sender before
    TakeSpeed(dash);
  }
  AddMarks(marks, dash);
  m.CharGapFlag = gap;
}

// The average length of the long marks among marks of two lengths (ms): those longer than
// where the ratio of lengths is the same to the shortest and the longest.
double MorseDecoder::LongMarks(const std::vector<std::pair<double, double>>& marks) {
  const auto [lo, hi] = std::minmax_element(marks.begin(), marks.end(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
  const double split = std::sqrt(lo->second * hi->second);
  double sum = 0;
  int n = 0;
  for (const auto& mark : marks)
    if (mark.second >= split) {
      sum += mark.second;
      ++n;
    }
  return sum / n;
}

void MorseDecoder::AddMarks(const std::vector<std::pair<double, double>>& marks, double dash) {
  MorseState& m = m_;
  for (size_t k = 0; k < marks.size(); ++k) {
    if (marks[k].first >= 0.6 * dash && (k > 0 || !m.ElementBuffer.empty())) {
      if (!m.ElementBuffer.empty()) DecodeCharacter();
      Separate(marks[k].first);
    }
    AddElement(marks[k].second >= 0.7 * dash ? '-' : '.', marks[k].first, marks[k].second);
  }
}

void MorseDecoder::ReadFaster() {
  MorseState& m = m_;
  const auto& marks = m.ElementMarks;
  // (the speed as it stood before this character: its marks, read as dots too short for
  // it, already move the speed towards his)
  const double prior = m.DashEstimate > 0 ? std::max(m.DashEstimate, m.CharDash) : 0;
  if (panel_.SpeedLocked() || marks.size() < 2 || !(prior > 0) || marks.size() != m.ElementBuffer.size()) return;
  const auto [lo, hi] = std::minmax_element(marks.begin(), marks.end(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
  const double shortest = lo->second, longest = hi->second;
  if (longest < 2 * shortest || shortest < kFastestMark * prior / 3) return;
  const double dash = LongMarks(marks);  // his dashes
  // read otherwise as they came (his dashes as dots), faster than the speed as it stands
  // but no faster than kFastestChange (a dot a fade halves beside one it lengthens by half
  // reads as a dot and a dash of a sender twice as fast); the marks and silences must fit
  // his speed far better than the one as it stands (a fade shortens a mark here and there,
  // a faster sender all of them)
  std::string again;
  for (const auto& mark : marks) again += mark.second >= 0.7 * dash ? '-' : '.';
  if (again == m.ElementBuffer || !(dash < prior && dash >= prior / kFastestChange)) return;
  if (!(Misfit(marks, dash / 3) < kBetterFit * Misfit(marks, prior / 3))) return;
  const auto heard = std::move(m.ElementMarks);
  const bool gap = m.CharGapFlag;
  ClearElements();
  m.OutlierCount = m.OddRun = 0;
  m.DotAverage = m.GapAverage = 0;
  TakeSpeed(dash);
  AddMarks(heard, dash);
  m.CharGapFlag = gap;
}

void MorseDecoder::OutputWhole(const std::string& d) {
  MorseState& m = m_;
  m.LastPrintTime = Now();
  ColouredText& t = panel_.Text();
  if (t.Length() > 360) t.Erase(1, 50);
  if (m.StartCounter < 6) {
    t.Append(d, kGrey);
  } else {
    t.Append(d, kBlack);
    m.CurrentWord += d;
  }
}

void MorseDecoder::AddElement(char element, double silence, double mark) {
  MorseState& m = m_;
  if (m.ElementBuffer.empty()) {
    m.FirstSilence = silence;
    m.AloneSilence = kAloneDots * m.DotEstimate;
    // (a sender's own letter spaces, however wide, are no pause: a pause is rare among them)
    if (m.Spaces.size() >= 2) {
      std::vector<double> spaces(m.Spaces.begin(), m.Spaces.end());
      const size_t middle = (spaces.size() - 1) / 2;  // the lower: of two, the shorter
      std::nth_element(spaces.begin(), spaces.begin() + static_cast<long>(middle), spaces.end());
      m.AloneSilence = std::max(m.AloneSilence, kAloneSpaces * spaces[middle]);
    }
    m.CharDash = m.DashEstimate;
  }
  m.ElementBuffer += element;
  m.ElementMarks.emplace_back(silence, mark);
}

bool MorseDecoder::LoneMark() const {
  return m_.ElementBuffer.size() == 1 && m_.AloneSilence > 0 && m_.FirstSilence > m_.AloneSilence;
}

void MorseDecoder::DecodeCharacter() {
  MorseState& m = m_;
  m.CharGapFlag = false;
  const std::string buffer = m.ElementBuffer;
  // a letter space between two characters of several marks each (no click of the noise),
  // no longer than a Farnsworth sender's at 5 wpm (a pause between overs of one letter is none)
  if (buffer.size() >= 2 && m.LastElements >= 2 && m.DotEstimate > 0 && m.FirstSilence >= kLetterDots * m.DotEstimate &&
      m.FirstSilence <= kWidestSpaceDots * m.DotEstimate) {
    m.Spaces.push_back(m.FirstSilence);
    if (m.Spaces.size() > kSpacesKept) m.Spaces.pop_front();
  }
  m.LastElements = buffer.size();
  std::string partA, partB;
  auto finish = [&] {
    m.StartCounter = 256;
    ClearElements();
  };
  for (int attempt = 1; attempt <= 20; ++attempt) {
    bool foundA = false, foundB = false;
    std::string charA, charB;
    for (int i = 0; i <= 59; ++i) {
      const MorseSlot& slot = m.MorseTable[static_cast<size_t>(i)];
      if (!partA.empty() && slot.pattern == partA) {
        charA = DisplayForm(slot.ch);
        foundA = true;
      }
      if (!partB.empty() && slot.pattern == partB) {
        charB = DisplayForm(slot.ch);
        foundB = true;
      }
      if (slot.pattern == buffer) {
        OutputWhole(DisplayForm(slot.ch));
        finish();
        return;
      }
    }
    if (foundA && foundB) {
      m.LastPrintTime = Now();
      panel_.Text().Append(charA + charB, kGrey);
      m.CurrentWord += charA + charB;
      finish();
      return;
    }
    if (partA.empty()) {
      partA = buffer.substr(0, 1);
      partB = buffer.substr(1);
    } else if (partA.size() == buffer.size()) {
      break;
    } else {
      partB = buffer.substr(partA.size() + 1);
      partA = buffer.substr(0, partA.size() + 1);
    }
  }
  finish();
}

void MorseDecoder::GapStep() {
  if (m_.SeedPending)
    SettleSeed();
  else
    ReadFaster();
  DECode();
  // a lone mark that began an over and no mark after it: the noise
  if (LoneMark() && Now() - m_.LastEdgeTime > m_.AloneSilence) ClearElements();
  Separate(Now() - m_.LastEdgeTime);
}

void MorseDecoder::Separate(double silence) {
  MorseState& m = m_;
  ColouredText& t = panel_.Text();
  bool known = false;
  if (panel_.Seperate()) {
    if ((m.CurrentWord.size() > 2 && KnownWord(m, m.CurrentWord)) || m.CurrentWord == "A") {
      known = true;
    } else {
      for (long long k = static_cast<long long>(m.CurrentWord.size()); k >= 2; --k) {
        const std::string head = vb::Left(m.CurrentWord, k);
        const std::string tail = vb::Mid(m.CurrentWord, k + 1);
        if (tail.size() > 1 && KnownWord(m, tail)) {
          m.Fragment3 = m.Fragment2;
          m.Fragment2 = m.Fragment1;
          m.Fragment1 = head;
          m.CurrentWord = tail;
          if (t.Length() >= tail.size()) t.Insert(t.Length() - tail.size(), "_", kGrey);
        }
      }
    }
  }
  const std::string& text = t.Text();
  const bool endsInBlank = !text.empty() && text.back() == ' ';
  // (after a mark that may be a slower sender's first dot, a silence no longer than his
  // letter space is none of his word spaces)
  const double wordGap = std::max(panel_.WordGap() * 0.1 * SilenceDot(), kSlowerLetter * SlowerMark());
  if (!((wordGap <= silence || known) && !endsInBlank)) return;
  t.Append(known ? "_" : " ", kGrey);
  if (panel_.Gather()) {
    CheckStuff();
    std::string punct;
    if (!m.CurrentWord.empty()) {
      const char last = m.CurrentWord.back();
      if (last == '.' || last == '?' || last == ',' || last == '/') {
        punct = std::string(1, last);
        m.CurrentWord.pop_back();
      }
    }
    // The separators of a merge are deleted only when the end of the text really holds the
    // pieces, each followed by one separator: after "Clear" (or the operator's typing) the
    // earlier pieces are no longer there and nothing is deleted.
    auto textHolds = [&](std::initializer_list<const std::string*> pieces) {
      const std::string& text = t.Text();
      size_t end = text.size();
      for (auto it = std::rbegin(pieces); it != std::rend(pieces); ++it) {
        const std::string& piece = **it;
        if (end < piece.size() + 1 || (text[end - 1] != ' ' && text[end - 1] != '_')) return false;
        end -= 1 + piece.size();
        if (text.compare(end, piece.size(), piece) != 0) return false;
      }
      return true;
    };
    // deletes the separator in front of a piece that ends `behind` characters before the
    // new separator
    auto deleteSeparator = [&](size_t behind) {
      const long long pos = static_cast<long long>(t.Length()) -
                            static_cast<long long>(m.CurrentWord.size() + punct.size() + 2) -
                            static_cast<long long>(behind);
      if (pos >= 0 && pos < static_cast<long long>(t.Length())) t.Erase(static_cast<size_t>(pos), 1);
    };
    const std::string word = m.CurrentWord + punct;  // as the text shows it
    if (!m.Fragment3.empty() && !m.Fragment2.empty() && !m.Fragment1.empty() &&
        KnownWord(m, m.Fragment3 + m.Fragment2 + m.Fragment1 + m.CurrentWord)) {
      if (textHolds({&m.Fragment3, &m.Fragment2, &m.Fragment1, &word})) {
        deleteSeparator(0);
        deleteSeparator(m.Fragment1.size());
        deleteSeparator(m.Fragment1.size() + m.Fragment2.size());
      }
      m.CurrentWord = m.Fragment3 + m.Fragment2 + m.Fragment1 + m.CurrentWord;
      m.Fragment1.clear();
      m.Fragment2.clear();
      m.Fragment3.clear();
    }
    if (!m.Fragment2.empty() && !m.Fragment1.empty() && KnownWord(m, m.Fragment2 + m.Fragment1 + m.CurrentWord)) {
      if (textHolds({&m.Fragment2, &m.Fragment1, &word})) {
        deleteSeparator(0);
        deleteSeparator(m.Fragment1.size());
      }
      m.CurrentWord = m.Fragment2 + m.Fragment1 + m.CurrentWord;
      m.Fragment1.clear();
      m.Fragment2.clear();
    }
    if (!m.Fragment1.empty() && KnownWord(m, m.Fragment1 + m.CurrentWord)) {
      if (textHolds({&m.Fragment1, &word})) deleteSeparator(0);
      m.CurrentWord = m.Fragment1 + m.CurrentWord;
      m.Fragment1 = m.Fragment2;
    }
    if (!punct.empty()) m.Fragment1 += punct;
  }
  m.Fragment2 = m.Fragment1;
  m.Fragment1 = m.CurrentWord;
  m.CurrentWord.clear();
  m.PeakFound = false;
}

void MorseDecoder::CheckStuff() {
  MorseState& m = m_;
  ColouredText& t = panel_.Text();
  static const std::pair<const char*, const char*> fixes[] = {{"6E", "THE"}, {"6I", "THI"}};
  for (const auto& [pair, letters] : fixes) {
    const size_t at = m.CurrentWord.find(pair);
    if (at == std::string::npos) continue;
    m.CurrentWord.replace(at, 2, letters);
    const size_t q = t.Text().find(pair);
    if (q == std::string::npos) return;
    t.Replace(q, 2, letters, kGrey);
  }
}

void MorseDecoder::SpeedStep(double g) {
  MorseState& m = m_;
  if (m.SeedPending) SettleSeed();
  m.SlowerDot = m.SlowerMark = 0;  // the operator sets the speed
  if (m.DashEstimate == 0) m.DashEstimate = 200;
  if (m.DashReference == 0) m.DashReference = 200;
  m.DashReference *= g;
  m.MarkLength = m.DashReference;
  m.DashEstimate = (2 * m.DashReference + m.DashEstimate) / 3;
  m.DotEstimate = m.DashEstimate / 3;
  double speed = m.DashReference > 0 ? vb::RoundHalfEven(std::min(50 / (m.DashReference / 76), 1e9)) : 0;
  if (speed > 50) speed = 50;
  if (speed >= 0) {
    panel_.SetSpeed(vb::CStr(speed));
    m.DashReference = m.DashEstimate;
  }
}

void SettlingAudio::Start(double clockMs) {
  Clear();
  endMs_ = clockMs + 1000;
}

void SettlingAudio::Keep(const double* block, int n, double rate) {
  if (n <= 0) return;
  if (held_.empty() && rate > 0 && std::all_of(block, block + n, [](double v) { return v == 0; })) {
    endMs_ += 1000.0 * n / rate;  // nothing has come yet
    return;
  }
  if (n != block_) Clear();
  block_ = n;
  held_.insert(held_.end(), block, block + n);
}

void SettlingAudio::Replay(MorseDecoder& decoder, double rate, double& clockMs,
                           const std::function<void(const double*)>& step) {
  const size_t blocks = Blocks();
  if (blocks > 0 && rate > 0) {
    const double blockMs = 1000.0 * block_ / rate;
    decoder.Survey(held_.data(), static_cast<int>(blocks) * block_, rate, block_);
    const double now = clockMs;
    for (size_t k = 0; k < blocks; ++k) {
      clockMs = now - static_cast<double>(blocks - k) * blockMs;
      step(&held_[k * static_cast<size_t>(block_)]);
    }
    clockMs = now;
  }
  Clear();
}

void SettlingAudio::Clear() {
  held_.clear();
  held_.shrink_to_fit();
  block_ = 0;
}

}  // namespace sound
