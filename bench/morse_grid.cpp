// The Morse decoder through the analyser window on a contact's overs, over a grid of the
// conditions an operator meets: each station at its own pitch and speed, after a pause or
// none, at three levels, AGC on and off, beside multimon-ng (its MORSE_CW demodulator) on
// the same audio. A measurement, not a test: it prints tables.
//
// A recording of the grid (pitch P, speed change f, pause, SNR): three overs keyed by
// ebook2cw (Debian; machine-sent), each after the pause (the first too):
//   A  at P and the row's speed W, heard by the decoder just started ("Decode CW", then AGC
//      or not, as the operator starts it);
//   B  a reply at 700 Hz and W (another station, another pitch);
//   C  at P and W x f (the first station again, a third slower or a quarter or half faster).
// W runs from 16 to 28 wpm across the grid; the rate is 8000, 22050 or 48000 samples a
// second in turn. Pause: none (the overs 0.6 s apart), 10 s of a muted input (nothing at
// all), 10 s of band noise. White Gaussian noise of one level for the whole recording; SNR
// is the tone's power while the key is down over the noise's power in 2500 Hz; the first
// over's peak is 0.3 of full scale. Every over starts with a word chosen from a list that
// holds words of dots alone ("HI", "IS", "EE", "SIS", "ES"), call signs and Q codes.
//
// Hand-sent rows: the same three overs keyed by bench/cw_hand.sh (sox alone: dashes 3.6
// dots, letter spaces 4.6, the speed wandering +-3/19, every length shaken by +-5, 8 or
// 12 %), speed change x1. Farnsworth rows: ebook2cw with its spaces stretched to 60 % of
// the character speed.
//
// The ordinary contact, three overs each:
//   mute   the reply after the operator's own transmission: A, then the input muted for 1,
//          2, 3 or 6 s (the receiver while he sends) and the band's noise back for 0.2, 0.5,
//          1 or 3 s before B, the same again before C. B from the same station as A or from
//          another (another pitch 150 Hz off, speed x0.67 to x1.5, hand-sent where A was
//          keyed or the other way round), C from A's. +30, +15 and +6 dB.
//   quick  a quick reply at another pitch, 0.3, 0.5, 0.7 or 1 s after the last mark of the
//          over before (no mute): A at P, B 150 to 500 Hz off at another speed, C at P.
//          +20 and +6 dB.
//   ratio  Farnsworth at the common ratios 18/12, 18/10, 20/13, 25/15 and 15/9 wpm (ebook2cw).
//   fist   hand-sent (cw_hand.sh) by a heavy fist (weight 1.15, dashes 3.6 dots, letter
//          spaces 4.6, word spaces 8.5) and a light one (weight 0.85, dashes 3, letter
//          spaces 3, word spaces 6.5), timing shaken by 5 or 10 %.
// Their overs' words come from a contact ("QTH MILANO NAME LUCA"); besides the first word and
// the CER each cell shows the word error rate (the edit distance over the words sent: a
// letter space read as a word space, or a word space lost, is a word wrong).
//
// The window: the analyser window without its Qt view, its "file:" capture on the recording,
// driven as its timer drives it on a clock that moves with the passes (the text does not
// depend on when the passes come, tests/sound/analyser_timing_test.cpp). An over's text is
// what the window wrote from its start until the next over's start. multimon-ng reads the
// same recording resampled by sox to 22050 s16; its text of an over is what it wrote on the
// recording up to the next over's start less what it wrote up to this over's start.
//
// Scores per over: first word right (its characters come first in the text heard) and the
// character error rate (edit distance over the characters sent, blanks left out). The cost
// of the window with "Decode CW" (processor time, wake-ups a second, AGC off and on) is
// measured in real time by bench/analyser_bench; here the passes run on a test clock.
//
//   morse_grid [--jobs=3] [--show] [--fails] [--keep=FOLDER] [--only=grid|hand|farnsworth|mute|quick|ratio|fist]
//              [--pitch=LIST] [--factor=LIST] [--pause=none,silence,noise] [--snr=LIST]
//              [--agc=on,off] [--cell=LIST] [--listener]
//   --fails: every over whose first word was lost, with what was sent and heard
//   --listener: the headless listener beside the window (it reads the same text)
//   --cell: those cells alone (numbered as --fails shows them, whatever the other options)
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/wave.h"
#include "platform/clock/test_clock.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "sound/meter_input.h"
#include "sound/morse_listener.h"
#include "sound/spec_display.h"
#include "tests/support/cw_generator.h"
#include "tests/support/cw_overs.h"

