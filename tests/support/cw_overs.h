#pragma once
// Morse from encoders that are no part of the program, Debian's ebook2cw (machine-sent) and
// bench/cw_hand.sh (sox alone, hand-sent), and a station's overs built from them: each over
// in the band's noise, after a pause of silence (a muted input), of the band's noise or of a
// standing carrier, as a decoder left running hears a contact.
#include <string>
#include <vector>

namespace cwgen {

// ebook2cw and sox can be run.
bool OutsideEncodersThere();

// How an over is keyed beside its text and speed.
struct Sending {
  double toneHz = 700;
  double spread = 0.1;        // hand-sent: every length shaken by +-this share
  // hand-sent: a dash, a letter and a word space in dots, and the fist's weight (over 1,
  // every mark that share of a dot longer and every space as much shorter)
  double dashDots = 3.6, letterDots = 4.6, wordDots = 8, weight = 1;
  double effectiveWpm = 0;    // machine-sent: the spaces stretched to this overall speed (Farnsworth); 0: none
};

// `text` keyed at `wpm` at `rate` samples a second, clean, its peak at 1, from 50 ms before
// the first mark to 50 ms after the last: by ebook2cw (OGG/Vorbis, decoded by sox), or
// `hand` by cw_hand.sh with the seed. Empty when the encoder did not run. The encoders'
// files are made in `folder`.
std::vector<float> Encoded(bool hand, const std::string& text, double wpm, int rate, unsigned seed,
                           const std::string& folder, const Sending& keying = {});

// A recording of overs and pauses, one after another, in the band's noise of one level.
class Overs {
 public:
  enum Pause { Silence, Noise, Carrier };
  struct Span {
    double start = 0, end = 0;  // seconds, the over's first and last sample
    std::string text;
  };

  // The noise's standard deviation (full scale 1).
  Overs(int rate, double noiseSigma, unsigned seed);

  // `seconds` of nothing (the input muted), of the band's noise, or of the tone held down in
  // it at `snrDb` (a station tuning on the frequency).
  void Wait(Pause kind, double seconds, double snrDb = 0);
  // An over (an encoder's clean output at peak 1) at `snrDb` over the noise, with
  // `marginSeconds` of the noise before and after it.
  void Send(const std::vector<float>& clean, const std::string& text, double snrDb, double marginSeconds = 0.3);

  const std::vector<float>& Samples() const { return samples_; }
  const std::vector<Span>& Sent() const { return sent_; }
  int Rate() const { return rate_; }
  double Seconds() const { return static_cast<double>(samples_.size()) / rate_; }
  // The tone's peak at `snrDb` over this noise.
  double Peak(double snrDb) const;

 private:
  double NoiseSample();

  int rate_;
  double sigma_;
  unsigned state_;
  double phase_ = 0;
  std::vector<float> samples_;
  std::vector<Span> sent_;
};

// The text a decoder wrote for each over of a recording, told apart by when it was
// written: an over's text is what came from its start on, before the next over's start
// (what came in the pause after it, noise read as text, counts as its own), both `lateMs`
// later for a decoder that decides that late.
class OverTexts {
 public:
  explicit OverTexts(const std::vector<Overs::Span>& sent, double lateMs = 0);
  // By `ms` on the decoder's clock (the recording's time), `written` characters of its text
  // had been written.
  void At(double ms, size_t written);
  // The text of each over.
  std::vector<std::string> Split(const std::string& all) const;

 private:
  std::vector<double> cutMs_;
  std::vector<size_t> cuts_;
};

// The over's first word (blanks and "_" separate words) is the first read: its
// characters come first in the text heard, however the blanks fell.
bool FirstWordRead(const std::string& sent, const std::string& heard);

}  // namespace cwgen
