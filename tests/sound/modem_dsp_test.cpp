// The modem's modulators and demodulators back to back: text through audio and back, with
// the receiver tuned off the signal and its frequency control on, and the character codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/modem/codes.h"
#include "platform/modem/dsp.h"
#include "platform/modem/resample.h"
#include "tests/support/modem_channel.h"
#include "tests/support/rtty_scene.h"

namespace {

using sndmodem::Mode;

// The audio of the text sent from start to end.
std::vector<float> Sound(Mode mode, double baud, double carrier, const std::string& text) {
  return sndmodem::Render(mode, baud, carrier, text);
}

std::string Hear(Mode mode, double baud, double carrier, const std::vector<float>& audio, bool afc = true) {
  sndmodem::Receiver rx;
  rx.Configure(mode, baud, 1);
  rx.SetCarrier(carrier);
  rx.SetAfc(afc);
  std::string text;
  rx.Process(audio.data(), audio.size(), text);
  return text;
}

TEST(ModemCodes, VaricodeAndTeleprinterCode) {
  EXPECT_EQ(sndmodem::VaricodeOf('e'), "11");
  EXPECT_EQ(sndmodem::VaricodeOf(' '), "1");
  EXPECT_EQ(sndmodem::VaricodeOf('\r'), "11111");
  EXPECT_EQ(sndmodem::VaricodeOf(200), "");
  for (unsigned c = 0; c < 128; ++c) EXPECT_EQ(sndmodem::VaricodeChar(sndmodem::VaricodeOf(static_cast<unsigned char>(c))), c);
  EXPECT_EQ(sndmodem::Ita2Of('E').code, 1);
  EXPECT_EQ(sndmodem::Ita2Of('e').shift, sndmodem::kLtrs);
  EXPECT_EQ(sndmodem::Ita2Of('3').shift, sndmodem::kFigs);
  EXPECT_EQ(sndmodem::Ita2Of(' ').shift, 0);
  EXPECT_EQ(sndmodem::Ita2Of('{').code, -1);
  EXPECT_EQ(sndmodem::Ita2Char(1, sndmodem::kFigs), '3');
}

TEST(ModemDsp, BpskRoundTripAtEverySpeed) {
  const std::string text = "CQ CQ de T0RVN pse k\r\nThe quick brown fox 0123456789?";
  for (double baud : {15.625, 31.25, 62.5, 125.0, 250.0}) {
    SCOPED_TRACE(baud);
    EXPECT_EQ(Hear(Mode::Bpsk, baud, 1500, Sound(Mode::Bpsk, baud, 1500, text)), text);
  }
}

TEST(ModemDsp, OffTuneWithFrequencyControl) {
  const std::string text = "RYRYRY the quick brown fox jumps over the lazy dog 73";
  const auto psk = Sound(Mode::Bpsk, 31.25, 1500, text);
  EXPECT_EQ(Hear(Mode::Bpsk, 31.25, 1520, psk), text);
  EXPECT_EQ(Hear(Mode::Bpsk, 31.25, 1480, psk), text);
  const std::string upper = "RYRYRY THE QUICK BROWN FOX 1234 73";
  for (double baud : {45.45, 75.0}) {
    const auto rtty = Sound(Mode::Rtty, baud, 1500, upper);
    EXPECT_EQ(Hear(Mode::Rtty, baud, 1500, rtty), upper) << baud;
    EXPECT_EQ(Hear(Mode::Rtty, baud, 1520, rtty), upper) << baud;
  }
}

// Through white noise, a few dB above where the bench's targets lie, and tuned off the
// signal: the carrier is found and held, the symbols timed, the characters framed.
TEST(ModemDsp, ReceivesThroughNoise) {
  struct Case {
    Mode mode;
    double baud, snrDb, offHz;
  } cases[] = {
      {Mode::Bpsk, 31.25, -9, 0},
      {Mode::Bpsk, 31.25, -6, 15},
      {Mode::Bpsk, 62.5, -6, -15},
      {Mode::Rtty, 45.45, -4, 0},
      {Mode::Rtty, 45.45, -3, -15},
      {Mode::Rtty, 75, -1, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.baud << " baud, " << c.snrDb << " dB, " << c.offHz << " Hz off");
    EXPECT_LE(modemtest::CharacterErrorRate(c.mode, c.baud, c.snrDb, 300, 11, c.offHz), 0.01);
  }
}

// Frequency control pulls in from where a click on the waterfall lands (50 Hz off for
// BPSK31, 100 Hz for RTTY) and follows a signal that drifts 1 Hz a second, through noise;
// the channel ends on the signal, never moved the other way.
TEST(ModemDsp, FrequencyControlPullsInAndFollows) {
  struct Case {
    Mode mode;
    double baud, snrDb, offHz, drift;
  } cases[] = {
      {Mode::Bpsk, 31.25, 0, 50, 0},  {Mode::Bpsk, 31.25, 0, -50, 0}, {Mode::Bpsk, 31.25, 10, 0, 1},
      {Mode::Bpsk, 31.25, 10, 0, -1}, {Mode::Rtty, 45.45, 0, 100, 0}, {Mode::Rtty, 45.45, 0, -60, 0},
      {Mode::Rtty, 45.45, 10, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.baud << " baud, " << c.snrDb << " dB, " << c.offHz << " Hz off, " << c.drift
                                    << " Hz/s");
    const std::string text = modemtest::RandomText(c.mode, 150, 9);
    std::vector<float> audio = modemtest::Signal(c.mode, c.baud, text, c.drift);
    modemtest::AddNoise(audio, c.snrDb, 3);
    sndmodem::Receiver rx;
    rx.Configure(c.mode, c.baud, 1);
    rx.SetCarrier(1500 + c.offHz);
    std::string got;
    rx.Process(audio.data(), audio.size(), got);
    got.erase(std::remove(got.begin(), got.end(), '\n'), got.end());
    // the first half second's characters (three at most) may go while it pulls in
    EXPECT_LE(modemtest::EditDistance(text, got), 3u) << got;
    const double end = 1500 + c.drift * static_cast<double>(audio.size()) / sndmodem::kRate;
    EXPECT_NEAR(rx.Carrier(), end, 3) << "on the signal at the end";
  }
}

// Sound cards and recordings at 44.1 and 48 kHz: received through the modem's resampler
// (a recording at that rate, noise over its whole band) and sent through it (decoded after
// an ideal resampler), at the levels where 8 kHz audio decodes cleanly.
TEST(ModemDsp, At441And48kHzAsAt8kHz) {
  struct Case {
    Mode mode;
    double baud, snrDb;
  } cases[] = {{Mode::Bpsk, 31.25, -9}, {Mode::Rtty, 45.45, -4}};
  for (const Case& c : cases)
    for (long rate : {44100L, 48000L})
      for (bool transmitSide : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.baud << " baud at " << rate << (transmitSide ? ", sent" : ", received"));
        modemtest::Conditions at;
        at.snrDb = c.snrDb;
        at.rate = rate;
        at.transmitSide = transmitSide;
        EXPECT_LE(modemtest::CharacterErrorRate(c.mode, c.baud, 200, 11, at), 0.01);
      }
}

