#pragma once
// The main window on a test clock with the keying library recorded, a chosen sound output
// and the send windows' shared state reset; helpers that read back a rendered side tone.
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "keying/digital_link.h"
#include "keying/keying.h"
#include "devices/send_state.h"
#include "devices/sound_out.h"
#include "platform/audio/audio.h"
#include "platform/print/print.h"
#include "ports/rig_speed_f.h"
#include "tests/main/core_fixture.h"
#include "tests/support/key_strokes.h"

namespace sendtest {

class SendTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    devices::ResetSendState();
    devices::ResetSound();
    keying::LibrarySendChar() = [this](const keying::LibraryCall& c, std::string&) -> std::optional<int16_t> {
      calls.push_back(c);
      return 0;
    };
    keying::LibraryKeyingLine() = [](int16_t, int16_t, std::string&) { return true; };
    if (const char* old = std::getenv("TORVIN_AUDIO_OUT")) outputs_ = old;
  }
  void TearDown() override {
    CoreTest::TearDown();
    keying::ResetLibrarySendChar();
    devices::ResetSound();
    devices::ResetSendState();
    keying::ResetDigital();
    print::ResetPrinting();
    if (outputs_)
      ::setenv("TORVIN_AUDIO_OUT", outputs_->c_str(), 1);
    else
      ::unsetenv("TORVIN_AUDIO_OUT");
  }

  // The main window on the output devices listed (";" between), started, keying through
  // the library on LPT1 at 20 words a minute.
  mainwin::RigForm& Start(const std::string& outputs = "null") {
    ::setenv("TORVIN_AUDIO_OUT", outputs.c_str(), 1);
    mainwin::RigForm& w = f();
    w.StartedFlag = true;
    for (auto& line : w.KeyerPorts) line = "LPT1";
    w.CWSpeed.Text = "20";
    w.SendTone.Text = "600";
    return w;
  }
  // The keyer device on COM3, reached through the keying line of every rig port, its
  // port on a pseudo-terminal (opened when `open`).
  PtyPair& KeyerOnCom3(bool open) {
    mainwin::RigForm& w = f();
    for (auto& line : w.KeyerPorts) line = "COM3";
    ui::Forms::get<ports::RigSpeedF>().ComPort(2).Text = "Winkey";
    PtyPair& p = Pty(3);
    if (open) {
      EXPECT_TRUE(Open(w.MSComm2, 3, "1200,N,8,1"));
    }
    return p;
  }
  // The character codes the library was asked to key.
  std::string Keyed() const {
    std::string s;
    for (const auto& c : calls) s += static_cast<char>(c.code);
    return s;
  }

  std::vector<keying::LibraryCall> calls;

 private:
  std::optional<std::string> outputs_;
};

// Text typed on the keyboard into a widget as the window system delivers it: a capital with
// its Shift, all in one millisecond.
inline void TypeInto(QWidget* w, const QString& text) { keystrokes::TypeInOneMs(w, text); }

// Stretches of a rendered signal louder than half its peak, in seconds; quieter gaps
// shorter than `bridge` belong to the stretch.
struct Burst {
  double start, length;
};
inline std::vector<Burst> Bursts(const audio::Wave& w, double from = 0, double bridge = 0.005) {
  float peak = 0;
  for (float s : w.samples) peak = std::max(peak, std::fabs(s));
  std::vector<Burst> out;
  if (peak < 0.01f) return out;
  long long first = -1, last = -1;
  const long long gap = static_cast<long long>(bridge * w.rate);
  for (long long i = static_cast<long long>(from * w.rate); i < static_cast<long long>(w.samples.size()); ++i) {
    if (std::fabs(w.samples[static_cast<size_t>(i)]) < peak / 2) continue;
    if (first >= 0 && i - last > gap) {
      out.push_back({static_cast<double>(first) / w.rate, static_cast<double>(last - first) / w.rate});
      first = -1;
    }
    if (first < 0) first = i;
    last = i;
  }
  if (first >= 0) out.push_back({static_cast<double>(first) / w.rate, static_cast<double>(last - first) / w.rate});
  return out;
}
// The pitch inside [from, from + length) seconds, from its rising zero crossings.
inline double Pitch(const audio::Wave& w, double from, double length) {
  const size_t a = static_cast<size_t>(from * w.rate), b = static_cast<size_t>((from + length) * w.rate);
  double firstCross = -1, lastCross = -1;
  int n = 0;
  for (size_t i = a; i + 1 < b && i + 1 < w.samples.size(); ++i) {
    const float x = w.samples[i], y = w.samples[i + 1];
    if (x < 0 && y >= 0) {
      const double t = (static_cast<double>(i) + x / (x - y)) / w.rate;
      if (firstCross < 0) firstCross = t;
      lastCross = t;
      ++n;
    }
  }
  return n > 1 ? (n - 1) / (lastCross - firstCross) : 0;
}
// The largest step between neighbouring samples inside [from, from + length) seconds.
inline double LargestStep(const audio::Wave& w, double from, double length) {
  const size_t a = static_cast<size_t>(from * w.rate), b = static_cast<size_t>((from + length) * w.rate);
  double worst = 0;
  for (size_t i = a; i + 1 < b && i + 1 < w.samples.size(); ++i)
    worst = std::max(worst, static_cast<double>(std::fabs(w.samples[i + 1] - w.samples[i])));
  return worst;
}

}  // namespace sendtest
