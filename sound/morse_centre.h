#pragma once
// The Morse decoder's centring, beside its level stage: the listening band is moved to the
// tone. The samples' fine spectrum (morse_tone_filter.h's ToneFinder) finds its line; without
// it (no samples), the analyser's bins averaged over about a second. A peak moves the centre
// once it stands kPeakAbove over the noise floor, the bin listened to gives way only to one
// kPeakMargin stronger, and nothing moves while the frequency or the speed is locked, the
// filter is on, or the input is muted.
#include <cstdint>
#include <vector>

#include "sound/morse_tone_filter.h"

namespace sound {

class MorseDecoder;
struct SpectrumFrame;

// The automatic centring: the power of every bin averaged over about a second, for the
// spectrum size and rate it was made at, and the peak it found.
struct CentreState {
  std::vector<double> BinAverage;
  double AverageWeight = 0;  // how much of the steady state it holds (0..1)
  double AverageFloor = 0;   // the median of the bins it looks at
  double AverageFftSize = 0;
  int32_t AverageRate = 0;
  double AverageTime = 0;    // ms
  bool PeakFound = false;    // a peak stands over the noise floor of the averaged spectrum
  double PeakFrequency = 0;  // and its bin's frequency
  bool ToneStands = false;   // a tone stands over the noise somewhere the centre can reach
  double ToneSince = 0;      // and since when (ms)
};

class CentreStage {
 public:
  // A peak stands this much (dB) over the median bin.
  static constexpr double kPeakAbove = 6;

  explicit CentreStage(MorseDecoder& d) : d_(d) {}

  // A block of the samples (not while the input is muted); the ones surveyed are not fed twice.
  void Feed(const double* samples, int n, double rate, bool muted);
  // Samples that come before the frames they belong to (the audio held at the start).
  void Survey(const double* samples, int n, double rate);
  // The held audio's tone: the centre put on its bin (as the centring puts it) unless the
  // frequency or speed is locked or the filter on; false when no tone stands there.
  bool PutOnHeldTone(double rate, int block);
  // The automatic centring, after each pass.
  void Centre(int32_t lastBin, const SpectrumFrame& fr, double now);
  // The centring starts afresh (the decoder starts).
  void Clear();

 private:
  MorseDecoder& d_;
  ToneFinder finder_;       // the tone's frequency
  long long surveyed_ = 0;  // samples the finder has before Feed() brings them
};

}  // namespace sound