// The resampler between the modem's 8000 and a sound card's rate: flat in the band, and
// nothing from above the band folds into it (going down) or is left above it (going up).
TEST(ModemResample, FlatBandNothingFolds) {
  // amplitude of the tone at hz in y (rate), and the power of the rest against the tone's, in
  // dB, over the middle three fifths (the filters' start and end left out)
  auto measure = [](const std::vector<float>& y, double hz, double rate, double& restDb) {
    const size_t from = y.size() / 5, to = y.size() - from;
    double a = 0, b = 0;
    for (size_t i = from; i < to; ++i) {
      const double w = 2 * 3.14159265358979 * hz * static_cast<double>(i) / rate;
      a += y[i] * std::cos(w);
      b += y[i] * std::sin(w);
    }
    const double n = static_cast<double>(to - from);
    a *= 2 / n;
    b *= 2 / n;
    double rest = 0;
    for (size_t i = from; i < to; ++i) {
      const double w = 2 * 3.14159265358979 * hz * static_cast<double>(i) / rate;
      const double e = y[i] - a * std::cos(w) - b * std::sin(w);
      rest += e * e;
    }
    restDb = 10 * std::log10(rest / n / ((a * a + b * b) / 2) + 1e-30);
    return std::hypot(a, b);
  };
  auto tone = [](double hz, double rate, size_t n) {
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i) x[i] = static_cast<float>(0.5 * std::cos(2 * 3.14159265358979 * hz * static_cast<double>(i) / rate));
    return x;
  };
  for (double rate : {44100.0, 48000.0}) {
    SCOPED_TRACE(rate);
    for (double hz : {300.0, 1500.0, 3000.0, 3400.0}) {
      SCOPED_TRACE(hz);
      double rest = 0;
      EXPECT_NEAR(measure(sndmodem::ToModemRate(tone(hz, rate, 24000), rate), hz, 8000, rest), 0.5, 0.006) << "down";
      sndmodem::Resampler up(8000, rate);
      std::vector<float> y;
      const auto x = tone(hz, 8000, 4000);
      up.Process(x.data(), 1000, y);  // in pieces, as the sound card takes it
      up.Process(x.data() + 1000, 3000, y);
      EXPECT_NEAR(measure(y, hz, rate, rest), 0.5, 0.006) << "up";
      EXPECT_LT(rest, -50) << "images left above the band";
    }
    for (double hz : {4100.0, 4500.0, 6000.0, 7900.0, 12000.0, 16100.0, 21000.0}) {
      SCOPED_TRACE(hz);
      const auto y = sndmodem::ToModemRate(tone(hz, rate, 24000), rate);
      double power = 0;
      for (size_t i = y.size() / 5; i < y.size() * 4 / 5; ++i) power += static_cast<double>(y[i]) * y[i];
      EXPECT_LT(10 * std::log10(power / static_cast<double>(y.size() * 3 / 5) / 0.125 + 1e-30), -50) << "folded in";
    }
  }
}

// A sender whose clock runs 200 ppm fast (its symbols that much shorter): the receiver
// follows it and tells the offset (over a hundred seconds, long enough that the pull-in
// weighs little in it).
TEST(ModemDsp, TimingOffsetOfTheSender) {
  const auto sent = Sound(Mode::Bpsk, 31.25, 1500, modemtest::RandomText(Mode::Bpsk, 360, 4));
  std::vector<float> fast;
  for (double t = 0; t + 1 < static_cast<double>(sent.size()); t += 1.0002) {
    const size_t i = static_cast<size_t>(t);
    const float f = static_cast<float>(t - static_cast<double>(i));
    fast.push_back(sent[i] * (1 - f) + sent[i + 1] * f);
  }
  sndmodem::Receiver rx;
  rx.Configure(Mode::Bpsk, 31.25, 1);
  rx.SetCarrier(1500);
  std::string text;
  rx.Process(fast.data(), fast.size(), text);
  int32_t ppm = 0;
  ASSERT_TRUE(rx.TimingPpm(ppm));
  EXPECT_NEAR(ppm, -200, 20);
  EXPECT_EQ(text, modemtest::RandomText(Mode::Bpsk, 360, 4));
}

