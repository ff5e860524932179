// The modem's modulators and demodulators back to back: text through audio and back, with
// the receiver tuned off the signal and its frequency control on, and the character codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/modem/codes.h"
#include "platform/modem/dsp.h"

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

}  // namespace
