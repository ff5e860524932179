#pragma once
// The Morse tone detector and character decoder, without a window: each spectrum frame is
// mapped to screen points and, while the decoder runs, goes through the decoder's stages:
//   the level and AGC (morse_level.h), with the centring (morse_centre.h);
//   the key decision (morse_key.h): key-down and key-up;
//   timing and speed (morse_timing.h): each mark moves the speed, the silences are judged;
//   characters and spaces (morse_characters.h): elements, characters, words.
// Each stage keeps its state in MorseState (it lives for the whole run of the program) and
// its rules in its own file. What they read and write of their window goes through a
// DecoderPanel (morse_panel.h), so the decoder runs headless on a simulated clock as well.
#include <cstdint>
#include <functional>

#include "sound/morse_centre.h"
#include "sound/morse_characters.h"
#include "sound/morse_key.h"
#include "sound/morse_level.h"
#include "sound/morse_panel.h"
#include "sound/morse_timing.h"

namespace sound {

// State of the detector and decoder. It lives for the whole run of the program, also across
// closing and reopening the analyser window.
struct MorseState {
  // decoder switches (the decoder controls set them)
  bool DecoderOn = false;
  bool FreqLock = false;
  bool BinLock = false;
  int32_t LockedBin = 0;
  bool AgcOn = false;
  bool FilterOn = false;
  bool AudioHold = false;

  LevelState Level;
  CentreState Centre;
  KeyState Key;
  SpeedState Speed;
  CharacterState Characters;
};

// The program's decoder state.
MorseState& Morse();
// Back to the state of a program start (tests).
void ResetMorse();

// The tick counter in milliseconds (monotonic, on the program's clock).
double TickMs();

// A bin's height on the screen (trace 1, or the difference to trace 2), clamped to -50..1000.
double ClampY(double y);
double BinHeight(const SpectrumFrame& fr, size_t bin);

class MorseDecoder {
 public:
  // With AGC on, the key is decided this late (ms) on the narrow detector: its detector and
  // the centre are chosen on what came since, so an over at another pitch is read from its
  // first mark.
  static constexpr double kLateMs = 500;
  // With AGC off the key is decided this late (ms) on the bins, while the samples come
  // with the frames: the centre moves to a station that starts at another pitch before its
  // first mark is decided, and the band there hears it.
  static constexpr double kBinsLateMs = 500;
  // How late the key is decided (ms), AGC on or off.
  static constexpr double LateMs(bool agc) { return agc ? kLateMs : kBinsLateMs; }
  // Nothing written this long (ms) with a tone standing: the decoder starts over.
  static constexpr double kStartOverMs = 10000;

  MorseDecoder(MorseState& state, DecoderPanel& panel, std::function<double()> tickMs = TickMs);
  MorseDecoder(const MorseDecoder&) = delete;
  MorseDecoder& operator=(const MorseDecoder&) = delete;

  // The per-frame pass: screen mapping of bins 0..lastBin and, while the decoder runs, the
  // tone logic, then the centring.
  void DetectTone(int32_t lastBin, SpectrumFrame& frame);
  // A mark ended (CharGapFlag clear) or a character gap (set).
  void DECode() { DecodeAt(Now()); }
  // DECode as at the time `now` (ms): the timing stage takes the mark, the character stage
  // its element (or, at a gap, the character).
  void DecodeAt(double now);
  // One block of the samples the analyser transforms (-1..1, at `rate`), before the frame's
  // pass: with AGC on the key is decided on the narrow detector they feed.
  void Samples(const double* samples, int n, double rate);
  // Samples that come before the frames they belong to (the audio held at the start): the
  // centring learns the tone's frequency from them first; Samples() then passes over as
  // many of its samples. Given the analyser's transform size (`block`), with AGC on the
  // centre is put on the tone at once and the noise, the marks' level and the speed are
  // measured on them, so the frames that follow are read from their first mark.
  void Survey(const double* samples, int n, double rate, int block = 0);
  // The silence passed CharGapLimit(): decode the waiting character, separate words.
  void GapStep();
  double CharGapLimit() const { return timing_.CharGapLimit(); }
  double SilenceDot() const { return timing_.SilenceDot(); }
  void CheckStuff() { characters_.CheckStuff(); }
  // The speed arrows: factor 1.1 slower, 0.9 faster.
  void SpeedStep(double factor) { timing_.SpeedStep(factor); }
  // Speed state back to "not measured" (start, Sync, the settling timer, resynchronisation).
  void ClearSpeed() { timing_.ClearSpeed(); }
  // The automatic level and centring start measuring afresh (the decoder starts).
  void ClearLevels();
  // Speed, the marks' level and the character under way forgotten, the frequency and the
  // noise found kept: after kStartOverMs without a character while a tone stands over the
  // noise all that time.
  void StartOver(double now);

