#include "platform/audio/capture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "platform/clock/test_clock.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_card.h"

namespace {

// A mono WAV file with the given samples.
void WriteWav(const std::string& name, int rate, int bits, const std::vector<int>& samples) {
  std::string data;
  for (int s : samples) {
    if (bits == 8) {
      data += static_cast<char>(s);
    } else {
      data += static_cast<char>(s & 0xFF);
      data += static_cast<char>((s >> 8) & 0xFF);
    }
  }
  auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto le16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  const int align = bits / 8;
  std::string f = "RIFF" + le32(static_cast<uint32_t>(36 + data.size())) + "WAVE";
  f += "fmt " + le32(16) + le16(1) + le16(1) + le32(static_cast<uint32_t>(rate)) +
       le32(static_cast<uint32_t>(rate * align)) + le16(static_cast<uint16_t>(align)) + le16(static_cast<uint16_t>(bits));
  f += "data" + le32(static_cast<uint32_t>(data.size())) + data;
  std::ofstream(files::Resolve(name), std::ios::binary) << f;
}

// Samples 0, 1, 2 ... (16 bits) so that a buffer shows where in the file it was taken.
std::vector<int> Ramp(int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(i);
  return v;
}

int Sample16(const audio::CaptureBuffer& b, size_t i) {
  return static_cast<int16_t>(b.data[2 * i] | (b.data[2 * i + 1] << 8));
}

class Capture : public ::testing::Test {
 protected:
  TempFolder folder;
  clk::TestClock clock;
  audio::WaveIn in;
  audio::CaptureBuffer Buffer(size_t bytes) {
    audio::CaptureBuffer b;
    b.data.assign(bytes, 0xAA);
    return b;
  }
};

TEST_F(Capture, FileDeviceFillsBuffersInRealTimeFromStart) {
  WriteWav("ramp.wav", 8000, 16, Ramp(2000));
  ASSERT_EQ(in.Open("file:ramp.wav", {8000, 16}), audio::kCaptureOk);
  auto a = Buffer(800), b = Buffer(800);  // 400 samples = 50 ms each
  ASSERT_EQ(in.Prepare(a), 0);
  ASSERT_EQ(in.Prepare(b), 0);
  ASSERT_EQ(in.AddBuffer(a), 0);
  ASSERT_EQ(in.AddBuffer(b), 0);
  ASSERT_EQ(in.Start(), 0);
  clock.advance(0.049);
  EXPECT_FALSE(in.Done(a));
  clock.advance(0.002);
  EXPECT_TRUE(in.Done(a));
  EXPECT_FALSE(in.Done(b));
  EXPECT_EQ(a.recorded, 800u);
  EXPECT_EQ(Sample16(a, 0), 0);
  EXPECT_EQ(Sample16(a, 399), 399);
  clock.advance(0.05);
  ASSERT_TRUE(in.Done(b));
  EXPECT_EQ(Sample16(b, 0), 400) << "the second buffer follows the first without a gap";
}

TEST_F(Capture, AudioArrivingWhileNoBufferIsQueuedIsDropped) {
  WriteWav("ramp.wav", 8000, 16, Ramp(4000));
  ASSERT_EQ(in.Open("file:ramp.wav", {8000, 16}), 0);
  auto a = Buffer(200);
  in.Prepare(a);
  in.Start();
  clock.advance(0.1);  // 800 samples pass with nothing queued
  in.AddBuffer(a);
  clock.advance(0.0125);
  ASSERT_TRUE(in.Done(a));
  EXPECT_EQ(Sample16(a, 0), 800);
  // queued again at once: it continues right behind
  in.AddBuffer(a);
  EXPECT_FALSE(in.Done(a));
  clock.advance(0.0125);
  ASSERT_TRUE(in.Done(a));
  EXPECT_EQ(Sample16(a, 0), 900);
}

// With a backlog nothing is lost between buffers: a buffer queued late takes the audio
// that came meanwhile, at once, and the next ones follow without a gap until they catch up.
TEST_F(Capture, BacklogKeepsTheAudioBetweenBuffers) {
  WriteWav("ramp.wav", 8000, 16, Ramp(4000));
  in.KeepBacklog(0.5);
  ASSERT_EQ(in.Open("file:ramp.wav", {8000, 16}), 0);
  auto a = Buffer(200);  // 100 samples, 12.5 ms
  in.Prepare(a);
  in.AddBuffer(a);
  in.Start();
  clock.advance(0.1);  // 800 samples: the first buffer and seven more
  int expected = 0;
  for (int k = 0; k < 8; ++k) {
    ASSERT_TRUE(in.Done(a)) << k;
    EXPECT_EQ(Sample16(a, 0), expected) << k;
    EXPECT_EQ(Sample16(a, 99), expected + 99) << k;
    expected += 100;
    in.AddBuffer(a);
  }
  EXPECT_FALSE(in.Done(a)) << "caught up";
  EXPECT_NEAR(in.SecondsToDone(a), 0.0125, 1e-9);
  clock.advance(0.0125);
  ASSERT_TRUE(in.Done(a));
  EXPECT_EQ(Sample16(a, 0), 800);
  EXPECT_EQ(in.Lost().count, 0);
}

// A buffer queued later than the backlog holds starts that long before now: the audio
// before is lost, counted with its length, and the buffer after the loss says it.
TEST_F(Capture, BacklogOverrunLosesTheOldestAudio) {
  WriteWav("ramp.wav", 8000, 16, Ramp(8000));
  in.KeepBacklog(0.05);  // 400 samples
  ASSERT_EQ(in.Open("file:ramp.wav", {8000, 16}), 0);
  auto a = Buffer(200);
  in.Prepare(a);
  in.AddBuffer(a);
  in.Start();
  clock.advance(0.0125);
  ASSERT_TRUE(in.Done(a));
  EXPECT_EQ(a.lostBefore, 0);
  clock.advance(0.2);  // now at sample 1700; the next would start at 100
  in.AddBuffer(a);
  ASSERT_TRUE(in.Done(a));
  EXPECT_EQ(Sample16(a, 0), 1300) << "the newest 400 samples are kept";
  EXPECT_NEAR(a.lostBefore, 0.15, 1e-9) << "samples 100 to 1299";
  EXPECT_EQ(in.Lost().count, 1);
  EXPECT_NEAR(in.Lost().seconds, 0.15, 1e-9);
  in.AddBuffer(a);
  ASSERT_TRUE(in.Done(a));
  EXPECT_EQ(Sample16(a, 0), 1400);
  EXPECT_EQ(a.lostBefore, 0) << "the next follows on";
  in.Close();
  ASSERT_EQ(in.Open("file:ramp.wav", {8000, 16}), 0);
  EXPECT_EQ(in.Lost().count, 0) << "counted afresh for each opening";
}

TEST_F(Capture, FormatsAreConvertedAndTheFileEndsInSilence) {
  struct Case {
    int fileBits;
    std::vector<int> file;
    int bits;
    std::vector<int> expected;  // bytes (8 bits) or samples (16 bits)
  };
  const Case cases[] = {
      {16, {0, -32768, 32767, 256}, 8, {128, 0, 255, 129, 128, 128}},
      {8, {128, 0, 255, 129}, 8, {128, 0, 255, 129, 128, 128}},
      {8, {128, 0, 255}, 16, {0, -32768, 32512, 0}},
  };
  for (const auto& c : cases) {
    WriteWav("f.wav", 8000, c.fileBits, c.file);
    ASSERT_EQ(in.Open("file:f.wav", {8000, c.bits}), 0);
    auto b = Buffer(c.expected.size() * static_cast<size_t>(c.bits / 8));
    in.Prepare(b);
    in.AddBuffer(b);
    in.Start();
    clock.advance(0.01);
    ASSERT_TRUE(in.Done(b));
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_EQ(c.bits == 8 ? int(b.data[i]) : Sample16(b, i), c.expected[i]) << c.fileBits << "->" << c.bits << " at " << i;
    in.Close();
  }
}

// A recording cut while it plays is a device that failed: it gives what could be read and
// then nothing (its buffers are never done, as a sound card's that cannot be recovered), not
// silence, and says so, with the reason, as an open that fails does. Opened again, the
// recording is as long as it now is and ends in silence.
TEST_F(Capture, FileCutWhilePlayingGivesNothingMore) {
  WriteWav("ramp.wav", 8000, 16, Ramp(30000));
  const std::string path = files::Resolve("ramp.wav").string();
  for (const bool reopened : {false, true}) {
    SCOPED_TRACE(reopened ? "opened after the cut" : "cut while playing");
    ASSERT_EQ(in.Open("file:ramp.wav", {8000, 16}), audio::kCaptureOk);
    in.KeepBacklog(2);  // the buffers follow one another without a gap
    auto b = Buffer(800);  // 400 samples
    in.Prepare(b);
    in.AddBuffer(b);
    in.Start();
    int last = -1;  // the last sample taken
    bool silence = false;
    for (int k = 0; k < 200; ++k) {  // 10 s of the clock
      if (k == 10 && !reopened) {
        ASSERT_EQ(::truncate(path.c_str(), 44 + 2 * 20000), 0);
      }
      clock.advance(0.05);
      if (!in.Done(b)) continue;
      if (Sample16(b, 0) == 0 && Sample16(b, 399) == 0) {
        silence = true;
      } else {
        last = Sample16(b, 399);
      }
      in.AddBuffer(b);
    }
    EXPECT_EQ(last, 19999);
    EXPECT_EQ(silence, reopened);
    EXPECT_EQ(in.Failed(), !reopened);
    if (!reopened) {
      EXPECT_EQ(in.ErrorText(audio::kDeviceError), "Sound input file:ramp.wav: " + path + " cannot be read");
    }
    in.Close();
    EXPECT_FALSE(in.Failed());
  }
}

TEST_F(Capture, LoopDevicePlaysTheFileAgainAndAgain) {
  WriteWav("ramp.wav", 8000, 16, Ramp(300));
  ASSERT_EQ(in.Open("loop:ramp.wav", {8000, 16}), 0);
  auto a = Buffer(800);  // 400 samples: the file and 100 of its next round
  in.Prepare(a);
  in.AddBuffer(a);
  in.Start();
  clock.advance(0.05);
  ASSERT_TRUE(in.Done(a));
  EXPECT_EQ(Sample16(a, 299), 299);
  EXPECT_EQ(Sample16(a, 300), 0);
  EXPECT_EQ(Sample16(a, 399), 99);
}

// A recording is read a block at a time as it is heard: a buffer across a block's end,
// one after a jump ahead (a seek) and one across the recording's end (the start again)
// hold the samples of their time.
TEST_F(Capture, LongRecordingIsReadAsItIsHeard) {
  std::vector<int> ramp;
  for (int i = 0; i < 40000; ++i) ramp.push_back(i % 30000);
  WriteWav("ramp.wav", 8000, 16, ramp);
  ASSERT_EQ(in.Open("loop:ramp.wav", {8000, 16}), 0);
  ASSERT_EQ(in.Start(), 0);
  double now = 0;
  for (double at : {0.0, 2.0, 4.9, 7.0, 9.3, 9.55}) {
    clock.advance(at - now);  // nothing queued meanwhile: dropped
    auto b = Buffer(4000);    // 2000 samples, 0.25 s
    in.Prepare(b);
    in.AddBuffer(b);
    clock.advance(0.25);
    now = at + 0.25;
    ASSERT_TRUE(in.Done(b)) << at;
    const long long first = std::llround(at * 8000);
    for (size_t k = 0; k < 2000; ++k)
      ASSERT_EQ(Sample16(b, k), static_cast<int>((first + static_cast<long long>(k)) % 40000 % 30000))
          << "at " << at << " s, sample " << k;
  }
}

TEST_F(Capture, SecondsToDoneFollowsTheQueue) {
  WriteWav("ramp.wav", 8000, 16, Ramp(4000));
  ASSERT_EQ(in.Open("file:ramp.wav", {8000, 16}), 0);
  auto a = Buffer(800), b = Buffer(800);  // 50 ms each
  in.Prepare(a);
  in.Prepare(b);
  EXPECT_EQ(in.SecondsToDone(a), 0) << "not queued";
  in.AddBuffer(a);
  in.AddBuffer(b);
  in.Start();
  clock.advance(0.02);
  EXPECT_NEAR(in.SecondsToDone(a), 0.03, 1e-3);
  EXPECT_NEAR(in.SecondsToDone(b), 0.08, 1e-3);
  clock.advance(0.04);
  EXPECT_EQ(in.SecondsToDone(a), 0);
  EXPECT_TRUE(a.done);
  in.Close();  // b is still queued: the capture lets go of it before it goes
}

TEST_F(Capture, FileAtAnotherRateIsTakenSampleBySample) {
  WriteWav("r.wav", 4000, 16, Ramp(100));
  ASSERT_EQ(in.Open("file:r.wav", {8000, 16}), 0);
  auto b = Buffer(8);
  in.Prepare(b);
  in.AddBuffer(b);
  in.Start();
  clock.advance(0.001);
  ASSERT_TRUE(in.Done(b));
  EXPECT_EQ((std::vector<int>{Sample16(b, 0), Sample16(b, 1), Sample16(b, 2), Sample16(b, 3)}),
            (std::vector<int>{0, 0, 1, 1}));
}

TEST_F(Capture, BufferRules) {
  WriteWav("r.wav", 8000, 16, Ramp(100));
  auto b = Buffer(100);
  EXPECT_EQ(in.AddBuffer(b), audio::kNotOpen);
  ASSERT_EQ(in.Open("file:r.wav", {8000, 16}), 0);
  EXPECT_EQ(in.AddBuffer(b), audio::kUnprepared);
  EXPECT_FALSE(in.ErrorText(audio::kUnprepared).empty());
  in.Prepare(b);
  EXPECT_EQ(in.AddBuffer(b), 0);
  EXPECT_EQ(in.AddBuffer(b), 0) << "queuing a queued buffer changes nothing";
  EXPECT_EQ(in.Unprepare(b), audio::kStillPlaying);
  EXPECT_EQ(in.Reset(), 0);
  EXPECT_TRUE(b.done) << "reset gives queued buffers back as done";
  EXPECT_EQ(in.Unprepare(b), 0);
  in.Close();
  EXPECT_FALSE(in.IsOpen());
}

TEST_F(Capture, OpenFailuresCarryTheirText) {
  EXPECT_EQ(in.Open("file:missing.wav", {8000, 8}), audio::kNoDevice);
  EXPECT_NE(in.ErrorText(audio::kNoDevice).find("missing.wav"), std::string::npos);
  std::ofstream(files::Resolve("junk.wav")) << "not a wave file";
  EXPECT_EQ(in.Open("file:junk.wav", {8000, 8}), audio::kNoDevice);
  EXPECT_NE(in.ErrorText(audio::kNoDevice).find("file:junk.wav: "), std::string::npos);
  EXPECT_EQ(in.Open("plughw:77,0", {8000, 8}), audio::kNoDevice);
  EXPECT_FALSE(in.ErrorText(audio::kNoDevice).empty());
  EXPECT_FALSE(in.IsOpen());
  EXPECT_EQ(in.Open("file:missing.wav", {8000, 12}), audio::kBadFormat);
}

TEST_F(Capture, DeviceNumbersTakeListedDevicesFirst) {
  WriteWav("one.wav", 8000, 16, Ramp(10));
  setenv("TORVIN_AUDIO_IN", "file:one.wav; ;file:two.wav", 1);
  auto list = audio::CaptureDevices();
  unsetenv("TORVIN_AUDIO_IN");
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list[0].device, "file:one.wav");
  EXPECT_EQ(list[0].name, "file:one.wav");
  EXPECT_EQ(list[1].device, "file:two.wav");
  EXPECT_EQ(audio::CaptureDeviceOf(-1), "default");
  EXPECT_EQ(audio::CaptureDeviceOf(500), "");
  setenv("TORVIN_AUDIO_IN", "file:one.wav;file:two.wav", 1);
  EXPECT_EQ(audio::CaptureDeviceOf(0), "file:one.wav");
  EXPECT_EQ(in.Open(0, {8000, 16}), 0);
  in.Close();
  EXPECT_EQ(in.Open(500, {8000, 16}), audio::kNoDevice);
  EXPECT_EQ(in.Open(1, {8000, 16}), audio::kNoDevice) << "two.wav does not exist";
  unsetenv("TORVIN_AUDIO_IN");
}

