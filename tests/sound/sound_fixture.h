#pragma once
// The analyser window in a fresh working folder under a test clock, with scripted dialogs,
// its sound input on a WAV file device, and a runner that moves the clock and lets the
// window's timers tick as the event loop would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock/test_clock.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "sound/meter_input.h"
#include "sound/spec_display.h"
#include "tests/sound/morse_signal.h"
#include "tests/support/temp_folder.h"

namespace soundtest {

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Forms::Reset();
    sound::ResetMorse();
    sound::CaptureDevice = 0;
    sound::CaptureBytes = 800;
    sound::AnalyserActivated = false;
    sound::AnalyserStop = false;
    sound::StripFrameCount = 0;
    sound::DecoderClockMs = 0;
    sound::SetCaptureDeviceNames({});
    ::unsetenv("TORVIN_AUDIO_IN");
  }
  void TearDown() override {
    ui::Forms::Reset();
    sound::CloseSpecInput();
    sound::CloseMeterInput();
    sound::SetMeterPeakSource(nullptr);
    ::unsetenv("TORVIN_AUDIO_IN");
  }

  // The sound input devices 0, 1 ...: WAV files of the working folder ("file:NAME.wav").
  static void Inputs(const std::string& devices) { ::setenv("TORVIN_AUDIO_IN", devices.c_str(), 1); }
  static void Wave(const std::string& name, const std::vector<float>& samples, int rate = 48000) {
    ASSERT_TRUE(morsesig::WriteWave(files::Resolve(name).string(), samples, rate)) << name;
  }
  static sound::SpecDisplay& W() { return ui::Forms::get<sound::SpecDisplay>(); }
  static sound::SpecDisplay& Shown() {
    ui::Forms::Show<sound::SpecDisplay>();
    return W();
  }

  // Moves the clock a millisecond at a time for `seconds`; each timer of the analyser window
  // ticks when its interval has passed since it last ticked (or was switched on).
  void Run(double seconds) {
    const double end = clock.monotonic() + seconds;
    while (clock.monotonic() < end - 1e-9) {
      clock.advance(0.001);
      auto* w = ui::Forms::find<sound::SpecDisplay>();
      if (!w) return;
      Tick(w->Timer1, timer1Due);
      if (!ui::Forms::find<sound::SpecDisplay>()) return;
      Tick(w->Timer2, timer2Due);
    }
  }

  // What the text box shows, blanks and separators folded to one blank, ends trimmed.
  static std::string Words(const std::string& text) {
    std::string out;
    for (char c : text) {
      const char k = c == '_' ? ' ' : c;
      if (k == ' ' && (out.empty() || out.back() == ' ')) continue;
      out += k;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  }

  TempFolder folder;
  clk::TestClock clock;
  ui::ScriptedDialogs dialogs;

 private:
  void Tick(ui::Timer& t, double& due) {
    if (!t.Running()) {
      due = -1;
      return;
    }
    if (due < 0) due = clock.monotonic() + t.Interval() / 1000.0 - 1e-9;
    if (clock.monotonic() >= due) {
      t.Fire();
      due = clock.monotonic() + t.Interval() / 1000.0 - 1e-9;
    }
  }
  double timer1Due = -1, timer2Due = -1;
};

}  // namespace soundtest