namespace {

namespace fs = std::filesystem;

enum Kind { Grid, Hand, Farnsworth, Mute, Quick, Ratio, Fist };
const char* const kKindNames[] = {"grid", "hand", "farnsworth", "mute", "quick", "ratio", "fist"};
const char* const kPauseNames[] = {"none", "silence", "noise"};

struct Cell {
  int index = 0;
  Kind kind = Grid;
  int pitch = 700;
  double factor = 1;
  int pause = 0;  // 0 none, 1 silence, 2 noise
  double snr = 20;
  double spread = 0.1;  // hand-sent
  double wpm = 20;
  int rate = 22050;
  // the ordinary contact's kinds
  bool hand = false;     // A (and C) hand-sent
  double mute = 0;       // mute: the input muted before B and C (s)
  double back = 0.3;     // the noise before B and C (s); quick: half the gap between overs
  bool other = false;    // mute: B from another station
  double replyWpm = 0;   // B's speed where another station sends it
  int replyPitch = 700;  // and its pitch
  double effective = 0;  // ratio: the overall speed
  int fist = 0;          // 1 heavy, 2 light
};

const char* const kFirstWords[] = {"HI", "CQ", "IS", "N4XYZ", "EE", "QRZ", "OM", "MK1ABC", "ES", "TNX", "SIS", "5NN"};
const char* const kBodies[] = {" DE N4XYZ N4XYZ K", " MK1ABC DE G4XYZ 5NN K", " UR RST 559 NAME BOB K"};
constexpr int kOvers = 3;

const char* const kContactBodies[] = {" QTH MILANO NAME LUCA K", " QTH NR OSLO ES WX FB K", " UR RST 579 NAME JUREK K"};

std::string OverText(const Cell& c, int over) {
  const size_t n = std::size(kFirstWords);
  const char* const* bodies = c.kind <= Farnsworth ? kBodies : kContactBodies;
  return std::string(kFirstWords[static_cast<size_t>(c.index * kOvers + over) % n]) + bodies[over];
}

struct Options {
  int jobs = 3;
  bool show = false, fails = false, listener = false;
  std::string only;
  std::vector<int> pitches = {400, 500, 600, 700, 800, 900, 1000};
  std::vector<double> factors = {0.67, 1, 1.25, 1.5};
  std::vector<int> pauses = {0, 1, 2};
  std::vector<double> snrs = {20, 6, 0};
  bool snrsGiven = false;  // --snr: only these (else every kind's own)
  std::vector<bool> agcs = {true, false};
  std::vector<int> cells;  // these cells alone (--cell=LIST)
  fs::path folder;
  bool keep = false;
};

std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream ss(s);
  for (std::string item; std::getline(ss, item, ',');)
    if (!item.empty()) out.push_back(item);
  return out;
}

