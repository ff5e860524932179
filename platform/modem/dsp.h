#pragma once
// The modulators and demodulators of the sound-card modem, on audio at 8000 samples a
// second: differential BPSK with raised-cosine keying and the variable-length code (PSK31
// and its speeds), and RTTY (five-bit code, 170 Hz shift, 1.5 stop bits, mark the lower
// tone, unshift on space: a space returns both ends to letters). Filters and oscillators
// come from liquid-dsp.
#include <complex>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace sndmodem {

constexpr int kRate = 8000;
constexpr double kShift = 170;  // RTTY

enum class Mode { Bpsk = 0, Rtty = 1 };

// Speeds a mode takes; a speed it does not take gives the nearest.
bool ModeTakes(Mode mode, double baud);
double NearestSpeed(Mode mode, double baud);

// ---- transmit

// Turns text into audio. Render() makes the next samples, asking next() for a character
// whenever the previous one is out (next returns -1 when none is waiting: the modulator
// idles). A transmission rises from silence and falls back to it on a raised-cosine
// envelope one symbol (RTTY: one bit) long, so that its edges splatter no wider than its
// keying does.
class Transmitter {
 public:
  Transmitter(Mode mode, double baud, double carrier);
  ~Transmitter();
  // Begins with the preamble.
  void Start();
  // Asks for the ending: the postamble follows the character in progress, then the fall.
  void Finish();
  // Ends at once: the fall follows the symbol in progress.
  void Stop();
  bool Finished() const { return finished_; }  // the fall is out
  // Still in the preamble: no character sent yet.
  bool InPreamble() const { return preamble_ == 1; }
  Mode mode() const { return mode_; }
  double Baud() const { return baud_; }
  double Carrier() const { return carrier_; }
  // True while a character (not idle or preamble) is being sent.
  bool Busy() const { return busy_; }
  // The character whose bits are not all rendered yet (-1: none).
  int Current() const { return busy_ && !(bits_.empty() && pos_ >= symbol_.size()) ? current_ : -1; }
  void SetCarrier(double hz) { carrier_ = hz; }
  // A steady tone at the carrier instead of data.
  void SetTune(bool on) { tune_ = on; }
  // Appends n samples; next is asked for characters.
  template <class Next>
  void Render(std::vector<float>& out, size_t n, Next&& next) {
    while (n > 0) {
      if (pos_ >= symbol_.size()) NextSymbol(next);
      const size_t take = std::min(n, symbol_.size() - pos_);
      out.insert(out.end(), symbol_.begin() + static_cast<long>(pos_), symbol_.begin() + static_cast<long>(pos_ + take));
      pos_ += take;
      n -= take;
    }
  }

 private:
  template <class Next>
  void NextSymbol(Next& next) {
    if (bits_.empty() && !finishing_ && !finished_ && !tune_) {
      int c = next();
      // the line feed of a CR LF in the text: its line end went out with the CR
      if (c == '\n' && afterCr_) c = next();
      Refill(c);
    }
    MakeSymbol();
  }
  // The bits of a character (-1: idle). A line end (CR, or LF alone) goes out as CR LF in
  // either mode.
  void Refill(int c);
  void MakeSymbol();

  Mode mode_;
  double baud_, carrier_;
  double phase_ = 0;       // carrier phase (radians)
  double sign_ = 1;        // BPSK: present phase
  bool tune_ = false, finishing_ = false, finished_ = false, busy_ = false;
  int current_ = -1;       // the character whose bits are going out
  bool afterCr_ = false;   // the last character sent was a CR
  int figures_ = 0;        // RTTY: the case the receiver is in
  std::deque<double> bits_;  // PSK: 0/1; RTTY: 1 mark, 0 space, 0.5 = half a stop bit of mark
  std::vector<float> symbol_;
  size_t pos_ = 0;
  int preamble_ = 0;
  int postamble_ = 0;  // 1 while the postamble goes, 2 while the fall goes
  bool rise_ = false;  // the next symbol rises from silence
  double carry_ = 0;  // RTTY: fraction of a sample carried to the next bit
};

