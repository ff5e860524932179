#pragma once
// Procedures of the main window for Morse keying and the links to other station programs:
// the single Morse entry, the keyer device's byte builder, the two virtual-port links
// (emulated rig on MSComm3, keyer input on MSComm4) and the rig-port box's keyer output
// selection.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "keying/sound_out.h"
#include "platform/comm/comm_port.h"

namespace mainwin {
class RigForm;
}

namespace keying {

class Keying {
 public:
  // The single Morse entry: speed, character code, tone (Hz), output, mode, scale. Code 255
  // at start-up is where a keyer device's port is opened and started; the keyer device and
  // the keying library are attached by the keying subsystem.
  void SendChar1(double speed, double code, double tone, double output, double mode, double scale);

  // Hexadecimal text to bytes ("15" gives the byte 0x15; "0102" gives 02 01; text that is
  // not hexadecimal gives nothing).
  std::string Converthex1(std::string hex);

  // Opens the keyer device's port MSComm2 on COM `port` (1200,N,8,1, RTS off, DTR on);
  // "Unable to open port. Possible Conflict." when it does not open. The keyer's start-up
  // exchange comes with the keyer device link.
  void OpenPort(double port);
  // Opens MSComm2 on the keying port of the current rig port when that is "COM1".."COM8"
  // (1200,N,8,1, RTS on, DTR off), without any exchange. Nothing for the rig "NONE", a
  // hidden main window or rig port "0".
  void InitComm1(std::string_view unused = {});
  // The COM number of the keying port of a rig port ("COM3" gives 3); 0 for "LPT1", "LPT2",
  // "NONE", other texts and rig ports outside 0..8.
  int KeyerPortNumber(int rigPort);

  // Opens the emulated-rig link MSComm3 on port CWSKIMMER at 19200,N,8,1 (RTS on, DTR
  // off). Nothing for the rig model "NONE", a port of 0 or 19, or a hidden main window; a
  // port that does not open stays closed without a message.
  void InitComm2(std::string_view unused = {});
  // The same for the keyer-input link MSComm4 on port WinkeyInPort (not 0 or 8).
  void InitComm3(std::string_view unused = {});

  // Change of the rig-port box: selects the keyer device's output KEY1 (1D 00) or KEY2
  // (1D 01) when the new rig port is WINKEY1 or WINKEY2 and the keyer port is open.
  void Rport_Change();

  bool KeyerSending = false;  // text went to the keyer device; its status is asked each second
  bool KeyerIdle = false;     // from the keyer device's status bytes
  int16_t WINKEY1 = 0, WINKEY2 = 0;  // rig ports keyed on the keyer's outputs KEY1 / KEY2
  int16_t INVERT = 0;  // 1: the keying line's sense is inverted ("Invert Sig")
  std::shared_ptr<SoundBuffer> SideTone;  // the side-tone buffer (slot 1)

 protected:
  mainwin::RigForm& F();

 private:
  static void OpenLink(comm::CommPort& port, int number);
};

}  // namespace keying
