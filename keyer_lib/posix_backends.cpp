/*
 * Carries out the keying library's timing, port and serial operations as Linux system calls.
 * Parallel-port accesses go to ppdev ioctls, speaker-timer writes are followed in software until
 * they yield a console tone, and serial handles drive DTR and read modem status. Devices behind
 * port addresses are opened on first use and the outcome is remembered, while a serial port must
 * be opened explicitly before its handle does anything. Port, console and serial calls pass
 * through an OsCalls reference that must outlive the objects using it; the clock calls the system
 * directly.
 */
#include "keyer_lib/posix_backends.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <linux/ppdev.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "keyer_lib/comports.h"

namespace kvo32 {

namespace {

void ToStderr(const std::string& text) { std::fprintf(stderr, "KVO32: %s\n", text.c_str()); }

}  // namespace

// ---------------------------------------------------------------- OsCalls

int OsCalls::Open(const std::string& path, int flags) { return ::open(path.c_str(), flags); }
int OsCalls::Close(int fd) { return ::close(fd); }
int OsCalls::Ioctl(int fd, unsigned long request, uintptr_t arg) { return ::ioctl(fd, request, arg); }
int OsCalls::Flock(int fd, int operation) { return ::flock(fd, operation); }
int OsCalls::TcGetAttr(int fd, termios* t) { return ::tcgetattr(fd, t); }
int OsCalls::TcSetAttr(int fd, const termios* t) { return ::tcsetattr(fd, TCSANOW, t); }
std::string OsCalls::LastError() { return std::strerror(errno); }
int OsCalls::LastErrno() { return errno; }

// ---------------------------------------------------------------- clock

int64_t SteadyClock::NowUs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  // Microseconds from an arbitrary start, unaffected by setting the wall clock. SleepUntilUs uses
  // the same clock, so a deadline is simply this value plus a duration.
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// Takes an absolute deadline, so time spent between computing it and sleeping does not lengthen
// the wait, and a past deadline returns at once. For example, 2500000 becomes 2 s and 500000000
// ns. A signal restarts the sleep with the same deadline, without drift.
void SteadyClock::SleepUntilUs(int64_t t) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(t / 1000000);
  ts.tv_nsec = static_cast<long>((t % 1000000) * 1000);
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

// ---------------------------------------------------------------- I/O ports

PosixIoPorts::PosixIoPorts(OsCalls& os, std::string lpt1, std::string lpt2, std::vector<std::string> consoles)
    : os_(os), consoles_(std::move(consoles)) {
  lpt_[0].label = "LPT1";
  lpt_[0].path = std::move(lpt1);
  lpt_[1].label = "LPT2";
  lpt_[1].path = std::move(lpt2);
}

PosixIoPorts::~PosixIoPorts() {
  // A console tone outlasts the descriptor that started it, so silence must come before the close.
  if (sounding_) Speaker(false);
  for (Lpt& l : lpt_)
    if (l.fd >= 0) os_.Close(l.fd);  // closing releases the claim
  if (consoleFd_ >= 0) os_.Close(consoleFd_);
}

// Returns nullptr for a non-parallel address and then leaves reg untouched. 0x37A gives LPT1 with
// reg 2, the control register.
PosixIoPorts::Lpt* PosixIoPorts::LptOf(uint16_t port, int* reg) {
  if (port >= 0x378 && port <= 0x37A) {
    *reg = port - 0x378;
    return &lpt_[0];
  }
  if (port >= 0x278 && port <= 0x27A) {
    *reg = port - 0x278;
    return &lpt_[1];
  }
  return nullptr;
}

// Opens and claims the port on the first call only; a failure is kept for the object's lifetime
// and so is reported once.
bool PosixIoPorts::Ready(Lpt& l) {
  if (l.tried) return l.fd >= 0;
  l.tried = true;
  int fd = os_.Open(l.path, O_RDWR | O_CLOEXEC);
  std::string why;
  if (fd < 0) {
    why = os_.LastError();
  } else if (os_.Ioctl(fd, PPCLAIM, 0) != 0) {
    // Read the error text before closing, because close may overwrite errno.
    why = "cannot claim the port: " + os_.LastError();
    os_.Close(fd);
    fd = -1;
  }
  l.fd = fd;
  if (fd < 0) {
    std::string text = std::string(l.label) + " (" + l.path + ") is not available (" + why +
                       "); its lines are not switched. Parallel ports need the ppdev driver and membership "
                       "of the group that owns the device (usually \"lp\").";
    (Log ? Log : ToStderr)(text);
  }
  return fd >= 0;
}

bool PosixIoPorts::Present(uint16_t port) {
  int reg = 0;
  Lpt* l = LptOf(port, &reg);
  // Addresses outside the two parallel ranges count as present.
  return !l || Ready(*l);
}

uint16_t PosixIoPorts::In(uint16_t port) {
  int reg = 0;
  if (Lpt* l = LptOf(port, &reg)) {
    const bool ok = Ready(*l);
    unsigned char v = 0;
    switch (reg) {
      case 0:
        if (!ok) return 0;  // an absent port drives no line, whatever was written to it
        if (os_.Ioctl(l->fd, PPRDATA, reinterpret_cast<uintptr_t>(&v)) == 0) return v;
        return l->data;
      case 1:
        if (ok && os_.Ioctl(l->fd, PPRSTATUS, reinterpret_cast<uintptr_t>(&v)) == 0) return v;
        return 0xFF;  // nothing closed
      default:
        if (ok && os_.Ioctl(l->fd, PPRCONTROL, reinterpret_cast<uintptr_t>(&v)) == 0) return v;
        return l->control;
    }
  }
  if (port == 0x61) return gate_;
  return 0xFF;  // an absent port
}

void PosixIoPorts::Out(uint16_t port, uint8_t value) {
  int reg = 0;
  if (Lpt* l = LptOf(port, &reg)) {
    if (reg == 1) return;  // the status register is read-only
    unsigned char v = value;
    // Remember the value before trying the device, so a control read still returns it when the
    // port is absent.
    if (reg == 0) l->data = value;
    else l->control = value;
    if (Ready(*l)) os_.Ioctl(l->fd, reg == 0 ? PPWDATA : PPWCONTROL, reinterpret_cast<uintptr_t>(&v));
    return;
  }
  switch (port) {
    case 0x43:  // 0xB6: channel 2, low byte then high byte, square wave
      // Any other mode byte cancels a half-loaded count; data bytes are then ignored until the
      // next 0xB6.
      loadState_ = value == 0xB6 ? 1 : 0;
      break;
    case 0x42:
      if (loadState_ == 1) {
        low_ = value;
        loadState_ = 2;
      } else if (loadState_ == 2) {
        // Bytes 0xA9 then 0x04 give 0x04A9 = 1193, about 1000 Hz. A tone already sounding changes
        // pitch only here, once both bytes are in.
        count_ = static_cast<uint16_t>(value << 8 | low_);
        loadState_ = 0;
        if (sounding_) Speaker(true);
      }
      break;
    case 0x61:
      gate_ = value;
      // Sound needs both low bits, the timer gate and the speaker data enable. The whole byte is
      // kept in gate_, so callers can read it, change these bits and write it back.
      Speaker((value & 3) == 3);
      break;
    default:
      break;  // no other port is used
  }
}

int PosixIoPorts::ConsoleFd() {
  if (consoleTried_) return consoleFd_;
  consoleTried_ = true;
  for (const std::string& path : consoles_) {
    int fd = os_.Open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // A request for silence tests whether this console accepts the tone call without making a
    // sound.
    if (os_.Ioctl(fd, KIOCSOUND, 0) == 0) {
      consoleFd_ = fd;
      break;
    }
    os_.Close(fd);
  }
  return consoleFd_;
}

void PosixIoPorts::Speaker(bool on) {
  // Switching off what is not sounding must not open a console.
  if (!on && !sounding_) return;
  sounding_ = on;
  int fd = ConsoleFd();
  if (fd < 0) return;  // no console tone here: silently nothing
  // KIOCSOUND takes the timer count itself (1193180 / Hz); 0 is silence.
  os_.Ioctl(fd, KIOCSOUND, on ? count_ : 0);
}

// ---------------------------------------------------------------- serial lines

PosixSerialLines::PosixSerialLines(OsCalls& os, std::function<std::string(const std::string&)> devicePath)
    : os_(os), devicePath_(std::move(devicePath)) {
  if (!devicePath_) devicePath_ = [](const std::string& name) { return ComDevicePath(name); };
}

void PosixSerialLines::Failed(std::string why) {
  lastFailure_ = why;
  (Log ? Log : ToStderr)(why);
}

// Returns the descriptor plus one, so that 0 can mean failure even though descriptor 0 is valid.
// Each failure after the open closes the descriptor.
int PosixSerialLines::Open(const std::string& name, bool idleDtr) {
  lastFailure_.clear();
  const std::string path = devicePath_(name);
  if (path.empty()) {
    Failed(name + ": not a serial port name");
    return 0;
  }
  // O_NONBLOCK keeps the open from waiting for a carrier signal, and O_NOCTTY keeps the port from
  // becoming the controlling terminal.
  int fd = os_.Open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // Save the number first, since building the message may change errno.
    const int err = os_.LastErrno();
    std::string why = name + " (" + path + "): " + os_.LastError();
    if (err == EACCES || err == EPERM)
      why += " (serial ports need membership of the group that owns the device, usually \"dialout\")";
    Failed(why);
    return 0;
  }
  termios t{};
  if (os_.TcGetAttr(fd, &t) != 0) {
    Failed(name + " (" + path + "): not a serial device");
    os_.Close(fd);
    return 0;
  }
  // Refuse a port that the program (or another program) holds; check before touching any
  // line, so that someone else's port is left as it is.
  if (os_.Flock(fd, LOCK_EX | LOCK_NB) != 0) {
    Failed(name + " (" + path + "): in use by another program or port");
    os_.Close(fd);
    return 0;
  }
  // The lock stops only programs that also ask for it; TIOCEXCL makes further ordinary opens fail
  // too.
  os_.Ioctl(fd, TIOCEXCL, 0);
  // The released level at once: the open itself may have raised DTR and RTS. A
  // pseudo-terminal has no modem lines; that is not a failure.
  int dtr = TIOCM_DTR, rts = TIOCM_RTS;
  os_.Ioctl(fd, idleDtr ? TIOCMBIS : TIOCMBIC, reinterpret_cast<uintptr_t>(&dtr));
  os_.Ioctl(fd, TIOCMBIC, reinterpret_cast<uintptr_t>(&rts));
  return fd + 1;
}

