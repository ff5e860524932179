// The keyer-input link on MSComm4: a logging program's keyer traffic passed on to the keyer
// device, heard on the local side tone, and its speed commands copied into the speed box.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "keying/digital_link.h"
#include "keying/key_screen.h"
#include "keying/keying.h"
#include "devices/send_state.h"
#include "station_if/hub.h"
#include "platform/basic/flag_scope.h"
#include "platform/basic/resume.h"
#include "platform/basic/vb.h"
#include "platform/ui/dialogs.h"
#include "rig/origin.h"

namespace keying {

// Receive threshold 1, 19200,N,8,1, input length 1, RTS on, DTR off. False when the port
// does not open (LastError tells why).
void Keying::OpenLink(comm::CommPort& port, int number) {
  port.RThreshold(1);
  if (port.PortOpen()) port.PortOpen(false);
  if (!port.CommPortNumber(number)) return;
  port.Settings("19200,N,8,1");
  port.InputLen(1);
  // set before the open so the lines take this state at once (an open never keys)
  port.RTSEnable(true);
  port.DTREnable(false);
  port.PortOpen(true);
}

std::string Keying::Why(const comm::CommPort& port) {
  std::string why = port.LastError();
  if (port.LastOpenError() == comm::OpenError::NoPermission)
    why += (why.empty() ? "" : " ") + std::string("(serial ports need membership of the group \"dialout\")");
  return why.empty() ? why : "\n" + port.Device() + ": " + why;
}

void Keying::InitComm3(std::string_view) {
  auto& f = F();
  if (vb::UCase(f.RigName) == "NONE" || f.WinkeyInPort == 0 || f.WinkeyInPort == 8 || !f.Visible()) return;
  OpenLink(f.MSComm4, f.WinkeyInPort);
  std::string& shown = linkFailure_[1];
  if (f.MSComm4.PortOpen()) {
    shown.clear();
    f.EndNotice(tuning::Notice::KeyerInput);
    return;
  }
  const std::string text = "Unable to open WINKEY INPUT port " + std::to_string(f.WinkeyInPort) + ". Possible Conflict.";
  if (text == shown) return;  // said once until the port opens again
  shown = text;
  ui::MsgBox(text + Why(f.MSComm4), ui::vbOKOnly);
}

void Keying::MSComm4_OnComm() {
  try {
    if (F().MSComm4.CommEvent() == comm::comEvReceive) GetWInkey();
  } catch (const std::exception&) {
  }
}

void Keying::MSComm4_OnLost() {
  auto& f = F();
  // the one-line message area shows it whole (the device's path and the error text do not fit)
  f.ShowNotice(tuning::Notice::KeyerInput, "Keyer input port COM" + std::to_string(f.MSComm4.CommPortNumber()) + " lost",
               f.MSComm4.Device() + ": " + f.MSComm4.LastError());
}

void Keying::GetWInkey() {
  if (GetWInkeyActive) return;  // the bytes wait for the next event
  vb::FlagScope active(GetWInkeyActive);
  auto& f = F();
  ui::FormRef<station::Hub> me(&f);
  auto& in = f.MSComm4;
  in.InputLen(0);
  std::string batch;
  // a client that floods the line is read a batch at a time; the rest raises the next event
  while (in.InBufferCount() > 0 && batch.size() < static_cast<size_t>(kKeyBackBatch)) {
    std::string got = in.Input();
    if (got.empty()) break;
    batch += got;
  }
  // a clear-buffer command anywhere stops the local senders, lit or not
  for (char c : batch)
    if (c == 0x0A) devices::SendAbort = true;
  if (!f.KeyerLinkOn) return;

  if (f.MSComm2.PortOpen() && !batch.empty()) f.MSComm2.Output(batch);

  bool local = false;
  vb::ResumeNext([&] { local = !Digital().Shown() && ui::Forms::get<KeyScreen>().LocalCW.Value() == 1; });
  if (!local || !me) return;
  std::string collected;
  for (char ch : batch) {
    int c = static_cast<unsigned char>(ch);
    if (c > 30 && c < 128) {
      if (c > 96) c -= 32;
      devices::LocalCWText += std::to_string(c);
      KeyScreen::WakePlayer();
      continue;
    }
    collected += vb::Right("0" + vb::Hex(c), 2);
    if (vb::Left(collected, 2) != "02") continue;
    vb::ResumeNext([&] {
      // the keyer's speed pot sets the CW speed as the speed slider does (the box's handler
      // passes it on); the pot reaches 55, the speed 50
      const int32_t v = HexToLong(vb::Mid(collected, 3, 2));
      if (v > 5) f.SetLevel(1, std::min(v, 50), rig::Origin::Operator);
    });
    if (!me) return;
  }
}

int32_t Keying::HexToLong(const std::string& text) {
  const long long length = vb::Len(text);
  double result = 0;
  for (long long i = 1; i <= length; ++i) {
    const char c = vb::UCase(vb::Mid(text, i, 1))[0];
    int digit = 0;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    result += digit * std::pow(16.0, static_cast<double>(length - i));
    if (result > 2147483647.0) throw std::overflow_error("Overflow");
  }
  return static_cast<int32_t>(result);
}

}  // namespace keying
