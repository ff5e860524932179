// The modem's modulators and demodulators back to back: text through audio and back, with
// the receiver tuned off the signal and its frequency control on, and the character codes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/modem/codes.h"
#include "platform/modem/dsp.h"
#include "tests/support/modem_channel.h"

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

// A sender whose clock runs 200 ppm fast (its symbols that much shorter): the receiver
// follows it and tells the offset.
TEST(ModemDsp, TimingOffsetOfTheSender) {
  const auto sent = Sound(Mode::Bpsk, 31.25, 1500, modemtest::RandomText(Mode::Bpsk, 120, 4));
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
  EXPECT_EQ(text, modemtest::RandomText(Mode::Bpsk, 120, 4));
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

}  // namespace
