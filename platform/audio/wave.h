#pragma once
// Recordings: read through libsndfile (WAV and the other formats it knows), in blocks, so
// that a recording of any length costs only the block being read; written as 16-bit mono
// WAV.
//
//   std::string why;
//   auto r = audio::WaveReader::Open("band.wav", &why);
//   std::vector<float> block(4096);
//   while (size_t n = r->Read(block.data(), block.size())) { /* n samples, -1..1 */ }
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SF_INFO;

namespace audio {

// A sample, mixed down to one channel, values -1..1.
struct Wave {
  int rate = 0;  // samples per second as recorded
  std::vector<float> samples;
};

// An open recording, read from its start or from where Seek put it. Each channel's samples
// are mixed down to one, -1..1 (a float recording's values outside are clipped, a value
// that is no number reads 0).
class WaveReader {
 public:
  // nullptr, and the reason in *error, when the file cannot be opened or is no recording
  // libsndfile reads.
  static std::unique_ptr<WaveReader> Open(const std::string& path, std::string* error = nullptr);
  // The same for a recording held in memory.
  static std::unique_ptr<WaveReader> FromBytes(std::string bytes, std::string* error = nullptr);
  ~WaveReader();
  WaveReader(const WaveReader&) = delete;
  WaveReader& operator=(const WaveReader&) = delete;

  int Rate() const { return rate_; }
  int Channels() const { return channels_; }
  // Frames (one sample of each channel) in the recording; a file cut short counts what it holds.
  long long Frames() const { return frames_; }
  double Seconds() const { return rate_ > 0 ? static_cast<double>(frames_) / rate_ : 0; }

  // Up to `count` samples from the current position into out; fewer at the end of the
  // recording or when the file cannot be read any more (0: nothing more).
  size_t Read(float* out, size_t count);
  // Moves to frame `frame` (0 .. Frames()); false when it cannot.
  bool Seek(long long frame);

 private:
  struct Source;
  WaveReader() = default;
  static std::unique_ptr<WaveReader> Start(std::unique_ptr<Source> source, std::string* error,
                                           const std::function<void*(SF_INFO&)>& open);
  std::unique_ptr<Source> source_;
  void* file_ = nullptr;  // SNDFILE*
  int rate_ = 0, channels_ = 0;
  long long frames_ = 0;
  std::vector<float> interleaved_;
};

// The most samples a whole recording is read into memory with (64 MB of samples); a longer
// one is refused.
inline constexpr long long kMaxWaveSamples = 16 * 1024 * 1024;

// A whole recording in memory. nullopt (and the reason in *error) when it cannot be read or
// holds more than kMaxWaveSamples samples.
std::optional<Wave> ReadWave(const std::string& path, std::string* error = nullptr);
std::optional<Wave> ParseWave(std::string_view bytes, std::string* error = nullptr);
// The rest of an open recording, the same way.
std::optional<Wave> ReadWave(WaveReader& reader, std::string* error = nullptr);
// The bytes of a 16-bit mono PCM WAV file.
std::string MakeWave(const std::vector<int16_t>& samples, int rate);

}  // namespace audio