// Every cell of the grid and the extra rows, numbered the same whatever the options, then
// those the options ask for.
std::vector<Cell> Cells(const Options& o) {
  const Options all;
  std::vector<Cell> cells;
  const int rates[] = {8000, 22050, 48000};
  int index = 0;
  auto add = [&](Cell c) {
    c.index = index++;
    cells.push_back(c);
  };
  for (size_t pi = 0; pi < all.pitches.size(); ++pi)
    for (size_t fi = 0; fi < all.factors.size(); ++fi)
      for (int pause : all.pauses)
        for (size_t si = 0; si < all.snrs.size(); ++si) {
          Cell c;
          c.kind = Grid;
          c.pitch = all.pitches[pi];
          c.factor = all.factors[fi];
          c.pause = pause;
          c.snr = all.snrs[si];
          c.wpm = 16 + 2 * static_cast<double>((pi + 2 * fi + static_cast<size_t>(pause)) % 7);
          c.rate = rates[(pi + fi + static_cast<size_t>(pause) + si) % 3];
          add(c);
        }
  const double spreads[] = {0.05, 0.08, 0.12};
  for (size_t pi = 0; pi < all.pitches.size(); ++pi)
    for (size_t k = 0; k < 3; ++k)
      for (size_t si = 0; si < all.snrs.size(); ++si) {
        Cell c;
        c.kind = Hand;
        c.pitch = all.pitches[pi];
        c.spread = spreads[k];
        c.pause = static_cast<int>((pi + k + si) % 3);
        c.snr = all.snrs[si];
        c.wpm = 16 + 2 * static_cast<double>((pi + k) % 5);
        c.rate = rates[(pi + k + si) % 3];
        add(c);
      }
  for (size_t pi = 0; pi < all.pitches.size(); ++pi)
    for (size_t si = 0; si < all.snrs.size(); ++si) {
      Cell c;
      c.kind = Farnsworth;
      c.pitch = all.pitches[pi];
      c.pause = static_cast<int>((pi + si) % 3);
      c.snr = all.snrs[si];
      c.wpm = 18 + 2 * static_cast<double>(pi % 4);
      c.rate = rates[(pi + si) % 3];
      add(c);
    }
  // the ordinary contact
  const int n = static_cast<int>(all.pitches.size());
  auto pitchOf = [&](int k) { return all.pitches[static_cast<size_t>(k % n)]; };
  // (up where that stays inside 400..1000 Hz, else down, and no lower than 300 Hz)
  auto otherPitch = [](int p, int by) { return p + by <= 1000 ? p + by : std::max(300, p - by); };
  const double replyFactors[] = {0.67, 1.5, 1.25, 0.8};
  int k = 0;
  for (double mute : {1.0, 2.0, 3.0, 6.0})
    for (double back : {0.2, 0.5, 1.0, 3.0})
      for (bool other : {false, true})
        for (double snr : {30.0, 15.0, 6.0}) {
          Cell c;
          c.kind = Mute;
          c.pitch = pitchOf(k);
          c.mute = mute;
          c.back = back;
          c.other = other;
          c.snr = snr;
          c.pause = 1;
          c.wpm = 14 + 2 * static_cast<double>(k % 6);
          c.hand = k % 2 == 1;
          c.replyWpm = other ? std::round(c.wpm * replyFactors[(k / 2) % 4]) : c.wpm;
          c.replyPitch = other ? otherPitch(c.pitch, 150) : c.pitch;
          c.rate = rates[k % 3];
          add(c);
          ++k;
        }
  k = 0;
  for (double gap : {0.3, 0.5, 0.7, 1.0})
    for (int by : {150, 250, 350, 500})
      for (double snr : {20.0, 6.0}) {
        Cell c;
        c.kind = Quick;
        c.pitch = pitchOf(k);
        c.replyPitch = otherPitch(c.pitch, by);
        c.back = gap / 2;
        c.snr = snr;
        c.wpm = 16 + 2 * static_cast<double>(k % 6);
        c.replyWpm = std::round(c.wpm * replyFactors[k % 4]);
        c.hand = k % 3 == 2;
        c.rate = rates[k % 3];
        add(c);
        ++k;
      }
  k = 0;
  const std::pair<double, double> ratios[] = {{18, 12}, {18, 10}, {20, 13}, {25, 15}, {15, 9}};
  for (const auto& [wpm, effective] : ratios)
    for (double snr : {20.0, 6.0, 0.0}) {
      Cell c;
      c.kind = Ratio;
      c.pitch = pitchOf(2 * k + 1);
      c.wpm = wpm;
      c.effective = effective;
      c.snr = snr;
      c.pause = k % 3;
      c.rate = rates[k % 3];
      add(c);
      ++k;
    }
  k = 0;
  for (int fist : {1, 2})
    for (double spread : {0.05, 0.1})
      for (double snr : {20.0, 6.0, 0.0}) {
        Cell c;
        c.kind = Fist;
        c.fist = fist;
        c.spread = spread;
        c.pitch = pitchOf(3 * k + 2);
        c.wpm = 16 + 2 * static_cast<double>(k % 5);
        c.snr = snr;
        c.pause = k % 3;
        c.rate = rates[(k + 1) % 3];
        add(c);
        ++k;
      }
  std::erase_if(cells, [&](const Cell& c) {
    if (!o.cells.empty() && std::find(o.cells.begin(), o.cells.end(), c.index) == o.cells.end()) return true;
    if (!o.only.empty() && o.only != kKindNames[c.kind]) return true;
    if (c.kind == Grid && std::find(o.factors.begin(), o.factors.end(), c.factor) == o.factors.end()) return true;
    if (std::find(o.pitches.begin(), o.pitches.end(), c.pitch) == o.pitches.end()) return true;
    if ((o.snrsGiven || c.kind <= Farnsworth) && std::find(o.snrs.begin(), o.snrs.end(), c.snr) == o.snrs.end())
      return true;
    return std::find(o.pauses.begin(), o.pauses.end(), c.pause) == o.pauses.end();
  });
  return cells;
}

