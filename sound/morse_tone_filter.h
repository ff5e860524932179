#pragma once
// A narrow tone detector for the Morse decoder, fed the samples the analyser transforms: the
// listening band is mixed down to 0 Hz and decimated (liquid-dsp), and a bank of detectors
// a few hertz apart across the band sums the latest window of it (one FFTW transform a
// block). The window is the detection bandwidth: a fraction of a dot integrates far less
// noise than a bin of the analyser's short transform. The detector whose power, averaged
// over about a second, stands highest is the tone's.
#include <memory>

namespace sound {

class ToneFilter {
 public:
  ToneFilter();
  ~ToneFilter();
  ToneFilter(const ToneFilter&) = delete;
  ToneFilter& operator=(const ToneFilter&) = delete;

  // One block of `n` samples (-1..1) at `rate`. The detectors lie in the band
  // centre - half < f < centre + half (Hz) and sum the last `windowMs` of the signal; a new
  // centre or rate starts afresh.
  void Feed(const double* samples, int n, double rate, double centre, double half, double windowMs);
  // Everything forgotten: the next block starts afresh.
  void Reset();
  // While held, the detector chosen stays the tone's (the bin lock).
  void Hold(bool on) { hold_ = on; }

  // A detector lies in the band and has summed a whole window.
  bool HasPower() const { return power_ >= 0; }
  // The chosen detector's power after the last block, scaled as a bin of an n-point
  // transform of the block: a steady tone on the detector gives what its bin would give
  // at the bin's centre; noise gives far less.
  double Power() const { return power_; }
  double Frequency() const { return frequency_; }  // Hz
  // The window in decimated samples (the noise in a detector goes as its inverse); 0 before
  // the first block.
  int Window() const { return window_; }

 private:
  struct Chain;
  void Restart(double rate, double centre);

  std::unique_ptr<Chain> c_;
  bool hold_ = false;
  double power_ = -1, frequency_ = 0;
  int window_ = 0;
};

}  // namespace sound
