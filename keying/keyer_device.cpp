// The keyer device on MSComm2: opening it, its host-mode start-up, the byte builder every
// command goes through, the receive path (status and relay) and the speed and rig-port
// boxes' commands.
#include <algorithm>
#include <cctype>

#include "keying/keying.h"
#include "keying/send_windows.h"
#include "station_if/hub.h"
#include "platform/basic/flag_scope.h"
#include "platform/basic/text.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/ui/dialogs.h"
#include "ports/rig_speed_f.h"

namespace keying {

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
    int v = vb::HexValue(hex);
    if (v < 0) return {};
    out += static_cast<char>(v);
    return out;
  }
  // pairs from the right end leftwards: the last pair first; an odd first digit is dropped
  for (long long pos = n - 1; pos >= 1; pos -= 2) {
    int v = vb::HexValue(vb::Mid(hex, pos, 2));
    if (v < 0) return {};
    out += static_cast<char>(v);
  }
  return out;
}

void Keying::SendKeyer(std::initializer_list<const char*> hexPieces) {
  auto& port = F().MSComm2;
  if (!port.PortOpen()) return;
  std::string bytes;
  for (const char* h : hexPieces) bytes += Converthex1(h);
  port.Output(bytes);
}

void Keying::OpenPort(double port) {
  // a character typed while the exchange yields waits for its end; it never starts a
  // second exchange
  if (OpenPortActive) return;
  ui::FormRef<station::Hub> me(&F());
  {
    vb::FlagScope active(OpenPortActive);
    auto& c = F().MSComm2;
    if (c.PortOpen()) {
      ReleaseKeyer();  // a keyer keyed on it lets go first
      c.PortOpen(false);
    }
    c.RThreshold(1);
    if (auto n = vb::CInt(port)) c.CommPortNumber(*n);  // a refused number keeps the previous one
    c.Settings("1200,N,8,1");
    c.InputLen(255);
    // set before the open so the lines take this state at once (an open never keys)
    c.RTSEnable(false);
    c.DTREnable(true);
    if (!c.PortOpen(true)) {
      // the characters wait for the port: the next one typed tries it again. Once said,
      // typing on is told in the message area only
      const std::string why = "Unable to open port. Possible Conflict." + Why(c);
      if (KeyerAway.port == c.CommPortNumber() && !KeyerQueue.empty()) {
        SetKeyerAway(KeyerAway, why);
        return;
      }
      SetKeyerAway({c.CommPortNumber(), false}, why);
      // the program's own start (its code 255) is told in the message area only: a box
      // would stop the start; the operator's text or save is told in a box as well
      if (OperatorAsked()) ui::MsgBox(why, ui::vbOKOnly);
      return;
    }
    SetKeyerAway({});
    InitWinkey();
    if (!me) return;
  }
  SendKeyerQueue();
}

void Keying::InitComm1(std::string_view) {
  auto& f = F();
  if (vb::UCase(f.RigName) == "NONE" || !f.Visible() || f.RigPort() == 0) return;
  auto& c = f.MSComm2;
  c.RThreshold(1);
  if (c.PortOpen()) {
    ReleaseKeyer();  // a keyer keyed on it lets go first
    c.PortOpen(false);
  }
  // a keying line without the keyer device on it is the keying library's: held here, the
  // library could not open it and key it
  const int p = KeyerDeviceOnKeyingPort() ? CurrentKeyerPort() : 0;
  if (p == 0) {
    SetKeyerAway({});  // no keyer to wait for
    return;
  }
  if (!c.CommPortNumber(p)) return;
  c.Settings("1200,N,8,1");
  c.InputLen(1);
  c.RTSEnable(true);
  c.DTREnable(false);
  if (!c.PortOpen(true)) {
    ui::MsgBox(c.LastError() + " Unable to open WINKEYER output port " + std::to_string(p) + ". Possible Conflict.",
               ui::vbOKOnly);
    return;
  }
  SetKeyerAway({});
}

