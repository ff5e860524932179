#pragma once
// What the Morse decoder reads and writes of its window (threshold and centre bars, speed
// label and lamp, word options, the text box), and the spectrum frame each pass hands it.
// The window gives its own controls; the headless listener and the tests a PlainPanel.
#include <cstdint>
#include <string>
#include <vector>

#include "sound/coloured_text.h"

namespace sound {

// What the detector and decoder use of their window.
class DecoderPanel {
 public:
  virtual ~DecoderPanel() = default;
  virtual bool Transmitting() = 0;  // the main window is shown with its transmit lamp lit
  virtual double FMin() = 0;        // the span boxes
  virtual double FMax() = 0;
  virtual int Thresh() = 0;  // threshold line, screen y
  virtual void SetThresh(int v) = 0;
  virtual void SetCenterF(int v) = 0;  // the centre bar; it sets the span
  virtual std::string Speed() = 0;     // the speed label
  virtual void SetSpeed(const std::string& text) = 0;
  virtual bool SpeedLocked() = 0;  // the speed lamp
  virtual void SetSpeedLocked(bool on) = 0;
  virtual bool Seperate() = 0;  // word options
  virtual bool Gather() = 0;
  virtual int WordGap() = 0;  // tenths of a dot
  virtual ColouredText& Text() = 0;
};

// A panel of plain values, with the centre bar's rule for the span.
class PlainPanel : public DecoderPanel {
 public:
  bool transmitting = false;
  double fmin = 0, fmax = 3000;
  int thresh = 600;
  int centre = 1000;
  std::string speed = "20";
  bool speedLocked = false;
  bool seperate = false, gather = true;
  int wordGap = 50;
  ColouredText text;

  bool Transmitting() override { return transmitting; }
  double FMin() override { return fmin; }
  double FMax() override { return fmax; }
  int Thresh() override { return thresh; }
  void SetThresh(int v) override { thresh = v; }
  void SetCenterF(int v) override;
  std::string Speed() override { return speed; }
  void SetSpeed(const std::string& s) override { speed = s; }
  bool SpeedLocked() override { return speedLocked; }
  void SetSpeedLocked(bool on) override { speedLocked = on; }
  bool Seperate() override { return seperate; }
  bool Gather() override { return gather; }
  int WordGap() override { return wordGap; }
  ColouredText& Text() override { return text; }
};

// One frame of the spectrum and the screen arrays the mapping fills.
struct SpectrumFrame {
  SpectrumFrame() = default;
  SpectrumFrame(const std::vector<double>& db, const std::vector<double>& db2, std::vector<double>& x,
                std::vector<double>& y, std::vector<double>& y2)
      : spectrumDb(&db), trace2Db(&db2), traceX(&x), traceY(&y), trace2Y(&y2) {}
  const std::vector<double>* spectrumDb = nullptr;  // trace 1, dB per bin
  const std::vector<double>* trace2Db = nullptr;    // stored trace 2
  std::vector<double>* traceX = nullptr;            // screen points; 9999 ends a trace
  std::vector<double>* traceY = nullptr;
  std::vector<double>* trace2Y = nullptr;
  float refLevel = 0, dbPerDiv = 10, trace2Offset = 0;
  bool showTrace2 = false, traceDifference = false;
  double fftSize = 4096;
  int32_t sampleRate = 48000;
};

constexpr double kTraceEnd = 9999;  // marks the position after a trace's last point

}  // namespace sound
