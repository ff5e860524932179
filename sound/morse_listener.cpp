#include "sound/morse_listener.h"

#include <algorithm>
#include <cmath>

#include "platform/basic/vb.h"

#include "sound/spec_display.h"

namespace sound {

MorseListener::MorseListener() {
  MakeChar(state_);
  const std::string list = ShippedWordList();
  state_.Characters.WordList = vb::UCase(list.substr(0, list.find_first_of("\r\n")));
  // as "Decode CW" leaves the window
  state_.DecoderOn = true;
  state_.AudioHold = true;
  panel_.thresh = 880;
  panel_.SetCenterF(1000);
  panel_.speed.assign(1, '0');
  frame_.fftSize = kPoints;
  frame_.sampleRate = kRate;
  frame_.dbPerDiv = 5;
  frame_.refLevel = 0;
  held_.Start(nowMs_);
}

void MorseListener::Feed(const double* block) {
  nowMs_ += kBlockMs;
  if (!settled_ && held_.Due(nowMs_)) {  // the settling timer
    settled_ = true;
    decoder_.ClearSpeed();
    state_.Key.ToneStartTime = 0;
    state_.AudioHold = false;
    Replay();
  }
  if (lockAtMs_ >= 0 && nowMs_ >= lockAtMs_) {
    lockAtMs_ = -1;
    state_.BinLock = false;
    state_.FreqLock = true;
  }
  if (state_.AudioHold && !settled_) held_.Keep(block, kPoints, kRate);
  Process(block);
}

void MorseListener::Replay() {
  held_.Replay(decoder_, kRate, nowMs_, [this](const double* block) { Process(block); });
}

void MorseListener::Process(const double* block) {
  if (!state_.AudioHold) {
    for (int i = 0; i < kPoints; ++i) {
      re_[static_cast<size_t>(i)] = block[i];
      im_[static_cast<size_t>(i)] = 0;
    }
    decoder_.Samples(block, kPoints, kRate);
    DoFFT(kPoints, re_, im_);
  }
  for (size_t i = 0; i <= kPoints / 2; ++i)
    db_[i] = 20 * std::log10(std::sqrt(re_[i] * re_[i] + im_[i] * im_[i]) + 0.0000001);
  decoder_.DetectTone(kPoints / 2, frame_);
}

void MorseListener::FeedRecorded(const float* samples) {
  double block[kPoints];
  for (int i = 0; i < kPoints; ++i) {  // the capture's 16-bit samples
    const double v = std::clamp(static_cast<double>(samples[i]), -1.0, 32767.0 / 32768);
    block[i] = std::floor(v * 32768.0) / 32768.0;
  }
  Feed(block);
}

std::string MorseListener::Decode(const std::vector<float>& samples, const Progress& progress) {
  std::string all;
  auto feed = [&](const float* block) {
    FeedRecorded(block);
    // the box keeps only its last few hundred characters: collect them before it trims
    if (panel_.text.Length() > 300) {
      all += panel_.text.Text();
      panel_.text.SetText("");
    }
    if (progress) progress(nowMs_, all.size() + panel_.text.Length());
  };
  for (size_t at = 0; at + kPoints <= samples.size(); at += kPoints) feed(&samples[at]);
  // the recording heard to its end: the capture goes on with silence after it, and the key,
  // decided a little late with AGC on, is decided on the recording's last samples as well
  const std::vector<float> silence(kPoints, 0.0f);
  for (double ms = 0; ms < kTailMs; ms += kBlockMs) feed(silence.data());
  return all + panel_.text.Text();
}

std::string MorseListener::Decode(const audio::Wave& wave, const Progress& progress) {
  if (wave.rate == kRate || wave.rate <= 0) return Decode(wave.samples, progress);
  std::vector<float> samples;
  const auto length = static_cast<long long>(wave.samples.size());
  for (long long pos = 0;; ++pos) {
    const auto idx = static_cast<long long>(std::floor(static_cast<double>(pos) * wave.rate / kRate + 1e-9));
    if (idx >= length) break;
    samples.push_back(wave.samples[static_cast<size_t>(idx)]);
  }
  return Decode(samples, progress);
}

}  // namespace sound
