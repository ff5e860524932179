// A recording as the program meets it, whatever its bytes: read whole (a side-tone sample,
// the modem's file input), read in blocks from a position, and played by the "file:" and
// "loop:" sound input a buffer at a time, jumping ahead and over its end.
#include <vector>

#include "platform/audio/capture.h"
#include "platform/audio/wave.h"
#include "platform/clock/test_clock.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const bool loop = in.ConsumeBool();
  const int rate = in.PickValueInArray({8000, 11025, 48000});
  const int bits = in.ConsumeBool() ? 16 : 8;
  const double jump = in.ConsumeFloatingPointInRange(0.0, 30.0);
  const std::string bytes = in.ConsumeRemainingBytesAsString();

  audio::ParseWave(bytes);
  if (auto r = audio::WaveReader::FromBytes(bytes)) {
    std::vector<float> block(997);
    size_t total = 0;
    while (size_t n = r->Read(block.data(), block.size())) {
      total += n;
      if (total > (1u << 22)) break;  // a header may claim hours
    }
    if (r->Seek(r->Frames() / 2)) r->Read(block.data(), block.size());
  }

  fuzz::Put("rec.wav", bytes);
  audio::WaveIn capture;
  if (capture.Open(std::string(loop ? "loop:" : "file:") + "rec.wav", {rate, bits}) != audio::kCaptureOk) return 0;
  audio::CaptureBuffer b;
  b.data.assign(1024, 0);
  capture.Prepare(b);
  capture.Start();
  for (double wait : {0.0, jump, jump * 1000}) {
    fuzz::Clock().advance(wait);
    capture.AddBuffer(b);
    fuzz::Clock().advance(0.2);
    capture.Done(b);
  }
  capture.Close();
  return 0;
}