TEST_F(Capture, SoundCardPathDeliversPolledBuffers) {
  // ALSA's "null" device needs no hardware; it stands for a sound card here.
  if (in.Open("null", {8000, 8}) != 0) GTEST_SKIP() << "no ALSA null device";
  auto b = Buffer(80);
  ASSERT_EQ(in.Prepare(b), 0);
  ASSERT_EQ(in.AddBuffer(b), 0);
  ASSERT_EQ(in.Start(), 0);
  EXPECT_TRUE(in.WaitDone(b, 3.0));
  EXPECT_EQ(b.recorded, 80u);
  in.Close();
}

// A sound card with a backlog: what the card delivered while no buffer was queued fills
// the next buffer at once; more than the backlog holds is an overrun, said by the buffer
// after it. (ALSA's "null" device has half a second of silence ready at every read: each
// poll with no buffer queued overruns the backlog.)
TEST_F(Capture, SoundCardBacklogFillsTheNextBuffersAndOverruns) {
  in.KeepBacklog(1.0);
  if (in.Open("null", {8000, 16}) != 0) GTEST_SKIP() << "no ALSA null device";
  auto b = Buffer(160);
  ASSERT_EQ(in.Prepare(b), 0);
  ASSERT_EQ(in.Start(), 0);
  in.Service();
  // (the card's own reader goes on meanwhile: what was lost when the buffer was filled lies
  // between what was counted before and after it was queued)
  const double l0 = in.Lost().seconds;
  ASSERT_EQ(in.AddBuffer(b), 0);
  const double l1 = in.Lost().seconds;
  EXPECT_TRUE(in.Done(b)) << "taken from what the card delivered before";
  EXPECT_EQ(b.recorded, 160u);
  EXPECT_EQ(Sample16(b, 0), 0);
  EXPECT_GT(b.lostBefore, 0);
  EXPECT_GE(b.lostBefore, l0 - 1e-9);
  EXPECT_LE(b.lostBefore, l1 + 1e-9);
  for (int k = 0; k < 3; ++k) in.Service();  // a second and a half with nothing queued
  EXPECT_GE(in.Lost().count, 1);
  const double l2 = in.Lost().seconds;
  EXPECT_GT(l2, l1);
  ASSERT_EQ(in.AddBuffer(b), 0);
  const double l3 = in.Lost().seconds;
  EXPECT_TRUE(b.done);
  // all lost since the last buffer was filled
  EXPECT_GE(b.lostBefore, l2 - l1 - 1e-9);
  EXPECT_LE(b.lostBefore, l3 - l0 + 1e-9);
  in.Close();
}

