// RTTY with minimodem (Debian package minimodem), an RTTY modem written apart from this one,
// both ways through WAV files at its rate and level: it sends and this modem receives, this
// modem sends and it receives. Skipped when minimodem is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/modem/dsp.h"
#include "platform/modem/resample.h"
#include "tests/support/modem_channel.h"
#include "tests/support/rtty_scene.h"
#include "tests/support/temp_folder.h"

namespace {

using sndmodem::Mode;

class RttyWithMinimodem : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!modemtest::HaveMinimodem()) GTEST_SKIP() << "minimodem is not installed (Debian package minimodem)";
    wav = (folder.path() / "rtty.wav").string();
  }

  // minimodem's sound of the text at the rate and its own level, its tones around `carrier`,
  // noise added; what this modem's receiver, tuned to 1500 Hz, makes of it (and where it
  // ends tuned, when asked).
  std::string Heard(const std::string& text, int rate, double snrDb, double carrier = 1500, double* tuned = nullptr) {
    if (!modemtest::MinimodemTx(text, wav, rate, carrier)) return "(minimodem failed)";
    auto w = audio::ReadWave(wav);
    if (!w) return "(unreadable)";
    if (snrDb < 99) modemtest::AddNoise(w->samples, snrDb, 5, rate);
    const std::vector<float> audio = sndmodem::ToModemRate(w->samples, rate);
    sndmodem::Receiver rx;
    rx.Configure(Mode::Rtty, 45.45, 1);
    rx.SetCarrier(1500);
    std::string got;
    rx.Process(audio.data(), audio.size(), got);
    if (tuned) *tuned = rx.Carrier();
    got.erase(std::remove(got.begin(), got.end(), '\n'), got.end());
    return got;
  }

  // This modem's sound of the text, at the rate through its resampler, noise added; what
  // minimodem makes of it (line feeds kept when asked).
  std::string Read(const std::string& text, int rate, double snrDb, bool lineFeeds = false) {
    std::vector<float> audio = modemtest::Signal(Mode::Rtty, 45.45, text);
    if (rate != sndmodem::kRate) {
      sndmodem::Resampler up(sndmodem::kRate, rate);
      std::vector<float> y;
      up.Process(audio.data(), audio.size(), y);
      audio.swap(y);
    }
    if (snrDb < 99) modemtest::AddNoise(audio, snrDb, 6, rate);
    std::vector<int16_t> s(audio.size());
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(std::lround(std::clamp(audio[i], -1.0f, 1.0f) * 32767));
    std::ofstream(wav, std::ios::binary) << audio::MakeWave(s, rate);
    std::string got = modemtest::MinimodemRx(wav);
    if (!lineFeeds) got.erase(std::remove(got.begin(), got.end(), '\n'), got.end());
    return got;
  }

  TempFolder folder;
  std::string wav;
};

// Figures after a space: a space returns both ends to letters, so the receiver prints
// letters after it and the sender shifts to figures again.
TEST_F(RttyWithMinimodem, FiguresAfterASpace) {
  for (const std::string text : {"K1 JD0S", "599 7Q3G", "DE 7Q3G 5NN 73 K1 JD0S TU"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Heard(text, 8000, 100), text);
    EXPECT_EQ(Read(text, 8000, 100), text);
  }
}

