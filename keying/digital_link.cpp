#include "keying/digital_link.h"

#include "platform/ui/form.h"
#include "sound/kvovarif.h"

namespace keying {

namespace {

// The modem of the loaded digital-mode window (never loads it).
sound::Modem* Modem() {
  auto* w = ui::Forms::find<sound::KVOVARIF>();
  return w ? &w->MMVARI() : nullptr;
}

DigitalModem BuiltIn() {
  DigitalModem m;
  m.Shown = [] { return ui::Forms::Visible<sound::KVOVARIF>(); };
  m.Active = [] { return sound::DigitalActive && Modem() != nullptr; };
  m.Transmit = [](bool on) {
    if (auto* modem = Modem()) modem->Transmit(on);
  };
  m.SendText = [](const std::string& text) {
    if (auto* modem = Modem()) modem->SendText(text);
  };
  m.TxPending = [] {
    auto* modem = Modem();
    return modem ? static_cast<int>(modem->TxPending()) : 0;
  };
  m.RxRequest = [](bool on) {
    if (auto* modem = Modem()) modem->RxRequest(on);
  };
  return m;
}

}  // namespace

DigitalModem& Digital() {
  static DigitalModem m = BuiltIn();
  return m;
}

void ResetDigital() { Digital() = BuiltIn(); }

}  // namespace keying
