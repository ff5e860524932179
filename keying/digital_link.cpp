#include "keying/digital_link.h"

#include "platform/ui/form.h"
#include "sound/kvovarif.h"

namespace keying {

namespace {

DigitalModem BuiltIn() {
  DigitalModem m;
  m.Shown = [] { return ui::Forms::Visible<sound::KVOVARIF>(); };
  m.Active = [] { return false; };
  m.Transmit = [](bool) {};
  m.SendText = [](const std::string&) {};
  m.TxPending = [] { return 0; };
  m.RxRequest = [](bool) {};
  return m;
}

}  // namespace

DigitalModem& Digital() {
  static DigitalModem m = BuiltIn();
  return m;
}

void ResetDigital() { Digital() = BuiltIn(); }

}  // namespace keying