// A card that overruns (ALSA's xrun) lost what it held and what came until it was read
// again: the buffer after the loss says how long before its first sample, holds only audio
// from after it, and the loss is counted; the capture goes on.
TEST_F(Capture, SoundCardOverrunIsAGapBeforeTheNextBuffer) {
  TestCard card;
  ASSERT_EQ(in.Open(TestCard::kDevice, {8000, 16}), audio::kCaptureOk) << in.ErrorText(audio::kNoDevice);
  auto b = Buffer(800);  // 400 samples, 50 ms
  ASSERT_EQ(in.Prepare(b), 0);
  ASSERT_EQ(in.AddBuffer(b), 0);
  ASSERT_EQ(in.Start(), 0);
  ASSERT_TRUE(in.WaitDone(b, 3.0));
  EXPECT_EQ(b.lostBefore, 0);
  EXPECT_EQ(in.Lost().count, 0);
  auto c = Buffer(8000);  // 4000 samples, half a second: the overrun comes while it fills
  ASSERT_EQ(in.Prepare(c), 0);
  ASSERT_EQ(in.AddBuffer(c), 0);
  card.Say("overrun");
  ASSERT_TRUE(in.WaitDone(c, 5.0));
  EXPECT_TRUE(card.Heard());
  EXPECT_EQ(in.Lost().count, 1);
  EXPECT_GT(c.lostBefore, 0);
  EXPECT_NEAR(c.lostBefore, in.Lost().seconds, 1e-9);
  EXPECT_EQ(c.recorded, 8000u);
  // the card starts again from its first sample: the buffer holds nothing from before
  for (size_t k = 0; k < 4000; ++k) ASSERT_EQ(Sample16(c, k), static_cast<int>(k)) << k;
  EXPECT_FALSE(in.Failed());
  ASSERT_EQ(in.AddBuffer(b), 0);
  ASSERT_TRUE(in.WaitDone(b, 3.0));
  EXPECT_EQ(b.lostBefore, 0) << "the next buffer follows on";
  in.Close();
}

