#pragma once
// Streams audio between a sound device's rate (44100, 48000, ...) and the modem's 8000
// samples a second through low-pass filters from liquid-dsp: going down, nothing above
// 4100 Hz folds into the modem's band; going up, the images of the band above it are
// taken out. The band is flat to 3500 Hz. Between the device rate and twice the modem's
// rate a polyphase arbitrary-rate resampler works; the band edge is cut by a Kaiser
// filter at twice the modem's rate that halves or doubles the rate.
#include <cstddef>
#include <memory>
#include <vector>

namespace sndmodem {

class Resampler {
 public:
  // Rates in samples a second; equal rates pass the samples through.
  Resampler(double from, double to);
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  // Appends the resampled audio of the next n samples to out.
  void Process(const float* x, size_t n, std::vector<float>& out);
  double From() const { return from_; }
  double To() const { return to_; }

 private:
  struct Stages;
  double from_, to_;
  std::unique_ptr<Stages> s_;
};

// A whole recording at the modem's rate (8000).
std::vector<float> ToModemRate(const std::vector<float>& in, double rate);

}  // namespace sndmodem
