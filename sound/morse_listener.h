#pragma once
// The Morse decoder run without its window: blocks of samples go through the analyser's
// steps (FFT, dB spectrum, the tone pass) with the settings that "Decode CW" makes (256
// points at 48000 samples a second, span 500..1000 Hz, 5 dB a division, threshold 880),
// on a clock that follows the samples. For measurements and tests on recorded audio.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "sound/morse_decoder.h"

namespace sound {

class MorseListener {
 public:
  static constexpr int kPoints = 256;
  static constexpr int kRate = 48000;
  static constexpr double kBlockMs = 1000.0 * kPoints / kRate;
  // Decode() goes on this long with silence after a recording, as the capture does.
  static constexpr double kTailMs = 1000;

  MorseListener();
  // One block of kPoints samples (-1..1), as the capture delivers it.
  void Feed(const double* block);
  // One block of kPoints samples of a recording, taken as the capture takes them (16 bits).
  void FeedRecorded(const float* samples);
  // After each block of a recording: the clock (ms) and how much of the text returned
  // has been written by then.
  using Progress = std::function<void(double ms, size_t written)>;
  // Runs a whole recording (at kRate), and kTailMs of silence after it, and returns
  // everything written to the text box.
  std::string Decode(const std::vector<float>& samples, const Progress& progress = {});
  // A recording at its own rate, taken as the "file:" capture takes it at kRate (the
  // nearest earlier sample).
  std::string Decode(const audio::Wave& wave, const Progress& progress = {});
  // "Lock Freq" (left button) is pressed when the clock reaches `ms`.
  void LockFreqAt(double ms) { lockAtMs_ = ms; }

  MorseState& State() { return state_; }
  PlainPanel& Panel() { return panel_; }
  double NowMs() const { return nowMs_; }

 private:
  // One block through the analyser's steps and the tone pass at the clock's time.
  void Process(const double* block);
  // The blocks kept while the analyser settled, through the decoder.
  void Replay();

  MorseState state_;
  PlainPanel panel_;
  double nowMs_ = 0;
  MorseDecoder decoder_{state_, panel_, [this] { return nowMs_; }};
  std::vector<double> re_ = std::vector<double>(kPoints), im_ = std::vector<double>(kPoints);
  std::vector<double> db_ = std::vector<double>(8194), db2_ = std::vector<double>(8194), tx_ = std::vector<double>(8194),
                      ty_ = std::vector<double>(8194), ty2_ = std::vector<double>(8194);
  SpectrumFrame frame_{db_, db2_, tx_, ty_, ty2_};
  bool settled_ = false;  // the one-second settling after the start has passed
  SettlingAudio held_;  // the blocks that came while it settled
  double lockAtMs_ = -1;
};

}  // namespace sound
