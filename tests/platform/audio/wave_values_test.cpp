// A float recording's values as read: within -1..1 as they are, beyond it the end of their
// side, no number 0, for one channel and mixed from two, in reads of any length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/audio/wave.h"

namespace {

std::string Le(uint32_t v, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  return out;
}

// A 32-bit float WAV file of the given channels.
std::string FloatWave(int channels, const std::vector<float>& samples) {
  std::string data;
  for (float f : samples) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    data += Le(u, 4);
  }
  const auto align = static_cast<uint32_t>(channels * 4);
  std::string fmt = Le(3, 2) + Le(static_cast<uint32_t>(channels), 2) + Le(8000, 4) + Le(8000 * align, 4) + Le(align, 2) +
                    Le(32, 2);
  std::string body = "WAVEfmt " + Le(static_cast<uint32_t>(fmt.size()), 4) + fmt + "data" +
                     Le(static_cast<uint32_t>(data.size()), 4) + data;
  return "RIFF" + Le(static_cast<uint32_t>(body.size()), 4) + body;
}

// The value a sample reads as.
float Read(float v) {
  if (std::isnan(v)) return 0.0f;
  return std::isinf(v) ? (v > 0 ? 1.0f : -1.0f) : std::clamp(v, -1.0f, 1.0f);
}

bool Same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }  // (-0 is not 0)

TEST(WaveValues, EachValueReadsAsItsSideAllows) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float tiny = std::numeric_limits<float>::denorm_min(), big = std::numeric_limits<float>::max();
  std::vector<float> values = {0.0f, -0.0f, tiny, -tiny, 0.5f, -0.5f, 1.0f, -1.0f, std::nextafter(1.0f, 2.0f),
                               std::nextafter(-1.0f, -2.0f), 2.0f, -3.0f, big, -big, inf, -inf, nan, -nan};
  // every value beside every other, more than a step of eight of them
  std::vector<float> samples;
  for (float a : values)
    for (float b : values) {
      samples.push_back(a);
      samples.push_back(b);
    }
  for (int channels : {1, 2}) {
    auto r = audio::WaveReader::FromBytes(FloatWave(channels, samples));
    ASSERT_TRUE(r) << channels;
    std::vector<float> got;
    for (size_t step : {1, 7, 8, 9, 333}) {  // reads of these lengths in turn
      std::vector<float> block(step);
      const size_t n = r->Read(block.data(), step);
      got.insert(got.end(), block.begin(), block.begin() + static_cast<long>(n));
      if (n < step) break;
    }
    for (std::vector<float> block(100); size_t n = r->Read(block.data(), block.size());)
      got.insert(got.end(), block.begin(), block.begin() + static_cast<long>(n));
    ASSERT_EQ(got.size(), samples.size() / static_cast<size_t>(channels)) << channels;
    for (size_t i = 0; i < got.size(); ++i) {
      float want = 0;  // the channels' sum from 0, over their number
      for (int c = 0; c < channels; ++c) want += Read(samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)]);
      want /= static_cast<float>(channels);
      EXPECT_TRUE(Same(got[i], want)) << channels << " channels, frame " << i << ": " << got[i] << " for " << want;
    }
  }
}

}  // namespace