// Noise alone: frequency control wanders no further than its reach from where the channel
// was tuned, and the phase receiver prints (almost) nothing.
TEST(ModemDsp, NoiseAloneKeepsTheCarrierNear) {
  std::vector<float> noise(8000 * 60);
  std::mt19937 rng(3);
  std::normal_distribution<float> gauss(0, 0.3f);
  for (float& v : noise) v = gauss(rng);
  for (Mode mode : {Mode::Bpsk, Mode::Rtty}) {
    sndmodem::Receiver rx;
    rx.Configure(mode, mode == Mode::Bpsk ? 31.25 : 45.45, 1);
    rx.SetCarrier(1500);
    std::string text;
    rx.Process(noise.data(), noise.size(), text);
    EXPECT_NEAR(rx.Carrier(), 1500, 50);
    if (mode == Mode::Bpsk) {
      EXPECT_LT(text.size(), 60u);
    }
  }
}

// BPSK31 with frequency control on noise alone: the search's strongest bin within its reach
// stood 20 times the squared noise's mean over the spectrum in one block of a hundred, and the
// search moved the oscillator onto it some twice a minute, up to its reach from the channel
// (where a station then began beside a neighbour, it read only seconds into its over). Over
// noise seeds and at 8 and 48 kHz, the oscillator stays on the channel.
TEST(ModemDsp, BpskSearchLeavesNoiseAlone) {
  size_t moved = 0, runs = 0;
  for (long rate : {8000L, 48000L})
    for (unsigned seed = 1; seed <= 4; ++seed) {
      ++runs;
      std::vector<float> x(static_cast<size_t>(20 * rate));
      std::mt19937 rng(seed);
      std::normal_distribution<float> gauss(0, 0.1f);
      for (float& v : x) v = gauss(rng);
      if (rate != sndmodem::kRate) x = sndmodem::ToModemRate(x, static_cast<double>(rate));
      sndmodem::Receiver rx;
      rx.Configure(Mode::Bpsk, 31.25, 1);
      rx.SetCarrier(1500);
      rx.SetAfc(true);
      std::string text;
      double furthest = 0;
      for (size_t i = 0; i < x.size(); i += 256) {
        rx.Process(x.data() + i, std::min<size_t>(256, x.size() - i), text);
        furthest = std::max(furthest, std::fabs(rx.Carrier() - 1500));
      }
      if (furthest > 3) ++moved;
      EXPECT_LE(furthest, 3) << rate << " Hz sound, seed " << seed << ": the oscillator went that far off the channel";
    }
  EXPECT_EQ(moved, 0u) << "of " << runs;
}

// The other station pauses: half a minute of noise alone, then its signal again at -12 dB in
// 2500 Hz. The receiver finds it again and reads it as it read the first part, never left
// tuned away or turning on noise it learnt as a drift (these recordings once gave six
// characters of 120, the receiver ending 50 Hz off).
TEST(ModemDsp, FindsTheSignalAgainAfterAPause) {
  for (unsigned seed : {8u, 24u}) {
    SCOPED_TRACE(seed);
    const std::string first = modemtest::RandomText(Mode::Bpsk, 40, seed), second = modemtest::RandomText(Mode::Bpsk, 120, seed + 1000);
    std::vector<float> audio = modemtest::Signal(Mode::Bpsk, 31.25, first);
    const std::vector<float> again = modemtest::Signal(Mode::Bpsk, 31.25, second);
    double power = 0;
    for (float v : audio) power += static_cast<double>(v) * v;
    power /= static_cast<double>(audio.size());
    const size_t pause = audio.size() + 30 * sndmodem::kRate;
    audio.resize(pause, 0.0f);
    audio.insert(audio.end(), again.begin(), again.end());
    std::mt19937 rng(seed + 7);
    std::normal_distribution<double> noise(0, std::sqrt(power / std::pow(10.0, -12 / 10.0) / (2500.0 / (sndmodem::kRate / 2))));
    for (float& v : audio) v += static_cast<float>(noise(rng));

    sndmodem::Receiver rx;
    rx.Configure(Mode::Bpsk, 31.25, 1);
    rx.SetCarrier(1500);
    std::string before, after;
    rx.Process(audio.data(), pause, before);
    rx.Process(audio.data() + pause, audio.size() - pause, after);
    after.erase(std::remove(after.begin(), after.end(), '\n'), after.end());
    EXPECT_LE(modemtest::ErrorRate(second, after), 0.15) << after;
    EXPECT_NEAR(rx.Carrier(), 1500, 3);
  }
}

// A stretch of band: RTTY 45.45 stations, each at its level in dB against the transmitter's,
// and white noise at 0 dB in 2500 Hz against a station at the transmitter's level (its power
// 0.125), as a sound card at `rate` takes it (noise over its whole band) and the modem's
// resampler brings it to 8000.
struct Station {
  double carrier, start, levelDb;
  std::string text;
};
std::vector<float> Band(const std::vector<Station>& stations, double seconds, unsigned seed, long rate = sndmodem::kRate) {
  std::vector<float> x(static_cast<size_t>(seconds * sndmodem::kRate), 0.0f);
  for (const Station& s : stations) {
    const std::vector<float> sent = Sound(Mode::Rtty, 45.45, s.carrier, s.text);
    const size_t from = static_cast<size_t>(s.start * sndmodem::kRate);
    const double gain = std::pow(10.0, s.levelDb / 20);
    for (size_t i = 0; i < sent.size() && from + i < x.size(); ++i) x[from + i] += static_cast<float>(gain * sent[i]);
  }
  if (rate != sndmodem::kRate) x = modemtest::Resampled(x, sndmodem::kRate, rate);
  std::mt19937 rng(seed);
  std::normal_distribution<double> noise(0, std::sqrt(0.125 / (2500.0 / (static_cast<double>(rate) / 2))));
  for (float& v : x) v += static_cast<float>(noise(rng));
  if (rate != sndmodem::kRate) x = sndmodem::ToModemRate(x, static_cast<double>(rate));
  return x;
}

