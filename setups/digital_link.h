#pragma once
// What the set-up replay and the chooser's text sending use of the digital-mode window: its
// modem and its sound-device hand-over. One place binds them to the window; tests put a
// recorder in its stead.
#include <string>

namespace setups {

class DigitalLink {
 public:
  virtual ~DigitalLink() = default;
  // The modem of the digital-mode window (the window is loaded, hidden, when it is not),
  // through the window's send queue: text typed into its transmit window and still waiting
  // goes before the text handed over and before the return to receive.
  virtual void Transmit(bool on);
  virtual void SendText(const std::string& text);
  virtual int TxPending();  // characters still queued; below 1: none
  virtual void RxRequest(bool on);
  // The window's ticked sound-device items handed to the modem.
  virtual void SetSound();
  // The program-wide stop request of the senders.
  virtual bool SendAbort();
  // False once the digital-mode window was unloaded after the sending began.
  virtual bool Available();
  // A sending begins (the window is loaded when needed), before the rig is keyed for it:
  // ActionError when the modem is missing or has no usable sound output (nothing is keyed
  // then, and nothing sent).
  virtual void Begin();
};

// The link in use; SetDigitalLink(nullptr) restores the one bound to the window.
DigitalLink& Digital();
void SetDigitalLink(DigitalLink* link);

}  // namespace setups
