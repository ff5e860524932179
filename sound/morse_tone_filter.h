#pragma once
// A narrow tone detector for the Morse decoder, fed the samples the analyser transforms: the
// listening band is mixed down to 0 Hz and decimated (liquid-dsp), and a bank of detectors
// a few hertz apart across the band sums the latest window of it (one FFTW transform a
// block). The window is the detection bandwidth: a fraction of a dot integrates far less
// noise than a bin of the analyser's short transform. The detector whose power, averaged
// over the last quarter second, stands highest is the tone's.
//
// It keeps the last second or so of what it heard, so that the key can be decided a little
// late: the power of a block some blocks back, on the detector chosen now, through a new
// centre's detectors as well (they hear the samples kept). A station that starts at another
// pitch is so heard from its first mark: its detector is chosen, and the centre moved to
// it, before that mark is decided.
#include <deque>
#include <memory>
#include <vector>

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
  // The same at the end of the block `back` blocks before the last (0: the last), through
  // the window and on the detector of now; false when no detector lies in the band or the
  // window was not yet whole then (or it lies further back than is kept, kMostBack).
  bool PowerAt(int back, double& power) const;
  static constexpr int kMostBack = 160;
  double Frequency() const { return frequency_; }  // Hz
  // The last block started the detectors afresh with nothing heard before it (the first
  // block, or a new rate or block size); a new centre hears what was kept.
  bool Fresh() const { return fresh_; }
  // The window in decimated samples (the noise in a detector goes as its inverse); 0 before
  // the first block.
  int Window() const { return window_; }
  // The same in milliseconds: a tone's sum ramps up (and down) over this at each edge.
  double WindowMs() const { return windowMs_; }

 private:
  struct Chain;
  // One block through the chain: mixed, decimated, the detectors' powers and the choice.
  void Run(const float* samples, int n, double half);

  std::unique_ptr<Chain> c_;
  // the samples of the last blocks, for a new centre (at the chain's rate)
  std::vector<float> kept_;
  size_t keptFrom_ = 0;          // the first of them still kept
  std::deque<int> keptBlocks_;   // their blocks' lengths, oldest first
  bool hold_ = false, fresh_ = false;
  double power_ = -1, frequency_ = 0;
  int window_ = 0;
  double windowMs_ = 0;
};

// The spectrum of the samples finely resolved (a Hann-windowed transform of about 43 ms,
// every half of it), each bin's power averaged over about a second: a keyed tone stands
// as a narrow line over the noise long before it shows in the analyser's short transform.
// It finds the tone the listening band is moved to.
class ToneFinder {
 public:
  ToneFinder();
  ~ToneFinder();
  ToneFinder(const ToneFinder&) = delete;
  ToneFinder& operator=(const ToneFinder&) = delete;

  // One block of `n` samples (-1..1) at `rate`; a new rate starts afresh.
  void Feed(const double* samples, int n, double rate);
  void Reset();
  // The average holds enough of a second to tell a tone from noise.
  bool Ready() const;
  // The strongest line between lowHz and highHz and how far (dB) it stands over the median
  // of the bins there; false when not ready or the range holds too few bins. `recent`: of
  // the average over the last quarter second, where a station that has just begun stands
  // over one that has just ended.
  bool Peak(double lowHz, double highHz, double& hz, double& aboveDb, bool recent = false) const;
  // The strongest average between lowHz and highHz (0 when none).
  double Strongest(double lowHz, double highHz, bool recent = false) const;

 private:
  struct Spectrum;
  // Peak worked out afresh.
  bool Find(double lowHz, double highHz, double& hz, double& aboveDb, bool recent) const;
  std::unique_ptr<Spectrum> s_;
};

}  // namespace sound