// A receiver for RTTY at 45.45 baud tuned to 1500 Hz, its frequency control on.
void RttyOn1500WithAfc(sndmodem::Receiver& rx) {
  rx.Configure(Mode::Rtty, 45.45, 1);
  rx.SetCarrier(1500);
  rx.SetAfc(true);
}

// That receiver hearing x: how far its channel went from 1500 Hz (from sample `from` on), and
// what it printed.
double RttyFurthestFrom1500(const std::vector<float>& x, std::string& heard, size_t from = 0) {
  sndmodem::Receiver rx;
  RttyOn1500WithAfc(rx);
  double furthest = 0;
  for (size_t i = 0; i < x.size(); i += 256) {
    rx.Process(x.data() + i, std::min<size_t>(256, x.size() - i), heard);
    if (i >= from) furthest = std::max(furthest, std::fabs(rx.Carrier() - 1500));
  }
  return furthest;
}

// Two tones 170 Hz apart around `centre`, from 1 s to 4/3 s: a search moves the channel onto them
// (and, never held, leaves it there).
void AddPairMoment(std::vector<float>& x, double centre) {
  for (size_t i = static_cast<size_t>(sndmodem::kRate); i < static_cast<size_t>(sndmodem::kRate * 4 / 3); ++i) {
    const double t = static_cast<double>(i) / sndmodem::kRate;
    x[i] += static_cast<float>(0.25 * (std::sin(2 * 3.14159265358979 * (centre - 85) * t) +
                                        std::sin(2 * 3.14159265358979 * (centre + 85) * t)));
  }
}

// A station's band `x`, two tones first moving the channel `d` Hz off the tuning (see
// AddPairMoment), heard by the receiver (RttyOn1500WithAfc): false where the tones did not
// move it there (within 3 Hz); else what it printed after them is in `heard`.
bool HeardAfterAMove(sndmodem::Receiver& rx, std::vector<float> x, double d, std::string& heard) {
  AddPairMoment(x, 1500 + d);
  RttyOn1500WithAfc(rx);
  std::string before;
  const size_t at = static_cast<size_t>(3 * sndmodem::kRate);
  rx.Process(x.data(), at, before);
  if (std::fabs(rx.Carrier() - (1500 + d)) > 3) return false;
  rx.Process(x.data() + at, x.size() - at, heard);
  return true;
}

// Letters of `sent` that `heard` printed in figures: each run of three letters of it found in
// `heard` as their figures.
size_t LettersAsFigures(const std::string& sent, const std::string& heard) {
  size_t n = 0;
  for (size_t i = 0; i + 3 <= sent.size(); ++i) {
    std::string figures;
    for (size_t j = i; j < i + 3; ++j) {
      const sndmodem::Ita2Code c = sndmodem::Ita2Of(sent[j]);
      if (c.shift != sndmodem::kLtrs) break;
      figures += sndmodem::Ita2Char(c.code, sndmodem::kFigs);
    }
    if (figures.size() == 3 && heard.find(figures) != std::string::npos) ++n;
  }
  return n;
}

// RTTY with frequency control: the search looks as far as its reach (100 Hz) from where the
// channel was tuned, wherever the channel stands. A search moves the channel onto a pair of
// tones; where it never holds that pair (a neighbour too weak to stand clear of the noise more
// than now and then, two tones sent for a moment) the channel stays there, off the tuning,
// and the search once looked only around it: a station within the reach on the tuning's far
// side was never found.
TEST(ModemDsp, RttySearchReachesAsFarFromTheTuningWhereverTheChannelStands) {
  const std::string text = modemtest::RandomText(Mode::Rtty, 30, 21);

  {
    SCOPED_TRACE("a weak neighbour 90 Hz under the tuning, the station 60 Hz over it");
    const auto x = Band({{1410, 1, -16, modemtest::RandomText(Mode::Rtty, 200, 22)}, {1560, 8, 0, text}}, 16, 3);
    sndmodem::Receiver rx;
    RttyOn1500WithAfc(rx);
    std::string heard;
    rx.Process(x.data(), x.size(), heard);
    EXPECT_NEAR(rx.Carrier(), 1560, 3) << "heard: " << heard;
    EXPECT_LE(modemtest::EditDistance(text, heard), 3u) << heard;
  }

  // Two tones 170 Hz apart for a third of a second move the channel D Hz off the tuning; a
  // station then comes E Hz off it. Within the reach the channel ends on it and reads it;
  // beyond, the channel stays within the reach, off the station (one 130 Hz off may pull it
  // to the reach's edge, as it may from the tuning).
  for (double d : {-90.0, -50.0, 50.0, 90.0})
    for (double e : {-160.0, -130.0, -95.0, -60.0, -30.0, 30.0, 60.0, 95.0, 130.0, 160.0}) {
      SCOPED_TRACE(testing::Message() << "the channel " << d << " Hz off, the station " << e << " Hz off");
      sndmodem::Receiver rx;
      std::string heard;
      ASSERT_TRUE(HeardAfterAMove(rx, Band({{1500 + e, 3, 0, text}}, 12, 5), d, heard))
          << "the two tones did not move the channel: it stands at " << rx.Carrier() << " Hz";
      if (std::fabs(e) <= 100) {
        EXPECT_NEAR(rx.Carrier(), 1500 + e, 5);
        EXPECT_LE(modemtest::EditDistance(text, heard), 3u) << heard;
      } else {
        EXPECT_LE(std::fabs(rx.Carrier() - 1500), 100.5);
        EXPECT_GE(std::fabs(rx.Carrier() - (1500 + e)), 25);
      }
    }
}

