#include "setups/digital_link.h"

#include "devices/send_state.h"
#include "platform/ui/form.h"
#include "setups/line_reader.h"
#include "sound/kvovarif.h"

namespace setups {

namespace {

// The digital-mode window a sending began with (an unloaded one is not loaded again).
ui::FormRef<sound::KVOVARIF> g_window;

sound::Modem* Modem() { return g_window ? &g_window->MMVARI() : nullptr; }

DigitalLink g_bound;
DigitalLink* g_link = nullptr;

}  // namespace

void DigitalLink::Begin() {
  auto& w = ui::Forms::get<sound::KVOVARIF>();
  g_window = ui::FormRef<sound::KVOVARIF>(&w);
  if (!w.MMVARI().Available()) {
    std::string why = w.MMVARI().Unavailable();
    if (!why.empty() && why.back() == '.') why.pop_back();
    throw ActionError(why);
  }
  // the file stays where it is: the sending does not start
  if (std::string why = w.TxProblem(); !why.empty()) throw ActionError(why + ": nothing is sent");
}

void DigitalLink::Transmit(bool on) {
  if (on && g_window)
    g_window->StartModem();
  else if (auto* m = Modem())
    m->Transmit(on);
}

void DigitalLink::SendText(const std::string& text) {
  if (g_window) g_window->QueueText(text);
}

int DigitalLink::TxPending() {
  auto* m = Modem();
  return m ? m->TxPending() : 0;
}

void DigitalLink::RxRequest(bool on) {
  if (!g_window) return;
  if (on)
    g_window->ReceiveWhenSent();
  else
    g_window->MMVARI().RxRequest(false);
}

void DigitalLink::SetSound() { ui::Forms::get<sound::KVOVARIF>().SetSound(); }

bool DigitalLink::SendAbort() { return devices::SendAbort; }

bool DigitalLink::Available() { return g_window.alive(); }

DigitalLink& Digital() { return g_link ? *g_link : g_bound; }
void SetDigitalLink(DigitalLink* link) { g_link = link; }

}  // namespace setups
