// Morse from a generator written apart from the decoder, at the level it comes in: random
// five-character groups with noise, through the headless listener as the "file:" capture
// feeds it, and through the window for the frequency lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

#include "sound/morse_listener.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/cw_generator.h"
#include "tests/support/temp_folder.h"

namespace soundtest {
namespace {

// The samples as a 16-bit recording holds them.
std::vector<float> Recorded(const std::vector<float>& s) {
  std::vector<float> out;
  out.reserve(s.size());
  for (int16_t v : cwgen::ToPcm16(s)) out.push_back(static_cast<float>(v / 32768.0));
  return out;
}

// The characters of a text without separators.
std::string Letters(const std::string& t) {
  std::string out;
  for (char c : t)
    if (c != ' ' && c != '_') out += c;
  return out;
}

cwgen::Params Signal(double peak, double snrDb, unsigned seed, double wpm = 20, double tone = 700, int rate = 48000) {
  cwgen::Params p;
  p.peak = peak;
  p.snrDb = snrDb;
  p.seed = seed;
  p.wpm = wpm;
  p.toneHz = tone;
  p.rate = rate;
  return p;
}

// The peak that puts the noise where the decoder's help has the operator set it: the
// spectrum bins of "Decode CW" average +5 dB, 10 dB under the threshold line.
double HandSetPeak(double snrDb) { return std::sqrt(std::pow(10.0, 0.5) / 256) / cwgen::NoiseSigma(1, snrDb, 48000); }

// With AGC on the level of the recording does not matter, only its signal-to-noise ratio;
// speeds, tones and a 44.1 kHz recording decode alike, a recording with next to no noise,
// and a fading signal keyed by a hand (sixty groups, for a rate that tells). Without AGC at the level the help asks for,
// decoding is as good as before.
TEST(MorseReception, DecodesAtTheLevelItComesIn) {
  struct Case {
    double peak, snr, wpm, tone;
    int rate;
    bool agc;
    double maxCer;
    bool fading = false;  // 10 % timing jitter, Rayleigh fading of 0.5 Hz spread
  } cases[] = {
      {0.03, 10, 20, 700, 48000, true, 0.05},
      {0.7, 10, 20, 700, 48000, true, 0.05},
      {0.3, 5, 20, 700, 48000, true, 0.05},
      {0.1, 0, 20, 700, 48000, true, 0.15},
      {0.03, 10, 12, 700, 48000, true, 0.05},
      {0.7, 10, 35, 700, 48000, true, 0.05},
      {0.1, 10, 20, 400, 48000, true, 0.05},
      {0.3, 10, 20, 1000, 48000, true, 0.05},
      {0.3, 10, 20, 700, 44100, true, 0.05},
      {0.1, 10, 20, 700, 48000, true, 0.06, true},
      {0.5, 150, 20, 700, 48000, true, 0.05},
      {HandSetPeak(10), 10, 20, 700, 48000, false, 0.05},
      {HandSetPeak(5), 5, 20, 700, 48000, false, 0.05},
  };
  unsigned seed = 1;
  for (const Case& c : cases) {
    cwgen::Params p = Signal(c.peak, c.snr, seed++, c.wpm, c.tone, c.rate);
    if (c.fading) {
      p.jitter = 0.1;
      p.fadingHz = 0.5;
    }
    const std::string sent = cwgen::RandomGroups(c.fading ? 60 : 6, p.seed);
    sound::MorseListener listener;
    listener.State().AgcOn = c.agc;
    const std::string heard = listener.Decode(audio::Wave{c.rate, Recorded(cwgen::Render(sent, p))});
    EXPECT_LE(cwgen::Cer(sent, heard), c.maxCer)
        << "peak " << c.peak << ", " << c.snr << " dB, " << c.wpm << " wpm, " << c.tone << " Hz, " << c.rate
        << (c.agc ? ", AGC" : "") << (c.fading ? ", fading" : "") << "\nsent:  " << sent << "\nheard: " << heard;
  }
}

// The same through a hand on a straight key: dashes of 3.6 dots, letter spaces of 4.6, the
// speed wandering 16 to 22 wpm; the stronger the signal, the longer the marks and the
// shorter the gaps a window integrating it would make.
TEST(MorseReception, HandSentAtTheLevelItComesIn) {
  struct HandCase {
    double peak, snr, wpm;
  } hands[] = {{0.03, 10, 19}, {0.3, 20, 19}, {0.9, 30, 19}, {0.1, 10, 12}, {0.3, 10, 40}};
  unsigned seed = 14;  // after the machine-sent cases' seeds
  for (const HandCase& c : hands) {
    cwgen::Params p = cwgen::Params::Hand(c.wpm);
    p.peak = c.peak;
    p.snrDb = c.snr;
    p.seed = seed++;
    const std::string sent = cwgen::RandomGroups(30, p.seed);
    sound::MorseListener listener;
    listener.State().AgcOn = true;
    const std::string heard = listener.Decode(audio::Wave{48000, Recorded(cwgen::Render(sent, p))});
    EXPECT_LE(cwgen::Cer(sent, heard), 0.03) << "hand-sent, peak " << c.peak << ", " << c.snr << " dB, " << c.wpm
                                             << " wpm\nsent:  " << sent << "\nheard: " << heard;
  }
}

// A signal already there when decoding starts (its first mark at the first sample) is
// read: the second the analyser settles is decoded once it has, and the decoder does not
// lock onto a speed or a level that the tone never crosses.
TEST(MorseReception, SignalThereAtTheStartIsRead) {
  struct Case {
    double wpm;
    bool hand;
  } cases[] = {{12, false}, {20, false}, {40, false}, {19, true}};
  unsigned seed = 40;
  for (const Case& c : cases) {
    cwgen::Params p = c.hand ? cwgen::Params::Hand(c.wpm) : cwgen::Params{};
    p.wpm = c.wpm;
    p.peak = 0.3;
    p.snrDb = 10;
    p.seed = seed++;
    p.leadSeconds = 0;
    const std::string sent = cwgen::RandomGroups(c.wpm > 30 ? 20 : 10, p.seed);
    sound::MorseListener l;
    l.State().AgcOn = true;
    const std::string heard = l.Decode(audio::Wave{48000, Recorded(cwgen::Render(sent, p))});
    const std::string where = std::to_string(static_cast<int>(c.wpm)) + " wpm" + (c.hand ? ", hand" : "");
    EXPECT_LE(cwgen::Cer(sent, heard), 0.2) << where << "\nsent:  " << sent << "\nheard: " << heard;
    // the end of the text comes out whole
    const std::string last = sent.substr(sent.rfind(' ') + 1);
    EXPECT_NE(heard.find(last), std::string::npos) << where << "\nsent:  " << sent << "\nheard: " << heard;
  }
}

// A signal there when decoding starts is read from its first character: the second the
// analyser settles is measured whole (tone, noise, marks' level, speed) before it is
// decoded, so the first character written is the first sent, within 2 s of its first mark
// on the listener's clock (the samples'), at 12 to 40 wpm, machine- and hand-sent, +10 dB.
TEST(MorseReception, FirstCharacterWithinTwoSecondsOfTheFirstMark) {
  struct Case {
    double wpm;
    bool hand;
  } cases[] = {{12, false}, {20, false}, {30, false}, {40, false}, {12, true}, {19, true}, {30, true}, {40, true}};
  unsigned seed = 80;
  for (const Case& c : cases) {
    cwgen::Params p = c.hand ? cwgen::Params::Hand(c.wpm) : cwgen::Params{};
    p.wpm = c.wpm;
    p.peak = 0.3;
    p.snrDb = 10;
    p.seed = seed++;
    p.leadSeconds = 0;
    const std::string sent = cwgen::RandomGroups(4, p.seed);
    const std::vector<float> s = Recorded(cwgen::Render(sent, p));
    sound::MorseListener l;
    l.State().AgcOn = true;
    std::string first;
    double firstMs = -1;
    for (size_t at = 0; at + sound::MorseListener::kPoints <= s.size() && first.empty(); at += sound::MorseListener::kPoints) {
      l.FeedRecorded(&s[at]);
      for (char ch : l.Panel().text.Text())
        if (ch != ' ' && ch != '_') {
          first = std::string(1, ch);
          firstMs = l.NowMs();
          break;
        }
    }
    const std::string where = std::to_string(static_cast<int>(c.wpm)) + " wpm" + (c.hand ? ", hand" : "");
    EXPECT_EQ(first, sent.substr(0, 1)) << where << "\nsent: " << sent;
    EXPECT_GE(firstMs, 0) << where;
    EXPECT_LE(firstMs, 2000) << where;
  }
}

// A signal that begins after a stretch of noise is read from its first element with AGC:
// the centring settles on the tone during the first mark and the narrow detector starts
// afresh there, which must not cut that mark off; nor may a faint forerunner of the first
// mark (the pre-echo of a lossy recording, 35 dB under it) make a dot of its own. Letters
// whose first element, lost, leaves another letter.
TEST(MorseReception, FirstElementAfterNoiseIsRead) {
  struct Case {
    const char* first;
    double wpm, tone, peak, snr;
    int rate;
    bool forerunner;
  } cases[] = {
      {"G", 20, 700, 0.3, 30, 8000, false},  {"D", 20, 700, 0.03, 20, 22050, false},
      {"X", 20, 700, 0.9, 15, 48000, false}, {"H", 20, 650, 0.3, 10, 8000, false},
      {"M", 40, 700, 0.3, 10, 22050, false}, {"J", 25, 800, 0.1, 10, 48000, false},
      {"B", 12, 700, 0.3, 10, 48000, false}, {"W", 30, 600, 0.3, 20, 22050, false},
      {"G", 20, 700, 0.1, 30, 8000, true},   {"Y", 20, 700, 0.3, 20, 22050, true},
  };
  unsigned seed = 120;
  for (const Case& c : cases) {
    cwgen::Params p = Signal(c.peak, c.snr, seed++, c.wpm, c.tone, c.rate);
    const std::string sent = std::string(c.first) + cwgen::RandomGroups(2, p.seed);
    std::vector<float> s = cwgen::Render(sent, p);
    if (c.forerunner) {
      // 36 ms of the tone 35 dB down, ending where the first mark begins
      const auto start = static_cast<size_t>(std::lround((p.leadSeconds - 0.036) * c.rate));
      for (size_t i = start; i < static_cast<size_t>(std::lround(p.leadSeconds * c.rate)); ++i)
        s[i] += static_cast<float>(c.peak * 0.018 * std::sin(2 * M_PI * c.tone * static_cast<double>(i) / c.rate));
    }
    sound::MorseListener listener;
    listener.State().AgcOn = true;
    const std::string heard = Letters(listener.Decode(audio::Wave{c.rate, Recorded(s)}));
    EXPECT_EQ(heard.substr(0, 1), c.first) << c.wpm << " wpm, " << c.tone << " Hz, " << c.rate << "/s, "
                                           << c.snr << " dB" << (c.forerunner ? ", forerunner" : "")
                                           << "\nsent:  " << sent << "\nheard: " << heard;
  }
}

// An over keyed by ebook2cw at its own level, with 1.5 s of silence put before and after
// by sox: its samples, their rate and peak (peak 0 when either program failed).
struct Keyed2cw {
  std::vector<float> samples;
  int rate = 0;
  float peak = 0;
};
Keyed2cw Ebook2cw(const std::string& stem, const std::string& text, int rate, int wpm, int pitch) {
  Keyed2cw k;
  std::ofstream(stem + ".txt") << text << "\n";
  const std::string encode = "ebook2cw -O -s " + std::to_string(rate) + " -w " + std::to_string(wpm) + " -f " +
                             std::to_string(pitch) + " -c - -p -o '" + stem + "' '" + stem + ".txt' >/dev/null 2>&1 && sox -R '" +
                             stem + ".ogg' -b 16 '" + stem + ".wav' pad 1.5 1.5 2>/dev/null";
  if (std::system(encode.c_str()) != 0) return k;
  auto reader = audio::WaveReader::Open(stem + ".wav");
  if (!reader) return k;
  k.samples.resize(static_cast<size_t>(reader->Frames()));
  k.samples.resize(reader->Read(k.samples.data(), k.samples.size()));
  k.rate = reader->Rate();
  for (float v : k.samples) k.peak = std::max(k.peak, std::abs(v));
  return k;
}

// The same on recordings from Debian's ebook2cw, an encoder no part of the program (OGG/Vorbis,
// its own edges; 1.5 s of silence put before by sox): the first character is read whole at
// 19 to 41 wpm and 8000 to 48000 samples a second, also where the second mark rises just as
// the centring has settled on the tone.
TEST(MorseReception, OutsideEncodersFirstCharacterIsRead) {
  if (std::system("command -v ebook2cw >/dev/null 2>&1 && command -v sox >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "ebook2cw or sox is not installed (Debian packages ebook2cw, sox)";
  struct Case {
    const char* text;
    int wpm, rate;
    double snr;
    unsigned seed;
  } cases[] = {
      {"SYZTJ FY265", 31, 8000, 10, 80},  {"G1ND3 ZHG61", 20, 8000, 30, 71},  {"HP274 DLTIY", 19, 8000, 10, 74},
      {"D9YOT CNXOA", 20, 22050, 20, 72}, {"MRM37 X664E", 41, 22050, 10, 81}, {"XKTVS GVSRL", 19, 48000, 15, 73},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    Keyed2cw over = Ebook2cw((folder.path() / ("rec" + std::to_string(c.seed))).string(), c.text, c.rate, c.wpm, 700);
    ASSERT_GT(over.peak, 0) << "ebook2cw or sox failed";
    std::vector<float>& s = over.samples;
    const float peak = over.peak;
    // the tone's peak at 0.3 of full scale, white noise for the SNR in 2500 Hz
    std::mt19937 gen(c.seed);
    std::normal_distribution<double> gauss(0, cwgen::NoiseSigma(1, c.snr, c.rate));
    for (float& v : s) v = static_cast<float>(0.3 * (v / peak + gauss(gen)));
    sound::MorseListener listener;
    listener.State().AgcOn = true;
    const std::string heard = Letters(listener.Decode(audio::Wave{over.rate, Recorded(s)}));
    EXPECT_EQ(heard.substr(0, 1), std::string(c.text, 1))
        << c.wpm << " wpm, " << c.rate << "/s, " << c.snr << " dB\nsent:  " << c.text << "\nheard: " << heard;
    EXPECT_LE(cwgen::Cer(c.text, heard), 0.1) << c.text << " / " << heard;
  }
}

// The dots and the silences inside characters of a clean recording (ms), where its
// amplitude (the highest of each 1.5 ms) crosses half its peak: the shortest marks and
// silences (the longer ones are at least twice as long).
struct KeyedLengths {
  double dot = 0, gap = 0;
};
KeyedLengths Keyed(const std::vector<float>& s, float peak, int rate) {
  const size_t step = static_cast<size_t>(rate) * 3 / 2000;
  std::vector<std::pair<bool, double>> runs;  // key down?, ms
  for (size_t at = 0; at + step <= s.size(); at += step) {
    float high = 0;
    for (size_t i = at; i < at + step; ++i) high = std::max(high, std::abs(s[i]));
    const bool down = high > peak / 2;
    const double ms = 1000.0 * static_cast<double>(step) / rate;
    if (runs.empty() || runs.back().first != down)
      runs.emplace_back(down, ms);
    else
      runs.back().second += ms;
  }
  auto shortest = [&](bool down) {
    std::vector<double> v;
    for (size_t k = 1; k + 1 < runs.size(); ++k)
      if (runs[k].first == down) v.push_back(runs[k].second);
    if (v.empty()) return 0.0;
    const double least = *std::min_element(v.begin(), v.end());
    double sum = 0;
    int n = 0;
    for (double x : v)
      if (x < 2 * least) {
        sum += x;
        ++n;
      }
    return sum / n;
  };
  return {shortest(true), shortest(false)};
}

// The narrow detector (AGC on) hears a mark through its window: the key goes down as the
// rising sum crosses the line and up as the falling one does, so a line far under a strong
// mark lengthened every mark and shortened every silence by most of the window (a speed
// taken from the dashes then set the letter space too long for a faster station). The
// marks and silences as the decoder measures them are those keyed: on ebook2cw recordings
// at speeds, pitches, rates and levels drawn at random, the dots heard and the silences
// inside characters differ as those of the clean recording do, within a tenth of a dot.
TEST(MorseReception, OutsideEncodersMarksAndSilencesAreHeardAsKeyed) {
  if (std::system("command -v ebook2cw >/dev/null 2>&1 && command -v sox >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "ebook2cw or sox is not installed (Debian packages ebook2cw, sox)";
  TempFolder folder;
  std::mt19937 draw(4901);
  const int rates[] = {8000, 22050, 48000};
  for (int k = 0; k < 8; ++k) {
    const int wpm = std::uniform_int_distribution<int>(14, 36)(draw);
    const int pitch = 400 + 50 * std::uniform_int_distribution<int>(0, 12)(draw);
    const int rate = rates[std::uniform_int_distribution<int>(0, 2)(draw)];
    const double snr = std::uniform_real_distribution<double>(20, 30)(draw);
    const unsigned seed = 100 + static_cast<unsigned>(k);
    const std::string text = cwgen::RandomGroups(4, seed);
    Keyed2cw over = Ebook2cw((folder.path() / ("keyed" + std::to_string(k))).string(), text, rate, wpm, pitch);
    ASSERT_GT(over.peak, 0) << "ebook2cw or sox failed";
    std::vector<float>& s = over.samples;
    const float peak = over.peak;
    const KeyedLengths keyed = Keyed(s, peak, rate);
    std::mt19937 gen(seed);
    std::normal_distribution<double> gauss(0, cwgen::NoiseSigma(1, snr, rate));
    for (float& v : s) v = static_cast<float>(0.3 * (v / peak + gauss(gen)));
    sound::MorseListener listener;
    listener.State().AgcOn = true;
    const std::string heard = listener.Decode(audio::Wave{over.rate, Recorded(s)});
    const double dot = 1200.0 / wpm;
    const sound::MorseState& m = listener.State();
    std::ostringstream what;
    what << wpm << " wpm, " << pitch << " Hz, " << rate << "/s, " << snr << " dB: dots heard " << m.Speed.DotAverage
         << " ms, silences inside characters " << m.Speed.GapAverage << " ms (keyed " << keyed.dot << " and " << keyed.gap
         << ")\nsent:  " << text << "\nheard: " << heard;
    EXPECT_LE(cwgen::Cer(text, heard), 0.05) << what.str();
    ASSERT_GT(keyed.dot, 0) << what.str();
    ASSERT_GT(keyed.gap, 0) << what.str();
    EXPECT_LT(std::abs((m.Speed.DotAverage - m.Speed.GapAverage) - (keyed.dot - keyed.gap)), 0.1 * dot) << what.str();
  }
}

// A tone standing over the noise while nothing is written for 10 s (a tuning carrier: the key
// never comes up as a mark) makes the decoder start over: what it measured on the carrier
// (a mark of seconds waiting as the speed's seed, the carrier's level taken for the noise) is
// forgotten, and the keying that follows is read.
TEST(MorseReception, ToneStandingWithNothingWrittenStartsOver) {
  constexpr int rate = 48000;
  cwgen::Params p;
  p.peak = 0.3;
  p.snrDb = 10;
  p.seed = 90;
  p.leadSeconds = 0.5;
  const std::string sent = cwgen::RandomGroups(8, p.seed);
  const std::vector<float> keyed = cwgen::Render(sent, p);
  // 14 s of carrier at the keying's level, in the same noise
  std::vector<float> s;
  std::mt19937 gen(7);
  std::normal_distribution<double> gauss(0, cwgen::NoiseSigma(p.peak, p.snrDb, rate));
  for (int i = 0; i < 14 * rate; ++i)
    s.push_back(static_cast<float>(p.peak * std::sin(2 * M_PI * 700 * i / rate) + gauss(gen)));
  s.insert(s.end(), keyed.begin(), keyed.end());
  sound::MorseListener l;
  l.State().AgcOn = true;
  bool startedOver = false;
  std::string heard;
  const std::vector<float> r = Recorded(s);
  std::string onCarrier;
  for (size_t at = 0; at + sound::MorseListener::kPoints <= r.size(); at += sound::MorseListener::kPoints) {
    const double printed = l.State().Characters.LastPrintTime;
    const std::string before = l.Panel().text.Text();
    l.FeedRecorded(&r[at]);
    // a start over counts as a character written, with none written
    if (l.NowMs() < 14000) {
      if (l.State().Characters.LastPrintTime != printed && l.Panel().text.Text() == before && printed > 0) startedOver = true;
      onCarrier = l.Panel().text.Text();
    }
  }
  heard = l.Panel().text.Text();
  EXPECT_TRUE(startedOver) << "written on the carrier: " << onCarrier;
  EXPECT_LE(cwgen::Cer(sent, heard), 0.05) << "sent:  " << sent << "\nheard: " << heard;
}

class MorseLock : public SoundTest {};

// "Lock Freq" pressed while the centre is on the tone keeps the band on it, also when "Sync"
// is pressed after (which sets the centre to 1000 only while the frequency is free).
TEST_F(MorseLock, LockedBandKeepsTheToneThroughSync) {
  for (double tone : {500.0, 1000.0}) {
    ui::Forms::Reset();
    sound::ResetMorse();
    sound::AnalyserActivated = false;
    cwgen::Params p = Signal(0.15, 10, 31);
    p.toneHz = tone;
    p.wpm = 25;
    const std::string sent = cwgen::RandomGroups(5, 31);
    const std::vector<float> s = cwgen::Render(sent, p);
    ASSERT_TRUE(cwgen::WriteWav(files::Resolve("lock.wav").string(), s, p.rate));
    Inputs("file:lock.wav");
    auto& w = Shown();
    w.DCW.InputClick();
    Run(p.leadSeconds + 2);
    w.Command8.InputMouseDown(ui::vbLeftButton, 0, 1, 1);  // Lock Freq
    const std::string span = w.txtFMax.Text();
    Run(1);
    w.Command2.InputClick();  // Sync
    EXPECT_EQ(w.txtFMax.Text(), span) << tone << " Hz";
    Run(static_cast<double>(s.size()) / p.rate - p.leadSeconds - 3);
    ASSERT_TRUE(ui::Forms::find<sound::SpecDisplay>());
    const std::string heard = w.RichTextBox1.Text();
    EXPECT_LE(cwgen::Cer(sent, heard), 0.1) << tone << " Hz\nsent:  " << sent << "\nheard: " << heard;
  }
}

// The generator keys by the international standard: PARIS and a word space last 50 dots,
// and jitter keeps each length within its share.
TEST(MorseGenerator, KeyingFollowsTheStandard) {
  cwgen::Params p;
  p.wpm = 20;
  const std::vector<double> paris = cwgen::Keying("PARIS", p);
  double total = 7 * 0.06;  // the word space that follows
  for (double d : paris) total += d;
  EXPECT_NEAR(total, 3.0, 1e-9) << "50 dots of 60 ms";
  ASSERT_EQ(paris.size(), 27u);  // 14 elements, 9 gaps inside letters, 4 between them
  EXPECT_NEAR(paris[0], 0.06, 1e-9);
  EXPECT_NEAR(paris[1], 0.06, 1e-9);
  EXPECT_NEAR(paris[7], 0.18, 1e-9) << "the space after P";
  p.jitter = 0.1;
  const std::vector<double> shaken = cwgen::Keying("PARIS", p);
  ASSERT_EQ(shaken.size(), paris.size());
  bool moved = false;
  for (size_t i = 0; i < paris.size(); ++i) {
    EXPECT_LE(std::abs(shaken[i] / paris[i] - 1), 0.1 + 1e-9) << i;
    moved |= shaken[i] != paris[i];
  }
  EXPECT_TRUE(moved);
}

// The error rate counts edits over the characters sent, blanks and "_" left out, a
// bracketed form as one wrong character.
TEST(MorseGenerator, CharacterErrorRate) {
  struct Case {
    const char* sent;
    const char* heard;
    double cer;
  } cases[] = {
      {"ABCDE FGHIJ", "ABCDEFGHIJ", 0},      {"ABCDE FGHIJ", " abcde_fghij ", 0},
      {"ABCDE FGHIJ", "ABXDE FGHIJ", 0.1},   {"ABCDE FGHIJ", "ABCDE GHIJ", 0.1},
      {"ABCDE FGHIJ", "ABCDE EFGHIJ", 0.1},  {"ABCDE FGHIJ", "ABCDE <KN>GHIJ", 0.1},
      {"ABCDE", "", 1},                      {"ABCDE", "E E E E E T T T T T", 1.8},
  };
  for (const auto& c : cases) EXPECT_NEAR(cwgen::Cer(c.sent, c.heard), c.cer, 1e-9) << c.sent << " / " << c.heard;
}

}  // namespace
}  // namespace soundtest
