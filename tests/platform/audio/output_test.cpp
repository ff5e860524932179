// Sound output: WAV files in and out, the file device timed by the program clock, volume
// and playback rate, looping and playing once, the device list.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>

#include "platform/audio/audio.h"
#include "platform/clock/test_clock.h"
#include "tests/support/temp_folder.h"

namespace audio {
namespace {

std::shared_ptr<const Wave> Constant(float value, int rate, size_t n) {
  auto w = std::make_shared<Wave>();
  w->rate = rate;
  w->samples.assign(n, value);
  return w;
}

class AudioOutputTest : public ::testing::Test {
 protected:
  // What the file device wrote, after a flush.
  Wave Written(Output& out) {
    out.Flush();
    std::string why;
    auto w = ReadWave(path, &why);
    EXPECT_TRUE(w.has_value()) << why;
    return w.value_or(Wave{});
  }
  // Mean of |sample| over [from, to) seconds.
  static double Level(const Wave& w, double from, double to) {
    size_t a = static_cast<size_t>(from * w.rate), b = std::min(w.samples.size(), static_cast<size_t>(to * w.rate));
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += std::fabs(w.samples[i]);
    return b > a ? sum / static_cast<double>(b - a) : 0;
  }

  TempFolder folder;
  clk::TestClock clock;
  std::string path = (folder.path() / "out.wav").string();
};

TEST_F(AudioOutputTest, WaveFilesInAndOut) {
  std::vector<int16_t> s = {0, 16384, -16384, 32767};
  auto w = ParseWave(MakeWave(s, 8000));
  ASSERT_TRUE(w.has_value());
  EXPECT_EQ(w->rate, 8000);
  ASSERT_EQ(w->samples.size(), 4u);
  EXPECT_FLOAT_EQ(w->samples[1], 0.5f);
  EXPECT_FLOAT_EQ(w->samples[2], -0.5f);

  // 8-bit stereo is mixed down to one channel
  std::string stereo8 = MakeWave({}, 11025);
  stereo8.replace(22, 2, std::string("\x02\x00", 2));  // channels
  stereo8.replace(34, 2, std::string("\x08\x00", 2));  // bits
  stereo8.replace(40, 4, std::string("\x04\x00\x00\x00", 4));
  stereo8 += std::string("\xC0\x40\xFF\xFF", 4);
  auto m = ParseWave(stereo8);
  ASSERT_TRUE(m.has_value());
  ASSERT_EQ(m->samples.size(), 2u);
  EXPECT_NEAR(m->samples[0], 0.0, 1e-6);
  EXPECT_NEAR(m->samples[1], 127.0 / 128, 1e-6);

  struct Bad {
    std::string bytes;
    const char* why;
  } bad[] = {{"", "not a WAV file"},
             {std::string("RIFF\x24\0\0\0WAVEfmt ", 16), "WAV file has no format"},
             {std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0", 20) + std::string(16, '\0'), "WAV samples are not PCM"},
             {MakeWave({}, 8000).substr(0, 36), "WAV file has no data"}};
  for (const auto& b : bad) {
    std::string why;
    EXPECT_FALSE(ParseWave(b.bytes, &why).has_value()) << b.why;
    EXPECT_EQ(why, b.why);
  }
  std::string why;
  EXPECT_FALSE(ReadWave((folder.path() / "missing.wav").string(), &why).has_value());
  EXPECT_FALSE(why.empty());
}

// The file device writes what the ear would hear, timed by the program clock: a looped
// tone switched between full and silent volume gives bursts of exactly those lengths.
TEST_F(AudioOutputTest, FileDeviceFollowsTheClock) {
  auto out = Output::Open("file:" + path);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->Rate(), 22050);
  auto b = out->CreateBuffer(Constant(0.5f, 22050, 100));
  EXPECT_FALSE(b->Playing());
  EXPECT_EQ(b->Volume(), 0);
  EXPECT_DOUBLE_EQ(b->Frequency(), 22050);
  b->SetVolume(-10000);
  b->Play(false);
  b->Play(true);  // played once, then looped
  EXPECT_TRUE(b->Looping());
  clock.advance(0.1);
  b->SetVolume(0);
  clock.advance(0.2);
  b->SetVolume(-2000);  // a tenth
  clock.advance(0.1);
  b->Stop();
  clock.advance(0.1);
  Wave w = Written(*out);
  EXPECT_EQ(w.rate, 22050);
  EXPECT_NEAR(static_cast<double>(w.samples.size()), 0.5 * 22050, 1);
  EXPECT_NEAR(Level(w, 0.0, 0.1), 0.0, 1e-6);
  EXPECT_NEAR(Level(w, 0.1, 0.3), 0.5, 1e-3);
  EXPECT_NEAR(Level(w, 0.3, 0.4), 0.05, 1e-3);
  EXPECT_NEAR(Level(w, 0.4, 0.5), 0.0, 1e-6);
}

// Played once, a buffer ends with its sample; its playback rate sets how long that takes.
TEST_F(AudioOutputTest, PlayOnceAndPlaybackRate) {
  auto out = Output::Open("file:" + path);
  ASSERT_TRUE(out);
  auto b = out->CreateBuffer(Constant(0.25f, 11025, 1103));  // 0.1 s at its own rate
  b->SetFrequency(22050);                                     // twice as fast: 0.05 s
  b->Play(false);
  clock.advance(0.2);
  EXPECT_FALSE(b->Playing());
  Wave w = Written(*out);
  EXPECT_NEAR(Level(w, 0.0, 0.049), 0.25, 1e-3);
  EXPECT_NEAR(Level(w, 0.051, 0.2), 0.0, 1e-6);
  // rates outside 0..200000 are taken as the nearest end; 0 holds the sound still
  b->SetFrequency(-5);
  EXPECT_DOUBLE_EQ(b->Frequency(), 0);
  b->SetFrequency(1e9);
  EXPECT_DOUBLE_EQ(b->Frequency(), 200000);
  b->SetVolume(5);
  EXPECT_EQ(b->Volume(), 0);
  b->SetVolume(-20000);
  EXPECT_EQ(b->Volume(), -10000);
}

TEST_F(AudioOutputTest, DevicesAndFailures) {
  ::setenv("TORVIN_AUDIO_OUT", ("file:" + path + ";null").c_str(), 1);
  std::vector<Device> d = OutputDevices();
  ::unsetenv("TORVIN_AUDIO_OUT");
  ASSERT_GE(d.size(), 2u);
  EXPECT_EQ(d[0].name, "file:" + path);
  EXPECT_EQ(d[1].name, "null");

  auto null = Output::Open("null");
  ASSERT_TRUE(null);
  auto b = null->CreateBuffer(Constant(1, 8000, 10));
  b->Play(true);
  EXPECT_TRUE(b->Playing());

  std::string why;
  EXPECT_FALSE(Output::Open("file:" + (folder.path() / "no" / "such.wav").string(), &why));
  EXPECT_FALSE(why.empty());
  why.clear();
  EXPECT_FALSE(Output::Open("no-such-alsa-device-x7", &why));
  EXPECT_NE(why.find("no-such-alsa-device-x7"), std::string::npos) << why;
}

}  // namespace
}  // namespace audio