// RTTY with frequency control: a weak neighbour (12 to 14 dB under the station) stands clear
// of the noise in the search's spectrum, now and then, but its characters are mostly lost in
// the noise. The search moves the channel onto it; it must not keep the channel as a station
// held would, deaf to the station that then comes on the tuning's other side (it kept it in 18
// of these 32 cases). The channel ends on the station and reads it; its first characters may
// go while the search moves (a lost shift garbles the letters after it).
TEST(ModemDsp, RttyAFaintNeighbourDoesNotKeepTheChannel) {
  const std::string text = modemtest::RandomText(Mode::Rtty, 30, 31);
  const std::string other = modemtest::RandomText(Mode::Rtty, 200, 32);
  size_t lost = 0, errors = 0, cases = 0;
  unsigned seed = 40;
  for (long rate : {8000L, 48000L})
    for (double level : {-12.0, -14.0})
      for (double side : {1.0, -1.0})
        for (double neighbour : {60.0, 90.0})
          for (double station : {40.0, 70.0}) {
            ++cases;
            const double n = 1500 + side * neighbour, st = 1500 - side * station;
            SCOPED_TRACE(testing::Message() << rate << " Hz sound, neighbour at " << n << " Hz, " << level
                                            << " dB, the station at " << st << " Hz");
            const auto x = Band({{n, 1, level, other}, {st, 7, 0, text}}, 18, ++seed, rate);
            sndmodem::Receiver rx;
            RttyOn1500WithAfc(rx);
            std::string before, heard;
            const size_t at = static_cast<size_t>(7 * sndmodem::kRate);
            rx.Process(x.data(), at, before);
            rx.Process(x.data() + at, x.size() - at, heard);
            const size_t e = modemtest::EditDistance(text, heard);
            errors += e;
            if (std::fabs(rx.Carrier() - st) > 5 || e > 10) ++lost;
            EXPECT_NEAR(rx.Carrier(), st, 5) << "heard '" << heard << "'";
            EXPECT_LE(e, 10u) << "heard '" << heard << "'";
            EXPECT_EQ(LettersAsFigures(text, heard), 0u) << "heard '" << heard << "'";
          }
  EXPECT_EQ(lost, 0u) << "of " << cases;
  EXPECT_LE(errors, cases * text.size() / 10) << "of " << cases * text.size();
}

// RTTY with frequency control: the station on the channel's tuning sends an over, pauses 15 s
// and replies; an equal neighbour 60 to 150 Hz off starts 3 s into the pause and sends on into
// the reply. A station from -6 dB in 2500 Hz down to where it hardly reads (-14 dB): from -10
// dB its characters' bits are told apart only about half the time and its tones stand clear of
// the noise but not far, and it was not held; the neighbour took the channel in the pause (3 of
// these 12 at -10 dB, 13 of the 60 in all; once its pair had to stand clear three blocks in a
// row, 1 of the 12 at -12 dB). Down to -12 dB the channel keeps its station and its overs read
// as well as with frequency control off; weaker, where the station reads hardly at all either
// way, the channel may go, but reads no less for it.
TEST(ModemDsp, RttyAFaintStationKeepsTheChannelThroughItsPause) {
  constexpr double kOver = 30 * 7.5 / 45.45 + 0.5;  // seconds of 30 characters
  size_t left = 0, cases = 0, withAfc = 0, without = 0, faintWithAfc = 0, faintWithout = 0;
  unsigned seed = 200;
  for (long rate : {8000L, 48000L})
    for (double level : {-6.0, -8.0, -10.0, -12.0, -14.0})
      for (double offset : {-150.0, -100.0, -60.0, 60.0, 100.0, 150.0}) {
        ++seed;
        SCOPED_TRACE(testing::Message() << rate << " Hz sound, the station at " << level << " dB, the neighbour " << offset
                                        << " Hz off");
        const std::string first = modemtest::RandomText(Mode::Rtty, 30, seed), reply = modemtest::RandomText(Mode::Rtty, 30, seed + 1000);
        const auto x = Band({{1500, 1, level, first},
                             {1500 + offset, 1 + kOver + 3, level, modemtest::RandomText(Mode::Rtty, 150, seed + 2000)},
                             {1500, 1 + kOver + 15, level, reply}},
                            2 * kOver + 17, seed, rate);
        size_t errors[2] = {};
        double carrier = 0;
        for (bool afc : {false, true}) {
          sndmodem::Receiver rx;
          rx.Configure(Mode::Rtty, 45.45, 1);
          rx.SetCarrier(1500);
          rx.SetAfc(afc);
          std::string heard;
          for (size_t i = 0; i < x.size(); i += 256) rx.Process(x.data() + i, std::min<size_t>(256, x.size() - i), heard);
          heard.erase(std::remove_if(heard.begin(), heard.end(), [](char c) { return c == '\r' || c == '\n'; }), heard.end());
          errors[afc] = modemtest::EditDistance(first + reply, heard);
          carrier = rx.Carrier();
        }
        ++cases;
        if (level >= -12) {
          if (std::fabs(carrier - 1500) > 10) ++left;
          EXPECT_NEAR(carrier, 1500, 10) << "the channel left its station";
          withAfc += errors[1];
          without += errors[0];
        } else {
          faintWithAfc += errors[1];
          faintWithout += errors[0];
        }
      }
  EXPECT_EQ(left, 0u) << "of the " << cases * 4 / 5 << " down to -12 dB";
  EXPECT_LE(withAfc, without + without / 20) << "characters lost with frequency control and without";
  EXPECT_LE(faintWithAfc, faintWithout + faintWithout / 20) << "characters lost with frequency control and without, under -12 dB";
}