// The whole transmission of a text, preamble to postamble (tests, measurements).
std::vector<float> Render(Mode mode, double baud, double carrier, const std::string& text);

// ---- receive

// One receive channel: audio in, characters out, with automatic frequency control, a
// lock measure and the timing offset of the received symbols.
//
// BPSK: the channel is mixed down and decimated to 16 samples a symbol, then filtered by
// the matched filter of the raised-cosine keying (a Hann pulse two symbols long); the
// symbol clock is recovered by a Gardner detector on interpolated samples, the carrier by
// a decision-directed phase-locked loop of the third order, which follows a drifting
// signal without lag (the spectrum of the squared signal finds it from further off).
// RTTY: mark and space are each correlated over one bit (the matched filter of a keyed
// tone) and their envelopes compared; a character is framed on its start bit, its timing
// refined by the alignment that best fits start, data and stop bits together, its tones'
// phase turn tuning the channel (a search of the spectrum for a pair of tones finds them
// from further off).
// Frequency control: the searches look as far as the reach from the anchor (where the
// channel was tuned: 50 Hz for BPSK31, 1.6 times the speed above, 100 Hz for RTTY); once
// the receiver holds a signal it follows it wherever it drifts. A station it held keeps the
// channel for a minute after it was last heard: through its pause the searches look only as
// far as the station's own return may lie (BPSK: where it was last heard, moved on by the
// drift it showed while heard, and a speed either way, short of a neighbour 40 Hz off; a line
// there is moved to only where it is one station's carrier; RTTY: the framing's own frequency
// control tunes it), however strong a neighbour beyond it. (RTTY: a station
// held is one that decodes, or a pair on the channel's tuning standing clear of the noise now
// and again; not a faint pair a search moved onto, clear of the noise now and then.)
class Receiver {
 public:
  Receiver();
  ~Receiver();
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;

  void Configure(Mode mode, double baud, int bpf);
  // Tunes the channel (clamped to 100..3900 Hz); the loops start again.
  void SetCarrier(double hz);
  double Carrier() const { return carrier_; }
  void SetAfc(bool on) { afc_ = on; }
  Mode mode() const { return mode_; }
  double Baud() const { return baud_; }
  // Decodes the samples; characters go to out.
  void Process(const float* x, size_t n, std::string& out);
  // Timing offset of the received symbols (parts per million) and whether it is known.
  bool TimingPpm(int32_t& ppm) const;
  // 0..1: how sure the receiver is of the signal.
  double Quality() const { return quality_; }

 private:
  struct Filter;
  void Rebuild();
  void Reset();              // loops and decoders back to their start
  // Moves the oscillator, keeps the loops; a search (follow false) stays within the reach of
  // the anchor, a signal the receiver holds (follow true) takes the anchor along.
  void Retune(double hz, bool follow);
  // How far from Centre() a search looks: the reach, or while a station is held, only as far
  // as its return.
  double Reach() const;
  // Where a search looks from: the anchor, or while a BPSK station is held, where it should
  // return (moved on by the drift it showed while it was heard).
  double Centre() const;
  bool Holding() const;  // a station was held and heard within the last minute
  void Heard();          // BPSK: the station held is heard now (on the anchor)
  void PskSample(std::complex<float> z, std::string& out);
  void PskAcquire(std::complex<float> z);
  // BPSK: how much the search's last block, tuned `hz` off its frame, looks like one station on
  // its carrier there: its symbols' doubled phase steady over the block (1; the sideband of a
  // station's reversals beside a neighbour: some 0.6)
  double OneStation(double hz) const;
  void PskSymbol(std::complex<float> y, std::string& out);
  // BPSK, the loop not locked and frequency control off (or a search just moved the
  // oscillator onto a line): the turn the phase steps show a symbol, averaged (radians, within
  // a quarter turn either way), which the loop's frequency takes once they are steady and the
  // phase stands still after it; false otherwise
  bool StepsTurn(double& turn) const;
  void PskBit(int bit, std::string& out);
  void RttyView(std::complex<float> z);
  void RttySample(std::complex<float> z, std::string& out);
  bool RttyFrame(long long crossing, std::string& out);
  void RttyChar(int code, std::string& out);

