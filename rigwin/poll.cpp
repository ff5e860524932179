/*
 * Runs one polling cycle by one of two routes. A quick-poll family gets its queries back to back;
 * other rigs are asked in steps, with pauses that let other events run, so window, tuning and
 * waiting input are checked again between steps.
 */
#include "rigwin/poll.h"

#include "station_if/hub.h"
#include "rigwin/engine.h"
#include "rig/port.h"
#include "rig/session.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "rig/family.h"
#include "rigwin/debug_form.h"

namespace rig {

void Poll::PollRig(std::string_view divider) {
  auto& f = F();
  if (const RigFamily& family = f.RigSession().Family(); family.QuickPoll()) {
    // Transmitting without a meter query falls through to the two ordinary queries below.
    if (const std::string query = family.MeterQuery(f.RigSession().MeterNumber); f.Transmitting() && !query.empty()) {
      f.RigSession().Send(query, Reach::Open);
      if (auto* monitor = ui::Forms::find<DebugFormF>(); monitor && monitor->Visible()) monitor->DisplayTX(query);
      return;
    }
    f.SendData("XGETSMETER");
    f.SendData("XREADMODE");
    return;
  }

  ui::FormRef<station::Hub> me(&f);
  // while the operator tunes the cycle holds back; the next one comes later
  auto holdBack = [&f] {
    if (!f.KnobDragFlag && !f.TuneHeld) return false;
    f.PollDivider = -2;
    return true;
  };
  auto waiting = [&f] { return f.MSComm1.InBufferCount() >= 1; };  // a closed port has none
  // False means the window is gone or the program is ending: return without touching f.
  auto pause = [&me] {
    clk::Wait(kPollPause);
    return me && !clk::ShuttingDown();
  };

  if (holdBack()) return;
  if (waiting()) return f.GetData(divider);
  f.SendData("XGETSMETER");
  if (!pause()) return;
  if (waiting()) return f.GetData(divider);
  if (!pause()) return;
  if (holdBack()) return;
  if (!waiting()) f.SendData("XREADMODE");
  if (waiting()) return f.GetData(divider);
  if (!pause()) return;
  if (holdBack()) return;
  // Waiting input only suppresses this query; the cycle leaves it unread and still runs the last
  // step.
  if (!waiting()) f.SendData("XGETFREQ");
  f.SetPriv(divider);
}

}  // namespace rig