Keying::KeyerPage Keying::KeyerPageSettings() {
  KeyerPage k;
  // reading the port settings window loads it, hidden, with its rig.ini settings
  auto& w = ui::Forms::get<ports::RigSpeedF>();
  const std::string mode = vb::UCase(vb::Trim(w.KEYMODEx.Text()));
  if (mode == "IAMBIC A") k.mode = 0x10;
  else if (mode == "ULTIMATIC") k.mode = 0x20;
  else if (mode == "SEMI-AUTOMATIC") k.mode = 0x30;
  if (w.RevPaddlex.Value() == 1) k.mode |= 0x08;  // paddle swap
  const std::string pin5 = vb::UCase(vb::Trim(w.PIN5x.Text()));
  if (pin5 == "SIDE TONE") {
    // the tones are listed in the keyer's own order, 1 (highest) to 10
    const int index = w.SideToneF.ListIndex();
    uint8_t tone = static_cast<uint8_t>(index >= 0 && index < 10 ? index + 1 : 8);
    if (w.PaddleOnly.Value() == 1) tone |= 0x80;
    k.sideTone = tone;
    k.pins |= 0x02;
  } else if (pin5 == "PTT") {
    k.pins |= 0x01;
  }
  // times and compensation as the window states them, 0..250
  auto byte = [](const std::string& text) {
    const double v = vb::Int(vb::Val(text));
    return static_cast<uint8_t>(std::clamp(v, 0.0, 250.0));
  };
  k.lead = byte(w.PTTLead.Text());
  k.tail = byte(w.PTTtail.Text());
  k.compensation = byte(w.KeyingCompx.Text());
  return k;
}

void Keying::InitWinkey() {
  auto& f = F();
  ui::FormRef<station::Hub> me(&f);
  auto& c = f.MSComm2;
  const long long seen = KeyerBytesSeen;
  // null commands, then the echo test with "A"
  SendKeyer({"13", "13", "13", "00", "04", "41"});
  if (c.InBufferCount() == 0) clk::DoEvents();
  if (!me) return;
  SendKeyer({"00", "02"});  // host open
  clk::DoEvents();
  if (!me) return;
  // speed-pot request, admin 0B, load defaults with its fifteen values, speed pot, status
  SendKeyer({"07", "00", "0B", "0F", "02", "19", "05", "32", "00", "00", "05", "14", "00", "00", "12", "32", "32",
             "06", "FF", "07", "15"});
  clk::DoEvents();
  if (!me) return;
  const KeyerPage page = KeyerPageSettings();
  auto out = [&](std::initializer_list<int> bytes) {
    if (!c.PortOpen()) return;
    std::string b;
    for (int v : bytes) b += Converthex1(vb::Hex(v));
    c.Output(b);
  };
  if (page.sideTone) out({0x01, *page.sideTone});
  // the speed box is still empty while the main window loads (a speed of 0 would hand the
  // keyer to its speed pot): the box sends the speed when it gets one
  if (const auto speed = vb::CLng(vb::Val(f.CWSpeed.Text())); c.PortOpen() && speed && *speed > 0)
    c.Output(Converthex1("02") + Converthex1(vb::Hex(*speed)));
  out({0x0E, page.mode});
  out({0x04, page.lead, page.tail});
  out({0x11, page.compensation});
  out({0x09, page.pins});
  if (c.PortOpen() && c.InBufferCount() > 0) KeyerBytesSeen += static_cast<long long>(c.Input().size());
  const double rigPort = f.RigPort();
  if (rigPort == WINKEY1) SendKeyer({"1D", "00"});
  if (rigPort == WINKEY2) SendKeyer({"1D", "01"});
  SendKeyer({"05", "05", "32", "00"});  // speed pot: minimum 5, range 50

  // the echo, the version and the speed pot come back at once from a keyer that is there
  if (!c.PortOpen() || KeyerBytesSeen != seen) return;
  clk::WaitUntil([&] { return !me || !f.MSComm2.PortOpen() || KeyerBytesSeen != seen; }, kKeyerAnswerWait);
  if (!me || !c.PortOpen() || KeyerBytesSeen != seen) return;
  // said in the message area until the keyer says something (KeyBack)
  const std::string silent = "The keyer on COM" + std::to_string(c.CommPortNumber()) + " (" + c.Device() +
                             ") does not answer. Is it connected and switched on?";
  f.ShowNotice(tuning::Notice::Keyer, "Keyer COM" + std::to_string(c.CommPortNumber()) + " silent", silent);
  if (OperatorAsked()) ui::MsgBox(silent, ui::vbOKOnly);
}

bool Keying::OperatorAsked() const {
  // the start's code 255 is the only character that is not the operator's
  return std::any_of(KeyerQueue.begin(), KeyerQueue.end(), [](double code) { return code != 255; }) ||
         KeyerQueue.empty();
}

