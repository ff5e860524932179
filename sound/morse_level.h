#pragma once
// The Morse decoder's first stage, the level and AGC. With AGC on the samples go through the
// narrow detector (morse_tone_filter.h) on the listening band, and the key is decided
// kLateMs late on its power: the noise is measured with the key up (a muted input and a
// carrier give none), the threshold stands half-way between the noise and the marks' level
// (5 to 13 dB over the noise), the marks' level follows them and settles back without them.
// With AGC off the red line is the operator's, and this stage only keeps the last samples, so
// that switching AGC on starts from them. Each decision is handed to the key stage as a
// LevelReading.
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "sound/morse_tone_filter.h"

namespace sound {

class MorseDecoder;
struct SpectrumFrame;

// The automatic level: the power of the listening band in recent frames (time in ms, power),
// its frames with the key up, the noise (their median) and the marks' average; 0 = not
// measured.
struct LevelState {
  std::vector<std::pair<double, double>> BandFrames;
  std::deque<std::pair<double, double>> NoiseFrames;
  double NoisePower = 0, MarkPower = 0;
  double MarkLong = 0;  // the marks' average over about a second (narrow detector)
  double AgcTime = 0;   // ms of the last frame measured
};

class LevelStage {
 public:
  explicit LevelStage(MorseDecoder& d) : d_(d) {}

  // A block came (`silent`: digital silence): whether the input is muted.
  void InputBlock(bool silent, double now);
  bool Muted() const { return input_.muted; }
  // AGC off: the block is kept, for the narrow detector should AGC be switched on.
  void Keep(const double* samples, int n, double rate);
  // AGC on: the block through the narrow detector.
  void Feed(const double* samples, int n, double rate, bool silent, double now);
  // The narrow detector has the frame's block: the key is decided on the block kLateMs back.
  void DecideDue(const SpectrumFrame& fr, double now);
  // AGC off, or the audio ends: what the narrow detector heard and has not yet decided is
  // decided now (at the times it came); the bins decide from the next frame.
  void DecideRest(const SpectrumFrame& fr, double now);
  // AGC switched off: the threshold line is put where the level stood, on the bins' scale
  // (their noise floor, the marks' level), so the bins key as the level did.
  void HandOver(const SpectrumFrame& fr);
  // Centre, level and speed measured on the samples held at the start.
  void Prime(const double* samples, int n, double rate, int block);
  // The key decided on the listening band's power when AGC is on: the strongest bin's, or
  // the narrow detector's (`narrow`).
  void AutomaticLevel(double power, int32_t bin, const SpectrumFrame& fr, double now, bool narrow);
  // Samples come with the frames: AGC decides on the narrow detector.
  bool NarrowFed() const { return narrowFed_; }

  // The levels start afresh (the decoder starts).
  void Clear();
  // The decoder starts over: the marks' level goes; the noise heard stays (a tone standing
  // is never taken for it).
  void StartOver();
  // The audio ended: nothing heard is kept for AGC switched on.
  void ForgetHeard() { heard_.clear(); }

 private:
  // Digital silence on the input: since when (ms), and muted once it lasts kMutedMs (what
  // the noise measure took from it is then let go). As the blocks come, and as the key
  // decided late reaches them.
  struct Silence {
    double since = -1;
    bool muted = false;
    void Block(bool silent, double now, std::deque<std::pair<double, double>>& noiseFrames);
  };
  // The noise (from the lowest fifth) and the marks (the upper tenth) of the narrow
  // detector's powers; 0 where too few.
  struct NarrowLevels {
    double noise = 0, mark = 0;
  };

  // The key on the narrow detector's block `back` blocks before the last, at its time.
  void DecideLate(int back, const SpectrumFrame& fr, double now);
  // The dot the narrow detector's window is made for, at the time `at`.
  double WindowDot(double at) const;
  // The narrow detector's power at the end of each block of `block` samples, through a
  // detector of its own on the band centre +- half, made for a dot of `dot` ms (its window
  // is put in `windowMs`); -1 where its window is not yet whole.
  std::vector<double> NarrowPowers(const double* samples, int n, double rate, int block, double centre, double half,
                                   double dot, double& windowMs) const;
  static NarrowLevels LevelsOf(const std::vector<double>& powers);
  // AGC switched on: the narrow detector hears the audio the bins last decided on (kept in
  // heard_), its level is measured on it, and it decides from the block after the bins'
  // last frame.
  void TakeOver(double rate, double centre, double half, double windowMs);
  // A block went through the narrow detector: its power is kept as it came.
  void Fed();

  MorseDecoder& d_;
  ToneFilter narrow_;
  double narrowCentre_ = 0;   // the centre the narrow detector listens on
  double blockMs_ = 0;        // the blocks' length
  int lateBlocks_ = 0;        // how many blocks back the key is decided
  bool heardBefore_ = false;  // the block decided before the last had a whole window
  bool primed_ = false;       // the detector starts with the held audio (Prime)
  double windowMs_ = 0;       // the narrow detector's window
  std::deque<std::pair<double, double>> markRecent_;  // its powers over the last share of a window, key down
  bool unmeasured_ = true;    // the automatic level has not measured the noise yet
  bool narrowFed_ = false;    // samples come with the frames: AGC decides on the narrow detector
  bool narrowFresh_ = false;  // and it has a block the level has not yet seen
  // the blocks' powers as they came (-1: none) and the detector's frequency, the latest last
  std::deque<std::pair<double, double>> fedPowers_;
  Silence input_, late_;
  std::deque<bool> silentBlocks_;  // the blocks not yet decided late: digital silence?
  // AGC off: the last samples (kHeardMs of blocks of heardBlock_), for the narrow detector
  // should AGC be switched on
  std::vector<double> heard_;
  int heardBlock_ = 0;
  double heardRate_ = 0;
};

}  // namespace sound
