/*
 * Runs one polling round on the window's rig port, pausing between queries and giving way to input
 * that has already arrived.
 */
#include "rig/poll.h"

#include "main/rig_form.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "rig/debug_form.h"

namespace rig {

void Poll::PollRig(std::string_view divider) {
  auto& f = F();
  if (vb::UCase(f.RigType) == "KENWOOD") {
    if (f.XmitDot1.Visible()) {
      const std::string query = "RM" + f.MeterNumber + ";RM;";
      if (f.MSComm1.PortOpen()) f.MSComm1.Output(query);
      if (ui::Forms::Visible<DebugFormF>()) ui::Forms::get<DebugFormF>().DisplayTX(query);
      return;
    }
    f.SendData("XGETSMETER");
    f.SendData("XREADMODE");
    return;
  }
  // the general cycle: input already waiting is read instead of the next query
  ui::FormRef<mainwin::RigForm> me(&f);
  auto waiting = [&f] { return f.MSComm1.PortOpen() && f.MSComm1.InBufferCount() > 0; };
  if (waiting()) return f.GetData(divider);
  f.SendData("XGETSMETER");
  clk::Wait(0.15);
  // The form may close during the wait, so f and the lambda holding it are unusable once me is
  // empty.
  if (!me) return;
  if (waiting()) return f.GetData(divider);
  clk::Wait(0.15);
  if (!me) return;
  if (!waiting()) f.SendData("XREADMODE");
  // Also catches a reply that came in during the second wait, when XREADMODE was held back.
  if (waiting()) return f.GetData(divider);
  clk::Wait(0.15);
  if (!me) return;
  if (!waiting()) f.SendData("XGETFREQ");
}

}  // namespace rig
