#include "sound/meter_input.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "platform/audio/capture.h"
#include "platform/basic/vb.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/face.h"
#include "platform/ui/form.h"
#include "sound/spec_display.h"

namespace sound {

namespace {

std::function<int16_t()>& Source() {
  static std::function<int16_t()> source;
  return source;
}
std::vector<std::string>& DeviceNames() {
  static std::vector<std::string> names;
  return names;
}

struct Meter {
  audio::WaveIn in;
  audio::CaptureBuffer buffers[2];
  bool open = false;      // the capture is open
  bool sourced = false;   // opened on the test's peak source
};
Meter& M() {
  static Meter m;
  return m;
}

struct SpecCapture {
  audio::WaveIn in;
  audio::CaptureBuffer buffer;
  int32_t rate = 0;
};
SpecCapture& S() {
  static SpecCapture s;
  return s;
}

// A failure in a message box; with `shown`, not when it is the failure shown last.
void Report(const audio::WaveIn& in, int result, std::string* shown = nullptr) {
  if (result == audio::kCaptureOk) return;
  ReportCaptureFailure(in.ErrorText(result), shown);
}

// The steps of an open after the device opened, in turn until one fails: its result, or
// kCaptureOk when none did.
int FirstFailure(std::initializer_list<std::function<int()>> steps) {
  for (const auto& step : steps)
    if (const int r = step(); r != audio::kCaptureOk) return r;
  return audio::kCaptureOk;
}

// Stops and closes the meter's capture, whatever of its open was done.
void Release(Meter& m) {
  m.in.Reset();
  m.in.Stop();
  for (auto& b : m.buffers) {
    m.in.Unprepare(b);
    b = {};
  }
  m.in.Close();
  m.open = false;
}

// Two buffer lengths (design D5): a device that has stopped delivering costs one tick that
// long, then reads as silence.
double WaitBound(size_t bytes, int bytesPerSecond) { return 2.0 * static_cast<double>(bytes) / bytesPerSecond; }

}  // namespace

void ReportCaptureFailure(const std::string& text, std::string* shown) {
  if (shown) {
    if (*shown == text) return;
    *shown = text;
  }
  ui::MsgBox(text, ui::vbOKOnly);
}

void SetMeterPeakSource(std::function<int16_t()> source) { Source() = std::move(source); }

bool OpenMeterInput() {
  Meter& m = M();
  if (m.open || m.sourced) CloseMeterInput();  // a second open does not leave the first device behind
  if (Source()) {
    m.sourced = true;
    return true;
  }
  if (CaptureBytes <= 0) return false;
  for (auto& b : m.buffers) {
    b = {};
    b.data.assign(static_cast<size_t>(CaptureBytes), 0);
  }
  int r = m.in.Open(CaptureDevice, {8000, 8});
  if (r == audio::kCaptureOk) {
    r = FirstFailure({[&] { return m.in.Prepare(m.buffers[0]); }, [&] { return m.in.Prepare(m.buffers[1]); },
                      [&] { return m.in.AddBuffer(m.buffers[0]); }, [&] { return m.in.AddBuffer(m.buffers[1]); },
                      [&] { return m.in.Start(); }});
  }
  if (r != audio::kCaptureOk) {
    // a step that fails fails the open: said once, in its own words, and nothing stays open
    const std::string why = m.in.ErrorText(r);
    Release(m);
    ReportCaptureFailure(why);
    return false;
  }
  m.open = true;
  return true;
}

void CloseMeterInput() {
  Meter& m = M();
  m.sourced = false;
  if (m.open) Release(m);
}

bool MeterInputOpen() { return M().open || M().sourced; }

int16_t ReadMeterPeak() {
  if (Source()) return std::clamp<int16_t>(Source()(), 0, 128);
  Meter& m = M();
  if (!m.open) return 0;  // the callers arm the level stop even when the meter did not open
  audio::CaptureBuffer& b = m.buffers[0];
  if (!m.in.WaitDone(b, WaitBound(b.data.size(), 8000))) {
    // a device that failed while it ran: closed first, so that the ticks while the message
    // is up read silence and say nothing more, then said as when it fails to open
    if (m.in.Failed()) {
      const std::string why = m.in.ErrorText(audio::kDeviceError);
      CloseMeterInput();
      ReportCaptureFailure(why);
    }
    return 0;
  }
  const std::vector<uint8_t> copy = b.data;  // the whole buffer, however long
  m.in.AddBuffer(b);
  int16_t peak = 0;
  for (uint8_t byte : copy) {
    const int16_t d = static_cast<int16_t>(std::abs(static_cast<int>(byte) - 128));
    if (d > peak) peak = d;
  }
  return peak;
}

std::vector<std::string> CaptureDeviceNames() {
  if (!DeviceNames().empty()) return DeviceNames();
  std::vector<std::string> names;
  for (auto& d : audio::CaptureDevices()) names.push_back(d.name);
  return names;
}

void SetCaptureDeviceNames(std::vector<std::string> names) { DeviceNames() = std::move(names); }

// ---- analyser input

bool OpenSpecInput() {
  SpecCapture& s = S();
  auto* w = ui::Forms::find<SpecDisplay>();
  if (!SpecInputOpen) {
    // the rate box's value; a value that is not one of its list keeps the analyser's rate
    double rate = 48000;
    if (w) {
      rate = vb::RoundHalfEven(vb::Val(w->cboSRate.Text()));
      if (!ValidSampleRate(rate)) rate = w->SampleRate;
    }
    if (CaptureBytes <= 0 || !ValidSampleRate(rate)) {
      ui::MsgBox("The sound input format is not supported.", ui::vbOKOnly);
      return false;
    }
    s.buffer = {};
    s.buffer.data.assign(static_cast<size_t>(CaptureBytes), 0);
    s.in.KeepBacklog(std::max(2.0, 4.0 * CaptureBytes / 2 / rate));  // two seconds, or four buffers
    const int r = s.in.Open(CaptureDevice, {static_cast<int>(rate), 16});
    if (r != audio::kCaptureOk) {
      Report(s.in, r, w ? &w->CaptureErrorShown : nullptr);
      return false;
    }
    s.rate = static_cast<int32_t>(rate);
  }
  const int r = FirstFailure({[&] { return s.in.Prepare(s.buffer); }, [&] { return s.in.Start(); },
                              [&] { return s.in.AddBuffer(s.buffer); }});
  if (r != audio::kCaptureOk) {
    // a step that fails fails the open: said once, in its own words, the capture closed
    const std::string why = s.in.ErrorText(r);
    CloseSpecInput();
    ReportCaptureFailure(why, w ? &w->CaptureErrorShown : nullptr);
    return false;
  }
  if (w && !SpecInputOpen) w->CaptureErrorShown.clear();
  SpecInputOpen = true;
  return true;
}

void CloseSpecInput() {
  SpecCapture& s = S();
  // the audio stops: the analyser's decoder ends the over it heard
  if (auto* w = ui::Forms::find<SpecDisplay>(); w && SpecInputOpen) w->OverEnds();
  SpecInputOpen = false;
  s.in.Reset();
  s.in.Stop();
  s.in.Unprepare(s.buffer);
  s.buffer = {};
  s.in.Close();
  s.rate = 0;
}

bool SpecBufferDone() {
  SpecCapture& s = S();
  return s.in.IsOpen() && s.in.Done(s.buffer);
}

namespace {
// The 16-bit sample whose two bytes start at `pair`, / 32768.
double SampleOf(const uint8_t* pair) { return static_cast<int16_t>(pair[0] | (pair[1] << 8)) / 32768.0; }
}  // namespace

void GetSample(int32_t i, double& out) {
  const auto& d = S().buffer.data;
  const size_t at = 2 * static_cast<size_t>(i);
  // (0 where the buffer is shorter than the FFT asks for)
  out = i < 0 || at + 1 >= d.size() ? 0 : SampleOf(d.data() + at);
}

void GetSamples(double* out, int32_t n) {
  const auto& d = S().buffer.data;
  const auto count = static_cast<size_t>(std::max(0, n));
  const size_t have = std::min(count, d.size() / 2);
  for (size_t i = 0; i < have; ++i) out[i] = SampleOf(d.data() + 2 * i);
  std::fill(out + have, out + count, 0.0);
}

int32_t SpecInputRate() { return S().rate; }

audio::WaveIn::Overruns SpecInputLost() { return S().in.Lost(); }

double SpecBufferLostBefore() { return S().in.IsOpen() ? S().buffer.lostBefore : 0; }

std::string SpecInputFailure() {
  const SpecCapture& s = S();
  return s.in.Failed() ? s.in.ErrorText(audio::kDeviceError) : std::string();
}

double SpecSecondsToDone() {
  SpecCapture& s = S();
  return s.in.IsOpen() ? s.in.SecondsToDone(s.buffer) : 0;
}

int16_t DeviceOfSoundEntry(int entry) { return entry >= 1 && entry <= 9 ? static_cast<int16_t>(entry - 1) : -1; }

int ClickedSoundEntry(int chosen, int entry) { return entry == chosen ? -1 : entry; }

void DrawSoundTicks(const SoundMenu& items, int chosen) {
  for (int i = 0; i < 10; ++i) items[static_cast<size_t>(i)]->Checked = i == chosen;
}

void NameSoundItems(const SoundMenu& items) {
  const auto names = CaptureDeviceNames();
  for (size_t n = 0; n + 1 < items.size(); ++n) {
    const bool device = n < names.size();
    ui::StateMenu& item = *items[n + 1];
    item.Caption = device ? names[n] : "";
    item.Visible = device;
  }
}

}  // namespace sound
