#pragma once
// The machine's side of the keying library on Linux:
// - SteadyClock: CLOCK_MONOTONIC, sleeping with clock_nanosleep (no busy wait).
// - PosixIoPorts: the PC port addresses of the original mapped to devices.
//   0x378-0x37A (LPT1) and 0x278-0x27A (LPT2): data, status and control registers of the
//   parallel ports through ppdev (/dev/parport0 and /dev/parport1, claimed at first use
//   and kept): PPWDATA/PPRDATA, PPRSTATUS, PPWCONTROL/PPRCONTROL. Writes to a status
//   register are dropped (it is read-only in the hardware). A port that cannot be opened
//   or claimed works with no effect: its data register reads 0 (no line driven), its
//   control register reads back what was written, its status reads 0xFF (no paddle
//   contact closed); this is said once on stderr.
//   0x42, 0x43, 0x61 (PC-speaker timer and gate): the timer's divisor and the gate are
//   followed in software and turned into the console tone call KIOCSOUND on the first of
//   /dev/tty, /dev/tty0, /dev/console that accepts it; where none does, nothing sounds.
// - PosixSerialLines: "COMn" through comports.ini (comports.h), opened for the library
//   alone (TIOCEXCL and a whole-file lock, as the program's own serial ports do, so a port
//   held by one cannot be opened by the other), DTR set and cleared with TIOCMBIS and
//   TIOCMBIC, CTS and DSR read with TIOCMGET. No speed or framing is ever set.
// - NullMixer: the sound-card volume of output 32 is not changed (no caller in the program
//   uses it; see the report in keyer_lib/README.md).
// All system calls go through OsCalls, so tests can check the ioctls without hardware.
#include <termios.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "keyer_lib/backends.h"

namespace kvo32 {

class OsCalls {
 public:
  virtual ~OsCalls() = default;
  virtual int Open(const std::string& path, int flags);
  virtual int Close(int fd);
  // arg: an integer argument, or a pointer cast to uintptr_t.
  virtual int Ioctl(int fd, unsigned long request, uintptr_t arg);
  virtual int Flock(int fd, int operation);
  virtual int TcGetAttr(int fd, termios* t);
  virtual int TcSetAttr(int fd, const termios* t);
  // errno of the last failed call, as text and as its number.
  virtual std::string LastError();
  virtual int LastErrno();
};

class SteadyClock : public Clock {
 public:
  int64_t NowUs() override;
  void SleepUntilUs(int64_t t) override;
};

class PosixIoPorts : public IoPorts {
 public:
  explicit PosixIoPorts(OsCalls& os, std::string lpt1 = "/dev/parport0", std::string lpt2 = "/dev/parport1",
                        std::vector<std::string> consoles = {"/dev/tty", "/dev/tty0", "/dev/console"});
  ~PosixIoPorts() override;
  uint16_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;
  // A parallel port's address: its device opened and claimed (tried once).
  bool Present(uint16_t port) override;

  // Diagnostics go here (default stderr).
  std::function<void(const std::string&)> Log;

 private:
  struct Lpt {
    const char* label;
    std::string path;
    int fd = -1;
    bool tried = false;
    uint8_t data = 0, control = 0;  // what was last written (read back when a read fails)
  };
  Lpt* LptOf(uint16_t port, int* reg);
  bool Ready(Lpt& lpt);
  void Speaker(bool on);
  int ConsoleFd();

  OsCalls& os_;
  Lpt lpt_[2];
  std::vector<std::string> consoles_;
  int consoleFd_ = -1;
  bool consoleTried_ = false;
  // the PC-speaker timer, channel 2
  int loadState_ = 0;  // 0 idle, 1 low byte next, 2 high byte next
  uint8_t low_ = 0;
  uint16_t count_ = 0;
  uint8_t gate_ = 0;  // what port 0x61 holds
  bool sounding_ = false;
};

class PosixSerialLines : public SerialLines {
 public:
  // devicePath: the device of a port name; default comports.ini in the current folder.
  explicit PosixSerialLines(OsCalls& os, std::function<std::string(const std::string&)> devicePath = {});
  int Open(const std::string& name, bool idleDtr) override;
  void Close(int handle) override;
  void SetDtr(int handle, bool on) override;
  void DropLinesOnClose(int handle, bool drop) override;
  uint8_t ModemStatus(int handle) override;
  std::string LastOpenFailure() const override { return lastFailure_; }

  std::function<void(const std::string&)> Log;  // default stderr

 private:
  void Failed(std::string why);
  OsCalls& os_;
  std::string lastFailure_;
  std::function<std::string(const std::string&)> devicePath_;
};

class NullMixer : public Mixer {
 public:
  void SetWaveVolume(uint32_t) override {}
};


}  // namespace kvo32
