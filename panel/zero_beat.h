#pragma once
// The zero-beat tone: three seconds of a sine at the pitch, 16-bit mono PCM at 44100
// samples a second, amplitude 10000, played looping. A whole-number pitch holds a whole
// number of periods in three seconds, so the loop joins without a click.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace devices {
class SoundBuffer;
}

namespace panel {

class ZeroBeatTone {
 public:
  static constexpr int SampleRate = 44100;
  static constexpr int Samples = 132300;      // three seconds
  static constexpr int BufferBytes = 264600;  // 16 bits a sample

  // The tone at hz, computed anew.
  explicit ZeroBeatTone(int hz);

  int Pitch() const { return hz_; }
  const std::vector<int16_t>& Pcm() const { return pcm_; }
  // The buffer as bytes, little-endian as the sound device takes them.
  std::string Bytes() const;

  // Plays the buffer from its start, looping, on the program's sound output; false when
  // there is no sound output to play it on.
  bool PlayLooping();
  void Stop();
  bool Playing() const { return playing_; }

 private:
  int hz_;
  std::vector<int16_t> pcm_;
  std::shared_ptr<devices::SoundBuffer> sound_;
  bool playing_ = false;
};

// The sample i of a tone at hz: sin(i * hz * 2 pi / 44100) * 10000, to the nearest integer
// (halves to even).
int16_t ZeroBeatSample(int hz, int i);

}  // namespace panel
