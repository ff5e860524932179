// The analysis loop: a filled capture buffer becomes a complex spectrum (radix-2 FFT), the
// dB trace (normal, max hold or average), the tone pass and the drawn traces.
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "station_if/station.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "sound/meter_input.h"
#include "sound/spec_display.h"

namespace sound {

namespace {

// One FFTW plan per size with its own arrays, made at the first use of the size. Out of
// place: an in-place plan of FFTW's estimate copies through scratch memory on every run.
struct Plan {
  int n = 0;
  fftw_complex* in = nullptr;
  fftw_complex* out = nullptr;
  fftw_plan plan = nullptr;
  explicit Plan(int size) : n(size) {
    in = fftw_alloc_complex(static_cast<size_t>(n));
    out = fftw_alloc_complex(static_cast<size_t>(n));
    plan = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
  }
  ~Plan() {
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
  }
  Plan(const Plan&) = delete;
  Plan& operator=(const Plan&) = delete;
};

Plan& PlanFor(int n) {
  static std::map<int, std::unique_ptr<Plan>> plans;
  auto& p = plans[n];
  if (!p) p = std::make_unique<Plan>(n);
  return *p;
}

}  // namespace

void DoFFT(int16_t n, std::vector<double>& re, std::vector<double>& im) {
  if (n < 2 || (n & (n - 1)) != 0 || re.size() < static_cast<size_t>(n) || im.size() < static_cast<size_t>(n)) return;
  Plan& p = PlanFor(n);
  for (int i = 0; i < n; ++i) {
    p.in[i][0] = re[static_cast<size_t>(i)];
    p.in[i][1] = im[static_cast<size_t>(i)];
  }
  fftw_execute(p.plan);
  for (int i = 0; i < n; ++i) {
    re[static_cast<size_t>(i)] = p.out[i][0];
    im[static_cast<size_t>(i)] = p.out[i][1];
  }
}

bool ValidFftSize(double n) {
  for (double v : {16384, 8192, 4096, 2048, 1024, 512, 256, 128, 64})
    if (n == v) return true;
  return false;
}

bool ValidSampleRate(double rate) {
  for (double v : {48000, 44100, 22050, 11025, 5512})
    if (rate == v) return true;
  return false;
}

// Timer1 starts the loop at its first tick with the window shown; from then on each tick
// is one pass of the loop (the return to the event loop is the pass's yield).
void SpecDisplay::Timer1_Timer() {
  if (AnalyserStartPending) {
    if (!Visible()) {
      // loaded hidden: looks for being shown now and then, not every millisecond
      if (Timer1.Interval() != 20) Timer1.Interval = 20;
      return;
    }
    AnalyserStartPending = false;
  }
  if (!AnalyserPass()) return;
  // The next pass comes when the capture should have its next buffer, but not sooner than
  // a picture's time: a pass takes every buffer that has come meanwhile. Audio left over by
  // a pass that took its most is taken at once; a closed capture is only looked at now
  // and then (the loop then only waits for its stop).
  int next = kIdlePassMs;
  if (SpecInputOpen)
    next = AudioWaiting ? 1
                        : std::clamp(static_cast<int>(std::ceil(SpecSecondsToDone() * 1000)), kPicturePassMs, kIdlePassMs);
  if (Timer1.Interval() != next) Timer1.Interval = next;
}

bool SpecDisplay::AnalyserPass() {
  if (AnalyserStop || station::AnalyserStopAsked()) {
    Timer1.Enabled = false;
    ui::Forms::Unload(*this);
    return false;
  }
  // Every buffer the capture holds goes through the whole analysis in turn (a late pass
  // takes more of them, never fewer); the pictures are drawn and shown once, after the last.
  AudioWaiting = false;
  double taken = 0;
  {
    FrameBatch batch(*this);
    while (SpecInputOpen && SpecBufferDone()) {
      AudioLost(SpecBufferLostBefore());
      GetAudio();
      OpenSpecInput();  // the next block is captured while this one is analysed
      AnalyseBlock();
      taken += FftSize / SampleRate;
      if (taken >= kMostPerPass) {
        AudioWaiting = true;  // the rest at the next pass, after the events waiting
        break;
      }
    }
  }
  // a device that failed: the capture closes, which ends the over at once, and the window
  // says why, as when it fails to open (outside the pass)
  if (SpecInputOpen) {
    if (std::string why = SpecInputFailure(); !why.empty()) {
      CloseSpecInput();
      CaptureFailure = std::move(why);
      OverrunNote.Interval = 1;
      OverrunNote.Enabled = true;
    }
  }
  if (AudioStopped()) OverEnds();
  // audio lost all the same: said once, outside the pass
  if (SpecInputOpen) {
    const auto lost = SpecInputLost();
    if (lost.count > 0 && !OverrunSaid && Morse().DecoderOn) {
      OverrunSaid = true;
      OverrunWaiting = true;
      OverrunLostSeconds = lost.seconds;
      OverrunNote.Interval = 1;
      OverrunNote.Enabled = true;
    }
  }
  return true;
}

void SpecDisplay::GetAudio() { TakeBlock(false); }

void SpecDisplay::AudioLost(double seconds) {
  MorseState& m = Morse();
  if (seconds <= 0 || !m.DecoderOn) return;
  if (seconds > kLostSilence) {
    OverEnds();
    DecoderClockMs += 1000 * seconds;
    return;
  }
  // (the blocks of silence nearest the length lost)
  const auto blocks = std::lround(seconds * SampleRate / FftSize);
  for (long k = 0; k < blocks; ++k) {
    TakeBlock(true);
    AnalyseBlock();
  }
}

void SpecDisplay::TakeBlock(bool silent) {
  auto samples = [silent](double* into, int count) {
    if (silent)
      std::fill(into, into + count, 0.0);
    else
      GetSamples(into, count);
  };
  TraceColour = 0x10FF10;
  MorseState& m = Morse();
  const int n = static_cast<int>(FftSize);
  if (m.DecoderOn) {
    // the decoder's clock: the audio taken, not the time it was taken at
    DecoderClockMs += 1000.0 * n / SampleRate;
    if (Timer2.Enabled() && Settling.Due(DecoderClockMs)) Timer2_Timer();
  }
  // the decoder hears this block (at once, or once the settling has passed), or not while
  // the transmit lamp is lit
  if (m.DecoderOn) {
    if (panel_.Transmitting()) {
      hearing_.unheard += FftSize / SampleRate;
    } else {
      hearing_.over = true;
      hearing_.at = clk::Monotonic();
      hearing_.unheard = 0;
    }
  }
  if (m.AudioHold) {
    // the settling second is kept for the decoder to hear once it has passed
    if (m.DecoderOn && Timer2.Enabled()) {
      std::vector<double> block(static_cast<size_t>(n));
      samples(block.data(), n);
      Settling.Keep(block.data(), n, SampleRate);
    }
    return;
  }
  samples(FftRe.data(), n);
  TransformBlock();
}

bool SpecDisplay::AudioStopped() const {
  if (!hearing_.over) return false;
  // judged by the audio taken, not the clock: a capture that delivers late is no stop
  const double late = MorseDecoder::LateMs(Morse().AgcOn) / 1000;
  if (hearing_.unheard >= FftSize / SampleRate + late) return true;
  return clk::Monotonic() - hearing_.at >= FftSize / SampleRate + kAudioGoneSeconds;
}

void SpecDisplay::OverEnds() {
  if (!hearing_.over) return;
  hearing_.over = false;
  // a settling cut short: the decoder hears what was kept of it first
  if (Morse().DecoderOn && Morse().AudioHold && Timer2.Enabled() && Settling.Blocks() > 0) Timer2_Timer();
  decoder_.Finish(Frame());
}

void SpecDisplay::TransformBlock() {
  const int n = static_cast<int>(FftSize);
  std::fill(FftIm.begin(), FftIm.begin() + n, 0.0);
  Decoder().Samples(FftRe.data(), n, SampleRate);  // the Morse decoder's narrow detector
  DoFFT(static_cast<int16_t>(n), FftRe, FftIm);
}

void SpecDisplay::AnalyseBlock() {
  DrawSpectrum();
  MorseState& m = Morse();
  if (m.Key.ToneStrength == 0) m.Key.ToneStrength = 1;
  if (m.DecoderOn) WaterFall(m.Key.ToneStrength);
}

void SpecDisplay::ReplaySettling() {
  FrameBatch batch(*this);
  Settling.Replay(decoder_, SampleRate, DecoderClockMs, [this](const double* block) {
    std::copy(block, block + static_cast<int>(FftSize), FftRe.begin());
    TransformBlock();
    AnalyseBlock();
  });
}

void SpecDisplay::DrawSpectrum() {
  const int half = static_cast<int>(FftSize) / 2;
  const double average = scrAVG.Value();
  const bool normal = optNormal.Value(), maxHold = optMaxhold.Value(), averaged = optAverage.Value();
  for (int i = 0; i <= half; ++i) {
    const auto k = static_cast<size_t>(i);
    const double mag = std::sqrt(FftRe[k] * FftRe[k] + FftIm[k] * FftIm[k]);
    const double dB = 20 * std::log10(mag + 0.0000001);
    if (normal) SpectrumDb[k] = dB;
    if (maxHold && dB > SpectrumDb[k]) SpectrumDb[k] = dB;
    if (averaged) SpectrumDb[k] += (dB - SpectrumDb[k]) / average;
  }
  DetectTone(half);
  DrawTrace(TraceColour);
}

}  // namespace sound
