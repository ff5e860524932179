#pragma once
// A scripted keyer device in host mode on the far side of a pseudo-terminal: it records
// every byte the program writes and answers as the keyer would: the echo test with its
// letter, host open with its version byte, a speed-pot request with the pot's value and a
// status request with its status byte. Answers go out while Poll() runs.
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/support/pty_pair.h"

class FakeKeyer {
 public:
  explicit FakeKeyer(PtyPair& pty) : pty_(pty) {}

  // Takes what the program wrote within `seconds` (serving the program's events meanwhile)
  // and answers it; returns the bytes taken by this call.
  std::string Poll(double seconds = 0.05);
  // Everything received since the start or the last Clear().
  const std::string& Received() const { return received_; }
  void Clear() { received_.clear(); }
  // Bytes from the keyer to the program (e.g. a status byte).
  void Send(std::string_view bytes) { pty_.writeMaster(bytes); }

  bool answer = true;        // answer the requests above
  uint8_t version = 23;      // host open
  uint8_t status = 0xC0;     // status request: idle
  uint8_t pot = 20;          // speed pot, words per minute above the minimum

 private:
  void Take(unsigned char b);
  PtyPair& pty_;
  std::string received_;
  std::string command_;  // the command being received
  size_t need_ = 0;      // parameter bytes still expected
};
