// The narrow tone detector and the tone finder on steady tones: the detector chosen lies at
// the tone (not at its mirror about the centre), its power is the level the analyser's bin
// would give, at every rate and block size the analyser runs. And on keyed tones in noise
// fed in blocks of any size: the detector's power of each block is its window summed
// directly, and the finder answers as one fed a sample at a time.
#include "sound/morse_tone_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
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

// A keyed tone near 731 Hz beside a wandering carrier, in noise; a sample now and then is
// not a number (a broken input gives one).
std::vector<double> KeyedInNoise(double rate, double seconds, std::mt19937& rng) {
  std::normal_distribution<double> noise(0, 0.05);
  std::vector<double> x(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < x.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double key = std::fmod(t, 0.2) < 0.08 ? 0.3 : 0;
    x[i] = key * std::sin(2 * kPi * 731 * t) + 0.2 * std::sin(2 * kPi * (812 + 3 * std::sin(t)) * t) + noise(rng);
  }
  for (size_t i = 4321; i < x.size(); i += 40000) x[i] = std::nan("");
  return x;
}

// The detector's power of a block comes from the transform of its window; PowerAt(0) sums
// the same window directly on the chosen detector. Blocks of random sizes (one sample to
// several hundred), windows and centres that change, the band narrowed and the choice held
// now and then, over runs long enough for the kept samples to wrap several times.
TEST(ToneFilter, EachBlocksPowerIsItsWindowSummedDirectly) {
  std::mt19937 rng(5);
  for (const double rate : {8000.0, 11025.0, 22050.0, 48000.0}) {
    SCOPED_TRACE(::testing::Message() << rate << " Hz");
    const std::vector<double> x = KeyedInNoise(rate, 8, rng);
    std::uniform_int_distribution<int> size(1, 700), windowMs(5, 120), step(-60, 60);
    sound::ToneFilter filter;
    double centre = 745.5, window = 30;
    int n = 256, checked = 0;
    for (size_t at = 0, block = 0; at < x.size(); ++block) {
      // a block size kept for a while (a new one starts the detector afresh)
      if (block % 97 == 0) n = size(rng);
      if (block % 53 == 0) centre = 745.5 + step(rng);
      if (block % 31 == 0) window = windowMs(rng);
      const int count = static_cast<int>(std::min<size_t>(static_cast<size_t>(n), x.size() - at));
      filter.Hold(block % 400 > 350);
      filter.Feed(x.data() + at, count, rate, centre, block % 500 > 450 ? 5 : 100, window);
      at += static_cast<size_t>(count);
      if (!filter.HasPower()) continue;
      double direct = 0;
      ASSERT_TRUE(filter.PowerAt(0, direct)) << "block " << block;
      ASSERT_NEAR(filter.Power(), direct, 1e-9 * std::max(direct, 1e-12)) << "block " << block;
      ++checked;
    }
    EXPECT_GT(checked, 100);
  }
}

// The finder fed in blocks of random sizes answers exactly as one fed the same samples one at
// a time, asked between blocks for random ranges, of either average, in another order.
TEST(ToneFinder, BlocksOfAnySizeGiveWhatSamplesOneByOneGive) {
  std::mt19937 rng(9);
  for (const double rate : {8000.0, 22050.0, 48000.0}) {
    SCOPED_TRACE(::testing::Message() << rate << " Hz");
    const std::vector<double> x = KeyedInNoise(rate, 6, rng);
    std::uniform_int_distribution<int> size(1, 5000), tiny(1, 3), low(0, 1200), width(100, 2000), coin(0, 1);
    sound::ToneFinder blocks, samples;
    int asked = 0;
    for (size_t at = 0; at < x.size();) {
      // (a few samples now and then: a run may end just past the ring's end)
      const int want = coin(rng) == 1 ? tiny(rng) : size(rng);
      const auto n = std::min<size_t>(static_cast<size_t>(want), x.size() - at);
      blocks.Feed(x.data() + at, static_cast<int>(n), rate);
      for (size_t i = at; i < at + n; ++i) samples.Feed(x.data() + i, 1, rate);
      at += n;
      ASSERT_EQ(blocks.Ready(), samples.Ready()) << "sample " << at;
      struct Ask {
        double low, high;
        bool recent;
      };
      std::vector<Ask> asks = {{100, 1500, false}, {100, 1500, true}};  // asked after every block
      for (int k = 0; k < 4; ++k) {
        const double l = low(rng);
        asks.push_back({l, l + width(rng), coin(rng) == 1});
      }
      asks.push_back({asks[2].low, asks[2].high + 300, asks[2].recent});  // the same low end, a higher top
      asks.push_back({asks[6].low, asks[6].high, !asks[6].recent});       // the same range, the other average
      asks.push_back(asks[2]);                                            // asked again with nothing new heard
      asks.push_back(asks[0]);  // the last question of the block is the first of the next
      asks.push_back(asks[1]);
      // the blocks' finder is asked in order; the other in reverse, each question after one
      // of another range (it works out each answer afresh)
      std::vector<std::pair<bool, std::pair<double, double>>> a, b;
      for (const Ask& q : asks) {
        double hz = -1, above = -1;
        a.push_back({blocks.Peak(q.low, q.high, hz, above, q.recent), {hz, above}});
      }
      for (auto q = asks.rbegin(); q != asks.rend(); ++q) {
        double hz = -1, above = -1;
        samples.Peak(0, 3000, hz, above, q->recent);
        hz = above = -1;
        b.insert(b.begin(), {samples.Peak(q->low, q->high, hz, above, q->recent), {hz, above}});
      }
      for (size_t k = 0; k < asks.size(); ++k) {
        SCOPED_TRACE(::testing::Message() << "sample " << at << ", " << asks[k].low << " to " << asks[k].high
                                          << (asks[k].recent ? " recent" : ""));
        ASSERT_EQ(a[k].first, b[k].first);
        ASSERT_EQ(a[k].second.first, b[k].second.first);
        ASSERT_EQ(a[k].second.second, b[k].second.second);
        ASSERT_EQ(blocks.Strongest(asks[k].low, asks[k].high, asks[k].recent),
                  samples.Strongest(asks[k].low, asks[k].high, asks[k].recent));
        asked += a[k].first ? 1 : 0;
      }
    }
    EXPECT_GT(asked, 20);
  }
}

}  // namespace