  // AGC off, or the audio ends: what the narrow detector heard and has not yet decided is
  // decided now (at the times it came); the bins decide from the next frame.
  void DecideRest(const SpectrumFrame& fr, double now) { level_.DecideRest(fr, now); }
  // The decoder stops, or its audio does: what was heard and not yet decided (with AGC on
  // or off) is decided now, the character under way written (without a mark the audio
  // ended inside) and the word ended.
  void Finish(const SpectrumFrame& fr);

  MorseState& State() { return m_; }
  const MorseState& State() const { return m_; }
  DecoderPanel& Panel() const { return panel_; }
  // The time a decision is made at: the clock's, or while the key is decided late the
  // time of the block decided (DecideAt; -1: the clock's again).
  double Now() const { return decideAt_ >= 0 ? decideAt_ : now_(); }
  void DecideAt(double at) { decideAt_ = at; }

  // The stages.
  LevelStage& Level() { return level_; }
  const LevelStage& Level() const { return level_; }
  CentreStage& Centre() { return centre_; }
  KeyStage& Key() { return key_; }
  const KeyStage& Key() const { return key_; }
  TimingStage& Timing() { return timing_; }
  const TimingStage& Timing() const { return timing_; }
  CharacterStage& Characters() { return characters_; }
  const CharacterStage& Characters() const { return characters_; }

 private:
  MorseState& m_;
  DecoderPanel& panel_;
  std::function<double()> now_;
  double decideAt_ = -1;  // the time of the block being decided late (-1: none)
  LevelStage level_{*this};
  CentreStage centre_{*this};
  KeyStage key_{*this};
  TimingStage timing_{*this};
  CharacterStage characters_{*this};
};

// The audio that comes while the decoder settles (AudioHold) is not lost: it is kept, and
// once the hold ends the decoder hears it, at the times it came, before the block that
// ended the hold. A signal already there when decoding starts is read from its first marks.
// The window's analysis loop and the headless listener both go through it.
class SettlingAudio {
 public:
  // The decoder starts settling with its clock at `clockMs`: the hold lasts a second of
  // sound. Digital silence (a muted input) before the first sound does not count: a station
  // heard once the input comes back is read as one there at the start.
  void Start(double clockMs);
  // The hold is over with the decoder's clock at `clockMs`.
  bool Due(double clockMs) const { return clockMs >= endMs_; }
  // One block of `n` samples (-1..1) at `rate` that came during the hold; blocks of another
  // size start the keeping afresh.
  void Keep(const double* block, int n, double rate);
  // The decoder surveys the audio kept (at `rate`); then each block goes through `step` with
  // `clockMs` set back to the time it came (the clock stands at the block that ends the
  // hold), and the clock is put back. The audio is let go.
  void Replay(MorseDecoder& decoder, double rate, double& clockMs, const std::function<void(const double*)>& step);
  void Clear();
  size_t Blocks() const { return block_ > 0 ? held_.size() / static_cast<size_t>(block_) : 0; }

 private:
  std::vector<double> held_;
  int block_ = 0;
  double endMs_ = 0;
};

}  // namespace sound