// A card that fails at its start (at the first, or at one after a stop) or while it runs
// (unplugged, its data no longer read, or not started again after an overrun) says so in the words of a device that fails
// to open; one that fails while it runs has failed (Failed()): its buffers are never done.
// Closed and opened again, it is afresh.
TEST_F(Capture, SoundCardFailuresAreSaidAsAnOpenFailure) {
  enum When { kAtStart, kAfterStop, kRunning };
  struct Case {
    const char* word;
    When when;
    const char* why;  // the reason after the device's name
  } cases[] = {
      {"start-fails", kAtStart, "Input/output error"},
      {"unplugged", kAtStart, "No such device"},
      {"start-fails", kAfterStop, "Input/output error"},
      {"unplugged", kAfterStop, "No such device"},
      {"unplugged", kRunning, "No such device"},
      {"read-fails", kRunning, "Input/output error"},
      // an overrun the card does not come back from: prepared again, or started again
      {"overrun unplugged", kRunning, "No such device"},
      {"overrun start-fails", kRunning, "Input/output error"},
  };
  TestCard card;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.word) + (c.when == kAtStart ? " at the start" : c.when == kAfterStop ? " after a stop" : " while running"));
    card.Say("");
    ASSERT_EQ(in.Open(TestCard::kDevice, {8000, 16}), audio::kCaptureOk);
    auto b = Buffer(800);
    ASSERT_EQ(in.Prepare(b), 0);
    ASSERT_EQ(in.AddBuffer(b), 0);
    const std::string said = std::string("Sound input ") + TestCard::kDevice + ": " + c.why;
    if (c.when == kRunning) {
      ASSERT_EQ(in.Start(), 0);
      ASSERT_TRUE(in.WaitDone(b, 3.0));
      card.Say(c.word);
      in.AddBuffer(b);
      EXPECT_FALSE(in.WaitDone(b, 0.5));
      EXPECT_TRUE(in.Failed());
      EXPECT_EQ(in.ErrorText(audio::kDeviceError), said);
    } else {
      if (c.when == kAfterStop) {
        ASSERT_EQ(in.Start(), 0);
        card.Say(c.word);
        in.Stop();
        in.AddBuffer(b);  // (filled before the stop, on a busy machine: asked for again)
      } else {
        card.Say(c.word);
      }
      EXPECT_EQ(in.Start(), audio::kDeviceError);
      EXPECT_EQ(in.ErrorText(audio::kDeviceError), said);
      EXPECT_FALSE(in.Done(b));
    }
    in.Close();
    EXPECT_FALSE(in.Failed());
    card.Say("");
    ASSERT_EQ(in.Open(TestCard::kDevice, {8000, 16}), audio::kCaptureOk);
    ASSERT_EQ(in.Prepare(b), 0);
    ASSERT_EQ(in.AddBuffer(b), 0);
    ASSERT_EQ(in.Start(), 0);
    EXPECT_TRUE(in.WaitDone(b, 3.0)) << "opened again";
    in.Close();
  }
}

TEST_F(Capture, WaitDoneIsBoundedWhenNothingArrives) {
  WriteWav("r.wav", 8000, 16, Ramp(100));
  ASSERT_EQ(in.Open("file:r.wav", {8000, 16}), 0);
  auto b = Buffer(100);
  in.Prepare(b);
  in.AddBuffer(b);  // never started: nothing arrives
  EXPECT_FALSE(in.WaitDone(b, 0.05));
  in.Close();  // before the buffer goes
  EXPECT_TRUE(b.done);
}

}  // namespace