// A line end, however the text holds it (CR at the end of a file's line, CR LF from Enter,
// LF alone), goes on the air once, as CR LF, in both modes: minimodem reads the RTTY, the
// receiver here the BPSK.
TEST_F(RttyWithMinimodem, LineEndsGoOutAsCrLf) {
  struct Case {
    std::string text, air;
  } cases[] = {{"CQ\rDE", "CQ\r\nDE"},
               {"CQ\r\nDE", "CQ\r\nDE"},
               {"CQ\nDE", "CQ\r\nDE"},
               {"CQ\r\n\r\nDE", "CQ\r\n\r\nDE"},
               {"CQ\n\nDE\r", "CQ\r\n\r\nDE\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(Read(c.text, 8000, 100, true), c.air);
    std::string bpsk;
    sndmodem::Receiver rx;
    rx.Configure(Mode::Bpsk, 31.25, 1);
    rx.SetCarrier(1500);
    const std::vector<float> audio = modemtest::Signal(Mode::Bpsk, 31.25, c.text);
    rx.Process(audio.data(), audio.size(), bpsk);
    EXPECT_EQ(bpsk, c.air);
  }
}

// Through noise at +10 dB in 2500 Hz, at 8 and 48 kHz: not one character lost either way.
TEST_F(RttyWithMinimodem, ThroughNoiseAtEachRate) {
  const std::string text = modemtest::RandomText(Mode::Rtty, 120, 21);
  for (int rate : {8000, 48000}) {
    SCOPED_TRACE(rate);
    EXPECT_EQ(Heard(text, rate, 10), text);
    EXPECT_EQ(Read(text, rate, 10), text);
  }
}

// A click on the waterfall that lands off minimodem's signal: the channel pulls in onto it
// (never the other way) and reads it, a character or so lost while it does.
TEST_F(RttyWithMinimodem, PullsInOntoItsSignal) {
  const std::string text = modemtest::RandomText(Mode::Rtty, 80, 22);
  for (double carrier : {1560.0, 1400.0}) {
    SCOPED_TRACE(carrier);
    double tuned = 0;
    const std::string got = Heard(text, 48000, 10, carrier, &tuned);
    EXPECT_LE(modemtest::EditDistance(text, got), 3u) << got;
    EXPECT_NEAR(tuned, carrier, 3);
  }
}

// Generated bands: an over minimodem sends, at a random rate, carrier, length and level
// from +10 to -5 dB in 2500 Hz, with random stretches of noise alone before and after it,
// read by the receiver tuned to it (AFC on or off) and by minimodem on the same file. In
// the noise it prints no more than minimodem does, and the over reads about as well.
TEST_F(RttyWithMinimodem, GeneratedBandsPrintNoMoreNoiseThanMinimodem) {
  std::mt19937 rng(2026);
  const int rates[] = {8000, 11025, 22050, 44100, 48000};
  for (int n = 0; n < 12; ++n) {
    const int rate = rates[rng() % 5];
    const double carrier = 600 + 10.0 * static_cast<double>(rng() % 180);
    const double snr = -5 + static_cast<double>(rng() % 16);
    const bool afc = rng() % 2 == 0;
    const double before = 3 + static_cast<double>(rng() % 12), after = 3 + static_cast<double>(rng() % 12);
    const std::string text = modemtest::RandomText(Mode::Rtty, 10 + rng() % 30, 100 + n);
    SCOPED_TRACE(std::to_string(rate) + " Hz sound, " + std::to_string(static_cast<int>(carrier)) + " Hz, " +
                 std::to_string(static_cast<int>(snr)) + " dB, AFC " + (afc ? "on" : "off") + ", " + text);
    ASSERT_TRUE(modemtest::MinimodemTx(text, wav, rate, carrier));
    auto w = audio::ReadWave(wav);
    ASSERT_TRUE(w && !w->samples.empty());
    // the noise against the over's own power, on the whole band with its pauses
    double power = 0;
    for (float v : w->samples) power += static_cast<double>(v) * v;
    power /= static_cast<double>(w->samples.size());
    std::vector<float> band(static_cast<size_t>(before * rate), 0.0f);
    band.insert(band.end(), w->samples.begin(), w->samples.end());
    band.resize(band.size() + static_cast<size_t>(after * rate), 0.0f);
    const double sigma = std::sqrt(power / std::pow(10.0, snr / 10) / (2500.0 / (rate / 2.0)));
    std::normal_distribution<double> noise(0, sigma);
    std::vector<int16_t> pcm(band.size());
    for (size_t i = 0; i < band.size(); ++i)
      pcm[i] = static_cast<int16_t>(std::lround(std::clamp(0.5 * (band[i] + noise(rng)), -1.0, 1.0) * 32767));
    std::ofstream(wav, std::ios::binary | std::ios::trunc) << audio::MakeWave(pcm, rate);
    const auto heard = audio::ReadWave(wav);
    ASSERT_TRUE(heard);
    const std::vector<float> audio = sndmodem::ToModemRate(heard->samples, rate);
    sndmodem::Receiver rx;
    rx.Configure(Mode::Rtty, 45.45, 1);
    rx.SetCarrier(carrier);
    rx.SetAfc(afc);
    std::string got;
    rx.Process(audio.data(), audio.size(), got);
    got.erase(std::remove(got.begin(), got.end(), '\n'), got.end());
    got.erase(std::remove(got.begin(), got.end(), '\r'), got.end());
    std::string theirs = modemtest::MinimodemRx(wav, carrier);
    theirs.erase(std::remove(theirs.begin(), theirs.end(), '\n'), theirs.end());
    const std::vector<std::string> overs{text};
    EXPECT_LE(modemtest::OutsideOvers(got, overs), modemtest::OutsideOvers(theirs, overs))
        << "heard: " << got << "\nminimodem: " << theirs;
    EXPECT_LE(modemtest::OversErrors(got, overs), modemtest::OversErrors(theirs, overs) + 2)
        << "heard: " << got << "\nminimodem: " << theirs;
  }
}

// Frequency control on, the channel tuned anywhere within the search's reach (100 Hz) of an over
// minimodem sends after a second of silence, at 8 and 48 kHz: clean (a cable, a quiet receiver:
// the silence all zeros) and through noise at several levels. The channel ends on the station and
// reads it, the first characters (at most a dozen, while it moves) aside. Clean, from 20 Hz off or
// more, the channel held the station's skirts as a station of its own, never moved and printed
// nothing.
TEST_F(RttyWithMinimodem, FrequencyControlReachesACleanStationFromAnywhereInReach) {
  const std::string text = modemtest::RandomText(Mode::Rtty, 50, 23);
  const std::string tail = text.substr(text.size() - 30);
  constexpr double kStation = 1500;
  for (int rate : {8000, 48000}) {
    ASSERT_TRUE(modemtest::MinimodemTx(text, wav, rate, kStation));
    auto w = audio::ReadWave(wav);
    ASSERT_TRUE(w && !w->samples.empty());
    for (double snr : {100.0, 60.0, 30.0, 10.0, 0.0}) {
      std::vector<float> band(static_cast<size_t>(rate), 0.0f);
      band.insert(band.end(), w->samples.begin(), w->samples.end());
      if (snr < 99) modemtest::AddNoise(band, snr, 7, rate);
      const std::vector<float> audio = sndmodem::ToModemRate(band, rate);
      for (double off = -100; off <= 100; off += 10) {
        SCOPED_TRACE(testing::Message() << rate << " Hz sound, " << (snr < 99 ? std::to_string(static_cast<int>(snr)) + " dB" : "clean")
                                        << ", tuned " << off << " Hz off");
        sndmodem::Receiver rx;
        rx.Configure(Mode::Rtty, 45.45, 1);
        rx.SetCarrier(kStation + off);
        rx.SetAfc(true);
        std::string got;
        rx.Process(audio.data(), audio.size(), got);
        got.erase(std::remove(got.begin(), got.end(), '\n'), got.end());
        EXPECT_NEAR(rx.Carrier(), kStation, 3) << "heard: " << got;
        EXPECT_LE(modemtest::EditDistance(text, got), 12u) << "heard: " << got;
        EXPECT_NE(got.find(tail), std::string::npos) << "heard: " << got;
      }
    }
  }
}

}  // namespace