  Mode mode_ = Mode::Bpsk;
  double baud_ = 31.25;
  int bpf_ = 1;
  double carrier_ = 1500;
  double anchor_ = 1500;  // where the channel was tuned, or the signal it held last
  double reach_ = 50;     // how far from the anchor a search looks (Hz)
  bool afc_ = true;
  std::unique_ptr<Filter> f_;
  int decim_ = 16, phaseCount_ = 0;
  double decRate_ = 500;
  double quality_ = 0;
  std::complex<double> steps_{};  // BPSK: the phase steps, doubled (reversals off), averaged
  double still_ = 0;  // BPSK: how still the phase stands through each symbol, averaged
  // BPSK: how much stiller it stands after the phase steps' turn than after the turn half a
  // turn from it, averaged (while the steps' turn counts, until the loop locks)
  double fit_ = 0;
  // BPSK: the symbols' power over the last few and held over a second, and their phase's
  // stillness over the last few
  double recent_ = 0, level_ = 0, stillNow_ = 0;
  // PSK
  static constexpr int kSps = 16;  // samples a symbol after decimation
  std::vector<std::complex<float>> ring_;  // matched-filter output, last 64 samples
  long long n_ = 0;                        // samples seen after decimation
  double strobe_ = 0;                      // when the next symbol is due (samples)
  std::complex<float> prevSym_{};
  size_t acquireFill_ = 0, acquirePos_ = 0;
  // PSK: the oscillator's frequency where the search's block began (its frame), and the phase
  // the oscillator has turned from that frame since (radians)
  double searchRef_ = 1500, framePhase_ = 0;
  double power_ = 0;             // mean symbol power
  double lock_ = 0;              // carrier loop's lock measure, 0..1
  double theta_ = 0, nu_ = 0;    // carrier loop: phase, and frequency (radians a symbol)
  double drift_ = 0;             // ... and the frequency's change (radians a symbol, a symbol)
  double heldNu_ = 0;            // ... and its frequency while it last held a signal
  bool locked_ = false;
  bool acquired_ = false;        // the last search moved the oscillator
  bool searched_ = false;        // a search moved the oscillator and the loop has not locked since
  int lastSign_ = 1;             // the last symbol's decision
  std::string word_;
  bool overrun_ = false;         // the word ran longer than any character: no character until the next gap
  long long symbols_ = 0;
  double timingDrift_ = 0;
  // RTTY: running sums of the mixed-down tones (mark, space), base_ the first's index
  std::deque<std::complex<double>> sumMark_, sumSpace_;
  long long base_ = 0, scan_ = 0;
  double toneOsc_ = 0, prevD_ = 1;
  double lastFrame_ = -1e9;  // where the last character's start bit ended
  int shift_ = 0x1F;
  int pendingShift_ = 0;     // a shift code framed, counted as the next character comes (0: none)
  double noiseBit_ = 0;      // noise alone's energy in one tone's correlation over a bit; 0 not known
  bool ours_ = false;        // the view sees the channel's own tones clear of the noise
  int viewBlocks_ = 0;       // blocks the view's spectrum has averaged since it restarted
  unsigned clearBlocks_ = 0;  // the view's last blocks, a bit each (the latest lowest): the channel's own pair clear
                              // of the noise on its tuning
  // both modes: samples seen after decimation, and when the station held was last heard
  // (-1: none held)
  long long samples_ = 0;
  long long heard_ = -1;
  // ... since when it has been heard without a gap, the anchor then, and how fast the anchor
  // walked while it was heard (Hz a second: the station's drift)
  long long heardFrom_ = 0;
  double anchorFrom_ = 0, walk_ = 0;
};

}  // namespace sndmodem
