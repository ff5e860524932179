// The narrow tone detector and the tone finder on steady tones: the detector chosen lies at
// the tone (not at its mirror about the centre), its power is the level the analyser's bin
// would give, at every rate and block size the analyser runs.
#include "sound/morse_tone_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Case {
  double rate;
  int block;
  double centre, offset;  // the tone at centre + offset, Hz
};

TEST(ToneFilter, SteadyToneReadsAtItsPitchAndLevel) {
  const Case cases[] = {
      {8000, 256, 745.5, 0},     {8000, 1024, 745.5, 41},   {11025, 256, 900, -63},
      {22050, 512, 1234, 27},    {44100, 256, 620, -35},    {48000, 256, 745.5, 80},
      {48000, 256, 745.5, -80},  {48000, 4096, 1000, 12.5}, {96000, 1024, 700, -17},
  };
  std::mt19937 rng(7);
  std::normal_distribution<double> noise(0, 0.001);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rate << " Hz, block " << c.block << ", tone at " << c.centre << " + " << c.offset);
    const double a = 0.3, f = c.centre + c.offset;
    sound::ToneFilter filter;
    std::vector<double> block(static_cast<size_t>(c.block));
    long long i = 0;
    const int blocks = static_cast<int>(std::ceil(1.5 * c.rate / c.block));
    for (int b = 0; b < blocks; ++b) {
      for (double& v : block) v = a * std::sin(2 * kPi * f * static_cast<double>(i++) / c.rate) + noise(rng);
      filter.Feed(block.data(), c.block, c.rate, c.centre, 100, 30);
    }
    ASSERT_TRUE(filter.HasPower());
    // the detectors lie about rate / decimation / 256 apart (3 Hz at 750 Hz)
    EXPECT_NEAR(filter.Frequency(), f, 4);
    const double expected = std::pow(a / 2 * c.block, 2);
    EXPECT_NEAR(10 * std::log10(filter.Power() / expected), 0, 0.5);
    double late = 0;
    ASSERT_TRUE(filter.PowerAt(0, late));
    EXPECT_NEAR(late / filter.Power(), 1, 1e-6);
    ASSERT_TRUE(filter.PowerAt(10, late));
    EXPECT_NEAR(10 * std::log10(late / expected), 0, 0.5);
  }
}

TEST(ToneFinder, SteadyToneStandsAtItsPitch) {
  for (const double rate : {8000.0, 22050.0, 48000.0}) {
    for (const double f : {450.0, 733.0, 980.0}) {
      SCOPED_TRACE(::testing::Message() << rate << " Hz, tone at " << f);
      sound::ToneFinder finder;
      std::mt19937 rng(3);
      std::normal_distribution<double> noise(0, 0.01);
      std::vector<double> block(256);
      long long i = 0;
      for (int b = 0; b < static_cast<int>(2 * rate / 256); ++b) {
        for (double& v : block) v = 0.3 * std::sin(2 * kPi * f * static_cast<double>(i++) / rate) + noise(rng);
        finder.Feed(block.data(), 256, rate);
      }
      ASSERT_TRUE(finder.Ready());
      for (const bool recent : {false, true}) {
        double hz = 0, above = 0;
        ASSERT_TRUE(finder.Peak(100, 1500, hz, above, recent));
        EXPECT_NEAR(hz, f, 3);
        EXPECT_GT(above, 30);
        // asked again with nothing new heard, and over a narrower range, the same line
        double again = 0, againAbove = 0;
        ASSERT_TRUE(finder.Peak(100, 1500, again, againAbove, recent));
        EXPECT_EQ(again, hz);
        EXPECT_EQ(againAbove, above);
        ASSERT_TRUE(finder.Peak(f - 200, f + 200, again, againAbove, recent));
        EXPECT_NEAR(again, hz, 1e-9);
      }
    }
  }
}

}  // namespace