// The same at -12 dB over more seeds, frequency control on: the station's pair stands clear of
// the noise in about a quarter of the view's blocks, seldom three in a row, and the neighbour
// took the channel in the pause (8 of these 24 contacts, some of them only for a while). The
// channel keeps its station through the pause and the reply.
TEST(ModemDsp, RttyAStationAtMinus12dBKeepsTheChannelThroughItsPause) {
  constexpr double kOver = 30 * 7.5 / 45.45 + 0.5;
  size_t left = 0, cases = 0;
  unsigned seed = 600;
  for (long rate : {8000L, 48000L})
    for (double offset : {-150.0, -100.0, -60.0, 60.0, 100.0, 150.0})
      for (int run = 0; run < 2; ++run) {
        ++seed;
        ++cases;
        SCOPED_TRACE(testing::Message() << rate << " Hz sound, the neighbour " << offset << " Hz off, seed " << seed);
        const auto x = Band({{1500, 1, -12, modemtest::RandomText(Mode::Rtty, 30, seed)},
                             {1500 + offset, 1 + kOver + 3, -12, modemtest::RandomText(Mode::Rtty, 150, seed + 2000)},
                             {1500, 1 + kOver + 15, -12, modemtest::RandomText(Mode::Rtty, 30, seed + 1000)}},
                            2 * kOver + 17, seed, rate);
        std::string heard;
        // from the first over's end: through the pause and the reply
        const double furthest = RttyFurthestFrom1500(x, heard, static_cast<size_t>((1 + kOver) * sndmodem::kRate));
        if (furthest > 10) ++left;
        EXPECT_LE(furthest, 10) << "the channel left its station, heard '" << heard << "'";
      }
  EXPECT_EQ(left, 0u) << "of " << cases;
}

// RTTY with frequency control: a station on the channel's tuning, not yet held, its first over
// at -10 or -12 dB. In a quarter second of mostly mark its space tone stood near the noise, and
// the pair one shift wide 10 Hz off (the mark's own edge, noise for the space) scored twice the
// channel's: the search moved the channel there. Off its tuning, the station was not held
// and seldom stood clear of the noise on the channel, and the neighbour in its pause took the
// channel (these three contacts). The channel keeps its station through the pause and the reply.
TEST(ModemDsp, RttyAStationsOwnLopsidedBlockDoesNotMoveTheChannelOffIt) {
  constexpr double kOver = 30 * 7.5 / 45.45 + 0.5;
  struct Contact {
    double level, offset;
    unsigned seed;
  };
  for (const Contact& c : {Contact{-10, 60, 5530}, Contact{-12, -100, 6384}, Contact{-12, 100, 12584}}) {
    SCOPED_TRACE(testing::Message() << "the station at " << c.level << " dB, the neighbour " << c.offset << " Hz off, seed " << c.seed);
    const auto x = Band({{1500, 1, c.level, modemtest::RandomText(Mode::Rtty, 30, c.seed)},
                         {1500 + c.offset, 1 + kOver + 3, c.level, modemtest::RandomText(Mode::Rtty, 150, c.seed + 2000)},
                         {1500, 1 + kOver + 15, c.level, modemtest::RandomText(Mode::Rtty, 30, c.seed + 1000)}},
                        2 * kOver + 17, c.seed, 48000);
    std::string heard;
    const double furthest = RttyFurthestFrom1500(x, heard);
    EXPECT_LE(furthest, 10) << "the channel left its station, heard '" << heard << "'";
  }
}

// The same over generated cases: a station alone on the channel's tuning, its first over from
// -6 to -14 dB. The search never moves the channel off it (the framing's own frequency control
// may tune it a few hertz).
TEST(ModemDsp, RttySearchLeavesTheStationOnTheTuningWhereItIs) {
  size_t moved = 0, cases = 0;
  unsigned seed = 700;
  for (long rate : {8000L, 48000L})
    for (double level : {-6.0, -8.0, -10.0, -12.0, -14.0})
      for (int run = 0; run < 6; ++run) {
        ++seed;
        ++cases;
        SCOPED_TRACE(testing::Message() << rate << " Hz sound, the station at " << level << " dB, seed " << seed);
        const auto x = Band({{1500, 1, level, modemtest::RandomText(Mode::Rtty, 30, seed)}}, 7, seed, rate);
        std::string heard;
        const double furthest = RttyFurthestFrom1500(x, heard);
        if (furthest > 8) ++moved;
        EXPECT_LE(furthest, 8) << "heard '" << heard << "'";
      }
  EXPECT_EQ(moved, 0u) << "of " << cases;
}

// A station a little off the channel's tuning (within the spread of its own keying in the
// search's spectrum) from its first characters: the channel still moves onto it and reads it.
TEST(ModemDsp, RttyAStationALittleOffTheTuningIsFound) {
  size_t lost = 0, cases = 0;
  unsigned seed = 800;
  for (long rate : {8000L, 48000L})
    for (double level : {0.0, -8.0})
      for (double off : {-20.0, -14.0, -10.0, -7.0, 7.0, 10.0, 14.0, 20.0}) {
        ++seed;
        ++cases;
        SCOPED_TRACE(testing::Message() << rate << " Hz sound, the station " << off << " Hz off at " << level << " dB, seed " << seed);
        const std::string text = modemtest::RandomText(Mode::Rtty, 30, seed);
        const auto x = Band({{1500 + off, 1, level, text}}, 7, seed, rate);
        sndmodem::Receiver rx;
        RttyOn1500WithAfc(rx);
        std::string heard;
        rx.Process(x.data(), x.size(), heard);
        const bool found = std::fabs(rx.Carrier() - (1500 + off)) <= 4;
        if (!found) ++lost;
        EXPECT_TRUE(found) << "the channel at " << rx.Carrier() << " Hz, heard '" << heard << "'";
        // its first characters may go while the channel moves
        if (level == 0) {
          EXPECT_LE(modemtest::EditDistance(text, heard), 10u) << heard;
        }
      }
  EXPECT_EQ(lost, 0u) << "of " << cases;
}

