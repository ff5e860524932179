#pragma once
// What the send windows use of the digital-mode window and its modem: whether the window
// is shown, whether it is active (DigitalActive), and the modem's transmit switch, text
// queue, count of characters still to send and receive switch. The built-in link finds the
// loaded digital-mode window in the window registry (never loads it) and goes through its
// send queue (text typed into its transmit window and still waiting goes first); tests may
// put a recorder in its stead.
#include <functional>
#include <string>

namespace keying {

struct DigitalModem {
  // The digital-mode window is visible (never creates it).
  std::function<bool()> Shown;
  // DigitalActive: the modem may be fed.
  std::function<bool()> Active;
  // A transmission is to begin (or goes on), before the rig is keyed for it: false when the
  // modem has no usable sound output: nothing is to be keyed, and the text sent waits in the
  // digital window until an output opens.
  std::function<bool()> Begin;
  // Modem to transmit (true).
  std::function<void(bool)> Transmit;
  // Queues text for transmission, behind what the digital window's transmit window holds.
  std::function<void(const std::string&)> SendText;
  // Characters still to send.
  std::function<int()> TxPending;
  // Modem back to receive (true) once everything queued is out.
  std::function<void(bool)> RxRequest;
  // A rig command that returns the rig to receive, sent when the modem is back in receive.
  std::function<void(const std::string&)> RigToReceive;
  // The modem transmits (a transmission of the digital window is on).
  std::function<bool()> Transmitting;
  // The transmission ends at once, without a rig command: what waits and the commands held
  // for its end go with it (the station lets the rig go itself).
  std::function<void()> Stop;
};

// The program's one link; each member is set (never empty).
DigitalModem& Digital();
// Back to the built-in link (tests).
void ResetDigital();

}  // namespace keying
