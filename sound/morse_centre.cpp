// The automatic centring: the tone's line in the samples' fine spectrum (or the bins'
// average), a peak standing over the floor, the bin listened to kept against a peak not
// clearly stronger, and the centre bar moved to it.
#include "sound/morse_centre.h"

#include <algorithm>
#include <cmath>

#include "platform/basic/vb.h"
#include "sound/morse_decoder.h"

namespace sound {

namespace {
// The automatic centring (dB, ms).
constexpr double kAverageMs = 1000;      // the spectrum's average
constexpr double kAverageReady = 0.25;   // its weight (the share of the steady state) before it moves the centre
constexpr double kPeakCap = 20;          // a frame's bin counts at most this much over it
constexpr double kPeakMargin = 2;        // the bin listened to gives way to a peak this much stronger
}  // namespace

void CentreStage::Feed(const double* samples, int n, double rate, bool muted) {
  if (surveyed_ > 0) {
    surveyed_ -= n;  // the finder has these already
  } else if (!muted) {
    finder_.Feed(samples, n, rate);
  }
}

void CentreStage::Survey(const double* samples, int n, double rate) {
  finder_.Feed(samples, n, rate);
  surveyed_ += n;
}

void CentreStage::Clear() {
  d_.State().Centre.BinAverage.clear();
  finder_.Reset();
  surveyed_ = 0;
}

bool CentreStage::PutOnHeldTone(double rate, int block) {
  const MorseState& m = d_.State();
  DecoderPanel& panel = d_.Panel();
  const double spacing = rate / block;
  const auto top = std::min<size_t>(static_cast<size_t>(block / 2), static_cast<size_t>(3000 / 1.325 / spacing));
  double hz = 0, above = 0;
  if (top < 3 || !finder_.Peak(0.5 * spacing, (static_cast<double>(top) + 0.5) * spacing, hz, above) ||
      above < kPeakAbove)
    return false;
  if (!m.FreqLock && !panel.SpeedLocked() && !m.FilterOn) {
    const double bin = std::clamp(std::round(hz / spacing), 1.0, static_cast<double>(top));
    const auto f = static_cast<float>(bin / block * rate);
    panel.SetCenterF(static_cast<int>(vb::RoundHalfEven(std::clamp(f / 2 * 2.65, 0.0, 3000.0))));
  }
  return true;
}

// The automatic centring: the power of every bin is averaged over about a second (from 0:
// only ratios of bins count); the strongest bin the centre bar can reach moves the centre
// to it when its average stands kPeakAbove over the median of those bins (the noise floor),
// and the bin listened to now gives way only to one kPeakMargin stronger. A noise peak of a
// frame or two moves nothing, and the centre comes back to a tone that returns.
void CentreStage::Centre(int32_t lastBin, const SpectrumFrame& fr, double now) {
  MorseState& m = d_.State();
  CentreState& c = m.Centre;
  DecoderPanel& panel = d_.Panel();
  const auto& db = *fr.spectrumDb;
  if (m.AudioHold) return;
  if (d_.Level().Muted()) {  // nothing stands on a muted input; the centre waits where it is
    c.ToneStands = c.PeakFound = false;
    return;
  }
  const auto n = static_cast<size_t>(lastBin) + 1;
  if (c.BinAverage.size() != n || c.AverageFftSize != fr.fftSize || c.AverageRate != fr.sampleRate) {
    c.BinAverage.assign(n, 0);
    c.AverageWeight = 0;
    c.AverageTime = now;
    c.AverageFftSize = fr.fftSize;
    c.AverageRate = fr.sampleRate;
  }
  // the bins from the first above 0 Hz to the highest the centre bar can reach
  const double spacing = fr.sampleRate / fr.fftSize;
  const auto top = std::min<size_t>(n - 1, static_cast<size_t>(3000 / 1.325 / spacing));
  if (top < 3) return;
  // a frame counts at most kPeakCap over the floor, so that a loud crash of a few frames
  // weighs no more than a few frames of a tone
  const double cap = c.AverageFloor > 0 ? c.AverageFloor / c.AverageWeight * std::pow(10.0, kPeakCap / 10) : 1e300;
  const double a = 1 - std::exp(-std::max(0.0, now - c.AverageTime) / kAverageMs);
  constexpr double kPowerPerDb = 0.23025850929940458;  // ln(10) / 10: 10^(dB / 10) as an exp, cheaper than pow
  for (size_t b = 0; b < n; ++b) c.BinAverage[b] += (std::min(std::exp(db[b] * kPowerPerDb), cap) - c.BinAverage[b]) * a;
  c.AverageWeight += (1 - c.AverageWeight) * a;
  c.AverageTime = now;
  std::vector<double> levels(c.BinAverage.begin() + 1, c.BinAverage.begin() + static_cast<long>(top) + 1);
  std::nth_element(levels.begin(), levels.begin() + static_cast<long>(levels.size() / 2), levels.end());
  const double floor = levels[levels.size() / 2];
  c.AverageFloor = floor;
  const double current = std::round((panel.FMax() - panel.FMin() / 2) / spacing);  // the bin listened to
  size_t peak = 1;
  c.PeakFound = false;
  if (finder_.Ready()) {
    // the samples' fine spectrum: its strongest line, on the analyser's bin nearest to it;
    // of the last quarter second where a line stands there (a station that has just begun
    // stands over one that has just ended), else of the last second
    const double low = 0.5 * spacing, high = (static_cast<double>(top) + 0.5) * spacing;
    double hz = 0, above = 0;
    c.ToneStands = finder_.Peak(low, high, hz, above) && above >= kPeakAbove;
    double recentHz = 0, recentAbove = 0;
    const bool recent = finder_.Peak(low, high, recentHz, recentAbove, true) && recentAbove >= kPeakAbove;
    if (!c.ToneStands && !recent) return;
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
    if (c.AverageWeight < kAverageReady) return;  // too few frames yet to tell a peak from noise
    for (size_t b = 2; b <= top; ++b)
      if (c.BinAverage[b] > c.BinAverage[peak]) peak = b;
    auto stands = [&](size_t b) { return c.BinAverage[b] >= floor * std::pow(10.0, kPeakAbove / 10); };
    c.ToneStands = stands(peak);
    if (!c.ToneStands) return;
    const auto bin = static_cast<size_t>(std::max(0.0, current));
    if (bin != peak && bin >= 1 && bin <= top && stands(bin) &&
        c.BinAverage[peak] < c.BinAverage[bin] * std::pow(10.0, kPeakMargin / 10))
      peak = bin;
  }
  c.PeakFound = true;
  c.PeakFrequency = static_cast<float>(static_cast<double>(peak) / fr.fftSize * fr.sampleRate);
  if (!m.FreqLock) {
    c.PeakFound = false;
    if (!panel.SpeedLocked() && !m.FilterOn) {
      const double centre = std::clamp(c.PeakFrequency / 2 * 2.65, 0.0, 3000.0);
      panel.SetCenterF(static_cast<int>(vb::RoundHalfEven(centre)));
    }
  }
}

}  // namespace sound