// The cell's recording in the folder; false when an encoder did not run.
bool MakeRecording(const Cell& c, const fs::path& folder, std::vector<cwgen::Overs::Span>& sent, double& seconds,
                   std::vector<double>& startsSeconds) {
  const auto seed = static_cast<unsigned>(1000 + 7 * c.index);
  cwgen::Overs o(c.rate, cwgen::NoiseSigma(0.3, c.snr, c.rate), seed);
  for (int k = 0; k < kOvers; ++k) {
    cwgen::Sending keying;
    keying.toneHz = k == 1 ? 700 : c.pitch;
    keying.spread = c.spread;
    double wpm = k == 2 ? std::round(c.wpm * c.factor) : c.wpm;
    bool hand = c.kind == Hand || c.kind == Fist;
    if (c.kind == Farnsworth) keying.effectiveWpm = std::round(0.6 * wpm);
    if (c.kind == Ratio) keying.effectiveWpm = c.effective;
    if (c.kind == Fist) {
      keying.dashDots = c.fist == 1 ? 3.6 : 3;
      keying.letterDots = c.fist == 1 ? 4.6 : 3;
      keying.wordDots = c.fist == 1 ? 8.5 : 6.5;
      keying.weight = c.fist == 1 ? 1.15 : 0.85;
    }
    if (c.kind == Mute || c.kind == Quick) {
      // A and C from the first station, B from the same or another
      const bool reply = k == 1 && (c.kind == Quick || c.other);
      keying.toneHz = reply ? c.replyPitch : c.pitch;
      wpm = reply ? c.replyWpm : c.wpm;
      hand = reply ? !c.hand : c.hand;
    }
    const std::string text = OverText(c, k);
    const auto clean = cwgen::Encoded(hand, text, wpm, c.rate, seed + static_cast<unsigned>(k), folder.string(),
                                      keying);
    if (clean.empty()) return false;
    if (c.kind == Mute || c.kind == Quick) {
      // (a mute, then the noise back before the reply; the quick reply's gap is the noise
      // after the over before and before this one)
      if (c.kind == Mute && k > 0) o.Wait(cwgen::Overs::Silence, c.mute);
      const double margin = c.kind == Quick || k > 0 ? c.back : 0.3;
      startsSeconds.push_back(o.Seconds() + margin);
      o.Send(clean, text, c.snr, margin);
      continue;
    }
    if (c.pause == 1) o.Wait(cwgen::Overs::Silence, 10);
    if (c.pause == 2) o.Wait(cwgen::Overs::Noise, 10);
    startsSeconds.push_back(o.Seconds());
    o.Send(clean, text, c.snr);
  }
  sent = o.Sent();
  seconds = o.Seconds();
  return cwgen::WriteWav((folder / ("grid" + std::to_string(c.index) + ".wav")).string(), o.Samples(), c.rate);
}

// The window on the recording, started as the operator starts it.
std::vector<std::string> Window(const std::vector<cwgen::Overs::Span>& sent, double seconds, const std::string& name,
                                bool agc) {
  clk::TestClock clock;
  ui::ScriptedDialogs dialogs;
  ::setenv("TORVIN_AUDIO_IN", ("file:" + name).c_str(), 1);
  sound::CaptureDevice = 0;
  sound::AnalyserActivated = false;
  sound::AnalyserStop = false;
  sound::DecoderClockMs = 0;
  sound::ResetMorse();
  ui::Forms::Show<sound::SpecDisplay>();
  auto& w = ui::Forms::get<sound::SpecDisplay>();
  w.DCW_Click();  // the capture opens anew: the recording starts here
  if (agc) w.Command11_Click();
  cwgen::OverTexts texts(sent, sound::MorseDecoder::LateMs(agc));
  const double endMs = 1000 * seconds + 1000;
  while (sound::DecoderClockMs < endMs && sound::SpecInputOpen) {
    clock.advance(w.AudioWaiting ? 0.001 : 0.04);
    w.Timer1.Fire();
    texts.At(sound::DecoderClockMs, w.RichTextBox1.Text().size());
  }
  const std::string all = w.RichTextBox1.Text();
  ui::Forms::Reset();
  sound::CloseSpecInput();
  ::unsetenv("TORVIN_AUDIO_IN");
  return texts.Split(all);
}

std::vector<std::string> Listener(const std::vector<cwgen::Overs::Span>& sent, const fs::path& wav, bool agc) {
  const auto wave = audio::ReadWave(wav.string());
  if (!wave) return {};
  sound::MorseListener l;
  l.State().AgcOn = agc;
  cwgen::OverTexts texts(sent, sound::MorseDecoder::LateMs(agc));
  const std::string all = l.Decode(*wave, [&](double ms, size_t written) { texts.At(ms, written); });
  return texts.Split(all);
}

// What a program prints reading its standard input's raw samples.
std::string Run(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  ::pclose(p);
  return out;
}

