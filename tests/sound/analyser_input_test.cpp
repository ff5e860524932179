// The analyser capture's samples as the analysis takes them: a block of them at once holds
// what each sample read alone gives, and zeros where the buffer is shorter than the block.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "sound/meter_input.h"
#include "tests/sound/sound_fixture.h"

namespace {

using AnalyserInput = soundtest::SoundTest;

TEST_F(AnalyserInput, ABlockOfSamplesIsEachSampleReadAlone) {
  std::vector<float> s(2000);
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(std::sin(0.37 * static_cast<double>(i)));
  s[0] = -1.0f;
  s[1] = 1.0f;
  s[2] = -1.0f / 32768;
  Wave("in.wav", s);
  Inputs("file:in.wav");
  for (int bytes : {800, 801}) {  // 400 samples (an odd byte over: no sample)
    SCOPED_TRACE(bytes);
    sound::CaptureBytes = bytes;
    ASSERT_TRUE(sound::OpenSpecInput());
    clock.advance(0.01);
    ASSERT_TRUE(sound::SpecBufferDone());
    const double unset = std::numeric_limits<double>::quiet_NaN();
    for (int n : {0, 1, 399, 400, 401, 1024}) {
      std::vector<double> block(static_cast<size_t>(n) + 1, unset);
      sound::GetSamples(block.data(), n);
      for (int i = 0; i < n; ++i) {
        double alone = unset;
        sound::GetSample(i, alone);
        ASSERT_EQ(block[static_cast<size_t>(i)], alone) << "n " << n << ", sample " << i;
      }
      EXPECT_TRUE(std::isnan(block[static_cast<size_t>(n)])) << "n " << n << ": nothing past the block";
    }
    double first = 0;
    sound::GetSample(0, first);
    EXPECT_EQ(first, -1.0);
    sound::CloseSpecInput();
  }
}

}  // namespace
