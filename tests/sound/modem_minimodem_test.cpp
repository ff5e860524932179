// RTTY with minimodem (Debian package minimodem), an RTTY modem written apart from this one,
// both ways through WAV files at its rate and level: it sends and this modem receives, this
// modem sends and it receives. Skipped when minimodem is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/modem/dsp.h"
#include "platform/modem/resample.h"
#include "tests/support/modem_channel.h"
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

}  // namespace