// multimon-ng's text of each over: what it wrote on the recording up to the next over's
// start, less what it wrote up to this one's.
std::vector<std::string> Multimon(const std::vector<cwgen::Overs::Span>& sent, const std::vector<double>& starts,
                                  const fs::path& wav) {
  const fs::path raw = fs::path(wav).replace_extension(".raw");
  if (std::system(("sox -R '" + wav.string() + "' -t raw -r 22050 -e signed -b 16 -c 1 '" + raw.string() + "' 2>/dev/null")
                      .c_str()) != 0)
    return {};
  const auto bytes = static_cast<long long>(fs::file_size(raw));
  std::vector<std::string> prefix;  // the text up to each over's start, and the whole
  for (size_t k = 0; k <= sent.size(); ++k) {
    long long upto = bytes;
    if (k < sent.size()) upto = std::min(bytes, 2 * static_cast<long long>(std::floor(starts[k] * 22050)));
    prefix.push_back(upto <= 0 ? std::string()
                               : Run("head -c " + std::to_string(upto) + " '" + raw.string() +
                                     "' | multimon-ng -q -c -a MORSE_CW -t raw - 2>/dev/null"));
  }
  std::error_code ec;
  fs::remove(raw, ec);
  std::vector<std::string> out;
  for (size_t k = 0; k < sent.size(); ++k) {
    const std::string& a = prefix[k];
    const std::string& b = prefix[k + 1];
    out.push_back(b.size() >= a.size() && b.compare(0, a.size(), a) == 0 ? b.substr(a.size()) : b.substr(std::min(a.size(), b.size())));
  }
  return out;
}

