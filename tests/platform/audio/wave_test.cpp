// Recordings read through libsndfile: every sample format mixed down to one channel, bad
// and cut-off files, reading in blocks and from a position, and the bound on what a whole
// read holds.
#include "platform/audio/wave.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

#include "tests/support/temp_folder.h"

namespace audio {
namespace {

std::string Le(uint32_t v, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  return out;
}

// A RIFF WAVE file: format tag, channels, rate, bits and the data chunk's bytes; with
// `claimed`, the data chunk says it holds that many bytes whatever follows.
std::string Riff(int tag, int channels, int rate, int bits, const std::string& data, long long claimed = -1) {
  const int align = channels * bits / 8;
  std::string fmt = Le(static_cast<uint32_t>(tag), 2) + Le(static_cast<uint32_t>(channels), 2) +
                    Le(static_cast<uint32_t>(rate), 4) + Le(static_cast<uint32_t>(rate * align), 4) +
                    Le(static_cast<uint32_t>(align), 2) + Le(static_cast<uint32_t>(bits), 2);
  if (tag == 0xFFFE)  // extensible: valid bits, channel mask, the PCM sub-format
    fmt += Le(22, 2) + Le(static_cast<uint32_t>(bits), 2) + Le(0, 4) +
           std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
  const auto size = static_cast<uint32_t>(claimed >= 0 ? claimed : static_cast<long long>(data.size()));
  std::string body = "WAVEfmt " + Le(static_cast<uint32_t>(fmt.size()), 4) + fmt + "data" + Le(size, 4) + data;
  return "RIFF" + Le(static_cast<uint32_t>(body.size()), 4) + body;
}

std::string Samples(int bytes, std::initializer_list<uint32_t> values) {
  std::string out;
  for (uint32_t v : values) out += Le(v, bytes);
  return out;
}

uint32_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

class WaveTest : public ::testing::Test {
 protected:
  std::string Put(const std::string& name, const std::string& bytes) {
    const std::string path = (folder.path() / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  TempFolder folder;
};

// Each format as written by the recorders in use, read whole from memory and from a file,
// and one sample at a time: the same values, -1..1, channels mixed to one.
TEST_F(WaveTest, SampleFormatsAreMixedToOneChannel) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<float> want;
  } cases[] = {
      {"16-bit mono", Riff(1, 1, 8000, 16, Samples(2, {0, 16384, 0xC000, 32767})), {0, 0.5f, -0.5f, 32767 / 32768.0f}},
      {"8-bit stereo", Riff(1, 2, 11025, 8, "\xC0\x40\xFF\xFF"), {0, 127 / 128.0f}},
      {"24-bit", Riff(1, 1, 8000, 24, Samples(3, {0x400000, 0xC00000, 0x7FFFFF})), {0.5f, -0.5f, 8388607 / 8388608.0f}},
      {"32-bit", Riff(1, 1, 8000, 32, Samples(4, {0x40000000, 0x80000000})), {0.5f, -1}},
      {"float, clipped, no number as 0",
       Riff(3, 1, 8000, 32, Samples(4, {FloatBits(0.25f), FloatBits(2), FloatBits(-3), FloatBits(nan)})),
       {0.25f, 1, -1, 0}},
      {"extensible 16-bit stereo", Riff(0xFFFE, 2, 48000, 16, Samples(2, {16384, 0, 0xC000, 0xC000})), {0.25f, -0.5f}},
      {"cut off: the frames it holds", Riff(1, 1, 8000, 16, Samples(2, {16384, 16384, 16384}) + "\x01", 200),
       {0.5f, 0.5f, 0.5f}},
      {"no samples", Riff(1, 1, 8000, 16, ""), {}},
  };
  for (const auto& c : cases) {
    std::string why;
    auto parsed = ParseWave(c.bytes, &why);
    ASSERT_TRUE(parsed) << c.what << ": " << why;
    auto read = ReadWave(Put("f.wav", c.bytes), &why);
    ASSERT_TRUE(read) << c.what << ": " << why;
    auto reader = WaveReader::Open((folder.path() / "f.wav").string());
    ASSERT_TRUE(reader) << c.what;
    EXPECT_EQ(reader->Frames(), static_cast<long long>(c.want.size())) << c.what;
    std::vector<float> oneByOne;
    for (float v; reader->Read(&v, 1) == 1;) oneByOne.push_back(v);
    for (const auto* got : {&parsed->samples, &read->samples, &oneByOne}) {
      ASSERT_EQ(got->size(), c.want.size()) << c.what;
      for (size_t i = 0; i < c.want.size(); ++i) EXPECT_FLOAT_EQ((*got)[i], c.want[i]) << c.what << " sample " << i;
    }
  }
}

TEST_F(WaveTest, WhatIsNoRecordingIsRefusedWithItsReason) {
  const std::string good = Riff(1, 1, 8000, 16, Samples(2, {1, 2}));
  const std::string noData = good.substr(0, 36);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"text", "hello world, this is no recording"},
      {"RIFF without a format", std::string("RIFF\x04\0\0\0WAVE", 12)},
      {"no data chunk", noData},
      {"no channels", Riff(1, 0, 8000, 16, Samples(2, {1}))},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(ParseWave(c.bytes, &why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
    why.clear();
    const std::string path = Put("bad.wav", c.bytes);
    EXPECT_FALSE(ReadWave(path, &why)) << c.what;
    // said in the operator's words, naming the file: none of the library's own texts
    EXPECT_NE(why.find(path), std::string::npos) << c.what << ": " << why;
    for (const char* inner : {"SF_INFO", "struct", "sf_", "libsndfile", "Format"})
      EXPECT_EQ(why.find(inner), std::string::npos) << c.what << ": " << why;
  }
  std::string why;
  const std::string missing = (folder.path() / "missing.wav").string();
  EXPECT_FALSE(WaveReader::Open(missing, &why));
  EXPECT_EQ(why, missing + ": there is no such file");
  EXPECT_FALSE(WaveReader::Open(folder.path().string(), &why));
  EXPECT_EQ(why, folder.path().string() + " is a folder, not a recording");
  // a FIFO (its open would wait for a writer) and a device are not opened
  const std::string fifo = (folder.path() / "cw.wav").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_FALSE(WaveReader::Open(fifo, &why));
  EXPECT_EQ(why, fifo + " cannot be read: it is a FIFO");
  EXPECT_FALSE(WaveReader::Open("/dev/zero", &why));
  EXPECT_EQ(why, "/dev/zero cannot be read: it is a device");
}

// Blocks of any size give the recording as it is; a seek goes on from that frame; past the
// end there is nothing more.
TEST_F(WaveTest, ReadInBlocksAndFromAPosition) {
  std::string data;
  for (int i = 0; i < 50000; ++i) data += Le(static_cast<uint32_t>(i % 30000), 2);
  auto r = WaveReader::Open(Put("ramp.wav", Riff(1, 1, 8000, 16, data)));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Rate(), 8000);
  EXPECT_DOUBLE_EQ(r->Seconds(), 50000 / 8000.0);
  auto at = [](float v) { return static_cast<int>(std::lround(v * 32768)); };
  std::vector<float> block(7001);
  long long pos = 0;
  while (size_t n = r->Read(block.data(), block.size())) {
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(at(block[i]), (pos + static_cast<long long>(i)) % 30000) << pos + i;
    pos += static_cast<long long>(n);
  }
  EXPECT_EQ(pos, 50000);
  for (long long frame : {0LL, 29999LL, 49999LL}) {
    ASSERT_TRUE(r->Seek(frame)) << frame;
    float v;
    ASSERT_EQ(r->Read(&v, 1), 1u);
    EXPECT_EQ(at(v), frame % 30000);
  }
  EXPECT_TRUE(r->Seek(50000));
  float v;
  EXPECT_EQ(r->Read(&v, 1), 0u);
  EXPECT_FALSE(r->Seek(50001));
  EXPECT_FALSE(r->Seek(-1));
}

// A whole read holds at most kMaxWaveSamples: a longer recording is refused before any of it
// is read (a sparse file: the bytes are never on the disk).
TEST_F(WaveTest, WholeReadOfARecordingTooLongIsRefused) {
  const long long samples = kMaxWaveSamples + 1;
  const std::string path = Put("long.wav", Riff(1, 1, 8000, 16, "", samples * 2));
  ASSERT_EQ(::truncate(path.c_str(), 44 + samples * 2), 0);
  std::string why;
  EXPECT_FALSE(ReadWave(path, &why));
  EXPECT_NE(why.find("longer than 2097 seconds"), std::string::npos) << why;
  auto r = WaveReader::Open(path);
  ASSERT_TRUE(r) << "read in blocks it is a recording like any other";
  EXPECT_EQ(r->Frames(), samples);
}

}  // namespace
}  // namespace audio
