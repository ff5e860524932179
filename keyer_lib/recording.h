#pragma once
// A backend for tests and dry runs: a virtual clock (sleeping moves it on at once) and a
// log of every port write and read, serial open, close and line change, modem-status
// read, volume change and message, each stamped with the virtual time. Inputs (parallel
// status registers, serial modem status, which COM ports exist) come from settable
// functions of the virtual time.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "keyer_lib/backends.h"

namespace kvo32 {

struct Event {
  int64_t us;        // virtual time
  std::string text;  // "out 37A 01", "in 379 FF", "open COM3 dtr=0", "open COM7 failed",
                     // "close COM3", "dtr COM3 1", "hupcl COM3 0", "status COM5 30",
                     // "volume 00009000", "message Unable to open Keyer Port"
};

class RecordingBackend : public Clock, public IoPorts, public SerialLines, public Mixer, public Messages {
 public:
  RecordingBackend();
  Backends backends() { return {this, this, this, this, this}; }

  // Clock
  int64_t NowUs() override;
  void SleepUntilUs(int64_t t) override;
  // IoPorts: data and control registers and port 0x61 read back what was written (0 at
  // first); status registers read statusInput (0xFF, nothing closed, when unset); other
  // ports read 0xFF.
  uint16_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;
  // A parallel port is there by `present` ("LPT1", "LPT2"); other addresses always.
  bool Present(uint16_t port) override;
  // SerialLines
  int Open(const std::string& name, bool idleDtr) override;
  void Close(int handle) override;
  void SetDtr(int handle, bool on) override;
  void DropLinesOnClose(int handle, bool drop) override;
  uint8_t ModemStatus(int handle) override;
  // Mixer, Messages
  void SetWaveVolume(uint32_t volume) override;
  void Show(std::string_view text) override;

  // inputs
  std::function<uint8_t(uint16_t statusPort, int64_t us)> statusInput;
  std::function<uint8_t(const std::string& com, int64_t us)> modemInput;  // 0 when unset
  std::function<bool(const std::string& name)> present;  // COMn, LPT1, LPT2; all when unset
  bool recordReads = true;  // "in" and "status" events
  std::function<void(const Event&)> sink;  // sees each event as it is recorded

  // state
  int64_t now = 0;
  int64_t clockReads = 0;
  std::vector<Event> events;
  std::map<uint16_t, uint8_t> regs;
  std::map<std::string, bool> dtr;       // line level of each open port (by name)
  std::map<int, std::string> openPorts;  // handle -> name

  // The texts of the events, optionally only those starting with one of the prefixes.
  std::vector<std::string> Texts(const std::vector<std::string>& prefixes = {}) const;
  void Clear() { events.clear(); }

 private:
  void Record(std::string text);
  int nextHandle_ = 1;
};

// Hex text helpers for event texts: "37A", "0A".
std::string Hex(unsigned value, int digits);

}  // namespace kvo32