// RTTY with frequency control: the search moves the channel onto a station already sending,
// anywhere in its characters. The framing finds them out of step now and then for a few
// characters, the last of which ends on the next one's start bit and reads the marks of both,
// often a figures shift, while the sender's own letters shift is lost in it: the text after it
// printed in figures to the next space (2 of these 48 overs, none of them with a space, printed
// whole in figures). A figure among the station's first characters, the station 60 Hz either
// side of the tuning, starting anywhere against the search's blocks: its letters print as
// letters.
TEST(ModemDsp, RttyAStationFoundWhileSendingKeepsItsLetters) {
  size_t shifted = 0, cases = 0;
  unsigned seed = 100;
  for (long rate : {8000L, 48000L})
    for (double d : {-60.0, 60.0})
      for (int k = 0; k < 12; ++k) {
        std::mt19937 rng(++seed);
        std::string text;
        while (text.size() < 30) text += static_cast<char>('A' + rng() % 26);
        text[static_cast<size_t>(k % 4)] = static_cast<char>('0' + rng() % 10);
        const double start = 2 + k * 0.256 / 12;  // a block of the search is 0.256 s
        SCOPED_TRACE(testing::Message() << rate << " Hz sound, the station at " << 1500 + d << " Hz from " << start << " s");
        const auto x = Band({{1500 + d, start, 0, text}}, 12, seed, rate);
        sndmodem::Receiver rx;
        RttyOn1500WithAfc(rx);
        std::string heard;
        rx.Process(x.data(), x.size(), heard);
        ++cases;
        const size_t n = LettersAsFigures(text, heard);
        if (n > 0) ++shifted;
        EXPECT_EQ(n, 0u) << "sent '" << text << "', heard '" << heard << "'";
        // the first characters may go as the search moves
        EXPECT_LE(modemtest::EditDistance(text, heard), 6u) << "sent '" << text << "', heard '" << heard << "'";
        EXPECT_NEAR(rx.Carrier(), 1500 + d, 3);
      }
  EXPECT_EQ(shifted, 0u) << "of " << cases;
}

// RTTY with frequency control: a station one shift (170 Hz) from where the channel stands has
// one of its tones on the channel's own other tone. The search took the channel's pair, half
// filled by it, for a station there as strong as it, and never moved. Left off the tuning by
// two tones sent for a moment, the channel moves onto such a station within the reach and
// reads it.
TEST(ModemDsp, RttyAStationOneShiftFromTheChannelIsMovedTo) {
  const std::string text = modemtest::RandomText(Mode::Rtty, 30, 21);
  size_t lost = 0, cases = 0;
  unsigned seed = 70;
  for (long rate : {8000L, 48000L})
    for (double d : {-90.0, -75.0, 75.0, 90.0})
      for (double near : {-6.0, 0.0, 6.0}) {
        const double station = 1500 + d - std::copysign(sndmodem::kShift, d) + near;
        if (std::fabs(station - 1500) > 100) continue;
        ++cases;
        SCOPED_TRACE(testing::Message() << rate << " Hz sound, the channel at " << 1500 + d << " Hz, the station at " << station
                                        << " Hz");
        sndmodem::Receiver rx;
        std::string heard;
        ASSERT_TRUE(HeardAfterAMove(rx, Band({{station, 3, 0, text}}, 12, ++seed, rate), d, heard))
            << "the two tones did not move the channel: it stands at " << rx.Carrier() << " Hz";
        const bool read = std::fabs(rx.Carrier() - station) <= 5 && modemtest::EditDistance(text, heard) <= 3;
        if (!read) ++lost;
        EXPECT_TRUE(read) << "the channel at " << rx.Carrier() << " Hz, heard '" << heard << "'";
      }
  EXPECT_EQ(lost, 0u) << "of " << cases;
}

// The mode switched from BPSK to RTTY (as the window switches a channel's mode, without tuning
// it again): the BPSK search may have left the oscillator off the channel's frequency (where it
// was tuned, or the station it held last): on a station's line it never held (a short over at
// 31.25 baud), or through a held station's pause, as far as its return may lie (0.4 of the
// speed, 100 Hz at 250 baud). The RTTY receiver kept the oscillator there: with its frequency
// control off it listened off the channel and read nothing. It listens on the channel, and
// reads the station that comes there, its frequency control on or off.
TEST(ModemDsp, RttyAfterBpskListensWhereTheChannelWasTuned) {
  const std::string text = modemtest::RandomText(Mode::Rtty, 30, 23);
  size_t lost = 0, cases = 0;
  unsigned seed = 90;
  for (double baud : {31.25, 250.0})
    for (bool afc : {true, false})
      for (int run = 0; run < 3; ++run) {
        ++cases;
        SCOPED_TRACE(testing::Message() << "BPSK at " << baud << " baud, then RTTY with AFC " << (afc ? "on" : "off")
                                        << ", run " << run);
        // BPSK: noise and a station off the tuning for two seconds (within the search's reach)
        const double reach = std::max(50.0, 1.6 * baud);
        const double off = (run % 2 == 0 ? 1 : -1) * 0.8 * reach;
        std::vector<float> psk = Sound(Mode::Bpsk, baud, 1500 + off, modemtest::RandomText(Mode::Bpsk, baud > 100 ? 60 : 8, seed));
        psk.resize(std::min(psk.size(), static_cast<size_t>(2 * sndmodem::kRate)));
        psk.resize(static_cast<size_t>(3 * sndmodem::kRate), 0.0f);
        std::mt19937 rng(++seed);
        std::normal_distribution<double> noise(0, std::sqrt(0.125 / (2500.0 / (sndmodem::kRate / 2))));
        for (float& v : psk) v += static_cast<float>(noise(rng));
        // the channel: where it was tuned, or the 250-baud station, held within its two seconds
        const double channel = baud > 100 ? 1500 + off : 1500;
        const auto rtty = Band({{channel, 1, 0, text}}, 10, ++seed);
        sndmodem::Receiver rx;
        rx.Configure(Mode::Bpsk, baud, 1);
        rx.SetCarrier(1500);
        rx.SetAfc(true);
        std::string out;
        rx.Process(psk.data(), psk.size(), out);
        const double left = rx.Carrier();
        rx.Configure(Mode::Rtty, 45.45, 1);
        rx.SetAfc(afc);
        std::string heard;
        rx.Process(rtty.data(), rtty.size(), heard);
        const bool read = std::fabs(rx.Carrier() - channel) <= 5 && modemtest::EditDistance(text, heard) <= 3;
        if (!read) ++lost;
        EXPECT_TRUE(read) << "the channel at " << channel << " Hz; BPSK left the oscillator at " << left << " Hz; RTTY ended at " << rx.Carrier() << " Hz, heard '"
                          << heard << "'";
      }
  EXPECT_EQ(lost, 0u) << "of " << cases;
}

