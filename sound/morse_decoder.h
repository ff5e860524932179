#pragma once
// The Morse tone detector and character decoder, without a window: each spectrum frame is
// mapped to screen points and, while the decoder runs, turned into key-down and key-up
// events, dots and dashes, characters and words. What it reads and writes of its window
// (threshold and centre bars, speed label and lamp, word options, the text box) goes
// through a DecoderPanel, so it runs headless on a simulated clock as well.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "sound/coloured_text.h"
#include "sound/morse_tone_filter.h"

namespace sound {

struct MorseSlot {
  char ch = 0;
  std::string pattern;
};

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

  // tone detector
  bool ToneOn = false;
  bool CharGapFlag = false;
  double LastEdgeTime = 0;   // ms
  double ToneStartTime = 0;  // ms
  double EdgeBeforeTone = 0;   // LastEdgeTime and CharGapFlag as they were before the key-down
  bool GapBeforeTone = false;
  double BandLow = 0, BandHigh = 0;
  double PeakLevel = 1000;  // the strongest bin above the 800 line in the last pass (screen y)
  bool PeakFound = false;   // a peak stands over the noise floor of the averaged spectrum
  bool ToneStands = false;  // a tone stands over the noise somewhere the centre can reach
  double ToneSince = 0;     // and since when (ms)
  double LastPrintTime = 0; // ms of the last character written (or of the decoder's start over)
  double PeakFrequency = 0; // and its bin's frequency
  int16_t ToneStrength = 0;
  bool ResyncRequest = false;

  // automatic centring: the power of every bin averaged over about a second, for the
  // spectrum size and rate it was made at
  std::vector<double> BinAverage;
  double AverageWeight = 0;  // how much of the steady state it holds (0..1)
  double AverageFloor = 0;   // the median of the bins it looks at
  double AverageFftSize = 0;
  int32_t AverageRate = 0;
  double AverageTime = 0;  // ms

  // automatic level (AGC): the power of the listening band in recent frames (time in ms,
  // power), its frames with the key up, the noise (their median) and the marks' average;
  // 0 = not measured
  std::vector<std::pair<double, double>> BandFrames;
  std::deque<std::pair<double, double>> NoiseFrames;
  double NoisePower = 0, MarkPower = 0;
  double MarkLong = 0;  // the marks' average over about a second (narrow detector)
  double AgcTime = 0;  // ms of the last frame measured
  // a mark whose level dipped under the key-up line, since when (ms): it ends there unless
  // the tone comes back within a fraction of a dot
  bool DipPending = false;
  double DipStart = 0;
  double KeyDownFrame = 0;  // the frame (ms) that put the key down

  // speed tracker
  double DashEstimate = 0, DotEstimate = 0, DashReference = 0, DotReference = 0;
  int16_t OutlierCount = 0;
  double MarkLength = 0;
  // The dots and the silences inside characters as heard (ms, 0 = none yet): a hand's dots
  // may be shorter than a third of its dashes.
  double DotAverage = 0, GapAverage = 0;
  int OddRun = 0;  // marks in a row longer than the dash window (+) or shorter than the dot's (-)
  // A mark longer than the dashes may be a dash of a slower sender before the speed has
  // followed him: his dot (ms, 0 = none), kept while his marks go on fitting it. The
  // silences are judged by it where it is the longer (his letter spaces would read as word
  // spaces, his element gaps as letter spaces, at the speed as it stood).
  double SlowerDot = 0;
  // The last mark when it was read as a dot but fits a slower sender's dot better than the
  // speed's (ms, 0 = not): before his first dash, his dots and the gaps between them tell
  // his dot.
  double SlowerMark = 0;
  // One mark cannot tell a dot from a dash: after a reset of the speed the marks wait here
  // (silence before, mark length, in ms) until a long and a short one have been seen.
  bool SeedPending = false;
  std::vector<std::pair<double, double>> SeedMarks;
  double SeedPrior = 0;  // at the start of an over, the dash estimate as it stood (ms)

