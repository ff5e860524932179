// Reading the rig's replies: collecting the bytes of a reply from the rig port and handing
// them to the session, whose reports are drawn as they come.
#include "station_if/hub.h"
#include "rigwin/engine.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "platform/basic/flag_scope.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "rig/report.h"
#include "rig/vfo.h"
#include "rigwin/debug_form.h"

namespace rig {

namespace {

constexpr double kCharacterGap = 0.05;  // a reply is complete after this long without a byte

}  // namespace

void Engine::GetData(std::string_view) {
  auto& f = F();
  if (GetDataBusy) return;
  vb::FlagScope busy(GetDataBusy);
  if (!S().RigDef.SendAsHex) S().PendingSliderId.clear();

  comm::CommPort& port = f.MSComm1;
  port.InputLen(0);  // one read takes everything waiting
  std::string input;
  ui::FormRef<station::Hub> me(&f);
  const double start = clk::Monotonic();
  while (port.InBufferCount() >= 1) {
    input += port.Input();
    if (!input.empty() && input.back() == ';') break;  // the rest waits for the next event
    if (clk::Monotonic() - start >= kReplyReadLimit) break;  // a rig that never stops
    // more of the reply may be on its way; other events run meanwhile
    clk::Wait(kCharacterGap);
    if (!me || clk::ShuttingDown()) return;
  }
  if (input.empty()) return;
  TakeReply(input);
}

void Engine::TakeReply(std::string_view input) {
  auto& f = F();
  if (auto* monitor = ui::Forms::find<DebugFormF>(); monitor && monitor->Visible()) monitor->DisplayRCV(input);
  S().KeepModel(f.RigName);
  Session::ReplyHooks hooks;
  // read before each parse: an earlier reply may have lit what a later one looks at
  hooks.Context = [this, &f] {
    ReplyContext c;
    c.RigNumber = f.RIGNUMBER;
    c.VfoALit = S().VfoInUse == Vfo::A;
    c.Muted = f.ReplyMuteTicks > 0;
    return c;
  };
  hooks.Take = [this](const Report& r) { DrawReport(r); };
  hooks.Parsed = [this] { ReleaseLevels(); };
  S().TakeBytes(input, hooks);
}

void Engine::DrawReport(const Report& r) {
  auto& f = F();
  ui::FormRef<station::Hub> me(&f);
  f.DrawTuningReport(r);
  if (me) f.DrawPanelReport(r);
}

}  // namespace rig