// RTTY with frequency control over generated contacts: the station on the channel sends an over,
// pauses 3 to 25 s and replies 5 to 40 Hz either side of it, from -6 to +6 dB. A station held
// kept the channel for a minute and the search looked no further than its own frequency: a reply
// 20 Hz or more off printed nothing. The reply reads from its first character and the channel
// ends on it. Beside them, neighbours 60 to 200 Hz off, up to 10 dB over the station, sending only
// in its pause, never take the channel, and both overs read.
// Not yet: a wider RTTY return lets an equal neighbour 40-50 Hz off take the channel.
TEST(ModemDsp, DISABLED_RttyAReplyWithinItsReturnIsReadAndANeighbourBeyondItIsNot) {
  constexpr double kOver = 20 * 7.5 / 45.45 + 0.5;  // seconds of 20 characters
  std::mt19937 rng(61);
  std::uniform_real_distribution<double> u(0, 1);
  size_t lost = 0, taken = 0;
  for (int i = 0; i < 24; ++i) {
    const bool neighbour = i % 2 == 1;
    const double side = u(rng) < 0.5 ? -1 : 1, level = -6 + 12 * u(rng), pause = 3 + 22 * u(rng);
    const unsigned seed = 3000 + static_cast<unsigned>(i);
    const std::string first = modemtest::RandomText(Mode::Rtty, 20, seed), reply = modemtest::RandomText(Mode::Rtty, 20, seed + 500);
    std::vector<Station> band{{1500, 1, level, first}};
    double replyHz = 1500;
    if (neighbour) {
      // from 1 to 3 s into the pause, for half of it at most
      const double off = side * (60 + 140 * u(rng)), at = 1 + kOver + 1 + 2 * u(rng);
      std::string other = modemtest::RandomText(Mode::Rtty, 200, seed + 1000);
      other.resize(static_cast<size_t>(std::max(1.0, (pause / 2 - 1) / (7.5 / 45.45))));
      band.push_back({1500 + off, at, level + 10 * u(rng), other});
    } else {
      replyHz = 1500 + side * (5 + 35 * u(rng));
    }
    band.push_back({replyHz, 1 + kOver + pause, level, reply});
    SCOPED_TRACE(testing::Message() << "the station at " << level << " dB, the reply at " << replyHz << " Hz after " << pause << " s"
                                    << (neighbour ? ", a neighbour at " + std::to_string(band[1].carrier) + " Hz, " +
                                                        std::to_string(band[1].levelDb) + " dB"
                                                  : ""));
    const auto x = Band(band, 1 + 2 * kOver + pause + 4, seed);  // the transmitter's tail and a second
    std::string heard;
    const double furthest = RttyFurthestFrom1500(x, heard, static_cast<size_t>((1 + kOver) * sndmodem::kRate));
    const size_t from = modemtest::Locate(heard, 0, first).second;
    const auto [a, b] = modemtest::Locate(heard, from, reply);
    const size_t errors = modemtest::EditDistance(reply, heard.substr(a, b - a));
    if (neighbour) {
      if (furthest > 10) ++taken;
      EXPECT_LE(furthest, 10) << "the channel left its station; heard '" << heard << "'";
      EXPECT_LE(modemtest::EditDistance(first, heard.substr(0, from)), 3u) << "heard '" << heard << "'";
    } else if (errors > 3) {
      ++lost;
    }
    EXPECT_LE(errors, 3u) << "sent '" << first << "' / '" << reply << "', heard '" << heard << "'";
  }
  EXPECT_EQ(lost, 0u) << "replies lost of 12";
  EXPECT_EQ(taken, 0u) << "channels taken by a neighbour of 12";
}

// RTTY with frequency control, the channel tuned anywhere within the search's reach of a clean
// station (no noise: a cable, a quiet receiver) that begins after a second of silence: it ends
// on the station and reads it. The silence's floor of nothing left every pair clear of it, and
// the channel held its own as a station from the start, never moved and printed nothing from
// 20 Hz off. (The same with minimodem's sound, and through noise: RttyWithMinimodem.)
TEST(ModemDsp, RttyFrequencyControlReachesACleanStationAfterSilence) {
  const std::string text = modemtest::RandomText(Mode::Rtty, 40, 25);
  std::vector<float> x(static_cast<size_t>(sndmodem::kRate), 0.0f);
  const std::vector<float> sent = Sound(Mode::Rtty, 45.45, 1500, text);
  x.insert(x.end(), sent.begin(), sent.end());
  for (double off = -100; off <= 100; off += 10) {
    SCOPED_TRACE(testing::Message() << "tuned " << off << " Hz off");
    sndmodem::Receiver rx;
    rx.Configure(Mode::Rtty, 45.45, 1);
    rx.SetCarrier(1500 + off);
    rx.SetAfc(true);
    std::string got;
    rx.Process(x.data(), x.size(), got);
    EXPECT_NEAR(rx.Carrier(), 1500, 3) << "heard: " << got;
    EXPECT_LE(modemtest::EditDistance(text, got), 3u) << "heard: " << got;
  }
}

}  // namespace
