#include "keying/keying.h"

#include <cctype>

#include "main/rig_form.h"
#include "platform/basic/vb.h"
#include "platform/ui/dialogs.h"

namespace keying {

void Keying::SendChar1(double speed, double code, double tone, double output, double mode, double scale) {}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of one or two hexadecimal digits; -1 when the text is not hexadecimal.
int HexValue(std::string_view s) {
  if (s.empty()) return -1;
  int v = 0;
  for (char c : s) {
    int d = HexDigit(c);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

}  // namespace

std::string Keying::Converthex1(std::string hex) {
  hex = vb::Trim(hex);
  if (hex.size() == 1) hex = "0" + hex;
  // one pass over the positions of the trimmed text: a blank is cut out and the pass goes
  // on behind it, so of two blanks in a row the second stays
  const long long length = vb::Len(hex);
  for (long long i = 1; i <= length; ++i)
    if (vb::Mid(hex, i, 1) == " ") hex = vb::Left(hex, i - 1) + vb::Mid(hex, i + 1, 255);

  std::string out;
  const long long n = vb::Len(hex);
  if (n <= 2) {
    int v = HexValue(hex);
    if (v < 0) return {};
    out += static_cast<char>(v);
    return out;
  }
  // pairs from the right end leftwards: the last pair first; an odd first digit is dropped
  for (long long pos = n - 1; pos >= 1; pos -= 2) {
    int v = HexValue(vb::Mid(hex, pos, 2));
    if (v < 0) return {};
    out += static_cast<char>(v);
  }
  return out;
}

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

int Keying::KeyerPortNumber(int rigPort) {
  if (rigPort < 0 || rigPort > 8) return 0;
  const std::string& line = F().KeyerPorts[static_cast<size_t>(rigPort)];
  if (line.size() == 4 && line.compare(0, 3, "COM") == 0 && line[3] >= '1' && line[3] <= '8') return line[3] - '0';
  return 0;
}

void Keying::OpenPort(double port) {
  auto& c = F().MSComm2;
  if (c.PortOpen()) c.PortOpen(false);
  c.RThreshold(1);
  if (auto n = vb::CInt(port)) c.CommPortNumber(*n);  // a refused number keeps the previous one
  c.Settings("1200,N,8,1");
  c.InputLen(255);
  // set before the open so the lines take this state at once (an open never keys)
  c.RTSEnable(false);
  c.DTREnable(true);
  if (!c.PortOpen(true)) ui::MsgBox("Unable to open port. Possible Conflict.", ui::vbOKOnly);
}

void Keying::InitComm1(std::string_view) {
  auto& f = F();
  if (vb::UCase(f.RigName) == "NONE" || !f.Visible() || f.Rport.Text() == "0") return;
  auto& c = f.MSComm2;
  c.RThreshold(1);
  if (c.PortOpen()) c.PortOpen(false);
  const auto rigPort = vb::CInt(vb::Int(vb::Val(f.Rport.Text())));
  const int p = rigPort ? KeyerPortNumber(*rigPort) : 0;
  if (p == 0) return;
  if (!c.CommPortNumber(p)) return;
  c.Settings("1200,N,8,1");
  c.InputLen(1);
  c.RTSEnable(true);
  c.DTREnable(false);
  if (!c.PortOpen(true))
    ui::MsgBox(c.LastError() + " Unable to open WINKEYER output port " + std::to_string(p) + ". Possible Conflict.",
               ui::vbOKOnly);
}

void Keying::InitComm2(std::string_view) {
  auto& f = F();
  if (f.RigName == "NONE" || f.CWSKIMMER == 0 || f.CWSKIMMER == 19 || !f.Visible()) return;
  OpenLink(f.MSComm3, f.CWSKIMMER);
}

void Keying::InitComm3(std::string_view) {
  auto& f = F();
  if (f.RigName == "NONE" || f.WinkeyInPort == 0 || f.WinkeyInPort == 8 || !f.Visible()) return;
  OpenLink(f.MSComm4, f.WinkeyInPort);
}

void Keying::Rport_Change() {
  auto& f = F();
  const double port = vb::Val(f.Rport.Text());
  if (port == WINKEY1 && f.MSComm2.PortOpen()) f.MSComm2.Output(Converthex1("1D") + Converthex1("00"));
  if (port == WINKEY2 && f.MSComm2.PortOpen()) f.MSComm2.Output(Converthex1("1D") + Converthex1("01"));
}

}  // namespace keying
