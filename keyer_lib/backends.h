#pragma once
// What the keying library needs of the machine, as small replaceable services: a monotonic
// clock with sleeps, I/O-port access at PC port addresses (parallel-port registers and the
// PC-speaker timer), serial-port modem lines, the sound-card volume and a message box.
// The library proper (keyer.h) works only through these, so tests run it on a recording
// backend with a virtual clock (recording.h) and the shared library uses the POSIX ones
// (posix_backends.h). No Qt anywhere in keyer_lib/.
#include <cstdint>
#include <string>
#include <string_view>

namespace kvo32 {

// A monotonic clock in microseconds. Sleeping moves a virtual clock on at once.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t NowUs() = 0;
  // Returns at or after the given time of NowUs (at once when it has passed).
  virtual void SleepUntilUs(int64_t t) = 0;
};

// Direct I/O ports as the original port-access library offered them: read one port (the
// low 16 bits of the result are used), write the low byte of a value to one port. Ports
// that are absent must work with no effect.
class IoPorts {
 public:
  virtual ~IoPorts() = default;
  virtual uint16_t In(uint16_t port) = 0;
  virtual void Out(uint16_t port, uint8_t value) = 0;
  // Whether the device behind a port address is there to be driven (a parallel port that
  // could be opened); an address without a device of its own counts as there.
  virtual bool Present(uint16_t port) { return true; }
};

// Serial ports by their program names "COM1".."COM8". A handle is above 0; 0 is none.
class SerialLines {
 public:
  virtual ~SerialLines() = default;
  // Opens the port for the library alone. On success the backend has already put DTR to
  // idleDtr and RTS off, before anything else can happen on the line. 0 on failure (the
  // backend logs why).
  virtual int Open(const std::string& name, bool idleDtr) = 0;
  virtual void Close(int handle) = 0;
  virtual void SetDtr(int handle, bool on) = 0;
  // Whether closing the port (or the process ending) drops DTR and RTS (HUPCL).
  virtual void DropLinesOnClose(int handle, bool drop) = 0;
  // The modem status in the original's bits: CTS 0x10, DSR 0x20, RI 0x40, DCD 0x80;
  // 0 when it cannot be read.
  virtual uint8_t ModemStatus(int handle) = 0;
  // Why the last Open failed, for the operator ("COM3 (/dev/ttyS2): Permission denied
  // ..."); "" when the backend cannot tell.
  virtual std::string LastOpenFailure() const { return {}; }
};

// The sound card's wave-output volume (device 0): low word left, high word right.
class Mixer {
 public:
  virtual ~Mixer() = default;
  virtual void SetWaveVolume(uint32_t volume) = 0;
};

// A message box with an OK button and no owner (it blocks until answered).
class Messages {
 public:
  virtual ~Messages() = default;
  virtual void Show(std::string_view text) = 0;
};

struct Backends {
  Clock* clock;
  IoPorts* io;
  SerialLines* serial;
  Mixer* mixer;
  Messages* messages;
};

}  // namespace kvo32
