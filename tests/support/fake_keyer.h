#pragma once
// A keyer device in host mode on the far side of a pseudo-terminal. It reads whenever the
// code under test yields (a socket notifier), records every byte with the clock's time,
// follows the host commands (parameter bytes included) and answers as the keyer does: the
// echo test with its letter, host open with its version byte, the speed-pot request with
// the pot's value and the status request with its status byte. Odd behaviour is asked for
// explicitly: silence, a flood of status bytes, a line that closes after n bytes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/pty_pair.h"

class QObject;
class QSocketNotifier;
class QTimer;

class FakeKeyer {
 public:
  // Serves pty's master; the pty must outlive the keyer.
  explicit FakeKeyer(PtyPair& pty);
  ~FakeKeyer();
  FakeKeyer(const FakeKeyer&) = delete;
  FakeKeyer& operator=(const FakeKeyer&) = delete;

  // Every byte received, and the clock's time (clk::Monotonic) of each.
  const std::string& received() const { return received_; }
  const std::vector<double>& times() const { return times_; }
  // The received bytes cut into host commands (a command byte with its parameters) and
  // characters to key (one byte each), in order.
  const std::vector<std::string>& commands() const { return commands_; }
  // The characters to key, in order (bytes of 0x20 and above outside commands).
  std::string keyed() const;
  void clear();

  bool hostOpen() const { return hostOpen_; }
  bool keyDown() const { return keyDown_; }  // 0B 01 until 0B 00 or host close

  // Bytes from the keyer to the program.
  void send(std::string_view bytes);
  // Sends status bytes without end while on (every turn of the event loop).
  void flood(bool on, uint8_t statusByte = 0xC4);
  // Closes the keyer's side of the line once `count` bytes have come in (0: never).
  void closeAfter(size_t count) { closeAfter_ = count; }
  void closeNow();
  bool closed() const;

  bool answer = true;     // answer the requests above
  uint8_t version = 23;   // host open
  uint8_t status = 0xC0;  // status request: idle
  uint8_t pot = 20;       // speed pot, words per minute above the minimum

  // Called with each command as it completes (for logging).
  std::function<void(const std::string& command)> Log;

 private:
  void onReadable();
  void take(unsigned char b);
  void complete();

  PtyPair& pty_;
  std::unique_ptr<QObject> ctx_;
  QSocketNotifier* readNote_ = nullptr;
  QTimer* flood_ = nullptr;
  std::string received_;
  std::vector<double> times_;
  std::vector<std::string> commands_;
  std::string command_;  // the command being received
  size_t need_ = 0;      // parameter bytes still expected
  size_t closeAfter_ = 0;
  bool hostOpen_ = false, keyDown_ = false;
};

// Host-mode bytes as spaced hexadecimal pairs: "00 02".
std::string KeyerHex(std::string_view bytes);