  // character and word state
  std::string ElementBuffer;
  std::vector<std::pair<double, double>> ElementMarks;  // its marks (silence before, length; ms)
  double CharDash = 0;  // the dash estimate as its first mark came (ms)
  // The silence before the first mark of the character under way (ms), and the silence
  // (kAloneDots dots as the speed stood then; 0: none) past which that mark began an over.
  // A character of one mark that began an over waits: a mark within that silence after it
  // writes it, and it is dropped when the silence after it grows as long (a lone mark
  // between two long silences is the noise, keyed in a pause).
  double FirstSilence = 0, AloneSilence = 0;
  // the letter spaces between the last characters of several marks each (ms; 2 to 30 dots):
  // a sender who spaces his letters wider than kAloneDots (Farnsworth) sets the silence of a
  // lone mark
  std::deque<double> Spaces;
  size_t LastElements = 0;  // the marks of the character written last
  int16_t StartCounter = 0;
  std::string CurrentWord, Fragment1, Fragment2, Fragment3;
  std::string WordList;
  std::array<MorseSlot, 61> MorseTable{};
};

// The program's decoder state.
MorseState& Morse();
// Back to the state of a program start (tests).
void ResetMorse();

// The tick counter in milliseconds (monotonic, on the program's clock).
double TickMs();

// How a table character is written: prosigns as "<BT>", "<AA>" ...; others as themselves.
std::string DisplayForm(char c);
// The characters of the Morse table, slot 0 first.
extern const char* const MorseCharacters;
// The patterns of slots 0 to 58.
extern const char* const MorsePatterns[59];
// Fills slots 0 to 58 of the table; 59 and 60 stay empty.
void MakeChar(MorseState& m);

// The word list "dict.txt" of the working folder. When the folder has none, the list that
// ships with the program is written there first (the operator may edit it).
void EnsureWordList();
// Reads the first line of "dict.txt" upper-cased into WordList ("" when missing).
void ReadWordList();
// The word list that ships with the program (the whole file).
std::string ShippedWordList();
// A word is known when the word list holds "," word ",".
bool KnownWord(const MorseState& m, const std::string& word);

// What the detector and decoder use of their window.
class DecoderPanel {
 public:
  virtual ~DecoderPanel() = default;
  virtual bool Transmitting() = 0;  // the main window is shown with its transmit lamp lit
  virtual double FMin() = 0;        // the span boxes
  virtual double FMax() = 0;
  virtual int Thresh() = 0;  // threshold line, screen y
  virtual void SetThresh(int v) = 0;
  virtual void SetCenterF(int v) = 0;  // the centre bar; it sets the span
  virtual std::string Speed() = 0;     // the speed label
  virtual void SetSpeed(const std::string& text) = 0;
  virtual bool SpeedLocked() = 0;  // the speed lamp
  virtual void SetSpeedLocked(bool on) = 0;
  virtual bool Seperate() = 0;  // word options
  virtual bool Gather() = 0;
  virtual int WordGap() = 0;  // tenths of a dot
  virtual ColouredText& Text() = 0;
};

// A panel of plain values, with the centre bar's rule for the span.
class PlainPanel : public DecoderPanel {
 public:
  bool transmitting = false;
  double fmin = 0, fmax = 3000;
  int thresh = 600;
  int centre = 1000;
  std::string speed = "20";
  bool speedLocked = false;
  bool seperate = false, gather = true;
  int wordGap = 50;
  ColouredText text;

  bool Transmitting() override { return transmitting; }
  double FMin() override { return fmin; }
  double FMax() override { return fmax; }
  int Thresh() override { return thresh; }
  void SetThresh(int v) override { thresh = v; }
  void SetCenterF(int v) override;
  std::string Speed() override { return speed; }
  void SetSpeed(const std::string& s) override { speed = s; }
  bool SpeedLocked() override { return speedLocked; }
  void SetSpeedLocked(bool on) override { speedLocked = on; }
  bool Seperate() override { return seperate; }
  bool Gather() override { return gather; }
  int WordGap() override { return wordGap; }
  ColouredText& Text() override { return text; }
};

