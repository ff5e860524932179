// The key decision: key-down and key-up on the automatic level (hysteresis, dips ridden
// through, clicks dropped, the narrow detector's smear taken off a mark's end) or on the
// bins against the red line (decided late, in the band the tone came in), the click and
// carrier limits, and the character gap.
#include "sound/morse_key.h"

#include <algorithm>
#include <cmath>

#include "platform/basic/vb.h"
#include "sound/morse_decoder.h"

namespace sound {

namespace {
constexpr double kStuckMs = 2000;        // a key held down longer than this and 5 dashes is no mark
constexpr double kHoldDots = 0.15;       // a mark rides through a dip shorter than this
constexpr double kGapUnderPeakDb = 30;   // unless it falls this far under the mark's peak
constexpr double kWordStartDots = 3.5;   // in a character after a silence of more than this
constexpr double kWiderWindow = 1.2;     // a window this much wider than a mark ended in smears it
constexpr double kClickAboveDb = 5;      // a mark that begins an over stands this much over the line, or is noise
}  // namespace

void KeyStage::Decide(const LevelReading& r, int32_t bin, const SpectrumFrame& fr, double now) {
  MorseState& m = d_.State();
  KeyState& k = m.Key;
  const bool narrow = r.narrow;
  const double levelDb = r.levelDb, thresholdDb = r.thresholdDb;
  // (a window made wider since the last mark ended still holds that mark's end: the level
  // it gives there is that mark, not the next)
  const bool smeared = narrow && upWindowMs_ > 0 && r.windowMs > upWindowMs_ * kWiderWindow &&
                       now - r.windowMs < k.LastEdgeTime;
  if (!k.ToneOn && levelDb > thresholdDb + kLevelHysteresis / 2 && !smeared) {
    // a mark that rises while the detector fills its first window after starting afresh
    // may have begun before: heard only in part, it would set a wrong speed
    // (or that stands there when the level is first measured)
    partialMark_ = narrow && (r.firstMeasured || r.fromStart);
    // (both edges are taken where the level crosses the line; on the narrow detector the
    // key-up is then moved back by what its window lagged more than the key-down, from this
    // mark's own peak: Smear)
    if (narrow) {
      markPeak_ = r.level;
      downWindowMs_ = r.windowMs;
      downLineDb_ = thresholdDb + kLevelHysteresis / 2;
    }
    KeyDown(now, (50 + fr.refLevel - levelDb) / fr.dbPerDiv * 125, bin);
  } else if (k.ToneOn && levelDb < thresholdDb - kLevelHysteresis / 2) {
    // a fade may cut a mark for a moment: on the narrow detector it ends where the level
    // fell only when the tone stays away a while
    if (!k.DipPending) {
      k.DipPending = true;
      k.DipStart = now;
      dipLineDb_ = thresholdDb - kLevelHysteresis / 2;
      dipLowDb_ = levelDb;
    }
    dipLowDb_ = std::min(dipLowDb_, levelDb);
    // (in the first character after more than a letter space, a new sender's perhaps, a dip
    // far under the mark's own peak is a gap: its frames count whole, each for the time
    // since the one before; a faster sender's gaps, a few frames long in a window still made
    // for the slower one, would be ridden through)
    const double before =
        m.Characters.ElementBuffer.empty() ? k.ToneStartTime - k.EdgeBeforeTone : m.Characters.FirstSilence;
    const bool gap = before > kWordStartDots * m.Speed.DotEstimate &&
                     dipLowDb_ < 10 * std::log10(std::max(markPeak_, 1e-300)) - kGapUnderPeakDb;
    const double dip = now - k.DipStart + (gap ? r.dt : 0);
    if (dip >= (narrow ? kHoldDots * d_.Timing().DotHeard() : 0)) {
      if (partialMark_) {
        DropMark();
      } else if (narrow) {
        upWindowMs_ = r.windowMs;
        // Noise alone crosses the line now and then, a window long and barely over it; a
        // station's marks stand well over it even at 0 dB. Where a mark would begin an
        // over or tell its speed, one that stayed that low is the noise: a click.
        // (so is a mark after a lone one that waits: the over has not begun yet)
        const TimingStage& timing = d_.Timing();
        const bool starts = timing.OverStarts() || m.Speed.SeedPending || timing.SpeedUnknown() ||
                            d_.Characters().LoneMark();
        const double peakDb = 10 * std::log10(std::max(markPeak_, 1e-300));
        if (starts && peakDb < thresholdDb + kClickAboveDb) {
          DropMark();
        } else {
          // the key goes up where the mark ended as keyed, less the lag both edges share
          // (a click is told by the mark as heard: the noise's are heard through the window too)
          const double smear = Smear(downWindowMs_, r.windowMs, downLineDb_, dipLineDb_, peakDb, r.noiseDb);
          KeyUp(k.DipStart - std::min(smear, (k.DipStart - k.ToneStartTime) / 2), k.DipStart);
        }
      } else {
        KeyUp(k.DipStart);
      }
      partialMark_ = false;
    }
  } else if (k.ToneOn && levelDb > thresholdDb + kLevelHysteresis / 2) {
    k.DipPending = false;
  }
  if (k.ToneOn) markPeak_ = std::max(markPeak_, r.level);
}

void KeyStage::BinsFrame(int32_t lastBin, const SpectrumFrame& fr, double now, double fmin, double fmax) {
  // the heights of the bins up to the first past the span (the key listens inside it;
  // a band decided late may lie anywhere the centre bar reaches, up to 3000 Hz)
  const double keptTo = std::max(fmax, 3000.0);
  binFrame_.y.clear();
  for (int32_t i = 0; i <= lastBin; ++i) {
    binFrame_.y.push_back(BinHeight(fr, static_cast<size_t>(i)));
    if (static_cast<float>(i / fr.fftSize * fr.sampleRate) > (binsFed_ ? keptTo : fmax)) break;
  }
  binFrame_.at = now;
  binFrame_.thresh = d_.Panel().Thresh();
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

void KeyStage::DecideBins(const BinFrame& b) {
  MorseState& m = d_.State();
  KeyState& k = m.Key;
  DecoderPanel& panel = d_.Panel();
  const double fmin = panel.FMin();
  const double fmax = panel.FMax();
  if (!(fmax > fmin) || b.fftSize == 0 || b.rate == 0) return;
  d_.DecideAt(b.at);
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
    for (size_t j = 0; j < b.y.size(); ++j) {
      const auto i = static_cast<int32_t>(j);
      const float f = static_cast<float>(i / b.fftSize * b.rate);
      if (static_cast<float>(c - half) < f && f < static_cast<float>(c + half) && (m.LockedBin == 0 || m.LockedBin == i))
        top = std::min(top, b.y[j]);
    }
    return top;
  };
  double centre = fmax - fmin / 2;
  if (std::abs(centre - b.centre) < half) {
    centre = b.centre;
  } else if (const double before = strongest(b.centre); before < thresh && before < strongest(centre)) {
    centre = b.centre;
  }
  k.BandLow = centre - half;
  k.BandHigh = centre + half;
  bool keyUp = false;  // an in-band bin lost the tone
  bool held = false;   // an in-band bin still holds it
  for (size_t j = 0; j < b.y.size(); ++j) {
    const auto i = static_cast<int32_t>(j);
    const double y = b.y[j];
    const float f = static_cast<float>(i / b.fftSize * b.rate);
    const bool inBand = static_cast<float>(k.BandLow) < f && f < static_cast<float>(k.BandHigh);
    const bool allowed = m.LockedBin == 0 || m.LockedBin == i;
    if (y < thresh && !k.ToneOn && inBand) {
      KeyDown(b.at, y, i);
    } else if (upAt <= y && k.ToneOn && inBand && allowed) {
      keyUp = true;
    }
    if (inBand && allowed && y < upAt) held = true;
    if (y >= thresh) GapAt(b.at);
    if (f > std::max<double>(fmax, k.BandHigh)) break;  // the span's last bin, or the band's before it moved
  }
  // The key goes up once no bin of the band holds the tone (one bin losing it while
  // another still holds it would cut a mark in two).
  if (keyUp && !held && k.ToneOn) KeyUp(b.at);
  binsDecidedTo_ = b.at;
  d_.DecideAt(-1);
}

void KeyStage::DecideBinsDue(double now) {
  while (!binFrames_.empty() && binFrames_.front().at <= now - MorseDecoder::kBinsLateMs) {
    DecideBins(binFrames_.front());
    if (binFrame_.y.capacity() == 0) binFrame_.y = std::move(binFrames_.front().y);  // kept for the next frame
    binFrames_.pop_front();
  }
}

void KeyStage::DecideBinsRest() {
  for (const BinFrame& b : binFrames_) DecideBins(b);
  binFrames_.clear();
}

void KeyStage::GapAt(double at) {
  KeyState& k = d_.State().Key;
  if (!k.ToneOn && k.LastEdgeTime + d_.Timing().CharGapLimit() <= at) {
    k.CharGapFlag = true;
    d_.GapStep();
  }
}

void KeyStage::KeyDown(double now, double y, int32_t bin) {
  MorseState& m = d_.State();
  KeyState& k = m.Key;
  k.ToneStrength = static_cast<int16_t>(vb::RoundHalfEven((1000 - ClampY(y)) / 30));
  k.ToneOn = true;
  if (m.LockedBin == 0 && m.BinLock) m.LockedBin = bin;
  // the silences between the elements of a character, as a hand sends them
  const double silence = now - k.LastEdgeTime;
  if (!k.CharGapFlag && !m.Characters.ElementBuffer.empty() && silence > 0 && silence < d_.Timing().CharGapLimit())
    d_.Timing().ElementGap(silence);
  k.EdgeBeforeTone = k.LastEdgeTime;
  k.GapBeforeTone = k.CharGapFlag;
  k.LastEdgeTime = now;
  k.ToneStartTime = now;
  k.CharGapFlag = false;
}

void KeyStage::KeyUp(double now, double heard) {
  MorseState& m = d_.State();
  KeyState& k = m.Key;
  const double mark = std::max(heard, now) - k.LastEdgeTime;  // as heard
  // resynchronisation: a key-up while the speed shows under 5
  if (d_.Timing().SpeedShown() < 5 && !m.FreqLock) {
    m.Speed.ResyncRequest = true;
    d_.Timing().ClearSpeed();
  }
  k.DipPending = false;
  if (ShortestMark() < mark && mark <= LongestMark()) {
    k.ToneOn = false;
    d_.DecodeAt(now);
    k.LastEdgeTime = now;
    k.ToneStrength = 1;
  } else if (mark > 0) {
    // a click, or a tone held longer than any mark (a carrier): no mark, the silence
    // before it goes on; what the detector heard while a tone was held is no noise
    if (mark > LongestMark())
      std::erase_if(m.Level.NoiseFrames, [&](const auto& frame) { return frame.first >= k.ToneStartTime; });
    k.ToneOn = false;
    k.ToneStrength = 1;
    k.LastEdgeTime = k.EdgeBeforeTone;
    k.CharGapFlag = k.GapBeforeTone;
  }
}

void KeyStage::DropMark() {
  KeyState& k = d_.State().Key;
  k.ToneOn = false;
  k.DipPending = false;
  k.ToneStrength = 1;
  k.LastEdgeTime = k.EdgeBeforeTone;
  k.CharGapFlag = k.GapBeforeTone;
}

void KeyStage::LoseMark() {
  KeyState& k = d_.State().Key;
  if (!k.ToneOn) return;
  k.ToneOn = false;
  k.DipPending = false;
  k.LastEdgeTime = k.EdgeBeforeTone;
  k.CharGapFlag = k.GapBeforeTone;
}

double KeyStage::LongestMark() const { return std::max(kStuckMs, 5 * d_.State().Speed.DashEstimate); }

double KeyStage::ShortestMark() const {
  const double dot = d_.State().Speed.DotEstimate;
  // (no speed shown is faster than 50 wpm: half its dot is a click at any speed)
  const double shortest = std::max(TimingStage::kShortestSeed, dot * 0.2);
  // a mark that begins an over is a click below half a dot, as short as a lone click at
  // most: the noise in a pause keys no shorter marks than that, the speed locked or not
  return d_.Timing().OverStarts() ? std::max(shortest, std::min(TimingStage::kLoneClickMs, 0.5 * dot)) : shortest;
}

double KeyStage::Smear(double downWindowMs, double upWindowMs, double downDb, double upDb, double peakDb,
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

void KeyStage::StartOver(double now) {
  KeyState& k = d_.State().Key;
  k.CharGapFlag = k.GapBeforeTone = false;
  k.DipPending = false;
  // a key held down stays down from when it went down: the tone standing ends as no mark,
  // however soon after this it ends
  if (!k.ToneOn) k.LastEdgeTime = now;
  k.EdgeBeforeTone = now;
}

void KeyStage::Clear() {
  d_.State().Key.DipPending = false;
  markPeak_ = upWindowMs_ = 0;
  binFrames_.clear();
  binsFed_ = binsFresh_ = false;
  binsDecidedTo_ = -1;
}

}  // namespace sound
