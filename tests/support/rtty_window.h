#pragma once
// The digital-mode window receiving RTTY 45.45 or BPSK31 from a recording, as an operator sets it up:
// the recording is the "file:" sound input (TORVIN_AUDIO_IN) ticked in "Sound RX" (and the
// "null" output in "Sound TX"), the mode
// and speed picked in the main channel's boxes, the carrier typed into its box, AFC left on
// or clicked off. The sub channel, shown, listens at the scene's marker (rtty_scene.h) to tell
// when the recording is out. Needs a QApplication, a working folder and the window registry,
// the window not loaded, the sound-card modem and the real device lists; on a test clock
// (platform/clock/test_clock.h) the recording is read as fast as the window takes it.
#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/clock/clock.h"
#include "platform/ui/form.h"
#include "sound/kvovarif.h"
#include "tests/support/rtty_scene.h"

namespace modemtest {

struct WindowHeard {
  std::string text;    // the main channel's receive window, line ends and notes taken out
  bool ended = false;  // the marker came: the whole recording was read
  double carrier = 0;  // where the main channel ended tuned
  std::string marker;  // what the sub channel read
};

// The main channel in `mode` ("RTTY" or "BPSK") at `speed` (as its box lists it).
inline WindowHeard WindowHears(const std::string& wav, const std::string& mode, const std::string& speed, bool afc,
                               double carrier = 1500, double timeoutSeconds = 120) {
  ::setenv("TORVIN_AUDIO_IN", ("file:" + wav).c_str(), 1);
  ::setenv("TORVIN_AUDIO_OUT", "null", 1);  // "Sound TX": no sound card needed
  auto& w = ui::Forms::get<sound::KVOVARIF>();
  w.Show();
  auto pick = [](ui::ComboBox& box, const std::string& entry) {
    for (int i = 0; i < box.ListCount(); ++i)
      if (box.List(i) == entry) box.InputSelect(i);
  };
  pick(w.CBMode(0), mode);
  pick(w.CBSpeed(0), speed);
  const std::string hz = std::to_string(static_cast<int>(carrier));
  pick(w.CBRX, hz);  // the carrier box's list holds 1500
  // typed where the list lacks it, or where the channel kept another from the last time
  if (w.CBRX.Text() != hz || w.MMVARI().RxCarrier(0) != static_cast<int>(carrier))
    w.MMVARI().RxCarrier(0, static_cast<int16_t>(carrier));
  if ((w.BtnAFC(0).Pressed() != 0) != afc) w.BtnAFC(0).InputClick();
  if (w.Dual.Pressed() == 0) w.Dual.InputClick();
  pick(w.CBMode(1), "RTTY");
  w.MMVARI().ChannelSpeed(1, 45.45);
  w.MMVARI().RxCarrier(1, static_cast<int16_t>(kMarkerHz));
  w.TXS0.InputClick();
  w.S0.InputClick();  // "Sound RX": the recording, read from its start
  WindowHeard h;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  while (std::chrono::steady_clock::now() < end) {
    clk::DoEvents();
    if (w.RxWindow(1).Text().find("END") != std::string::npos) {
      h.ended = true;
      break;
    }
  }
  // the text without line ends and without the window's own notes ("<...>": no RTTY character)
  bool note = false;
  for (char c : w.RxWindow(0).Text()) {
    if (c == '<') note = true;
    if (!note && c != '\r' && c != '\n') h.text += c;
    if (c == '>') note = false;
  }
  h.carrier = w.MMVARI().RxCarrier(0);
  h.marker = w.RxWindow(1).Text();
  ui::Forms::Unload(w);
  ::unsetenv("TORVIN_AUDIO_IN");
  ::unsetenv("TORVIN_AUDIO_OUT");
  return h;
}

inline WindowHeard WindowHearsRtty(const std::string& wav, bool afc, double carrier = 1500, double timeoutSeconds = 120) {
  return WindowHears(wav, "RTTY", "45.45", afc, carrier, timeoutSeconds);
}

inline WindowHeard WindowHearsBpsk(const std::string& wav, bool afc, double carrier = 1500, double timeoutSeconds = 120) {
  return WindowHears(wav, "BPSK", "31.25", afc, carrier, timeoutSeconds);
}

}  // namespace modemtest
