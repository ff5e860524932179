/*
 * Fills one shared DigitalModem with functions that forward to the digital-mode window or its
 * modem. Each looks the window up when it is called and keeps no pointer, so the window may be
 * loaded or closed between calls. With no window loaded, Begin still answers true, and
 * RigToReceive hands its command straight to the main window if that is loaded.
 */
#include "keying/digital_link.h"

#include "station_if/hub.h"
#include "keying/keying.h"
#include "platform/ui/form.h"
#include "sound/kvovarif.h"

namespace keying {

namespace {

// The loaded digital-mode window and its modem (never loads it).
sound::KVOVARIF* Window() { return ui::Forms::find<sound::KVOVARIF>(); }
sound::Modem* Modem() {
  auto* w = Window();
  return w ? &w->MMVARI() : nullptr;
}

DigitalModem BuiltIn() {
  DigitalModem m;
  m.Shown = [] { return ui::Forms::Visible<sound::KVOVARIF>(); };
  m.Active = [] { return sound::DigitalActive && Modem() != nullptr; };
  m.Begin = [] {
    auto* w = Window();
    return !w || w->Begin();
  };
  // Switching on goes through the window's StartModem; switching off goes straight to the modem.
  m.Transmit = [](bool on) {
    if (auto* w = Window(); w && on)
      w->StartModem();
    else if (auto* modem = Modem())
      modem->Transmit(on);
  };
  m.SendText = [](const std::string& text) {
    if (auto* w = Window()) w->QueueText(text);
  };
  m.TxPending = [] {
    auto* modem = Modem();
    return modem ? static_cast<int>(modem->TxPending()) : 0;
  };
  m.RxRequest = [](bool on) {
    if (auto* w = Window(); w && on) w->ReceiveWhenSent();
  };
  m.RigToReceive = [](const std::string& command) {
    if (auto* w = Window())
      w->RigToReceive(command);
    else if (auto* f = keying::Loaded())
      f->SendData(command);
  };
  m.Transmitting = [] {
    auto* w = Window();
    return w && w->Transmitting();
  };
  m.Stop = [] {
    if (auto* w = Window()) w->StopTransmission();
  };
  return m;
}

}  // namespace

DigitalModem& Digital() {
  static DigitalModem m = BuiltIn();
  return m;
}

// Assigns into the same static object, so references already taken from Digital() stay valid.
void ResetDigital() { Digital() = BuiltIn(); }

}  // namespace keying
