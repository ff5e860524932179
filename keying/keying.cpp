// The Morse entry SendChar1, the Key Transmitter button and the keying procedures' wiring.
#include "keying/keying.h"

#include <stdexcept>

#include "devices/kvo32.h"
#include "devices/send_state.h"
#include "keying/digital_link.h"
#include "station_if/hub.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/ui/dialogs.h"
#include "ports/rig_speed_f.h"
#include "rig/port.h"
#include "sound/spec_display.h"

namespace keying {

namespace {

LibrarySendCharFn ProgramLibrary() {
  return [](const LibraryCall& c, std::string& error) -> std::optional<int16_t> {
    devices::Kvo32& lib = devices::KeyingLibrary();
    auto r = lib.SendChar(c.tone, c.speed, c.code, c.portCode, c.output, c.scale, c.mode, c.dtrSense,
                          c.paddlePort, c.paddleMode, c.handle);
    if (!r) error = lib.Error();
    return r;
  };
}

// VB's CInt: halves to even, and a value outside 16 bits is the overflow error.
int16_t Int16(double v) {
  auto r = vb::CInt(v);
  if (!r) throw std::overflow_error("Overflow");
  return *r;
}

LibraryKeyingLineFn ProgramKeyingLine() {
  return [](int16_t portCode, int16_t dtrSense, std::string& why) {
    // a library that cannot be reached, or one without the test, is left to SendChar (which
    // says why it cannot key)
    return devices::KeyingLibrary().KeyingLineReady(portCode, dtrSense, &why).value_or(true);
  };
}

}  // namespace

LibrarySendCharFn& LibrarySendChar() {
  static LibrarySendCharFn fn = ProgramLibrary();
  return fn;
}
LibraryKeyingLineFn& LibraryKeyingLine() {
  static LibraryKeyingLineFn fn = ProgramKeyingLine();
  return fn;
}
void ResetLibrarySendChar() {
  LibrarySendChar() = ProgramLibrary();
  LibraryKeyingLine() = ProgramKeyingLine();
}

int16_t Keying::KeyingPortCode(std::string_view line) {
  static const struct {
    const char* line;
    int16_t code;
  } codes[] = {{"LPT1", 1}, {"LPT2", 2}, {"COM1", 3}, {"COM2", 4}, {"COM3", 5},
               {"COM4", 26}, {"COM5", 7}, {"COM6", 8}, {"COM7", 9}, {"COM8", 10}};
  for (const auto& c : codes)
    if (line == c.line) return c.code;
  return 0;
}

int Keying::KeyerPortNumber(int rigPort) {
  if (rigPort < 0 || rigPort > 8) return 0;
  const std::string& line = F().KeyerPorts[static_cast<size_t>(rigPort)];
  if (line.size() == 4 && line.compare(0, 3, "COM") == 0 && line[3] >= '1' && line[3] <= '8') return line[3] - '0';
  return 0;
}

int Keying::CurrentKeyerPort() {
  const int port = F().RigPort();
  if (port < 0 || port > 8) return 0;
  return KeyerPortNumber(static_cast<int>(port));
}

bool Keying::KeyerDeviceOnKeyingPort() {
  const int n = CurrentKeyerPort();
  if (n == 0) return false;
  // reading the port settings window's list loads that window, hidden
  return vb::UCase(ui::Forms::get<ports::RigSpeedF>().ComPort(n - 1).Text()) == "WINKEY";
}

bool Keying::KeyedTextGoesOut() {
  if (!KeyerDeviceOnKeyingPort()) return KeyingLineReady();
  const auto& port = F().MSComm2;
  return port.PortOpen() && port.CommPortNumber() == CurrentKeyerPort();
}

bool Keying::KeyingLineReady() {
  auto& f = F();
  const int rigPort = f.RigPort();
  const std::string line = rigPort >= 0 && rigPort <= 8 ? f.KeyerPorts[static_cast<size_t>(rigPort)] : std::string();
  const int16_t code = KeyingPortCode(line);
  // the library keeps one line open: a line held down is let up before it takes another
  if (f.Keyed.line != 0 && f.Keyed.line != code) ReleaseKeyingLine();
  std::string why;
  // no line (the speaker or sound card only): nothing to open
  const bool ready = code == 0 || LibraryKeyingLine()(code, INVERT == 0 ? 0 : 1, why);
  if (ready) {
    LineAway.clear();
    lineWhy_.clear();
    f.EndNotice(tuning::Notice::KeyingLine);
    return true;
  }
  // said once, in the message area (a box would take the keys typed after it), and for as
  // long as the line does not open; the library's reason is the area's tip
  if (line != LineAway || !why.empty()) lineWhy_ = why.empty() ? "The keying line " + line + " cannot be opened." : why;
  LineAway = line;
  f.ShowNotice(tuning::Notice::KeyingLine, "Keying line " + line + " not open", lineWhy_);
  return false;
}

void Keying::CallLibrary(const LibraryCall& call) {
  // a line held down is let up before the library takes another one (it would close it keyed)
  if (F().Keyed.line != 0 && F().Keyed.line != call.portCode) ReleaseKeyingLine();
  std::string error;
  if (!LibrarySendChar()(call, error)) throw std::runtime_error(error);
  // a key-down on a serial line leaves it keyed; the next character on it lets it up
  if (call.portCode > 2 && call.output < 2) {
    mainwin::KeyedState& keyed = F().Keyed;
    keyed.line = call.code == 253 ? call.portCode : 0;
    keyed.lineSense = INVERT == 0 ? 0 : 1;
  }
  keyingFailure_.clear();
  F().EndNotice(tuning::Notice::MorseKeying);
}

void Keying::SendLineQueue() {
  ui::FormRef<station::Hub> me(&F());
  // a line that goes away meanwhile keeps the rest for its return
  while (!LineQueue.empty() && KeyingLineReady()) {
    const LibraryCall call = LineQueue.front();
    LineQueue.pop_front();
    try {
      CallLibrary(call);
    } catch (...) {
      LineQueue.clear();  // the rest is lost with the failing character, as it is said
      throw;
    }
    if (!me) return;
  }
}

void Keying::SendChar1(double speed, double code, double tone, double output, double mode, double scale) {
  auto& f = F();
  ui::FormRef<station::Hub> me(&f);
  try {
    // no scale of its own: the caller's default when it gives one, else the usual scale
    if (vb::Val(f.PDOFFSET) < 10) f.PDOFFSET = vb::Str(scale >= 10 ? scale : kDefaultScale);
    if (code == 60) return;

    if (KeyerDeviceOnKeyingPort()) {
      const int n = CurrentKeyerPort();
      auto& port = f.MSComm2;
      // with the spectrum display up the keyer's status is followed while it sends; text
      // that only waits for the keyer's port sends nothing
      auto followStatus = [&] {
        if (!me || !KeyedTextGoesOut() || !ui::Forms::Visible<sound::SpecDisplay>()) return;
        KeyerSending = true;
        f.SetTransmitting(true);
      };
      // characters typed while the keyer starts up, or while earlier ones still wait (for
      // the exchange, or for a port that went away), go out after those, in the order typed
      if (OpenPortActive) {
        KeyerQueue.push_back(code);
        followStatus();
        return;
      }
      // the key-up of a key-down that never reached the keyer has nothing to let go
      if (unsentKeyDown_) {
        unsentKeyDown_ = false;
        return;
      }
      if (n != port.CommPortNumber() || !port.PortOpen()) {
        KeyerQueue.push_back(code);
        OpenPort(n);  // sends the waiting characters once the exchange is over
        if (me && !port.PortOpen()) DropHeldKeys();
        followStatus();
        return;
      }
      followStatus();
      if (!KeyerQueue.empty()) {
        KeyerQueue.push_back(code);
        SendKeyerQueue();
        return;
      }
      KeyerDeviceChar(code);
      return;
    }

    if (f.PADDLELPT > 0) f.PADDLECOM = f.PADDLELPT;
    const int rigPort = f.RigPort();
    const std::string line =
        rigPort >= 0 && rigPort <= 8 ? f.KeyerPorts[static_cast<size_t>(rigPort)] : std::string();
    LibraryCall call;
    call.portCode = KeyingPortCode(line);
    call.dtrSense = INVERT == 0 ? 0 : 1;
    // code 253 on a serial line leaves DTR keyed: the key stays down until the next character
    if (code == 253 && call.portCode > 2) call.dtrSense = call.dtrSense == 0 ? 1 : 0;
    call.tone = Int16(tone);
    call.speed = Int16(speed);
    call.code = Int16(code);
    call.output = Int16(output);
    call.scale = Int16(vb::Val(f.PDOFFSET));
    call.mode = Int16(mode);
    call.paddlePort = f.PADDLECOM;
    call.paddleMode = 0;
    call.handle = 0;
    // without a keying line the library keys nothing; only its speaker and sound-card
    // outputs would still be heard
    if (call.portCode == 0 && call.output != 1 && call.output != 32) return;
    // every code but 255 divides the element lengths by the speed
    if (call.speed < 1 && call.code != 255) return;
    if (call.portCode != 0) {
      // a keying line that does not open keys nothing: the character waits for it, as for
      // a keyer that is away (a key-down is not kept, nor the start's 255 that only
      // prepares the line)
      if (!KeyingLineReady()) {
        if (code != 253 && code != 255) LineQueue.push_back(call);
        return;
      }
      if (!LineQueue.empty()) {
        LineQueue.push_back(call);
        SendLineQueue();
        return;
      }
    }
    CallLibrary(call);
  } catch (const std::exception& e) {
    const std::string description = e.what();
    // the same failure again as the operator types on: the message area, not a box that
    // would take the keys typed after it
    if (description == keyingFailure_) {
      if (me) f.ShowNotice(tuning::Notice::MorseKeying, "Morse keying failed", description);
      return;
    }
    keyingFailure_ = description;
    ui::MsgBox(description);
    // the library itself could not be used: say where it belongs and what keying needs
    if (vb::InStr(vb::UCase(description), "KVO32") > 0)
      ui::MsgBox(std::string("Most likely the keying library ") + devices::Kvo32::kFileName +
                 " is missing: it belongs in the program's folder. Keying lines also need access to their "
                 "devices: serial ports through the group dialout, parallel ports through the group lp.");
  }
}

void Keying::KeyerDeviceChar(double code) {
  auto& f = F();
  ui::FormRef<station::Hub> me(&f);
  auto& port = f.MSComm2;
  if (code == 253) {
    const bool written = port.PortOpen() && port.Output(Converthex1("0B") + Converthex1("01"));
    // held from the moment it went: a way out served by the yield below lets it up
    if (written) f.Keyed.keyer = KeyDownHeld = true;
    clk::DoEvents();
    if (!me) return;
    // a key-down that never reached the keyer (its line went away) holds nothing
    KeyDownHeld = written && port.PortOpen();
  } else if (KeyDownHeld) {
    KeyDownHeld = false;
    if (port.PortOpen()) port.Output(Converthex1("0B") + Converthex1("00"));
    clk::DoEvents();
  } else if (port.PortOpen()) {
    const int16_t c = Int16(code);
    if (c < 0 || c > 255) throw std::invalid_argument("Invalid procedure call or argument");
    // Morse for the keyer's buffer (the start's 255 keys nothing)
    if (port.Output(std::string(1, static_cast<char>(c))) && c != 255) f.Keyed.keyer = true;
  }
}

void Keying::DropHeldKeys() {
  for (size_t i = 0; i < KeyerQueue.size();) {
    if (KeyerQueue[i] != 253) {
      ++i;
      continue;
    }
    const bool last = i + 1 == KeyerQueue.size();
    KeyerQueue.erase(KeyerQueue.begin() + static_cast<long>(i), KeyerQueue.begin() + static_cast<long>(last ? i + 1 : i + 2));
    if (last) unsentKeyDown_ = true;
  }
}

void Keying::SendKeyerQueue() {
  auto& f = F();
  ui::FormRef<station::Hub> me(&f);
  try {
    // a port that goes away meanwhile keeps the rest for its return
    while (!KeyerQueue.empty() && f.MSComm2.PortOpen()) {
      const double code = KeyerQueue.front();
      KeyerQueue.pop_front();
      KeyerDeviceChar(code);
      if (!me) return;
    }
  } catch (const std::exception& e) {
    // the rest is lost with the failing character
    KeyerQueue.clear();
    ui::MsgBox(e.what());
  }
}

void Keying::SetTransmitting(bool on) {
  transmitting_ = on;
  F().XmitDot1.Visible = on;
}

void Keying::ReleaseTransmitter() {
  auto& f = F();
  const bool modem = Digital().Transmitting();
  if (!f.Keyed.Any() && !Transmitting() && !modem) return;
  ui::FormRef<station::Hub> me(&f);
  // the senders stop first: nothing keys again behind the release
  devices::SendAbort = true;
  devices::StopMacro = true;
  devices::LocalCWText.clear();
  KeyerQueue.clear();
  LineQueue.clear();
  if (modem) Digital().Stop();
  if (!me) return;
  ReleaseKeyer();
  ReleaseKeyingLine();
  ReleaseRigCommand();
  SetTransmitting(false);
  f.Light(f.TuneIt, false);
}

void Keying::ReleaseRigCommand() {
  auto& f = F();
  mainwin::KeyedState& keyed = f.Keyed;
  if (!keyed.command) return;
  // only to the rig that was keyed, on its own port (selected or not any more); a port that
  // is not open keeps it for when it opens again
  if (f.MSComm1.CommPortNumber() != keyed.commandPort) return;
  if (!keyed.commandRelease.empty() && !f.Send(keyed.commandRelease, rig::Reach::Open)) return;
  keyed.command = false;
  keyed.commandRelease.clear();
  keyed.commandPort = 0;
}

void Keying::ReleaseKeyer() {
  auto& f = F();
  if (!f.Keyed.keyer) return;
  // the keyer lets a held key up and drops what its buffer still holds (a port already
  // gone took the keyer out of host mode: it let go then)
  if (f.MSComm2.PortOpen()) f.MSComm2.Output((KeyDownHeld ? Converthex1("0B") + Converthex1("00") : "") + Converthex1("0A"));
  f.Keyed.keyer = false;
  KeyDownHeld = false;
  KeyerSending = false;
  unsentKeyDown_ = false;
}

void Keying::ReleaseKeyingLine() {
  mainwin::KeyedState& keyed = F().Keyed;
  if (keyed.line == 0) return;
  // the line to its key-up level, as the library leaves it after a character
  std::string why;
  LibraryKeyingLine()(keyed.line, keyed.lineSense, why);
  keyed.line = 0;
}

void Keying::TuneIt_Click() {
  auto& f = F();
  if (!f.CurrentMode.Has("CW")) {
    if (f.Transmitting()) {
      f.SetTransmitting(false);
      f.Light(f.TuneIt, false);
      f.Switch();
      f.SendData("XBR");
    } else {
      f.SetTransmitting(true);
      f.Light(f.TuneIt, true);
      f.Switch();
      f.SendData("XAL");
    }
    return;
  }
  const int rigPort = f.RigPort();
  const std::string line =
      rigPort >= 0 && rigPort <= 8 ? f.KeyerPorts[static_cast<size_t>(rigPort)] : std::string();
  // a rig port without any keying line is the same as "NONE"
  if (line == "NONE" || line.empty()) {
    ui::MsgBox("Please select a keyer port in the config setup.");
    return;
  }
  ui::FormRef<station::Hub> me(&f);
  if (!f.Transmitting()) {
    SendChar1(20, 253, 700, 0, 0, 0);
    if (!me) return;
    // a key-down for an absent keyer is not kept: nothing is on the air, and no key-up is
    // to follow
    if (!KeyedTextGoesOut()) {
      unsentKeyDown_ = false;
      return;
    }
    f.SetTransmitting(true);
    f.Light(f.TuneIt, true);
  } else {
    SendChar1(20, 69, 700, 0, 0, 0);
    if (!me) return;
    f.SetTransmitting(false);
    f.Light(f.TuneIt, false);
  }
  f.Switch();
}

void Keying::TuneIt_MouseMove(int, int, float, float) {
  auto& f = F();
  f.TuneIt.ToolTipText = "Key CW";
  f.SwitchColor("");
}

void Keying::WireKeying() {
  auto& f = F();
  f.TuneIt.Click.set([this] { TuneIt_Click(); });
  f.TuneIt.MouseMove.set([this](int b, int s, float x, float y) { TuneIt_MouseMove(b, s, x, y); });
  f.CWSpeed.Change.set([this] { CWSpeed_Change(); });
  f.CWSpeed.MouseMove.set([this](int b, int s, float x, float y) { CWSpeed_MouseMove(b, s, x, y); });
  f.MSComm2.OnComm.set([this] { MSComm2_OnComm(); });
  f.MSComm3.OnComm.set([this] { MSComm3_OnComm(); });
  f.MSComm4.OnComm.set([this] { MSComm4_OnComm(); });
  f.MSComm2.OnLost.set([this] { MSComm2_OnLost(); });
  f.MSComm3.OnLost.set([this] { MSComm3_OnLost(); });
  f.MSComm4.OnLost.set([this] { MSComm4_OnLost(); });
}

}  // namespace keying

namespace keying {

Keying& Main() { return dynamic_cast<Keying&>(station::Main()); }

Keying* Loaded() { return dynamic_cast<Keying*>(station::Loaded()); }

}  // namespace keying
