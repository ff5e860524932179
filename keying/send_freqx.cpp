#include "keying/send_freqx.h"

#include "main/rig_form.h"
#include "platform/basic/vb.h"

namespace keying {

void SendFreqx(mainwin::RigForm& f, std::string& kind) {
  if (kind != "FA") return;
  comm::CommPort& port = f.MSComm3;
  if (!port.PortOpen()) return;

  // the displayed kHz as 11 digits in Hz (14025 gives 00014025000)
  const double khz = vb::Val(f.FreqDisp.Text());
  std::string t = vb::CStr(khz);
  if (khz >= 1000 && khz < 10000) t = "0" + t;
  else if (khz < 1000) t = "00" + t;
  if (size_t dot = t.find('.'); dot != std::string::npos) t.erase(dot, 1);
  for (int i = 0; i < 4 && t.size() < 8; ++i) t += "0";
  t = "000" + t;
  if (khz >= 100000 && !f.RigDef.RevData) t = t.substr(1) + "0";
  port.Output("FA" + t + ";");
}

}  // namespace keying
