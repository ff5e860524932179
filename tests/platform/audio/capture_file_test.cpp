// A recording played as a capture device ("file:" and "loop:"): every sample a buffer takes
// is the file's sample of its time, converted to the capture's format, over the reader's
// blocks, a loop's wrap and a file's end, at the file's own rate and at others.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/capture.h"
#include "platform/clock/test_clock.h"
#include "platform/files/files.h"
#include "tests/support/temp_folder.h"

namespace {

// A 16-bit mono WAV file.
void WriteWav(const std::string& name, int rate, const std::vector<int16_t>& samples) {
  auto le = [](uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
  };
  std::string data;
  for (int16_t s : samples) data += le(static_cast<uint16_t>(s), 2);
  std::string f = "RIFF" + le(static_cast<uint32_t>(36 + data.size()), 4) + "WAVE";
  f += "fmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(static_cast<uint32_t>(rate), 4) +
       le(static_cast<uint32_t>(rate * 2), 4) + le(2, 2) + le(16, 2);
  f += "data" + le(static_cast<uint32_t>(data.size()), 4) + data;
  std::ofstream(files::Resolve(name), std::ios::binary) << f;
}

// Samples over the whole 16-bit range, both ends among them.
std::vector<int16_t> Noise(int n) {
  std::vector<int16_t> v(static_cast<size_t>(n));
  uint32_t x = 12345;
  for (auto& s : v) {
    x = x * 1664525u + 1013904223u;
    s = static_cast<int16_t>(x >> 16);
  }
  v[0] = -32768;
  v[1] = 32767;
  v[2] = -1;
  v[3] = -256;
  v[4] = -257;
  return v;
}

// The sample a buffer holds, as a number of its format (8 bits: 0..255, 16 bits: signed).
int Held(const audio::CaptureBuffer& b, int bits, size_t i) {
  if (bits == 8) return b.data[i];
  return static_cast<int16_t>(b.data[2 * i] | (b.data[2 * i + 1] << 8));
}

// What capture position `pos` holds: the file's nearest earlier sample at its own rate
// (again and again on a loop, silence past the end of a file), in the capture's format.
int Expected(const std::vector<int16_t>& file, int fileRate, int rate, int bits, bool loop, long long pos) {
  long long idx = pos * fileRate / rate;
  if (loop) idx %= static_cast<long long>(file.size());
  const int s = idx < static_cast<long long>(file.size()) ? file[static_cast<size_t>(idx)] : 0;
  return bits == 8 ? (s >> 8) + 128 : s;  // (8 bits: floor(s / 256), offset)
}

// Buffers queued one after another from a start (before the capture starts, or after
// a jump into the recording) take the file's samples of their time, a grid of rates,
// formats and devices, the buffers' lengths crossing the reader's blocks, the loop's wrap
// and the file's end.
TEST(CaptureFile, BuffersHoldTheRecordingsSamplesOfTheirTime) {
  TempFolder folder;
  struct Rates {
    int file, capture;
  } rates[] = {{8000, 8000}, {48000, 48000}, {8000, 48000}, {48000, 8000}, {44100, 48000}, {11025, 8000}};
  const std::vector<size_t> lengths = {1000, 16391, 4999, 30011, 7};  // samples, in turn
  for (const Rates& r : rates) {
    for (int bits : {16, 8}) {
      for (bool loop : {false, true}) {
        for (double jump : {0.0, 0.3125}) {  // (an exact time: the start lies on a sample)
          const std::string what = std::to_string(r.file) + " Hz file at " + std::to_string(r.capture) + " Hz, " +
                                   std::to_string(bits) + " bits, " + (loop ? "loop" : "file") +
                                   (jump > 0 ? ", after a jump" : "");
          SCOPED_TRACE(what);
          const auto samples = Noise(40000);
          WriteWav("n.wav", r.file, samples);
          clk::TestClock clock;
          // the buffers span the recording more than twice (they outlive the capture)
          const auto span = static_cast<size_t>(2.3 * 40000 * r.capture / r.file);
          std::vector<audio::CaptureBuffer> buffers;
          size_t total = 0;
          for (size_t k = 0; total < span; ++k) {
            const size_t n = lengths[k % lengths.size()];
            buffers.emplace_back();
            buffers.back().data.assign(n * static_cast<size_t>(bits / 8), 0xAA);
            total += n;
          }
          audio::WaveIn in;
          ASSERT_EQ(in.Open(std::string(loop ? "loop:" : "file:") + "n.wav", {r.capture, bits}), audio::kCaptureOk);
          long long first = 0;
          if (jump > 0) {
            ASSERT_EQ(in.Start(), audio::kCaptureOk);
            clock.advance(jump);
            first = static_cast<long long>(jump * r.capture);
          }
          for (auto& b : buffers) {
            ASSERT_EQ(in.Prepare(b), audio::kCaptureOk);
            ASSERT_EQ(in.AddBuffer(b), audio::kCaptureOk);
          }
          if (jump == 0) {
            ASSERT_EQ(in.Start(), audio::kCaptureOk);
          }
          clock.advance(static_cast<double>(total + 1) / r.capture);
          long long pos = first;
          for (auto& b : buffers) {
            ASSERT_TRUE(in.Done(b));
            const size_t n = b.data.size() / static_cast<size_t>(bits / 8);
            for (size_t i = 0; i < n; ++i, ++pos)
              ASSERT_EQ(Held(b, bits, i), Expected(samples, r.file, r.capture, bits, loop, pos)) << "position " << pos;
          }
        }
      }
    }
  }
}

}  // namespace