// The words of a text (blanks and "_" part them).
std::vector<std::string> Words(const std::string& t) {
  std::vector<std::string> out;
  std::string word;
  for (char c : t) {
    if (c == ' ' || c == '_' || c == '\n') {
      if (!word.empty()) out.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

// Word error rate: the edit distance between the words sent and heard over the words sent.
double Wer(const std::string& sent, const std::string& heard) {
  const auto a = Words(sent), b = Words(heard);
  if (a.empty()) return b.empty() ? 0 : 1;
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return static_cast<double>(row[b.size()]) / static_cast<double>(a.size());
}

// One line a decoder's over: "cell who over first cer wer|heard".
std::string Line(int cell, const std::string& who, int over, const std::string& sent, const std::string& heard) {
  std::string h = heard;
  std::replace(h.begin(), h.end(), '\n', ' ');
  std::replace(h.begin(), h.end(), '|', '/');
  char buf[128];
  std::snprintf(buf, sizeof buf, "%d %s %d %d %.4f %.4f|", cell, who.c_str(), over,
                cwgen::FirstWordRead(sent, heard) ? 1 : 0, cwgen::Cer(sent, heard), Wer(sent, heard));
  return buf + h + "\n";
}

void RunCells(const Options& o, const std::vector<Cell>& cells, int job, const fs::path& out) {
  int argc = 1;
  char name[] = "morse_grid";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  ui::WindowRegistry windows;
  const fs::path folder = o.folder / ("job" + std::to_string(job));
  fs::create_directories(folder);
  files::SetWorkingFolder(folder);
  std::ofstream lines(out);
  for (size_t i = static_cast<size_t>(job); i < cells.size(); i += static_cast<size_t>(o.jobs)) {
    const Cell& c = cells[i];
    std::vector<cwgen::Overs::Span> sent;
    std::vector<double> starts;
    double seconds = 0;
    if (!MakeRecording(c, folder, sent, seconds, starts)) {
      lines << c.index << " none\n";
      continue;
    }
    const std::string wav = "grid" + std::to_string(c.index) + ".wav";
    for (bool agc : o.agcs) {
      const auto texts = Window(sent, seconds, wav, agc);
      for (int k = 0; k < kOvers; ++k)
        lines << Line(c.index, agc ? "on" : "off", k, sent[static_cast<size_t>(k)].text,
                      static_cast<size_t>(k) < texts.size() ? texts[static_cast<size_t>(k)] : "");
      if (o.listener) {
        const auto l = Listener(sent, folder / wav, agc);
        for (int k = 0; k < kOvers; ++k)
          lines << Line(c.index, agc ? "lon" : "loff", k, sent[static_cast<size_t>(k)].text,
                        static_cast<size_t>(k) < l.size() ? l[static_cast<size_t>(k)] : "");
      }
    }
    const auto m = Multimon(sent, starts, folder / wav);
    for (int k = 0; k < kOvers; ++k)
      lines << Line(c.index, "mm", k, sent[static_cast<size_t>(k)].text,
                    static_cast<size_t>(k) < m.size() ? m[static_cast<size_t>(k)] : "");
    lines.flush();
    std::error_code ec;
    if (!o.keep) fs::remove(folder / wav, ec);
  }
  windows.Close();
}

struct Result {
  bool first = false;
  double cer = 1, wer = 1;
  std::string heard;
};

struct Tally {
  int right = 0, overs = 0;
  double cer = 0, wer = 0;
  void Add(const Result& r) {
    right += r.first ? 1 : 0;
    cer += r.cer;
    wer += r.wer;
    ++overs;
  }
  std::string Cell(bool words) const {
    if (overs == 0) return "-";
    char buf[64];
    if (words)
      std::snprintf(buf, sizeof buf, "%3d/%-3d %5.1f%% %5.1f%%", right, overs, 100 * cer / overs, 100 * wer / overs);
    else
      std::snprintf(buf, sizeof buf, "%3d/%-3d %5.1f%%", right, overs, 100 * cer / overs);
    return buf;
  }
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char* key) { return a.rfind(key, 0) == 0 ? a.substr(std::strlen(key)) : std::string(); };
    if (a.rfind("--jobs=", 0) == 0) o.jobs = std::max(1, std::atoi(value("--jobs=").c_str()));
    if (a == "--show") o.show = true;
    if (a == "--fails") o.fails = true;
    if (a == "--listener") o.listener = true;
    if (a.rfind("--only=", 0) == 0) o.only = value("--only=");
    if (a.rfind("--keep=", 0) == 0) {
      o.folder = value("--keep=");
      o.keep = true;
    }
    if (a.rfind("--pitch=", 0) == 0) {
      o.pitches.clear();
      for (const auto& s : Split(value("--pitch="))) o.pitches.push_back(std::atoi(s.c_str()));
    }
    if (a.rfind("--factor=", 0) == 0) {
      o.factors.clear();
      for (const auto& s : Split(value("--factor="))) o.factors.push_back(std::atof(s.c_str()));
    }
    if (a.rfind("--snr=", 0) == 0) {
      o.snrsGiven = true;
      o.snrs.clear();
      for (const auto& s : Split(value("--snr="))) o.snrs.push_back(std::atof(s.c_str()));
    }
    if (a.rfind("--pause=", 0) == 0) {
      o.pauses.clear();
      for (const auto& s : Split(value("--pause=")))
        for (int k = 0; k < 3; ++k)
          if (s == kPauseNames[k]) o.pauses.push_back(k);
    }
    if (a.rfind("--cell=", 0) == 0)
      for (const auto& c : Split(value("--cell="))) o.cells.push_back(std::atoi(c.c_str()));
    if (a.rfind("--agc=", 0) == 0) {
      o.agcs.clear();
      for (const auto& s : Split(value("--agc="))) o.agcs.push_back(s == "on");
    }
  }
  if (!cwgen::OutsideEncodersThere() || std::system("command -v multimon-ng >/dev/null 2>&1") != 0) {
    std::fprintf(stderr, "ebook2cw, sox and multimon-ng are needed (Debian packages ebook2cw, sox, multimon-ng)\n");
    return 2;
  }
  if (o.folder.empty()) o.folder = fs::temp_directory_path() / ("torvin-morse-grid-" + std::to_string(::getpid()));
  fs::create_directories(o.folder);
  const std::vector<Cell> cells = Cells(o);
  std::fprintf(stderr, "%zu recordings, %d jobs\n", cells.size(), o.jobs);
  std::vector<pid_t> children;
  for (int j = 0; j < o.jobs; ++j) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
      if (!qEnvironmentVariableIsSet("TORVIN_AUDIO_OUT")) qputenv("TORVIN_AUDIO_OUT", "null");
      RunCells(o, cells, j, o.folder / ("job" + std::to_string(j) + ".txt"));
      std::_Exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t p : children) ::waitpid(p, nullptr, 0);

  // results: cell -> who -> over
  std::map<int, std::map<std::string, std::vector<Result>>> results;
  for (int j = 0; j < o.jobs; ++j) {
    std::ifstream in(o.folder / ("job" + std::to_string(j) + ".txt"));
    for (std::string line; std::getline(in, line);) {
      const size_t bar = line.find('|');
      if (bar == std::string::npos) continue;
      std::istringstream head(line.substr(0, bar));
      int cell = 0, over = 0, first = 0;
      std::string who;
      double cer = 1, wer = 1;
      head >> cell >> who >> over >> first >> cer >> wer;
      auto& v = results[cell][who];
      if (v.size() < kOvers) v.resize(kOvers);
      v[static_cast<size_t>(over)] = {first != 0, cer, wer, line.substr(bar + 1)};
    }
  }

  const std::vector<std::string> whos = o.listener ? std::vector<std::string>{"on", "off", "lon", "loff", "mm"}
                                                   : std::vector<std::string>{"on", "off", "mm"};
  auto whoName = [](const std::string& w) {
    if (w == "on") return "AGC on";
    if (w == "off") return "AGC off";
    if (w == "lon") return "listener on";
    if (w == "loff") return "listener off";
    return "multimon-ng";
  };
  // a table of tallies: rows by `key`, columns SNR x decoder
  auto table = [&](const char* title, Kind kind, const std::function<std::string(const Cell&)>& key,
                   const std::vector<int>& overs) {
    std::map<std::string, std::map<std::string, Tally>> t;  // row -> column
    std::vector<std::string> rows;
    // (the ordinary contact's kinds: their own levels, and the word error rate)
    const bool words = kind > Farnsworth;
    std::vector<double> snrs;
    for (const Cell& c : cells)
      if (c.kind == kind && std::find(snrs.begin(), snrs.end(), c.snr) == snrs.end()) snrs.push_back(c.snr);
    std::sort(snrs.rbegin(), snrs.rend());
    const int width = words ? 22 : 14;
    for (const Cell& c : cells) {
      if (c.kind != kind) continue;
      const auto it = results.find(c.index);
      if (it == results.end()) continue;
      const std::string row = key(c);
      if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
      for (const auto& who : whos) {
        const auto w = it->second.find(who);
        if (w == it->second.end()) continue;
        char col[64];
        std::snprintf(col, sizeof col, "%+g %s", c.snr, who.c_str());
        for (int k : overs) t[row][col].Add(w->second[static_cast<size_t>(k)]);
        for (int k : overs) t["all"][col].Add(w->second[static_cast<size_t>(k)]);
      }
    }
    if (rows.empty()) return;
    rows.push_back("all");
    std::printf("\n%s: first word right / overs, mean CER%s\n", title, words ? ", mean word error rate" : "");
    std::printf("%-12s", "");
    for (double s : snrs) {
      char head[32];
      std::snprintf(head, sizeof head, "%+g dB", s);
      std::printf(" | %-*s", static_cast<int>((width + 1) * whos.size() + (whos.size() - 1)), head);
    }
    std::printf("\n%-12s", "");
    for (size_t s = 0; s < snrs.size(); ++s) {
      std::printf(" |");
      for (const auto& who : whos) std::printf(" %-*s", width, whoName(who));
    }
    std::printf("\n");
    for (const auto& row : rows) {
      std::printf("%-12s", row.c_str());
      for (double s : snrs) {
        std::printf(" |");
        for (const auto& who : whos) {
          char col[64];
          std::snprintf(col, sizeof col, "%+g %s", s, who.c_str());
          std::printf(" %-*s", width, t[row][col].Cell(words).c_str());
        }
      }
      std::printf("\n");
    }
  };
  auto pitchKey = [](const Cell& c) { return std::to_string(c.pitch) + " Hz"; };
  auto factorKey = [](const Cell& c) {
    char b[16];
    std::snprintf(b, sizeof b, "x%g", c.factor);
    return std::string(b);
  };
  auto pauseKey = [](const Cell& c) { return std::string(kPauseNames[c.pause]); };
  auto spreadKey = [](const Cell& c) { return std::to_string(static_cast<int>(std::lround(100 * c.spread))) + " %"; };
  table("Machine-sent, by pitch (all three overs)", Grid, pitchKey, {0, 1, 2});
  table("Machine-sent, by pitch, over A (the decoder just started, after the pause)", Grid, pitchKey, {0});
  table("Machine-sent, by pitch, over B (another station at 700 Hz after the pause)", Grid, pitchKey, {1});
  table("Machine-sent, by speed change, over C (back at the pitch, the speed changed, after the pause)", Grid,
        factorKey, {2});
  table("Machine-sent, by pause (all three overs)", Grid, pauseKey, {0, 1, 2});
  table("Hand-sent, by timing spread (all three overs)", Hand, spreadKey, {0, 1, 2});
  table("Hand-sent, by pitch (all three overs)", Hand, pitchKey, {0, 1, 2});
  table("Farnsworth (spaces at 60 %), by pitch (all three overs)", Farnsworth, pitchKey, {0, 1, 2});
  auto muteKey = [](const Cell& c) {
    char b[48];
    std::snprintf(b, sizeof b, "mute %g s", c.mute);
    return std::string(b);
  };
  auto backKey = [](const Cell& c) {
    char b[48];
    std::snprintf(b, sizeof b, "noise %g s", c.back);
    return std::string(b);
  };
  auto senderKey = [](const Cell& c) { return std::string(c.other ? "another" : "the same"); };
  auto gapKey = [](const Cell& c) {
    char b[48];
    std::snprintf(b, sizeof b, "gap %g s", 2 * c.back);
    return std::string(b);
  };
  auto ratioKey = [](const Cell& c) {
    char b[48];
    std::snprintf(b, sizeof b, "%g/%g wpm", c.wpm, c.effective);
    return std::string(b);
  };
  auto fistKey = [](const Cell& c) {
    char b[48];
    std::snprintf(b, sizeof b, "%s %d %%", c.fist == 1 ? "heavy" : "light", static_cast<int>(std::lround(100 * c.spread)));
    return std::string(b);
  };
  table("Reply after a mute, by the mute (overs B and C)", Mute, muteKey, {1, 2});
  table("Reply after a mute, by the noise back before it (overs B and C)", Mute, backKey, {1, 2});
  table("Reply after a mute, by the sender of B (over B)", Mute, senderKey, {1});
  table("Reply after a mute, by pitch (all three overs)", Mute, pitchKey, {0, 1, 2});
  table("Quick reply at another pitch, by the gap (over B)", Quick, gapKey, {1});
  table("Quick reply at another pitch, by the gap (overs A and C)", Quick, gapKey, {0, 2});
  table("Farnsworth at the common ratios (all three overs)", Ratio, ratioKey, {0, 1, 2});
  table("Heavy and light fists (all three overs)", Fist, fistKey, {0, 1, 2});

  // AGC on against AGC off where the signal stands +6 dB or more
  int worse = 0, compared = 0;
  std::vector<std::string> worseLines;
  for (const Cell& c : cells) {
    if (c.snr < 6) continue;
    const auto it = results.find(c.index);
    if (it == results.end() || !it->second.count("on") || !it->second.count("off")) continue;
    for (int k = 0; k < kOvers; ++k) {
      const Result& on = it->second["on"][static_cast<size_t>(k)];
      const Result& off = it->second["off"][static_cast<size_t>(k)];
      ++compared;
      if ((!on.first && off.first) || on.cer > off.cer + 1e-9 || (c.kind > Farnsworth && on.wer > off.wer + 1e-9)) {
        ++worse;
        char b[256];
        std::snprintf(b, sizeof b, "  cell %d %s %d Hz x%g %s %+g dB over %c: on %s %.1f %% w%.0f %% / off %s %.1f %% w%.0f %%",
                      c.index, kKindNames[c.kind], c.pitch, c.factor, kPauseNames[c.pause], c.snr, 'A' + k,
                      on.first ? "yes" : "no", 100 * on.cer, 100 * on.wer, off.first ? "yes" : "no", 100 * off.cer,
                      100 * off.wer);
        worseLines.push_back(b);
      }
    }
  }
  std::printf("\nAGC on worse than AGC off (first word lost or a higher CER) at +6 dB and over: %d of %d overs\n", worse,
              compared);
  if (o.fails || o.show)
    for (const auto& l : worseLines) std::printf("%s\n", l.c_str());

  if (o.fails || o.show) {
    std::printf("\nOvers of the window%s:\n", o.show ? "" : " whose first word was lost");
    for (const Cell& c : cells) {
      const auto it = results.find(c.index);
      if (it == results.end()) continue;
      for (const std::string who : {"on", "off"}) {
        if (!it->second.count(who)) continue;
        for (int k = 0; k < kOvers; ++k) {
          const Result& r = it->second[who][static_cast<size_t>(k)];
          if (r.first && !o.show && !(c.kind > Farnsworth && r.wer > 0)) continue;
          if (c.kind <= Farnsworth) {
            std::printf("  cell %d %s %d Hz %g wpm x%g %s %+g dB %d/s AGC %s over %c: sent %s | heard %s | mm %s\n", c.index,
                        kKindNames[c.kind], k == 1 ? 700 : c.pitch, c.wpm, k == 2 ? c.factor : 1, kPauseNames[c.pause],
                        c.snr, c.rate, who.c_str(), 'A' + k, OverText(c, k).c_str(), r.heard.c_str(),
                        it->second["mm"][static_cast<size_t>(k)].heard.c_str());
            continue;
          }
          const bool reply = k == 1 && (c.kind == Quick || c.other);
          char how[96] = "";
          if (c.kind == Mute) std::snprintf(how, sizeof how, "mute %g s noise %g s %s", c.mute, c.back, c.other ? "another" : "same");
          if (c.kind == Quick) std::snprintf(how, sizeof how, "gap %g s", 2 * c.back);
          if (c.kind == Ratio) std::snprintf(how, sizeof how, "%g/%g wpm %s", c.wpm, c.effective, kPauseNames[c.pause]);
          if (c.kind == Fist)
            std::snprintf(how, sizeof how, "%s %g %% %s", c.fist == 1 ? "heavy" : "light", 100 * c.spread, kPauseNames[c.pause]);
          std::printf("  cell %d %s %d Hz %g wpm%s %s %+g dB %d/s AGC %s over %c: sent %s | heard %s | mm %s\n", c.index,
                      kKindNames[c.kind], reply ? c.replyPitch : c.pitch, reply ? c.replyWpm : c.wpm,
                      (reply ? !c.hand : c.hand) || c.kind == Fist ? " hand" : "", how, c.snr, c.rate, who.c_str(), 'A' + k,
                      OverText(c, k).c_str(), r.heard.c_str(), it->second["mm"][static_cast<size_t>(k)].heard.c_str());
        }
      }
    }
  }
  if (!o.keep) {
    std::error_code ec;
    fs::remove_all(o.folder, ec);
  }
  return 0;
}