void Keying::MSComm2_OnComm() {
  try {
    if (F().MSComm2.CommEvent() == comm::comEvReceive) KeyBack();
  } catch (const std::exception&) {
  }
}

void Keying::KeyBack() {
  if (KeyBackActive) return;  // the bytes wait for the next event
  vb::FlagScope active(KeyBackActive);
  auto& f = F();
  auto& c = f.MSComm2;
  c.InputLen(0);
  std::string text;
  // a keyer that floods the line is read a batch at a time; the rest raises the next event
  while (c.InBufferCount() > 0 && text.size() < static_cast<size_t>(kKeyBackBatch)) {
    std::string got = c.Input();
    if (got.empty()) break;
    text += got;
  }
  KeyerBytesSeen += static_cast<long long>(text.size());
  // a keyer said to be silent has spoken
  if (!text.empty() && KeyerAway.port == 0) f.EndNotice(tuning::Notice::Keyer);
  bool idleSaid = false;
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == 0xC4) KeyerIdle = idleSaid = false;
    else if (b >= 190) KeyerIdle = idleSaid = true;
  }
  // a keyer that says it is idle, without a held key, keys nothing
  if (idleSaid && !KeyDownHeld) f.Keyed.keyer = false;
  if (f.KeyerLinkOn && f.MSComm4.PortOpen() && !text.empty())
    f.MSComm4.Output(text);
}

void Keying::MSComm2_OnLost() {
  auto& f = F();
  // the one-line message area shows it whole: the port and that it is gone (the device's
  // path and the system's error text do not fit)
  SetKeyerAway({f.MSComm2.CommPortNumber(), true}, f.MSComm2.Device() + ": " + f.MSComm2.LastError());
  // the keyer lets its key go when its host goes, and keys nothing more: the panel shows
  // that (in CW the lamp is Morse keying's; in the other modes it may be the rig's own
  // transmit, which stays)
  if (KeyDownHeld || KeyerSending || f.CurrentMode.Has("CW")) EndTransmitLook();
  KeyDownHeld = false;
  KeyerSending = false;
  f.Keyed.keyer = false;
}

std::string Keying::KeyerAbsence::Text() const {
  return "Keyer port COM" + std::to_string(port) + (lost ? " lost" : " not open");
}

void Keying::SetKeyerAway(const KeyerAbsence& away, const std::string& detail) {
  auto& f = F();
  KeyerAway = away;
  // the message area says it as long as it lasts, and no longer
  if (away.port == 0) f.EndNotice(tuning::Notice::Keyer);
  else f.ShowNotice(tuning::Notice::Keyer, away.Text(), detail);
}

void Keying::KeyerStatusCycle() {
  auto& f = F();
  if (!KeyerSending) return;
  auto& port = f.MSComm2;
  if (KeyerBytesSeen != KeyerBytesAtRequest) KeyerUnanswered = 0;  // it spoke since the last request
  if (port.PortOpen()) {
    port.Output(Converthex1("15"));
    ++KeyerUnanswered;
    KeyerBytesAtRequest = KeyerBytesSeen;
  }
  if (KeyerIdle || !port.PortOpen() || KeyerUnanswered > kKeyerSilentRequests) {
    KeyerSending = false;
    KeyerIdle = false;
    KeyerUnanswered = 0;
    KeyerBytesAtRequest = -1;
    f.SetTransmitting(false);
  }
}

void Keying::CWSpeed_Change() {
  auto& f = F();
  // the port is asked first: the device test may load the port settings window
  if (!f.MSComm2.PortOpen() || !KeyerDeviceOnKeyingPort()) return;
  const auto speed = vb::CLng(vb::Val(f.CWSpeed.Text()));
  if (f.MSComm2.PortOpen()) f.MSComm2.Output(Converthex1("02") + Converthex1(vb::Hex(speed ? *speed : 0)));
}

void Keying::CWSpeed_MouseMove(int, int, float, float) { F().CWSpeed.ToolTipText = "CW Speed"; }

void Keying::Rport_Change() {
  auto& f = F();
  const double port = f.RigPort();
  if (port == WINKEY1 && f.MSComm2.PortOpen()) f.MSComm2.Output(Converthex1("1D") + Converthex1("00"));
  if (port == WINKEY2 && f.MSComm2.PortOpen()) f.MSComm2.Output(Converthex1("1D") + Converthex1("01"));
}

}  // namespace keying
