#pragma once
// The serial-port control over QSerialPort: port number, settings text, open/close,
// receive threshold, input length, input and output of raw bytes, RTS/DTR and the
// receive event. Everything runs on the UI thread.
//
// Port n is the device named by the line "COMn=/dev/..." of "comports.ini" in the working
// folder (file name and key in any case, blanks around key and value ignored, the first
// line for a port counts, a relative path counts from the working folder; read at every
// open), otherwise /dev/ttyS{n-1}.
//
// Bytes pass unchanged (0x00-0xFF) both ways; a std::string holds one byte per char.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/basic/event.h"

namespace comm {

// CommEvent codes.
constexpr int comEvReceive = 2;

constexpr int kFirstPort = 1;
constexpr int kLastPort = 18;

// Why the last open failed.
enum class OpenError {
  None,
  BadPortNumber,  // outside 1..18
  NoSuchDevice,   // the device path does not exist
  Busy,           // open elsewhere (lock held)
  NoPermission,   // no read/write access to the device
  NotSerial,      // exists but is not a terminal device
  Failed,         // anything else (see LastError)
};
// A short text for an operator, e.g. "no such device".
const char* OpenErrorText(OpenError e);

enum class Parity { None, Even, Odd, Mark, Space };
enum class StopBits { One, OneAndHalf, Two };

struct LineSettings {
  int speed = 9600;
  Parity parity = Parity::None;
  int dataBits = 8;
  StopBits stopBits = StopBits::One;
  bool operator==(const LineSettings&) const = default;
};

// "4800,N,8,2": speed (whole number), parity N/E/O/M/S (any case), data bits 5-8, stop
// bits 1, 1.5 or 2; blanks around a field are ignored. nullopt when malformed.
std::optional<LineSettings> ParseSettings(std::string_view text);
// The settings in their normal form, e.g. "4800,N,8,2".
std::string FormatSettings(const LineSettings& s);

// The device path of port n as the next open would use it.
std::string DevicePath(int port);

class CommPort {
 public:
  CommPort();
  ~CommPort();
  CommPort(const CommPort&) = delete;
  CommPort& operator=(const CommPort&) = delete;

  // The port number (the original control's CommPort property; renamed because a member
  // cannot share the class's name). 1..18; refused while the port is open.
  int CommPortNumber() const { return number_; }
  bool CommPortNumber(int n);

  // Settings text; a malformed text is refused and the previous settings stay. While the
  // port is open the new settings are applied at once.
  std::string Settings() const { return FormatSettings(settings_); }
  bool Settings(std::string_view text);
  const LineSettings& Line() const { return settings_; }

  // Open state. PortOpen(true) opens (true on success; an open port stays open and gives
  // true); on failure LastOpenError() and LastError() tell why. PortOpen(false) closes
  // after handing pending output to the device.
  bool PortOpen() const { return open_; }
  bool PortOpen(bool open);

  // Characters waiting that raise the receive event (0 = no receive event).
  int RThreshold() const { return rThreshold_; }
  void RThreshold(int n) { rThreshold_ = n < 0 ? 0 : n; }
  // Characters one Input() returns at most (0 = all waiting).
  int InputLen() const { return inputLen_; }
  void InputLen(int n) { inputLen_ = n < 0 ? 0 : n; }

  // Bytes received and not yet read.
  int InBufferCount() const;
  // Takes up to InputLen waiting bytes ("" when none or closed).
  std::string Input();
  // Writes the bytes; they are handed to the device before this returns, unless paced
  // commands wait for the line (then they go after those, in order). False (and LastError)
  // on a closed port or a write failure.
  bool Output(std::string_view bytes);

  // Pacing: the port keeps account of how long the line takes to carry what was written
  // (start bit, data bits, parity and stop bits of each byte at the set speed). With pacing
  // on, OutputLatest hands its bytes to the device only once the line has carried what was
  // written before; until then a newer OutputLatest with the same key replaces them, so the
  // line never carries more of them than it can, and the last one always goes out.
  // `written` runs when the bytes reach the device. Without pacing it writes at once.
  void Pacing(bool on) { pacing_ = on; }
  bool Pacing() const { return pacing_; }
  bool OutputLatest(std::string_view key, std::string_view bytes, std::function<void()> written = {});
  // Commands waiting for the line.
  size_t Waiting() const { return waiting_.size(); }
  // Seconds the line takes for one byte with the current settings.
  double ByteTime() const;

  // Modem lines. The setters keep the wanted state and apply it at once when open (and
  // at every open). On a device without modem lines (a pseudo-terminal) they succeed and
  // ModemLinesSupported() reads false.
  bool RTSEnable() const { return rts_; }
  bool RTSEnable(bool on);
  bool DTREnable() const { return dtr_; }
  bool DTREnable(bool on);
  // Input lines; false when closed or not supported.
  bool CTSHolding() const;
  bool DSRHolding() const;
  // False when the open device has no modem lines (true while closed or not yet known).
  bool ModemLinesSupported() const { return modemLines_; }

  // The event code of the last event (comEvReceive while the receive event runs).
  int CommEvent() const { return commEvent_; }

  // Receive event: raised with CommEvent 2 when at least RThreshold bytes wait. It is not
  // raised inside itself; after a handler returns it is raised again (queued) while at
  // least RThreshold bytes wait, if the handler read something or more bytes arrived
  // meanwhile. A handler that reads nothing is not called again until new bytes arrive.
  vb::Event<> OnComm;
  // Raised (queued) when an open port is lost: the device vanished, the far side of a
  // pseudo-terminal closed, a read or write failed. The port is closed by then;
  // LastError() holds the reason.
  vb::Event<> OnLost;

  OpenError LastOpenError() const { return openError_; }
  // The last failure as text ("" when none since the last successful open).
  const std::string& LastError() const { return lastError_; }
  // The device the port was last opened on (or tried).
  const std::string& Device() const { return device_; }

  // Optional hook called with every byte string read (sent=false) or written (sent=true).
  std::function<void(bool sent, std::string_view bytes)> Traffic;

 private:
  struct Impl;
  void close(bool flushOutput);
  void lost(const std::string& why);
  void onReadyRead();
  void raise();
  bool applyLines();
  bool applySettings(const LineSettings& s);
  bool setModemLine(int bit, bool on);
  int modemBits() const;
  bool lineHungUp() const;
  void fail(OpenError e, const std::string& text);
  bool write(std::string_view bytes);
  void pump();
  void scheduleRun(double delay);

  struct Held {
    std::string key;  // "" for bytes that only keep their place in the order
    std::string bytes;
    std::function<void()> written;
  };

  std::unique_ptr<Impl> d_;
  int number_ = 1;
  LineSettings settings_;
  bool open_ = false;
  int rThreshold_ = 0;
  int inputLen_ = 0;
  bool rts_ = false;
  bool dtr_ = false;
  bool modemLines_ = true;
  int commEvent_ = 0;
  OpenError openError_ = OpenError::None;
  std::string lastError_;
  std::string device_;
  // receive-event bookkeeping
  bool firing_ = false;
  bool requeued_ = false;
  long long consumed_ = 0;  // bytes taken by Input since the port was made
  unsigned generation_ = 0;  // counts opens, so a queued close does not hit a later open
  std::shared_ptr<bool> alive_;
  // pacing
  bool pacing_ = false;
  double lineFreeAt_ = 0;     // when the line has carried everything written (clock time)
  bool runScheduled_ = false;
  std::vector<Held> waiting_;
};

}  // namespace comm
