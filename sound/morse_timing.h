#pragma once
// The Morse decoder's third stage, timing and speed: each mark that ended moves the speed
// (the dash estimate and its references, the speed box) or waits until the marks that follow
// tell dots from dashes; the silences are judged by the dot it gives (the character gap, the
// word gap, an over's start). Its rules: the outlier window and the re-estimate; a speed
// followed inside the window (kTrackWeight); the first marks of an over seed the speed
// afresh (BeginSeed, SettleSeed); a run of odd marks (OddRun); a slower sender's dots
// (FollowSlower); a faster sender's first letter read again (ReadFaster).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sound {

class MorseDecoder;

// The speed tracker.
struct SpeedState {
  double DashEstimate = 0, DotEstimate = 0, DashReference = 0, DotReference = 0;
  int16_t OutlierCount = 0;
  double MarkLength = 0;
  bool ResyncRequest = false;  // re-estimate at the next mark ("Sync", the detector's resynchronisation)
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
};

class TimingStage {
 public:
  // A silence of more dots than this is no silence inside an over: an over starts after it.
  static constexpr double kAloneDots = 10;
  // Half a dot at 50 words a minute, the fastest speed shown: while the speed is not known,
  // a shorter mark is a click.
  static constexpr double kShortestSeed = 12;
  // A lone mark shorter than this (half a dash at 50 words a minute) seeds no speed.
  static constexpr double kLoneClickMs = 36;
  // The speed as it stood tells dots from dashes of an over this near it.
  static constexpr double kSpeedChange = 1.6;
  // After a mark that may be a slower sender's first dot, a letter space up to this much of it.
  static constexpr double kSlowerLetter = 3.6;

  explicit TimingStage(MorseDecoder& d) : d_(d) {}

  // A mark of `e` ms ended at `now`, the speed not locked: the speed follows it. False when
  // its element is not to be added now (it waits for the marks after it, or has no length).
  bool MarkEnded(double e, double now);
  // A mark of `e` ms was read as a dot: the dots as heard.
  void DotRead(double e);
  // A silence of `silence` ms inside the character under way: the element gaps as heard.
  void ElementGap(double silence);
  // Seed: takes the speed from the waiting marks and decodes them.
  void SettleSeed();
  // ReadFaster: at the gap after a character, where its long marks were read as dots but
  // tell a faster sender's dashes (the short ones his dots and gaps), it is read again at his
  // speed, and the speed is his.
  void ReadFaster();
  // The speed taken from the audio held at the start: a dash of `dash` ms, dots of `dot`.
  void TakeHeld(double dash, double dot);

  // The silence after which a character is over: 0.6 dash (of the dot SilenceDot()), or
  // while the first marks wait to be told apart, five times the longest of them.
  double CharGapLimit() const;
  // The dot the silences are judged by: the speed's, or a slower sender's whose marks came
  // before the speed followed him (SpeedState::SlowerDot).
  double SilenceDot() const;
  // The last mark when it may be a slower sender's dot, as the silence after it is judged
  // (0: none).
  double SlowerMark() const;
  // The shortest element heard: the dot estimate, or the mean of the dots and element gaps
  // heard when it is shorter.
  double DotHeard() const;
  // The mark under way follows a longer silence than any inside an over (kAloneDots): an
  // over starts with it, or the noise keyed it in a pause.
  bool OverStarts() const;
  // No dash length estimated nor accepted since the speed was reset.
  bool SpeedUnknown() const;
  // The speed box's value.
  double SpeedShown() const;

  // The speed arrows: factor 1.1 slower, 0.9 faster.
  void SpeedStep(double factor);
  // Speed state back to "not measured" (start, Sync, the settling timer, resynchronisation);
  // the centre goes back to 1000 unless the frequency is locked.
  void ClearSpeed();
  // The speed state of ClearSpeed, without moving the centre.
  void ForgetSpeed();
  // The decoder starts over: the marks waiting are dropped and the speed measured afresh.
  void StartOver();

 private:
  // The mark that just ended (`mark` ms) waits for the speed to be taken from the marks
  // that follow; `prior`: the dash estimate that stands where they cannot tell (0: none).
  void BeginSeed(double mark, double prior);
  // FollowSlower: a mark of `e` ms ended: a slower sender's dot taken from it, kept or let go
  // (SpeedState::SlowerDot).
  void FollowSlower(double e);
  // That dot as the silences are judged by it (0: none).
  double SlowerDot() const;
  // The speed from a dash of `dash` ms: the estimates, their references and the speed box.
  void TakeSpeed(double dash);
  // The average length of the long marks among marks of two lengths (ms).
  static double LongMarks(const std::vector<std::pair<double, double>>& marks);

  MorseDecoder& d_;
};

}  // namespace sound
