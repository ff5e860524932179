// The rig port: opening it with the selected port's profile and its receive event.
#include <exception>

#include "main/rig_form.h"
#include "panel/level_bars.h"
#include "platform/basic/vb.h"

namespace rig {

void Engine::WireRigPort() {
  comm::CommPort& port = F().MSComm1;
  port.Pacing(true);  // set-frequency commands wait for the line (OutputLatest)
  port.OnComm.set([this] { MSComm1_OnComm(); });
  port.OnLost.set([this] { MSComm1_OnLost(); });
  // the level bars send their values through the command engine
  panel::WireLevelBars(F());
}

void Engine::InitComm(std::string_view) {
  mainwin::RigForm& f = F();
  if (vb::UCase(f.RigName) == "NONE") return;
  if (!f.Visible()) return;
  if (f.Rport.Text() == "0") return;

  comm::CommPort& port = f.MSComm1;
  const std::string settings = vb::Trim(f.Rspeed.Text()) + ",N,8," + vb::Trim(f.Rstop.Text());
  port.RThreshold(1);
  if (port.PortOpen()) port.PortOpen(false);
  // a number or settings text the port refuses leaves its previous one in force
  if (auto n = vb::CInt(vb::Val(f.Rport.Text()))) port.CommPortNumber(*n);
  port.Settings(settings);
  port.InputLen(1);

  // the lines of this port's profile; a port outside the tables gets none
  const int n = port.CommPortNumber();
  const bool inTables = n >= 0 && n < static_cast<int>(f.PortRtsOn.size());
  const bool rts = inTables && f.PortRtsOn[static_cast<size_t>(n)];
  const bool dtr = inTables && f.PortDtrOn[static_cast<size_t>(n)];
  // wanted before the open, so that the port opens with them and never keys the rig
  port.RTSEnable(rts);
  port.DTREnable(dtr);

  if (!port.PortOpen(true)) return;
  if (!inTables || !port.RTSEnable(rts)) return;
  port.DTREnable(dtr);
  InitSlides();
}

void Engine::MSComm1_OnComm() {
  mainwin::RigForm& f = F();
  comm::CommPort& port = f.MSComm1;
  try {
    if (port.CommEvent() != comm::comEvReceive) return;
    if (f.DropRepliesFlag) {
      port.Input();  // thrown away; the event comes again while input remains
      return;
    }
    GetData("");
  } catch (const std::exception&) {
    // a failing event ends silently; the next one runs normally
  }
}

void Engine::MSComm1_OnLost() {
  mainwin::RigForm& f = F();
  std::string why = f.MSComm1.LastError();
  f.MsgArea.Text = "Rig port lost" + (why.empty() ? std::string() : ": " + why);
}

}  // namespace rig
