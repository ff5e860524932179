#include "rig/poll.h"

#include "main/rig_form.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "rig/debug_form.h"

namespace rig {

void Poll::PollRig(std::string_view) {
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
  // the replies are read by the rig port's receive path meanwhile
  ui::FormRef<mainwin::RigForm> me(&f);
  f.SendData("XGETSMETER");
  clk::Wait(0.15);
  if (!me) return;
  clk::Wait(0.15);
  if (!me) return;
  f.SendData("XREADMODE");
  clk::Wait(0.15);
  if (!me) return;
  f.SendData("XGETFREQ");
}

}  // namespace rig
