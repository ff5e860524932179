// The terminal's links: the set-up at creation, the Telnet connection and the receive path.
#include <optional>
#include <vector>

#include "cluster/comm_form.h"
#include "cluster/host_list.h"
#include "cluster/keyer_bell.h"
#include "station_if/station.h"
#include "settings/rig_ini.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"

namespace cluster {

namespace rigini = rigini;

namespace {

// The characters the rig link's text may show: blank, BEL, LF, CR and "/" to "z".
std::string FilterRigText(const std::string& text) {
  std::string out;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == 32 || c == 7 || c == 10 || c == 13 || (c >= 47 && c <= 122)) out += ch;
  }
  return out;
}

// The value of key in an upper-cased rig.ini line, at most n characters.
std::optional<std::string> Value(const std::string& line, std::string_view key, long long n) {
  auto v = rigini::ValueOf(line, key);
  if (!v) return std::nullopt;
  return vb::Left(*v, n);
}

// LineBuffer keeps at most this much text not yet ended by a CR (a node that ends its
// lines with LF alone never ends one)
constexpr size_t kLineBufferKeep = 26000;
// The receive box is cut back to its newest kReceiveBoxKeep characters once it holds more
// than kReceiveBoxLimit, before a piece is added; a piece longer than the limit replaces
// the box with its own newest kReceiveBoxLimit characters.
constexpr size_t kReceiveBoxLimit = 8000;
constexpr size_t kReceiveBoxKeep = 6000;
constexpr size_t kLineStartSearch = 1000;

// The newest `keep` characters of text, from the first line start among them when there is
// one (so that the box does not begin in the middle of a line).
std::string Newest(const std::string& text, size_t keep) {
  if (text.size() <= keep) return text;
  const size_t from = text.size() - keep;
  if (from > 0 && text[from - 1] == '\n') return text.substr(from);
  const size_t lf = text.find('\n', from);
  const bool lineStartNear = lf != std::string::npos && lf + 1 < text.size() && lf - from < kLineStartSearch;
  return text.substr(lineStartNear ? lf + 1 : from);
}

}  // namespace

void CommForm::Initial() {
  if (MSComm1.PortOpen()) return;

  // up to the font step a missing or unreadable file ends the set-up
  if (!files::Exists(rigini::FileName)) return;
  auto lines = rigini::ReadLines();
  if (!lines) return;
  std::optional<std::string> hostList;
  std::string fontName, fontSize;
  for (const auto& line : *lines) {
    if (auto v = Value(line, "COMMSPEED=", 10)) Cspeed.Text = *v;
    if (auto v = Value(line, "HOSTNAME=", 2255)) hostList = *v;
    if (auto v = Value(line, "COMMPORT=", 10)) SetTncPort(rigini::PortNumber(*v));
    if (auto v = Value(line, "FONTNAME=", 255)) fontName = *v;
    if (auto v = Value(line, "FONTSIZE=", 255)) fontSize = *v;
    if (auto v = Value(line, "PACKETUSERIG=", 255))
      if (auto n = vb::CInt(vb::Val(*v))) UseRig.Value.set(*n);  // a value the box refuses is passed over
  }
  if (hostList) ShowHosts(*hostList);

  if (fontName.empty()) fontName = "Terminal";
  double size = 6;
  if (auto s = vb::ToDouble(fontSize); s && *s > 0) size = *s;  // empty or no number: 6
  for (ui::Control* c : std::initializer_list<ui::Control*>{this, &PacketRCV, &Packetxmt})
    c->Font.modify([&](ui::Font& f) {
      f.Name = fontName;
      f.Size = size;
    });
  SetWidth();

  // the TNC port; a port that cannot be opened ends the set-up without a message
  const int port = TncPort();
  if (port > 0 && UseRig.Value() == 0) {
    MSComm1.PortOpen(false);
    MSComm1.RThreshold(1);
    // a number the control refuses would leave it on another port: do not open
    if (!MSComm1.CommPortNumber(port)) return;
    MSComm1.RTSEnable(true);
    MSComm1.Settings(Cspeed.Text() + ",n,8,1");  // refused: the previous settings stay
    MSComm1.InputLen(1);
    if (!MSComm1.PortOpen(true)) return;
  }

  ReadColours();
}

bool CommForm::ReadColours() {
  if (!files::Exists(ColourFile)) return false;
  auto lines = files::ReadLines(ColourFile);
  if (!lines) return false;
  std::vector<vb::Colour> colours;
  for (const auto& line : *lines) {
    std::string rest = line + ",";
    for (long long c; colours.size() < 4 && (c = vb::InStr(rest, ",")) > 0; rest = vb::Mid(rest, c + 1)) {
      const std::string field = vb::Trim(vb::Left(rest, c - 1));
      if (field.empty()) continue;
      auto v = vb::ToDouble(field);
      auto n = v ? vb::CLng(*v) : std::nullopt;
      if (!n) return false;  // not a colour number: the design colours stay
      colours.push_back(*n);
    }
  }
  if (colours.size() < 4) return false;
  Packetxmt.BackColor = colours[0];
  Packetxmt.ForeColor = colours[1];
  PacketRCV.BackColor = colours[2];
  PacketRCV.ForeColor = colours[3];
  return true;
}

// ------------------------------------------------------------------ Telnet

void CommForm::ShowHosts(std::string_view list) {
  const auto captions = HostMenuCaptions(list);
  for (int n = 1; n <= 20; ++n) HostItem(n).Caption = captions[static_cast<size_t>(n - 1)];
}

