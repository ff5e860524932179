/*
 * Computes the tone's samples once at construction, then hands that same buffer to the sound
 * output or returns it as bytes.
 */
#include "panel/zero_beat.h"

#include <cmath>

#include "devices/sound_out.h"
#include "platform/basic/vb.h"

namespace panel {

int16_t ZeroBeatSample(int hz, int i) {
  // hz meets the double first, so no int product can overflow. With hz = 11025 and i = 1 the angle
  // is a quarter turn, giving 10000.
  const double v = std::sin((i * (hz * 6.28318530717958)) / 44100) * 10000;
  return static_cast<int16_t>(vb::RoundHalfEven(v));
}

ZeroBeatTone::ZeroBeatTone(int hz) : hz_(hz), pcm_(Samples) {
  for (int i = 0; i < Samples; ++i) pcm_[static_cast<size_t>(i)] = ZeroBeatSample(hz, i);
}

std::string ZeroBeatTone::Bytes() const {
  std::string out;
  out.reserve(BufferBytes);
  for (int16_t s : pcm_) {
    const auto u = static_cast<uint16_t>(s);
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
  return out;
}

bool ZeroBeatTone::PlayLooping() {
  sound_ = devices::PlayPcm(pcm_, SampleRate, true);
  playing_ = sound_ != nullptr;
  return playing_;
}

// Works without a sound too, so it may be called before PlayLooping or twice.
void ZeroBeatTone::Stop() {
  if (sound_) sound_->Stop();
  sound_.reset();
  playing_ = false;
}

}  // namespace panel
