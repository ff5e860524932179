#include "panel/zero_beat.h"

#include <cmath>

#include "keying/sound_out.h"
#include "platform/audio/audio.h"
#include "platform/basic/vb.h"

namespace panel {

int16_t ZeroBeatSample(int hz, int i) {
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
  const std::shared_ptr<audio::Output> device = keying::SoundDevice();
  if (!device) return false;
  if (!buffer_) {
    auto wave = std::make_shared<audio::Wave>();
    wave->rate = SampleRate;
    wave->samples.reserve(pcm_.size());
    for (int16_t s : pcm_) wave->samples.push_back(static_cast<float>(s) / 32768.0f);
    buffer_ = device->CreateBuffer(std::move(wave));
    if (!buffer_) return false;
  }
  buffer_->Play(true);
  playing_ = true;
  return true;
}

void ZeroBeatTone::Stop() {
  if (buffer_) buffer_->Stop();
  playing_ = false;
}

}  // namespace panel
