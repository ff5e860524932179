// The rig port: opening it with the selected port's profile and its receive event.
#include <exception>
#include <utility>

#include "station_if/hub.h"
#include "rigwin/engine.h"
#include "rig/session.h"
#include "rigwin/rig_port.h"
#include "platform/basic/vb.h"

namespace rig {

bool RigFormPort::Ready() const {
  station::Hub& f = engine_.F();
  return f.RigPort() == f.MSComm1.CommPortNumber() && f.MSComm1.PortOpen();
}

bool RigFormPort::IsOpen() const { return engine_.F().MSComm1.PortOpen(); }

void RigFormPort::Write(std::string_view bytes) { engine_.F().MSComm1.Output(bytes); }

void RigFormPort::WriteLatest(std::string_view key, std::string_view bytes, std::function<void()> written) {
  engine_.F().MSComm1.OutputLatest(key, bytes, std::move(written));
}

void Engine::WireRigPort() {
  S().RigPort = port_.get();
  comm::CommPort& port = F().MSComm1;
  port.Pacing(true);  // set-frequency commands wait for the line (OutputLatest)
  port.OnComm.set([this] { MSComm1_OnComm(); });
  port.OnLost.set([this] { MSComm1_OnLost(); });
}

void Engine::InitComm(std::string_view) {
  auto& f = F();
  if (vb::UCase(f.RigName) == "NONE") return;
  if (!f.Visible()) return;
  if (f.RigPort() == 0) return;

  comm::CommPort& port = f.MSComm1;
  const std::string settings = vb::Trim(f.Rspeed.Text()) + ",N,8," + vb::Trim(f.Rstop.Text());
  port.RThreshold(1);
  if (port.PortOpen()) {
    // what the program keyed on it is let go first
    ui::FormRef<station::Hub> me(&f);
    f.ReleaseTransmitter();
    if (!me) return;
    port.PortOpen(false);
  }
  // a number or settings text the port refuses leaves its previous one in force
  port.CommPortNumber(f.RigPort());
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

  if (!port.PortOpen(true)) {
    // the operator is told why, in the message area until the port opens (the full reason
    // in its tool tip)
    const std::string number = "COM" + std::to_string(port.CommPortNumber());
    static const std::pair<comm::OpenError, const char*> shortly[] = {
        {comm::OpenError::NoSuchDevice, "not found"}, {comm::OpenError::Busy, "in use"},
        {comm::OpenError::NoPermission, "no access"}, {comm::OpenError::NotSerial, "not serial"},
        {comm::OpenError::BadPortNumber, "bad number"}};
    std::string why = "cannot open";
    for (const auto& [e, text] : shortly)
      if (port.LastOpenError() == e) why = text;
    ShowRigPortNotice("Rig port " + number + " " + why,
                      "Cannot open the rig port " + number + " (" + port.Device() + "): " +
                          comm::OpenErrorText(port.LastOpenError()));
    return;
  }
  ShowRigPortNotice("", "");
  // a rig keyed by command when its port went away gets its receive command first
  f.ReleaseRigCommand();
  if (!inTables || !port.RTSEnable(rts)) return;
  port.DTREnable(dtr);
  InitSlides();
}

void Engine::MSComm1_OnComm() {
  auto& f = F();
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
  auto& f = F();
  ui::FormRef<station::Hub> me(&f);
  // nothing more is sent or keyed for a rig that cannot be reached
  f.ReleaseTransmitter();
  if (!me) return;
  // the lamps go out: the station is no longer on, and nothing is polled
  f.SetPower(panel::Power::Off);
  f.SetPolling(false);
  std::string detail = f.MSComm1.LastError();
  if (f.Keyed.command)
    detail += std::string(detail.empty() ? "" : ". ") +
              "The rig was transmitting when its port went: it may still be. It is sent its receive command when "
              "the port opens again.";
  ShowRigPortNotice("Rig port lost: COM" + std::to_string(f.MSComm1.CommPortNumber()), detail);
}

void Engine::ShowRigPortNotice(const std::string& notice, const std::string& detail) {
  auto& f = F();
  if (notice.empty()) f.EndNotice(tuning::Notice::RigPort);
  else f.ShowNotice(tuning::Notice::RigPort, notice, detail);
}

}  // namespace rig
