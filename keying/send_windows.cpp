#include "keying/send_windows.h"

#include <functional>

#include "keying/digital_link.h"
#include "keying/key_screen.h"
#include "devices/send_state.h"
#include "station_if/hub.h"
#include "keying/keying.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/ui/dialogs.h"

namespace keying {

bool DigitalShown() { return Digital().Shown(); }

void DigitalSend(const std::string& text) {
  auto& f = keying::Main();
  ui::FormRef<station::Hub> me(&f);
  // a modem without a usable output keys nothing: the text waits in the digital window
  if (!Digital().Active() || Digital().Begin()) {
    if (f.CatPttMode == 1) f.SendData("XSETALPHA");
    if (!me || !Digital().Active()) return;
    Digital().Transmit(true);
  }
  Digital().SendText(text);
}

bool KeyOut(double speed, int code, double tone, const std::function<void()>& startTransmit) {
  auto& f = keying::Main();
  ui::FormRef<station::Hub> me(&f);
  // a keyer whose port is away keys nothing: the character waits for it, and nothing says
  // that it goes out
  const bool goesOut = f.KeyedTextGoesOut();
  if (goesOut) startTransmit();
  if (!me) return false;
  f.SendChar1(speed, code, tone, f.SpeakerOn, 0, 0);
  if (!me) return false;
  // the keyer's port opened for it: the waiting characters and this one went out
  if (!goesOut && f.KeyedTextGoesOut()) startTransmit();
  return static_cast<bool>(me);
}

void SendTypedCharacter(int k) {
  if (DigitalShown()) {
    DigitalSend(std::string(1, static_cast<char>(k)));
    return;
  }
  auto& f = keying::Main();
  // the local tone takes the character first: sending may wait (a keyer starting up), and
  // characters typed meanwhile must follow it
  if (ui::Forms::get<KeyScreen>().LocalCW.Value() == 1 && k <= 99) {
    devices::LocalCWText += vb::Right("0" + std::to_string(k), 2);
    KeyScreen::WakePlayer();
  }
  KeyOut(vb::Val(f.CWSpeed.Text()), k, 700, StartTransmitLook);
}

void SendKeyerAbort() {
  auto& f = keying::Main();
  // what still waits for the keyer or the keying line goes with the keyer's buffer
  f.KeyerQueue.clear();
  f.LineQueue.clear();
  if (f.KeyerDeviceOnKeyingPort() && f.MSComm2.PortOpen())
    f.MSComm2.Output(f.Converthex1("0A"));
}

bool SendWindowKeyPress(int& keyAscii, const std::function<bool()>& alive) {
  devices::StopMacro = true;
  if (keyAscii == 27) devices::SendAbort = true;
  if (keyAscii > 96) keyAscii -= 32;
  if (keyAscii > 31) {
    SendTypedCharacter(keyAscii);
    if (!alive()) return false;
  }
  return true;
}

void SendWindowKeyDown(int keyCode, const std::function<bool(int)>& send) {
  devices::StopMacro = false;
  if (keyCode == 27) {
    devices::SendAbort = true;
    devices::StopMacro = true;
    SendKeyerAbort();
  }
  // F1..F13: macros 0..12 (F14 and above have none)
  if (keyCode >= 112 && keyCode <= 124) {
    const int m = keyCode - 112;
    devices::MacroShowing = true;
    devices::MacroIndex = static_cast<int16_t>(m);
    if (!send(m)) return;
    devices::StopMacro = false;
    devices::MacroShowing = false;
  }
}

bool EditMacro(int index) {
  if (index < 0 || index > 12) return false;
  const ui::InputAnswer a =
      ui::InputBox("The first three characters will be the function key title and will not be transmitted.",
                   "Enter Function", devices::MacroTexts[static_cast<size_t>(index)]);
  if (a.cancelled) return false;  // a cancelled edit keeps the macro
  devices::MacroTexts[static_cast<size_t>(index)] = vb::UCase(a.text);
  return true;
}

void MacroPause() {
  const double speed = vb::Val(keying::Main().CWSpeed.Text());
  if (speed > 0) clk::Wait(6 / speed);
}

void StartTransmitLook() {
  auto* f = keying::Loaded();
  if (!f) return;
  f->SetTransmitting(true);
  f->Light(f->TuneIt, true);
  f->Switch();
}

void EndKeyedTransmission() {
  auto* f = keying::Loaded();
  // text for an absent keyer started nothing: there is nothing to end, and the split hook
  // is not told
  if (f && f->KeyedTextGoesOut()) EndTransmitLook();
}

void EndTransmitLook() {
  auto* f = keying::Loaded();
  if (!f) return;
  f->SetTransmitting(false);
  f->Light(f->TuneIt, false);
  f->Switch();
}

}  // namespace keying