// One frame of the spectrum and the screen arrays the mapping fills.
struct SpectrumFrame {
  SpectrumFrame() = default;
  SpectrumFrame(const std::vector<double>& db, const std::vector<double>& db2, std::vector<double>& x,
                std::vector<double>& y, std::vector<double>& y2)
      : spectrumDb(&db), trace2Db(&db2), traceX(&x), traceY(&y), trace2Y(&y2) {}
  const std::vector<double>* spectrumDb = nullptr;  // trace 1, dB per bin
  const std::vector<double>* trace2Db = nullptr;    // stored trace 2
  std::vector<double>* traceX = nullptr;            // screen points; 9999 ends a trace
  std::vector<double>* traceY = nullptr;
  std::vector<double>* trace2Y = nullptr;
  float refLevel = 0, dbPerDiv = 10, trace2Offset = 0;
  bool showTrace2 = false, traceDifference = false;
  double fftSize = 4096;
  int32_t sampleRate = 48000;
};

constexpr double kTraceEnd = 9999;  // marks the position after a trace's last point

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

  MorseDecoder(MorseState& state, DecoderPanel& panel, std::function<double()> tickMs = TickMs);

  // The per-frame pass: screen mapping of bins 0..lastBin and, while the decoder runs, the
  // tone logic, then the centring.
  void DetectTone(int32_t lastBin, SpectrumFrame& frame);
  // A mark ended (CharGapFlag clear) or a character gap (set).
  void DECode() { DecodeAt(Now()); }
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
  // The silence after which a character is over: 0.6 dash (of the dot SilenceDot()), or
  // while the first marks wait to be told apart, five times the longest of them.
  double CharGapLimit() const;
  // The dot the silences are judged by: the speed's, or a slower sender's whose marks came
  // before the speed followed him (MorseState::SlowerDot).
  double SilenceDot() const;
  // A mark that ends sooner is a click: a fifth of a dot, and while the speed is not known
  // at least half a dot at the fastest speed shown; a mark that begins an over, half a dot
  // up to 36 ms.
  double ShortestMark() const;
  // The mark under way follows a longer silence than any inside an over (10 dots): an
  // over starts with it, or the noise keyed it in a pause.
  bool OverStarts() const;
  // A key held down longer is no mark (a carrier, or noise taken for the tone): 2 s, and
  // at least five dashes.
  double LongestMark() const;
  void CheckStuff();
  // The speed arrows: factor 1.1 slower, 0.9 faster.
  void SpeedStep(double factor);
  // Speed state back to "not measured" (start, Sync, the settling timer, resynchronisation).
  void ClearSpeed();
  // The automatic level and centring start measuring afresh (the decoder starts).
  void ClearLevels();
  // Speed, the marks' level and the character under way forgotten, the frequency and the
  // noise found kept: after kStartOverMs without a character while a tone stands over the
  // noise all that time.
  void StartOver(double now);

  // AGC off, or the audio ends: what the narrow detector heard and has not yet decided is
  // decided now (at the times it came); the bins decide from the next frame.
  void DecideRest(const SpectrumFrame& fr, double now);
  // The decoder stops, or its audio does: what was heard and not yet decided (with AGC on
  // or off) is decided now, the character under way written (without a mark the audio
  // ended inside) and the word ended.
  void Finish(const SpectrumFrame& fr);

  MorseState& State() { return m_; }

 private:
  // The time a decision is made at: the clock's, or while the key is decided late the
  // time of the block decided.
  double Now() const { return decideAt_ >= 0 ? decideAt_ : now_(); }
  // The key on the narrow detector's block `back` blocks before the last, at its time.
  void DecideLate(int back, const SpectrumFrame& fr, double now);
  double SpeedShown();
  // The speed state of ClearSpeed, without moving the centre.
  void ForgetSpeed();
  // The mark under way is no mark (a click): the key goes up, the silence before it goes on.
  void DropMark();
  // Centre, level and speed measured on the samples held at the start (Survey).
  void Prime(const double* samples, int n, double rate, int block);
  // The narrow detector's power at the end of each block of `block` samples, through a
  // detector of its own on the band centre +- half, made for a dot of `dot` ms (its window
  // is put in `windowMs`); -1 where its window is not yet whole.
  std::vector<double> NarrowPowers(const double* samples, int n, double rate, int block, double centre, double half,
                                   double dot, double& windowMs) const;
  // The noise (from the lowest fifth) and the marks (the upper tenth) of such powers; 0
  // where too few.
  struct NarrowLevels {
    double noise = 0, mark = 0;
  };
  static NarrowLevels LevelsOf(const std::vector<double>& powers);
  // AGC switched on: the narrow detector hears the audio the bins last decided on (kept in
  // heard_), its level is measured on it, and it decides from the block after the bins'
  // last frame.
  void TakeOver(double rate, double centre, double half, double windowMs);
  // AGC switched off: the threshold line is put where the level stood, on the bins' scale
  // (their noise floor, the marks' level), so the bins key as the level did.
  void HandOver(const SpectrumFrame& fr);
  // A block went through the narrow detector: its power is kept as it came.
  void Fed();
  // The dot the narrow detector's window is made for, at the time `at`.
  double WindowDot(double at) const;
  // The shortest element heard: the dot estimate, or the mean of the dots and element gaps
  // heard when it is shorter.
  double DotHeard() const;
  // How much longer the narrow detector hears a mark than it was keyed (ms, at least 0):
  // each edge ramps through the window (`downWindowMs` as the key went down, `upWindowMs`
  // as it goes up), and the key goes down where the rising power crosses `downDb`, up where
  // the falling one crosses `upDb`; a line far under the mark's peak (`peakDb`) is crossed
  // early in the rise and late in the fall. The silences are heard as much shorter. Taken
  // whole for a mark kSmearWholeDb over the noise (`noiseDb`), none under kSmearFromDb.
  static double Smear(double downWindowMs, double upWindowMs, double downDb, double upDb, double peakDb,
                      double noiseDb);
  // No dash length estimated nor accepted since the speed was reset.
  bool SpeedUnknown() const;
  void DecodeCharacter();
  // An element ('.' or '-') joins the character under way after `silence` ms without a mark.
  void AddElement(char element, double silence, double mark);
  // Marks (silence before, length; ms) join the text as elements, a dash of `dash` ms
  // telling dots from dashes and letter spaces from element gaps.
  void AddMarks(const std::vector<std::pair<double, double>>& marks, double dash);
  static double LongMarks(const std::vector<std::pair<double, double>>& marks);
  void ClearElements() {
    m_.ElementBuffer.clear();
    m_.ElementMarks.clear();
  }
  // At the gap after a character: where its long marks were read as dots but tell a
  // faster sender's dashes (the short ones his dots and gaps), it is read again at his
  // speed, and the speed is his.
  void ReadFaster();
  // The character under way is one mark that began an over: it waits (see FirstSilence).
  bool LoneMark() const;
  void OutputWhole(const std::string& d);
  // Word separation after a character gap of `silence` ms.
  void Separate(double silence);
  // The mark that just ended (`mark` ms) waits for the speed to be taken from the marks
  // that follow; `prior`: the dash estimate that stands where they cannot tell (0: none).
  void BeginSeed(double mark, double prior);
  // A mark of `e` ms ended: a slower sender's dot taken from it, kept or let go
  // (MorseState::SlowerDot).
  void FollowSlower(double e);
  // That dot as the silences are judged by it (0: none).
  double SlowerDot() const;
  // The last mark when it may be a slower sender's dot, as the silence after it is judged
  // (0: none).
  double SlowerMark() const;
  // The speed from a dash of `dash` ms: the estimates, their references and the speed box.
  void TakeSpeed(double dash);
  // Takes the speed from the waiting marks and decodes them.
  void SettleSeed();
  // DECode as at the time `now` (ms).
  void DecodeAt(double now);
  void KeyDown(double now, double y, int32_t bin);
  // A key-up at `now`: accepted as the end of a mark, or a click when the mark was too
  // short as heard (it ended at `heard` when later than `now`: the narrow detector's end
  // of a mark, moved back by its smear).
  void KeyUp(double now, double heard = 0);
  // The key decided on the listening band's power when AGC is on: the strongest bin's, or
  // the narrow detector's (`narrow`).
  void AutomaticLevel(double power, int32_t bin, const SpectrumFrame& fr, double now, bool narrow);
  // The automatic centring, after each pass.
  void Centre(int32_t lastBin, const SpectrumFrame& fr, double now);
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
  // The frames that wait and are kBinsLateMs old by `now`, decided in turn.
  void DecideBinsDue(double now);
  // AGC on: the frames whose bins wait to be decided are decided now (at the times they
  // came); the narrow detector decides from the next block.
  void DecideBinsRest();

  MorseState& m_;
  DecoderPanel& panel_;
  std::function<double()> now_;
  ToneFilter narrow_;
  ToneFinder finder_;  // the tone's frequency, for the centring
  long long surveyed_ = 0;  // samples the finder has before Samples() brings them
  double narrowCentre_ = 0;  // the centre the narrow detector listens on
  double decideAt_ = -1;      // the time of the block being decided late (-1: none)
  double blockMs_ = 0;        // the blocks' length
  int lateBlocks_ = 0;        // how many blocks back the key is decided
  bool heardBefore_ = false;  // the block decided before the last had a whole window
  bool primed_ = false;       // the detector starts with the held audio (Prime)
  bool partialMark_ = false;  // the mark under way rose while it filled its first window
  double windowMs_ = 0;       // the narrow detector's window
  double upWindowMs_ = 0;     // and as the last mark ended on it
  double markPeak_ = 0;       // the narrow detector's highest power in the mark under way
  std::deque<std::pair<double, double>> markRecent_;  // its powers over the last share of a window, key down
  double downWindowMs_ = 0;   // the window as its key went down,
  double downLineDb_ = 0;     // the level it crossed then,
  double dipLineDb_ = 0;      // and the level the dip that may end it crossed
  double dipLowDb_ = 0;       // and the lowest it fell to
  bool unmeasured_ = true;    // the automatic level has not measured the noise yet
  bool narrowFed_ = false;    // samples come with the frames: AGC decides on the narrow detector
  bool narrowFresh_ = false;  // and it has a block the level has not yet seen
  // the blocks' powers as they came (-1: none) and the detector's frequency, the latest last
  std::deque<std::pair<double, double>> fedPowers_;
  // Digital silence on the input: since when (ms), and muted once it lasts kMutedMs (what
  // the noise measure took from it is then let go). As the blocks come, and as the key
  // decided late reaches them.
  struct Silence {
    double since = -1;
    bool muted = false;
    void Block(bool silent, double now, std::deque<std::pair<double, double>>& noiseFrames);
  };
  Silence input_, late_;
  std::deque<bool> silentBlocks_;  // the blocks not yet decided late: digital silence?
  // AGC off: the frames whose bins wait for the key (oldest first), a spare frame's heights,
  // and whether samples come with the frames (the bins then decide late) and the frame
  // under way brings a block not yet kept (a redraw brings none)
  std::deque<BinFrame> binFrames_;
  BinFrame binFrame_;
  bool binsFed_ = false, binsFresh_ = false;
  double binsDecidedTo_ = -1;  // the time of the last frame the bins decided (-1: none)
  // AGC off: the last samples (kHeardMs of blocks of heardBlock_), for the narrow detector
  // should AGC be switched on
  std::vector<double> heard_;
  int heardBlock_ = 0;
  double heardRate_ = 0;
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
