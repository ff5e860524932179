// The analysis loop: a filled capture buffer becomes a complex spectrum (radix-2 FFT), the
// dB trace (normal, max hold or average), the tone pass and the drawn traces.
#include <cmath>
#include <utility>

#include "main/rig_form.h"
#include "platform/basic/vb.h"
#include "sound/meter_input.h"
#include "sound/spec_display.h"

namespace sound {

void DoFFT(int16_t n, std::vector<double>& re, std::vector<double>& im) {
  if (n < 2 || (n & (n - 1)) != 0 || re.size() < static_cast<size_t>(n) || im.size() < static_cast<size_t>(n)) return;
  const int NM1 = n - 1;
  const int ND2 = n / 2;
  const int M = static_cast<int>(vb::RoundHalfEven(std::log(static_cast<double>(n)) / std::log(2.0)));
  int J = ND2;
  for (int I = 1; I <= n - 2; ++I) {
    if (I < J) {
      std::swap(re[static_cast<size_t>(I)], re[static_cast<size_t>(J)]);
      std::swap(im[static_cast<size_t>(I)], im[static_cast<size_t>(J)]);
    }
    int K = ND2;
    while (K <= J) {
      J -= K;
      K /= 2;
    }
    J += K;
  }
  for (int L = 1; L <= M; ++L) {
    const int LE = 1 << L;
    const int LE2 = LE / 2;
    double UR = 1, UI = 0;
    const double SR = std::cos(3.14159 / LE2);
    const double SI = -std::sin(3.14159 / LE2);
    for (int Jj = 1; Jj <= LE2; ++Jj) {
      for (int I = Jj - 1; I <= NM1; I += LE) {
        const auto ip = static_cast<size_t>(I + LE2), i = static_cast<size_t>(I);
        const double TR = re[ip] * UR - im[ip] * UI;
        const double TI = re[ip] * UI + im[ip] * UR;
        re[ip] = re[i] - TR;
        im[ip] = im[i] - TI;
        re[i] += TR;
        im[i] += TI;
      }
      const double TR = UR;
      UR = TR * SR - UI * SI;
      UI = TR * SI + UI * SR;
    }
  }
}

// Timer1 starts the loop at its first tick with the window shown; from then on each tick
// is one pass of the loop (the return to the event loop is the pass's yield).
void SpecDisplay::Timer1_Timer() {
  if (AnalyserStartPending) {
    if (!Visible()) return;
    AnalyserStartPending = false;
  }
  AnalyserPass();
}

bool SpecDisplay::AnalyserPass() {
  auto* main = ui::Forms::find<mainwin::RigForm>();
  if (AnalyserStop || (main && main->AnalyserStopFlag)) {
    Timer1.Enabled = false;
    ui::Forms::Unload(*this);
    return false;
  }
  if (SpecInputOpen && SpecBufferDone()) {
    GetAudio();
    OpenSpecInput();  // the next block is captured while this one is drawn
    DrawSpectrum();
    MorseState& m = Morse();
    if (m.ToneStrength == 0) m.ToneStrength = 1;
    if (m.DecoderOn) WaterFall(m.ToneStrength);
  }
  return true;
}

void SpecDisplay::GetAudio() {
  TraceColour = 0x10FF10;
  if (Morse().AudioHold) return;
  const int n = static_cast<int>(FftSize);
  for (int i = 0; i < n; ++i) {
    GetSample(i, FftRe[static_cast<size_t>(i)]);
    FftIm[static_cast<size_t>(i)] = 0;
  }
  DoFFT(static_cast<int16_t>(n), FftRe, FftIm);
}

void SpecDisplay::DrawSpectrum() {
  const int half = static_cast<int>(FftSize) / 2;
  const double average = scrAVG.Value();
  for (int i = 0; i <= half; ++i) {
    const auto k = static_cast<size_t>(i);
    const double mag = std::sqrt(FftRe[k] * FftRe[k] + FftIm[k] * FftIm[k]);
    const double dB = 20 * std::log(mag + 0.0000001) / std::log(10.0);
    if (optNormal.Value()) SpectrumDb[k] = dB;
    if (optMaxhold.Value() && dB > SpectrumDb[k]) SpectrumDb[k] = dB;
    if (optAverage.Value()) SpectrumDb[k] += (dB - SpectrumDb[k]) / average;
  }
  DetectTone(half);
  DrawTrace(TraceColour);
}

}  // namespace sound