void PosixSerialLines::Close(int handle) {
  if (handle > 0) os_.Close(handle - 1);
}

void PosixSerialLines::SetDtr(int handle, bool on) {
  if (handle <= 0) return;
  int bits = TIOCM_DTR;
  os_.Ioctl(handle - 1, on ? TIOCMBIS : TIOCMBIC, reinterpret_cast<uintptr_t>(&bits));
}

// HUPCL makes the driver lower the modem lines on the last close. The settings are read first and
// written only when that flag differs, leaving speed and framing alone.
void PosixSerialLines::DropLinesOnClose(int handle, bool drop) {
  if (handle <= 0) return;
  termios t{};
  if (os_.TcGetAttr(handle - 1, &t) != 0) return;
  const bool has = (t.c_cflag & HUPCL) != 0;
  if (has == drop) return;
  if (drop) t.c_cflag |= HUPCL;
  else t.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
  os_.TcSetAttr(handle - 1, &t);
}

// Rearranges the Linux bits into the PC modem-status layout: CTS and DSR together give 0x30. A bad
// handle or failed read gives 0, the same as no line active.
uint8_t PosixSerialLines::ModemStatus(int handle) {
  if (handle <= 0) return 0;
  int bits = 0;
  if (os_.Ioctl(handle - 1, TIOCMGET, reinterpret_cast<uintptr_t>(&bits)) != 0) return 0;
  uint8_t s = 0;
  if (bits & TIOCM_CTS) s |= 0x10;
  if (bits & TIOCM_DSR) s |= 0x20;
  if (bits & TIOCM_RI) s |= 0x40;
  if (bits & TIOCM_CD) s |= 0x80;
  return s;
}

}  // namespace kvo32
