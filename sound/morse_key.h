#pragma once
// The Morse decoder's second stage, the key decision: key-down and key-up from the level
// against the threshold (AGC on: the narrow detector's power against the automatic level,
// with its hysteresis, a dip ridden through, a click dropped, the mark's end moved back by the
// detector's smear) or from the bins' heights against the red line (AGC off, decided
// kBinsLateMs late so the centre can reach a station at another pitch first). A mark that
// ends goes to the timing stage (through DECode); a silence past the character gap runs the
// gap step.
#include <cstdint>
#include <deque>
#include <vector>

namespace sound {

class MorseDecoder;
struct SpectrumFrame;

// The key.
struct KeyState {
  bool ToneOn = false;
  bool CharGapFlag = false;
  double LastEdgeTime = 0;   // ms
  double ToneStartTime = 0;  // ms
  double EdgeBeforeTone = 0;   // LastEdgeTime and CharGapFlag as they were before the key-down
  bool GapBeforeTone = false;
  double BandLow = 0, BandHigh = 0;
  int16_t ToneStrength = 0;
  // a mark whose level dipped under the key-up line, since when (ms): it ends there unless
  // the tone comes back within a fraction of a dot
  bool DipPending = false;
  double DipStart = 0;
};

// One decision of the automatic level: the band's level and the threshold it is held
// against (dB), as the level stage measured them.
struct LevelReading {
  double level = 0;          // the band's power
  double levelDb = 0, thresholdDb = 0, noiseDb = 0;
  double dt = 0;             // ms since the last measure
  bool narrow = false;       // on the narrow detector (else the strongest bin)
  bool firstMeasured = false;  // the noise was measured for the first time now
  bool fromStart = false;    // the narrow detector is filling its first window (started afresh)
  double windowMs = 0;       // the narrow detector's window now
};

class KeyStage {
 public:
  // Hysteresis (dB): key-down above, key-up below the threshold by half of it.
  static constexpr double kLevelHysteresis = 3;
  // A mark this much over the noise has its end moved back by a share of the window's
  // smear, and by all of it from kSmearWholeDb.
  static constexpr double kSmearFromDb = 25;
  static constexpr double kSmearWholeDb = 35;

  explicit KeyStage(MorseDecoder& d) : d_(d) {}

  // AGC on: the key on one level reading (in the band's bin `bin`, at `now`).
  void Decide(const LevelReading& r, int32_t bin, const SpectrumFrame& fr, double now);
  // AGC off: the frame's bins, decided at once or kept to be decided late.
  void BinsFrame(int32_t lastBin, const SpectrumFrame& fr, double now, double fmin, double fmax);
  // The frames whose bins wait and are kBinsLateMs old by `now`, decided in turn.
  void DecideBinsDue(double now);
  // AGC on, or the audio ends: the frames whose bins wait are decided now (at the times
  // they came).
  void DecideBinsRest();
  bool BinsWaiting() const { return !binFrames_.empty(); }
  // A block of samples came with AGC off: the bins decide its frame, late.
  void BinsFed() { binsFed_ = binsFresh_ = true; }
  // With AGC off this frame is decided on the bins (a redraw brings no new block).
  bool BinsDecide() const { return !binsFed_ || binsFresh_; }
  double BinsDecidedTo() const { return binsDecidedTo_; }

  // The character gap at `at`: the key up and the silence past CharGapLimit() runs the
  // gap step.
  void GapAt(double at);
  void KeyDown(double now, double y, int32_t bin);
  // A key-up at `now`: accepted as the end of a mark, or a click when the mark was too
  // short as heard (it ended at `heard` when later than `now`: the narrow detector's end
  // of a mark, moved back by its smear).
  void KeyUp(double now, double heard = 0);
  // The mark under way is no mark (a click): the key goes up, the silence before it goes on.
  void DropMark();
  // The narrow detector started afresh: a mark under way was heard only in part and goes.
  void LoseMark();
  // A mark that ends sooner is a click: a fifth of a dot, and while the speed is not known
  // at least half a dot at the fastest speed shown; a mark that begins an over, half a dot
  // up to 36 ms.
  double ShortestMark() const;
  // A key held down longer is no mark (a carrier, or noise taken for the tone): 2 s, and
  // at least five dashes.
  double LongestMark() const;
  // How much longer the narrow detector hears a mark than it was keyed (ms, at least 0):
  // each edge ramps through the window (`downWindowMs` as the key went down, `upWindowMs`
  // as it goes up), and the key goes down where the rising power crosses `downDb`, up where
  // the falling one crosses `upDb`; a line far under the mark's peak (`peakDb`) is crossed
  // early in the rise and late in the fall. The silences are heard as much shorter. Taken
  // whole for a mark kSmearWholeDb over the noise (`noiseDb`), none under kSmearFromDb.
  static double Smear(double downWindowMs, double upWindowMs, double downDb, double upDb, double peakDb,
                      double noiseDb);

  // The decoder starts over at `now`: a key held down stays down from when it went down.
  void StartOver(double now);
  // The levels start afresh (the decoder starts).
  void Clear();

 private:
  // What the key is decided on with AGC off: a frame's time, the threshold and the band's
  // centre then, and the screen height of each bin from 0 up.
  struct BinFrame {
    double at = 0;
    int thresh = 0;
    double centre = 0;
    double fftSize = 0;
    int32_t rate = 0;
    std::vector<double> y;
  };
  // The key on a frame's bins at its time, in the listening band as it lay then; where the
  // centre has since moved by the band's half width or more (to a station at another
  // pitch), in the band then while it holds the stronger tone, else in the band now.
  void DecideBins(const BinFrame& b);

  MorseDecoder& d_;
  bool partialMark_ = false;  // the mark under way rose while it filled its first window
  double markPeak_ = 0;       // the narrow detector's highest power in the mark under way
  double upWindowMs_ = 0;     // its window as the last mark ended on it
  double downWindowMs_ = 0;   // the window as its key went down,
  double downLineDb_ = 0;     // the level it crossed then,
  double dipLineDb_ = 0;      // and the level the dip that may end it crossed
  double dipLowDb_ = 0;       // and the lowest it fell to
  // AGC off: the frames whose bins wait for the key (oldest first), a spare frame's heights,
  // and whether samples come with the frames (the bins then decide late) and the frame
  // under way brings a block not yet kept (a redraw brings none)
  std::deque<BinFrame> binFrames_;
  BinFrame binFrame_;
  bool binsFed_ = false, binsFresh_ = false;
  double binsDecidedTo_ = -1;  // the time of the last frame the bins decided (-1: none)
};

}  // namespace sound
