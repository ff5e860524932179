// Morse from a generator written apart from the decoder, at the level it comes in: random
// five-character groups with noise, through the headless listener as the "file:" capture
// feeds it, and through the window for the frequency lock.
#include <gtest/gtest.h>

#include <cmath>

#include "sound/morse_listener.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/cw_generator.h"

namespace soundtest {
namespace {

// The samples as a 16-bit recording holds them.
std::vector<float> Recorded(const std::vector<float>& s) {
  std::vector<float> out;
  out.reserve(s.size());
  for (int16_t v : cwgen::ToPcm16(s)) out.push_back(static_cast<float>(v / 32768.0));
  return out;
}

cwgen::Params Signal(double peak, double snrDb, unsigned seed) {
  cwgen::Params p;
  p.peak = peak;
  p.snrDb = snrDb;
  p.seed = seed;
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
    cwgen::Params p = Signal(c.peak, c.snr, seed++);
    p.wpm = c.wpm;
    p.toneHz = c.tone;
    p.rate = c.rate;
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

// Noise alone does not move the centre, a tone draws it to its bin and it stays there
// through a pause of noise; when the tone comes back, on the same or another frequency,
// the centre is on it and the text is read.
TEST(MorseReception, CentringHoldsThroughNoiseAndFindsTheToneAgain) {
  struct Case {
    bool agc;
    double secondTone;
    int secondCentre;  // the centre bar on the second tone's bin: 1.325 x its frequency
  } cases[] = {{true, 1000, 1242}, {true, 600, 745}, {false, 1000, 1242}};
  for (const Case& c : cases) {
    cwgen::Params first = Signal(0.3, 10, 21);
    first.toneHz = 1000;
    first.leadSeconds = 3;
    first.tailSeconds = 6;
    cwgen::Params second = Signal(0.3, 10, 22);
    second.toneHz = c.secondTone;
    second.leadSeconds = 0.5;
    const std::string text1 = cwgen::RandomGroups(3, 21), text2 = cwgen::RandomGroups(3, 22);
    std::vector<float> s = cwgen::Render(text1, first);
    const double secondStart = static_cast<double>(s.size()) / 48000;
    const std::vector<float> more = cwgen::Render(text2, second);
    s.insert(s.end(), more.begin(), more.end());
    s = Recorded(s);

    sound::MorseListener l;
    l.State().AgcOn = c.agc;
    const auto block = static_cast<size_t>(sound::MorseListener::kPoints);
    std::string where = c.agc ? "AGC, " : "";
    where += "second tone " + std::to_string(static_cast<int>(c.secondTone)) + " Hz: ";
    bool movedInNoise = false, movedInPause = false;
    int endOfFirst = 0;
    for (size_t at = 0; at + block <= s.size(); at += block) {
      l.FeedRecorded(&s[at]);
      const double t = l.NowMs() / 1000;
      if (t > 1.1 && t < 3) movedInNoise |= l.Panel().centre != 1000;
      if (t < secondStart - 5.5) endOfFirst = l.Panel().centre;
      if (t > secondStart - 5.5 && t < secondStart) movedInPause |= l.Panel().centre != endOfFirst;
    }
    EXPECT_FALSE(movedInNoise) << where << "noise before the first mark moved the centre";
    EXPECT_EQ(endOfFirst, 1242) << where << "the centre on the bin of 1000 Hz";
    EXPECT_FALSE(movedInPause) << where << "six seconds of noise moved the centre";
    EXPECT_EQ(l.Panel().centre, c.secondCentre) << where;
    if (c.agc) {
      const std::string heard = l.Panel().text.Text();
      EXPECT_LE(cwgen::Cer(text1 + " " + text2, heard), 0.1) << where << heard;
    }
  }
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
