// Sound output: WAV files written, the file device timed by the program clock, volume
// and playback rate, looping and playing once, the device list, a sound card that fails
// under the feeding thread.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/clock/test_clock.h"
#include "tests/support/bounds.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_card.h"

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

// What MakeWave writes reads back as written (the reader's formats: wave_test.cpp).
TEST_F(AudioOutputTest, WaveFilesInAndOut) {
  std::vector<int16_t> s = {0, 16384, -16384, 32767};
  auto w = ParseWave(MakeWave(s, 8000));
  ASSERT_TRUE(w.has_value());
  EXPECT_EQ(w->rate, 8000);
  ASSERT_EQ(w->samples.size(), 4u);
  EXPECT_FLOAT_EQ(w->samples[1], 0.5f);
  EXPECT_FLOAT_EQ(w->samples[2], -0.5f);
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
  EXPECT_NEAR(Level(w, 0.103, 0.3), 0.5, 1e-3);  // after the 2 ms ramp
  EXPECT_NEAR(Level(w, 0.303, 0.4), 0.05, 1e-3);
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
  EXPECT_NEAR(Level(w, 0.003, 0.049), 0.25, 1e-3);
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
  const std::string before = std::getenv("TORVIN_AUDIO_OUT") ? std::getenv("TORVIN_AUDIO_OUT") : "";
  ::setenv("TORVIN_AUDIO_OUT", ("file:" + path + ";null").c_str(), 1);
  std::vector<Device> d = OutputDevices();
  ::setenv("TORVIN_AUDIO_OUT", before.c_str(), 1);
  ASSERT_GE(d.size(), 3u);
  EXPECT_EQ(d[0].name, "file:" + path);
  EXPECT_EQ(d[1].name, "null");
  // then the system's default, listed even without a sound card; ALSA's discarding
  // "null" is no output for an operator
  EXPECT_EQ(d[2].name, "default");
  EXPECT_FALSE(d[2].description.empty());
  for (size_t i = 3; i < d.size(); ++i) {
    EXPECT_NE(d[i].name, "null");
    EXPECT_NE(d[i].name, "default");
  }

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

// A sample of a whole number of cycles loops without a click at any playback rate: no step
// between neighbouring samples is larger than the sine's own largest step. A sample cut
// in mid-cycle shows the click the check is there to find.
TEST_F(AudioOutputTest, WholeCyclesLoopWithoutAClick) {
  auto sine = [](double cycles, int n) {
    auto w = std::make_shared<Wave>();
    w->rate = 22050;
    for (int i = 0; i < n; ++i) w->samples.push_back(static_cast<float>(0.5 * std::sin(2 * M_PI * cycles * i / n)));
    return w;
  };
  struct Case {
    double cycles;
    int n;
    double rate;
    bool clicks;
  } cases[] = {{20, 1089, 38092, false}, {20, 1089, 22050, false}, {20, 1089, 39690, false}, {20.25, 1116, 38092, true}};
  for (const auto& c : cases) {
    const std::string file = (folder.path() / "loop.wav").string();
    {
      auto out = Output::Open("file:" + file);
      ASSERT_TRUE(out);
      auto b = out->CreateBuffer(sine(c.cycles, c.n));
      b->SetFrequency(c.rate);
      b->Play(true);
      clock.advance(0.5);
      out->Flush();
    }
    auto w = ReadWave(file);
    ASSERT_TRUE(w);
    const double pitch = c.cycles * 22050 / c.n * c.rate / 22050;
    const double maxStep = 0.5 * 2 * M_PI * pitch / 22050;
    double worst = 0;
    for (size_t i = 100; i + 1 < w->samples.size(); ++i)  // after the 2 ms ramp
      worst = std::max(worst, static_cast<double>(std::fabs(w->samples[i + 1] - w->samples[i])));
    if (c.clicks)
      EXPECT_GT(worst, 1.5 * maxStep) << c.cycles;
    else
      EXPECT_LE(worst, maxStep * 1.01 + 2.0 / 32768) << c.cycles << " at " << c.rate;
  }
}

// A buffer moved to another output goes on there as it was: play state, looping, rate,
// volume and, its first output closed, where it was in its sample (one played once ends
// on the second output when its sample does). The closed output's file ends at the close.
// Over a grid of states, rates and volumes.
TEST_F(AudioOutputTest, BufferMovedToAnotherOutputGoesOnAsItWas) {
  const std::string second = (folder.path() / "second.wav").string();
  constexpr double kLength = 0.15;  // seconds of the sample at its own rate
  for (bool playing : {false, true})
    for (bool looping : {false, true})
      for (int volume : {0, -2000, -10000})
        for (double rate : {11025.0, 22050.0, 30000.0}) {
          SCOPED_TRACE(::testing::Message() << playing << looping << " " << volume << " " << rate);
          auto first = Output::Open("file:" + path);
          ASSERT_TRUE(first);
          auto b = first->CreateBuffer(Constant(0.5f, 22050, static_cast<size_t>(kLength * 22050)));
          b->SetFrequency(rate);
          b->SetVolume(volume);
          if (playing) b->Play(looping);
          clock.advance(0.1);
          first->Close();
          EXPECT_EQ(first->Problem(), "file:" + path + ": closed");
          clock.advance(0.1);
          b->SetVolume(volume);  // (a call on the closed output writes nothing)
          auto w = ReadWave(path);
          ASSERT_TRUE(w);
          EXPECT_NEAR(static_cast<double>(w->samples.size()), 0.1 * 22050, 1) << "nothing after the close";

          auto next = Output::Open("file:" + second);
          ASSERT_TRUE(next);
          b->MoveTo(*next);
          const double left = kLength * 22050 / rate - 0.1;  // of a sample played once
          const bool still = playing && (looping || left > 0);
          EXPECT_EQ(b->Playing(), still);
          EXPECT_EQ(b->Looping(), playing && looping);
          EXPECT_EQ(b->Volume(), volume);
          EXPECT_DOUBLE_EQ(b->Frequency(), rate);
          clock.advance(0.1);
          const Wave heard = [&] {
            next->Flush();
            return ReadWave(second).value_or(Wave{});
          }();
          const double level = !still ? 0 : 0.5 * (volume <= -10000 ? 0 : std::pow(10.0, volume / 2000.0));
          const double end = looping ? 0.1 : std::clamp(left, 0.0, 0.1);
          if (still && end > 0.006) {
            EXPECT_NEAR(Level(heard, 0.003, end - 0.001), level, 1e-3);  // after the ramp
          }
          EXPECT_NEAR(Level(heard, end + 0.001, 0.1), 0.0, 1e-6);
          EXPECT_EQ(b->Playing(), still && (looping || left > 0.1));
          b.reset();
          first.reset();
          next.reset();
        }
}

// An ALSA device is fed by the output's own thread: a tone started from this thread
// reaches the device, and silence follows a volume of -10000. ALSA's null plugin stands in
// for a sound card.
TEST_F(AudioOutputTest, AlsaDeviceIsFedByItsThread) {
  std::string why;
  auto out = Output::Open("plug:null", &why);
  if (!out) GTEST_SKIP() << "no ALSA null plugin: " << why;
  EXPECT_GT(out->QueueSeconds(), 0.0);
  EXPECT_LE(out->QueueSeconds(), 0.05);
  std::mutex m;
  long long frames = 0, loud = 0, lastLoud = -1;
  out->SetWriteObserver([&](const int16_t* s, int n, int channels) {
    std::lock_guard<std::mutex> g(m);
    for (int i = 0; i < n; ++i, ++frames)
      if (std::abs(s[i * channels]) > 100) {
        ++loud;
        lastLoud = frames;
      }
  });
  auto b = out->CreateBuffer(Constant(0.5f, 22050, 441));
  b->Play(true);
  auto seen = [&](auto cond) {
    for (int i = 0; i < bounds::Ms(bounds::kEvent); ++i) {  // 1 ms each
      {
        std::lock_guard<std::mutex> g(m);
        if (cond()) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  };
  EXPECT_TRUE(seen([&] { return loud > 1000; }));
  b->SetVolume(-10000);
  long long quietFrom = 0;
  {
    std::lock_guard<std::mutex> g(m);
    quietFrom = frames;
  }
  EXPECT_TRUE(seen([&] { return frames > quietFrom + 8820 && lastLoud < frames - 4410; }));
  b.reset();  // the thread goes on without the buffer
  EXPECT_TRUE(seen([&] { return frames > quietFrom + 20000; }));
  out->SetWriteObserver({});
}

// A sound card that fails under the output's feeding thread (unplugged, its data no longer
// taken, an underrun, a card that will not start) costs the thread no more than a card that
// plays: it waits a period between tries, keeping time, and plays again once the card works;
// the output says why while it fails (an underrun is no failure), and no more once it plays;
// it closes at once. Unplugged before, it does not open.
TEST(AudioOutputCard, FailingCardIsTriedAgainAtItsPaceAndPlaysOnceItWorks) {
  struct Case {
    const char* word;
    bool atOpen;         // said before the card opens, or while it plays
    const char* reason;  // ALSA's words for it; "" no failure
  } cases[] = {{"unplugged", false, "No such device"},
               {"write-fails", false, "Input/output error"},
               {"underrun", false, ""},
               {"start-fails", true, "Input/output error"},
               {"underrun start-fails", false, "Input/output error"}};
  TestCard card;
  auto cpu = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  };
  auto run = [&](const Case& c) {
    card.Say(c.atOpen ? c.word : "");
    std::string why;
    auto out = Output::Open(TestCard::kDevice, &why);
    ASSERT_TRUE(out) << why;
    std::mutex m;
    long long frames = 0;
    out->SetWriteObserver([&](const int16_t*, int n, int) {
      std::lock_guard<std::mutex> g(m);
      frames += n;
    });
    auto written = [&] {
      std::lock_guard<std::mutex> g(m);
      return frames;
    };
    auto seen = [&](long long more) {
      const long long from = written();
      for (int i = 0; i < bounds::Ms(bounds::kEvent); ++i) {  // 1 ms each
        if (written() >= from + more) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return false;
    };
    auto b = out->CreateBuffer(Constant(0.5f, 22050, 441));
    b->Play(true);
    if (!c.atOpen) {
      ASSERT_TRUE(seen(out->Rate() / 10)) << "the card plays";
      card.Say(c.word);
    }
    if (std::string(c.word).find("underrun") != std::string::npos) {
      for (int i = 0; i < bounds::Ms(bounds::kEvent) && !card.Heard(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      EXPECT_TRUE(card.Heard());
    }
    if (*c.reason) {
      for (int i = 0; i < bounds::Ms(bounds::kEvent) && out->Problem().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      EXPECT_EQ(out->Problem(), std::string(TestCard::kDevice) + ": " + c.reason);
    }
    if (std::string(c.word) != "underrun") {
      const auto wall0 = std::chrono::steady_clock::now();
      const double cpu0 = cpu();
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      const double used = cpu() - cpu0;
      const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
      EXPECT_LT(used, wall / 4) << "no busy loop";
      card.Say("");
    }
    EXPECT_TRUE(seen(out->Rate() / 10)) << "it plays again";
    EXPECT_EQ(out->Problem(), "");
    b.reset();
    out.reset();  // returns: the thread ends
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.word) + (c.atOpen ? " at open" : " while playing"));
    run(c);
  }
  // unplugged before it opens: no output, and why
  card.Say("unplugged");
  std::string why;
  EXPECT_FALSE(Output::Open(TestCard::kDevice, &why));
  EXPECT_EQ(why, std::string(TestCard::kDevice) + ": No such device");
}

// A card pulled out fails on its handle for good, as a real one: the output says so, over
// an earlier reason, and keeps saying it after the card is back; the card opened anew plays.
TEST(AudioOutputCard, CardPulledOutFailsForGoodAndPlaysOpenedAnew) {
  TestCard card;
  card.Say("");
  auto out = Output::Open(TestCard::kDevice);
  ASSERT_TRUE(out);
  auto b = out->CreateBuffer(Constant(0.5f, 22050, 441));
  b->Play(true);
  ASSERT_TRUE(card.Plays(4410));
  EXPECT_EQ(out->Problem(), "");
  auto says = [&](const std::string& why) {
    for (int i = 0; i < bounds::Ms(bounds::kEvent) && out->Problem() != why; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return out->Problem();
  };
  // failing first for another reason: the latest is said
  card.Say("write-fails");
  const std::string failing = std::string(TestCard::kDevice) + ": Input/output error";
  EXPECT_EQ(says(failing), failing);
  card.Say("pulled");
  const std::string gone = std::string(TestCard::kDevice) + ": No such device";
  EXPECT_EQ(says(gone), gone);
  card.Say("");
  const size_t played = card.PlayedCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(out->Problem(), gone) << "for good";
  EXPECT_EQ(card.PlayedCount(), played);
  b.reset();
  out.reset();
  auto again = Output::Open(TestCard::kDevice);
  ASSERT_TRUE(again);
  auto b2 = again->CreateBuffer(Constant(0.5f, 22050, 441));
  b2->Play(true);
  EXPECT_TRUE(card.Plays(4410));
  EXPECT_EQ(again->Problem(), "");
}

// A card that opens once at a time (a hw: device) refuses a second open while an output
// holds it, even a failed one; closed, the output lets it go though its buffer still
// exists: nothing plays through it after, its calls still work, and the card opens again;
// the buffer moved to the new output plays there.
TEST(AudioOutputCard, ClosedOutputLetsTheCardOpenAgain) {
  TestCard card;
  card.Say("exclusive");
  auto out = Output::Open(TestCard::kDevice);
  ASSERT_TRUE(out);
  auto b = out->CreateBuffer(Constant(0.5f, 22050, 441));
  b->Play(true);
  ASSERT_TRUE(card.Plays(4410, 4410, 4000));
  std::string why;
  EXPECT_FALSE(Output::Open(TestCard::kDevice, &why));
  EXPECT_EQ(why, std::string(TestCard::kDevice) + ": Device or resource busy");
  // failed, it still holds the card
  card.Say("exclusive write-fails");
  for (int i = 0; i < bounds::Ms(bounds::kEvent) && out->Problem().empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(out->Problem().empty());
  card.Say("exclusive");
  why.clear();
  EXPECT_FALSE(Output::Open(TestCard::kDevice, &why));
  EXPECT_EQ(why, std::string(TestCard::kDevice) + ": Device or resource busy");

  out->Close();
  out->Close();  // (once is enough)
  const size_t played = card.PlayedCount();
  b->SetVolume(-600);
  b->Play(true);
  EXPECT_TRUE(b->Playing());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(card.PlayedCount(), played) << "nothing plays through the closed output";
  auto again = Output::Open(TestCard::kDevice, &why);
  ASSERT_TRUE(again) << why;
  b->MoveTo(*again);
  EXPECT_EQ(b->Volume(), -600);
  EXPECT_TRUE(card.Plays(4410, 4410, 4000)) << "the buffer plays on the card opened again";
  EXPECT_EQ(again->Problem(), "");
  out.reset();
  b.reset();
  again.reset();
}

}  // namespace
}  // namespace audio