void CommForm::SetTelnet(Telnet link) {
  TelnetLink = link;
  Telnetlogin.Caption = link == Telnet::Off          ? std::string(kTelnetLogin)
                        : link == Telnet::Connecting ? std::string(kConnecting)
                                                     : kLogoutOf + Winsock1.RemoteHost();
}

void CommForm::Loginhost(const std::string& host) {
  if (host.empty()) {
    ui::MsgBox("Please click on setup and enter a host name for the telnet session.");
    return;
  }
  const HostEntry entry = SplitHostEntry(host);

  // a connection that is up or being made: end it
  if (TelnetLink != Telnet::Off) {
    Winsock1.Close();
    PacketRCV.Text = "";
    return;
  }

  SetTelnet(Telnet::Connecting);
  Winsock1.Close();
  Winsock1.RemoteHost(entry.host);
  const bool started = entry.port && Winsock1.RemotePort(*entry.port) && Winsock1.Connect();
  ui::FormRef<CommForm> me(this);
  if (started) {
    // a refused or broken attempt ends the wait early; the outcome is the same
    clk::WaitUntil(
        [&] {
          if (!me) return true;
          const int s = Winsock1.State();
          return s == net::sckConnected || s == net::sckError || s == net::sckClosed;
        },
        kConnectSeconds);
  }
  if (!me) return;

  if (Winsock1.State() == net::sckConnected) {
    SetTelnet(Telnet::Up);
    setup.Caption = "";
    fonts.Caption = "";
    Colorit.Caption = "";
    return;
  }
  Winsock1.Close();  // no late connection behind the operator's back
  SetTelnet(Telnet::Off);
  ui::MsgBox("Could not connect with " + entry.host);
}

// ------------------------------------------------------------------ receive path

void CommForm::CheckDXSpot(const std::string& line) {}

void CommForm::DisplayRCV(const std::string& text) {
  ui::FormRef<CommForm> me(this);
  const bool viaRig = UseRig.Value() != 0;
  if (!viaRig) MSComm1.InputLen(100);

  // what to show: with the rig link its text, filtered; then the Telnet text waiting, or
  // else what one read of the TNC port gives
  bool anything = viaRig;
  std::string piece = viaRig ? FilterRigText(text) : std::string();
  bool tookTelnet = false;
  size_t telnetTaken = 0;
  if (!ReceiveBusy && !TelnetBuffer.empty()) {
    ReceiveBusy = true;
    tookTelnet = true;
    telnetTaken = TelnetBuffer.size();
    piece += TelnetBuffer;
    anything = true;
  } else if (MSComm1.InBufferCount() > 0) {
    piece += MSComm1.Input();
    anything = true;
  }

  if (anything) {
    // complete lines go to the spot hook; only the new text can end a new line, so the
    // cost follows what arrived, not what waits
    const size_t scanFrom = LineBuffer.size();
    LineBuffer += vb::UCase(piece);
    for (size_t cr = LineBuffer.find('\r', scanFrom); cr != std::string::npos; cr = LineBuffer.find('\r')) {
      const std::string line = LineBuffer.substr(0, cr + 1);
      LineBuffer.erase(0, cr + 1);
      if (LineBuffer.size() > kLineBufferKeep) LineBuffer.resize(kLineBufferKeep);
      clk::DoEvents();
      if (!me) return;
      CheckDXSpot(line);
    }
    if (LineBuffer.size() > kLineBufferKeep) LineBuffer.resize(kLineBufferKeep);

    if (piece.find('\a') != std::string::npos && BellOn) {
      const int16_t paddlePort = station::PaddlePort();
      if (auto& sendChar = KeyerSendChar()) sendChar({600, 40, 69, 2, 1, 2000, 3, 0, paddlePort, 0, 0});
      if (!me) return;
    }

    // the box keeps the newest text, whatever the size of the pieces
    if (piece.size() > kReceiveBoxLimit) {
      PacketRCV.Text = Newest(piece, kReceiveBoxLimit);
    } else {
      if (PacketRCV.Text().size() > kReceiveBoxLimit) PacketRCV.Text = Newest(PacketRCV.Text(), kReceiveBoxKeep);
      PacketRCV.SelStart = static_cast<int>(PacketRCV.Text().size());
      PacketRCV.SelText = piece;
    }
    PacketRCV.SelStart = static_cast<int>(PacketRCV.Text().size());
  }

  // only what was shown leaves the buffer
  if (tookTelnet) {
    TelnetBuffer.erase(0, telnetTaken);
    ReceiveBusy = false;
  }
}

void CommForm::MSComm1_OnComm() {
  if (MSComm1.CommEvent() == comm::comEvReceive) DisplayRCV();
}

void CommForm::Winsock1_DataArrival(long bytesTotal) {
  // while the receive path shows the buffer the bytes wait in the socket
  if (!ReceiveBusy) TelnetBuffer += Winsock1.GetData();
  Timer1.Wake();  // the timer shows them
}

void CommForm::Timer1_Timer() {
  const bool connected = Winsock1.State() == net::sckConnected;
  if (!connected && TelnetLink != Telnet::Connecting) SetTelnet(Telnet::Off);
  // bytes left in the socket while the receive path was busy are announced no more
  if (!ReceiveBusy && Winsock1.BytesReceived() > 0) Winsock1_DataArrival(Winsock1.BytesReceived());
  if (!ReceiveBusy && connected && !TelnetBuffer.empty()) DisplayRCV();
  // nothing waiting: the ticks come further apart until data arrives
  if (TelnetBuffer.empty() && Winsock1.BytesReceived() == 0) Timer1.Idle();
}

}  // namespace cluster
