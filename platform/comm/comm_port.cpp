/*
 * Drives a serial port through QSerialPort, with direct system calls for locking, modem lines and
 * hang-up checks. PortOpen resolves the port number to a device path, checks the device, opens and
 * locks it, then sets RTS and DTR. Received bytes lead from readyRead through onReadyRead to
 * raise, which fires OnComm, whose handler is expected to call Input. Output goes through write,
 * which also keeps lineFreeAt_, the time pump waits for before it sends the next held command.
 * Closing on request happens at once, while a lost device is marked closed at once and released
 * from the event loop.
 */
#include "platform/comm/comm_port.h"

#include "platform/basic/vb.h"
#include "platform/clock/clock.h"

#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <QFile>
#include <QObject>
#include <QSerialPort>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include "platform/files/files.h"

namespace comm {

namespace {

// Returns a view into the caller's text, so that text must outlive the result. The carriage return
// is cut at the end only, which covers lines ending in CR LF.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

using vb::AllDigits;

// A decimal number of at most 9 digits; -1 when not that.
long DecimalOf(std::string_view s) {
  // Nine digits give at most 999999999, which fits even a 32-bit long, so the loop below cannot
  // overflow.
  if (!AllDigits(s) || s.size() > 9) return -1;
  long v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

std::string Decimal(long v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%ld", v);
  return buf;
}

QSerialPort::Parity QtParity(Parity p) {
  switch (p) {
    case Parity::Even: return QSerialPort::EvenParity;
    case Parity::Odd: return QSerialPort::OddParity;
    case Parity::Mark: return QSerialPort::MarkParity;
    case Parity::Space: return QSerialPort::SpaceParity;
    default: return QSerialPort::NoParity;
  }
}

QSerialPort::StopBits QtStopBits(StopBits s) {
  switch (s) {
    case StopBits::OneAndHalf: return QSerialPort::OneAndHalfStop;
    case StopBits::Two: return QSerialPort::TwoStop;
    default: return QSerialPort::OneStop;
  }
}

// A character device that the system files under another class than terminals (memory
// devices such as /dev/null, sound, ...). Told from sysfs, without opening the device.
bool KnownNotTerminal(const struct stat& st) {
  std::error_code ec;
  auto link = std::filesystem::read_symlink(
      "/sys/dev/char/" + Decimal(static_cast<long>(major(st.st_rdev))) + ":" +
          Decimal(static_cast<long>(minor(st.st_rdev))) + "/subsystem",
      ec);
  // A link that cannot be read gives false: the device is then not known to be something else, and
  // the open decides. For /dev/null, device 1:3, the link ends in "mem", which gives true.
  return !ec && link.filename() != "tty";
}

}  // namespace

const char* OpenErrorText(OpenError e) {
  switch (e) {
    case OpenError::None: return "";
    case OpenError::BadPortNumber: return "invalid port number";
    case OpenError::NoSuchDevice: return "no such device";
    case OpenError::Busy: return "port is busy (in use by another program)";
    case OpenError::NoPermission: return "no permission to use the device";
    case OpenError::NotSerial: return "not a serial device";
    case OpenError::Failed: return "cannot open the device";
  }
  return "";
}

std::optional<LineSettings> ParseSettings(std::string_view text) {
  std::string_view f[4];
  int n = 0;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    // Tested before storing, so a fifth field is refused instead of written past the array.
    // "4800,N,8,2," fails here too, because the trailing comma starts an empty fifth field.
    if (n == 4) return std::nullopt;
    f[n++] = TrimBlanks(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (n != 4) return std::nullopt;
  LineSettings s;
  long speed = DecimalOf(f[0]);
  if (speed < 50 || speed > 4000000) return std::nullopt;
  s.speed = static_cast<int>(speed);
  if (f[1].size() != 1) return std::nullopt;
  switch (f[1][0]) {
    case 'N': case 'n': s.parity = Parity::None; break;
    case 'E': case 'e': s.parity = Parity::Even; break;
    case 'O': case 'o': s.parity = Parity::Odd; break;
    case 'M': case 'm': s.parity = Parity::Mark; break;
    case 'S': case 's': s.parity = Parity::Space; break;
    default: return std::nullopt;
  }
  long bits = DecimalOf(f[2]);
  if (bits < 5 || bits > 8) return std::nullopt;
  s.dataBits = static_cast<int>(bits);
  // The stop bits are compared as text, so "2.0" or "02" is refused although the numbers are
  // equal.
  if (f[3] == "1") s.stopBits = StopBits::One;
  else if (f[3] == "1.5") s.stopBits = StopBits::OneAndHalf;
  else if (f[3] == "2") s.stopBits = StopBits::Two;
  else return std::nullopt;
  return s;
}

std::string FormatSettings(const LineSettings& s) {
  // Indexed by the enum's value, so the letters must keep the order of Parity: None, Even, Odd,
  // Mark, Space.
  static const char parity[] = {'N', 'E', 'O', 'M', 'S'};
  std::string t = Decimal(s.speed);
  t += ',';
  t += parity[static_cast<int>(s.parity)];
  t += ',';
  t += Decimal(s.dataBits);
  t += s.stopBits == StopBits::One ? ",1" : s.stopBits == StopBits::Two ? ",2" : ",1.5";
  return t;
}

// Reads the file anew on each call, so an edit takes effect at the next open. Without the file, or
// without a usable line for the port, the numbered default applies: port 1 gives /dev/ttyS0.
std::string DevicePath(int port) {
  if (auto lines = files::ReadLines("comports.ini")) {
    for (const std::string& raw : *lines) {
      std::string_view line = raw;
      size_t eq = line.find('=');
      if (eq == std::string_view::npos) continue;
      std::string_view key = TrimBlanks(line.substr(0, eq));
      std::string_view value = TrimBlanks(line.substr(eq + 1));
      // A key needs "COM" and at least one more character. This test also keeps the three index
      // accesses below within the text.
      if (key.size() < 4 || value.empty()) continue;
      // Setting bit 0x20 turns an ASCII capital into its small letter, so "COM3", "com3" and
      // "Com3" are the same key.
      if ((key[0] | 0x20) != 'c' || (key[1] | 0x20) != 'o' || (key[2] | 0x20) != 'm') continue;
      // Compared as numbers, so "COM03" also names port 3. A key with something other than digits
      // after "COM" gives -1 and matches no valid port.
      if (DecimalOf(key.substr(3)) != port) continue;
      std::filesystem::path p{std::string(value)};
      if (p.is_relative()) p = files::WorkingFolder() / p;
      return p.string();  // the first line for a port counts
    }
  }
  return "/dev/ttyS" + Decimal(port - 1);
}

struct CommPort::Impl {
  QObject ctx;  // context of connections and queued calls; they end with it
  QSerialPort port;
};

CommPort::CommPort() : d_(std::make_unique<Impl>()), alive_(std::make_shared<bool>(true)) {
  QObject::connect(&d_->port, &QSerialPort::readyRead, &d_->ctx, [this] { onReadyRead(); });
  QObject::connect(&d_->port, &QSerialPort::errorOccurred, &d_->ctx, [this](QSerialPort::SerialPortError e) {
    // Errors raised during a failed open, a close or after a loss arrive with open_ false. They
    // are ignored here because PortOpen reports its own failures and a loss is reported once.
    if (!open_) return;
    // A vanished device gives a resource error; a hung-up line (the far side of a
    // pseudo-terminal closed) reads as end of file, which comes as a read error.
    bool gone = e == QSerialPort::ResourceError;
    if (!gone && (e == QSerialPort::ReadError || e == QSerialPort::WriteError)) gone = lineHungUp();
    if (gone)
      lost("COM" + Decimal(number_) + ": " + device_ + ": the device is gone (" +
           d_->port.errorString().toStdString() + ")");
  });
}

CommPort::~CommPort() {
  if (open_) close(true);
  // Expires the weak pointers held by a run scheduled on the clock or by a raise() still on the
  // stack, which tells them that the object is gone.
  alive_.reset();
}

bool CommPort::CommPortNumber(int n) {
  if (open_) {
    lastError_ = "COM" + Decimal(number_) + ": the port number cannot change while the port is open";
    return false;
  }
  if (n < kFirstPort || n > kLastPort) {
    lastError_ = "COM" + Decimal(n) + ": " + OpenErrorText(OpenError::BadPortNumber);
    return false;
  }
  number_ = n;
  return true;
}

bool CommPort::Settings(std::string_view text) {
  auto s = ParseSettings(text);
  if (!s) {
    lastError_ = "invalid settings \"" + std::string(text) + "\"";
    return false;
  }
  // The device is tried first and settings_ changes only on success, so a refusal can put the
  // previous settings back from settings_. While the port is closed, the text is just stored for
  // the next open.
  if (open_ && !applySettings(*s)) {
    lastError_ = "COM" + Decimal(number_) + ": the device refused the settings " + FormatSettings(*s);
    applySettings(settings_);
    return false;
  }
  settings_ = *s;
  return true;
}

bool CommPort::applySettings(const LineSettings& s) {
  QSerialPort& p = d_->port;
  bool ok = p.setBaudRate(s.speed);
  // The setter stands before "&& ok" so that it runs even when an earlier one failed. The other
  // way round, the first failure would skip the remaining settings.
  ok = p.setDataBits(static_cast<QSerialPort::DataBits>(s.dataBits)) && ok;
  ok = p.setParity(QtParity(s.parity)) && ok;
  ok = p.setStopBits(QtStopBits(s.stopBits)) && ok;
  ok = p.setFlowControl(QSerialPort::NoFlowControl) && ok;
  return ok;
}

void CommPort::fail(OpenError e, const std::string& text) {
  openError_ = e;
  // Needs number_ and device_ to be set already. The result reads like "COM3: /dev/ttyS2: no such
  // device (reason)".
  lastError_ = "COM" + Decimal(number_) + ": " + device_ + ": " + OpenErrorText(e);
  if (!text.empty()) lastError_ += " (" + text + ")";
}

bool CommPort::PortOpen(bool on) {
  if (!on) {
    if (open_) close(true);
    return true;
  }
  if (open_) return true;
  openError_ = OpenError::None;
  lastError_.clear();
  device_.clear();
  if (number_ < kFirstPort || number_ > kLastPort) {
    fail(OpenError::BadPortNumber, {});
    return false;
  }
  device_ = DevicePath(number_);
  struct stat st {};
  if (::stat(device_.c_str(), &st) != 0) {
    int e = errno;
    fail(e == EACCES ? OpenError::NoPermission : OpenError::NoSuchDevice, std::strerror(e));
    return false;
  }
  // Refuses plain files, folders and known non-terminal devices before the open, so they are
  // neither opened nor configured as a line.
  if (!S_ISCHR(st.st_mode) || KnownNotTerminal(st)) {
    fail(OpenError::NotSerial, {});
    return false;
  }
  if (::access(device_.c_str(), R_OK | W_OK) != 0) {
    fail(OpenError::NoPermission, std::strerror(errno));
    return false;
  }
  // one name for the device however it is reached, so that the lock files agree
  std::error_code ec;
  std::filesystem::path real = std::filesystem::canonical(device_, ec);
  QSerialPort& p = d_->port;
  if (p.isOpen()) p.close();  // left by a lost port whose queued close has not run yet
  p.setPortName(QFile::decodeName(QByteArray::fromStdString(ec ? device_ : real.string())));
  // The port is still closed here: QSerialPort keeps these values and applies them as part of
  // open(). The clearError that follows keeps an older error from being taken for the result of
  // this open.
  applySettings(settings_);
  p.clearError();
  if (!p.open(QIODevice::ReadWrite)) {
    // Code and text are copied before clearError, which resets them.
    QSerialPort::SerialPortError e = p.error();
    std::string why = p.errorString().toStdString();
    p.clearError();
    switch (e) {
      case QSerialPort::DeviceNotFoundError: fail(OpenError::NoSuchDevice, why); break;
      // access was checked above: what is left is a lock or an exclusive open elsewhere
      case QSerialPort::PermissionError: fail(OpenError::Busy, why); break;
      case QSerialPort::UnsupportedOperationError: fail(OpenError::NotSerial, why); break;
      default: fail(OpenError::Failed, why); break;
    }
    return false;
  }
  // also refuse a device that another program holds with a whole-file lock (and a second
  // open by a privileged user, which the exclusive mode does not stop)
  if (::flock(p.handle(), LOCK_EX | LOCK_NB) != 0) {
    p.close();
    fail(OpenError::Busy, {});
    return false;
  }
  open_ = true;
  // Makes a close still queued by an earlier lost() see a different number and leave this new
  // connection alone.
  ++generation_;
  // Assumed true until shown otherwise. It must be set before applyLines, which may turn it false.
  modemLines_ = true;
  commEvent_ = 0;
  applyLines();  // at once, so that opening never keys a transmitter
  return true;
}

void CommPort::close(bool flushOutput) {
  if (!open_) return;
  // Cleared before any output, so that an error during the last writes is not reported as a lost
  // device and no receive event starts while closing.
  open_ = false;
  ++generation_;
  QSerialPort& p = d_->port;
  // commands still waiting for the line go first (the newest of each key)
  std::vector<Held> waiting = std::move(waiting_);
  waiting_.clear();
  if (p.isOpen() && flushOutput)
    for (const Held& w : waiting) {
      p.write(w.bytes.data(), static_cast<qint64>(w.bytes.size()));
      if (Traffic) Traffic(true, w.bytes);
    }
  if (p.isOpen()) {
    if (flushOutput) {
      p.flush();
      // what the device could not take at once: a bounded wait, then it is dropped
      for (int i = 0; i < 10 && p.bytesToWrite() > 0; ++i)
        if (!p.waitForBytesWritten(50)) break;
    }
    p.close();
  }
}

// Marks the port closed at once but leaves the real close and OnLost to the event loop, because
// this can run inside a signal of the very QSerialPort that is to be closed. Held commands are
// dropped, as the device can no longer take them.
void CommPort::lost(const std::string& why) {
  if (!open_) return;
  open_ = false;
  waiting_.clear();
  lastError_ = why;
  unsigned gen = ++generation_;
  QMetaObject::invokeMethod(
      &d_->ctx,
      [this, gen] {
        // Closes only if nothing was opened or closed since. If the loss made the generation 2 and
        // the port was reopened meanwhile, it is now 3 and the new connection stays open. OnLost
        // is raised in both cases.
        if (gen == generation_ && d_->port.isOpen()) d_->port.close();
        try {
          OnLost();
        } catch (...) {
        }
      },
      Qt::QueuedConnection);
}

int CommPort::InBufferCount() const {
  if (!open_) return 0;
  qint64 n = d_->port.bytesAvailable();
  return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

std::string CommPort::Input() {
  if (!open_) return {};
  qint64 avail = d_->port.bytesAvailable();
  if (avail <= 0) return {};
  // With a length of 10 and 25 bytes waiting, successive calls return 10, 10 and 5 bytes. Length 0
  // takes what is there.
  qint64 n = inputLen_ == 0 ? avail : std::min<qint64>(inputLen_, avail);
  QByteArray b = d_->port.read(n);
  // raise() compares this running total before and after a handler to see whether it read
  // anything.
  consumed_ += b.size();
  std::string s(b.constData(), static_cast<size_t>(b.size()));
  if (Traffic && !s.empty()) Traffic(false, s);
  return s;
}

bool CommPort::Output(std::string_view bytes) {
  if (!open_) {
    lastError_ = "COM" + Decimal(number_) + ": the port is not open";
    return false;
  }
  if (bytes.empty()) return true;
  if (!waiting_.empty()) {  // behind the commands that wait for the line
    // The empty key protects these bytes: OutputLatest never replaces an entry without a key, so
    // they keep their place and are sent.
    waiting_.push_back({{}, std::string(bytes), {}});
    return true;
  }
  return write(bytes);
}

bool CommPort::OutputLatest(std::string_view key, std::string_view bytes, std::function<void()> written) {
  if (!open_) {
    lastError_ = "COM" + Decimal(number_) + ": the port is not open";
    return false;
  }
  if (bytes.empty()) return true;
  // The older command of this key is removed and the new one joins at the end, so it does not
  // inherit the old place in the queue. The callback of a replaced command never runs.
  std::erase_if(waiting_, [&](const Held& w) { return !w.key.empty() && w.key == key; });
  // A free line is not enough while other commands wait: writing directly would overtake them. In
  // that case the command is queued and pump() sends from the front.
  if (!pacing_ || (waiting_.empty() && clk::Monotonic() >= lineFreeAt_)) {
    if (!write(bytes)) return false;
    if (written) written();
    return true;
  }
  waiting_.push_back({std::string(key), std::string(bytes), std::move(written)});
  pump();
  return true;
}

double CommPort::ByteTime() const {
  // One start bit, the data bits and a parity bit if used, then the stop bits. For "4800,N,8,2"
  // that is 1 + 8 + 0 + 2 = 11 bits, or about 2.29 ms per byte.
  double bits = 1 + settings_.dataBits + (settings_.parity == Parity::None ? 0 : 1);
  bits += settings_.stopBits == StopBits::One ? 1 : settings_.stopBits == StopBits::Two ? 2 : 1.5;
  return settings_.speed > 0 ? bits / settings_.speed : 0;
}

bool CommPort::write(std::string_view bytes) {
  QSerialPort& p = d_->port;
  qint64 w = p.write(bytes.data(), static_cast<qint64>(bytes.size()));
  // A partial write counts as a failure as well. Neither the line time nor Traffic is updated
  // then.
  if (w != static_cast<qint64>(bytes.size())) {
    lastError_ = "COM" + Decimal(number_) + ": write failed (" + p.errorString().toStdString() + ")";
    return false;
  }
  p.flush();  // hand it to the device now, not at the next turn of the event loop
  // Writing or flushing can emit errorOccurred, whose handler calls lost() directly and clears
  // open_ before control returns here.
  if (!open_) return false;  // the device went away while writing
  const double now = clk::Monotonic();
  // An idle line starts counting from now, a busy one from the end of what it still carries. At
  // "9600,N,8,1", 10 bytes take about 10.4 ms: written at 100.000 they free the line at 100.0104,
  // and 10 more written at 100.005 move that to 100.0208.
  lineFreeAt_ = std::max(now, lineFreeAt_) + ByteTime() * static_cast<double>(bytes.size());
  if (Traffic) Traffic(true, bytes);
  return true;
}

// Writes what waits, one command at a time, each once the line has carried the one before.
void CommPort::pump() {
  // Checked anew on each round, because a write or a callback can close the port or change the
  // queue.
  while (open_ && !waiting_.empty()) {
    const double now = clk::Monotonic();
    if (now < lineFreeAt_) {
      // The clock calls pump() again when the line should be free. Until then the entry stays in
      // the queue, where a newer command with its key can still replace it.
      scheduleRun(lineFreeAt_ - now);
      return;
    }
    // Taken out of the queue before it is written, because the callback may call OutputLatest and
    // reshape waiting_, which would invalidate a reference to its front.
    Held next = std::move(waiting_.front());
    waiting_.erase(waiting_.begin());
    if (!write(next.bytes)) return;
    if (next.written) next.written();
  }
}

void CommPort::scheduleRun(double delay) {
  // One pending run is enough, so a later request is ignored. When the run comes, pump() compares
  // the time again and schedules another if the line is still busy.
  if (runScheduled_) return;
  runScheduled_ = true;
  std::weak_ptr<bool> alive = alive_;
  clk::After(delay, [this, alive] {
    // The clock may keep this callback longer than the port lives, so the token is tested before
    // any member is touched.
    if (alive.expired()) return;
    runScheduled_ = false;
    pump();
  });
}

bool CommPort::setModemLine(int bit, bool on) {
  int bits = bit;
  // TIOCMBIS sets and TIOCMBIC clears just the bits given, so changing RTS leaves DTR as it is and
  // the reverse.
  if (::ioctl(d_->port.handle(), on ? TIOCMBIS : TIOCMBIC, &bits) == 0) return true;
  int e = errno;
  if (e == ENOTTY || e == EINVAL) {  // no modem lines here (a pseudo-terminal)
    // Counted as success so that a pseudo-terminal can be used like a real port. The flag lets
    // callers find out that the line state has no effect.
    modemLines_ = false;
    return true;
  }
  lastError_ = "COM" + Decimal(number_) + ": cannot set " + (bit == TIOCM_RTS ? "RTS" : "DTR") + " (" +
               std::strerror(e) + ")";
  return false;
}

bool CommPort::applyLines() {
  bool ok = setModemLine(TIOCM_RTS, rts_);
  // DTR is set even if RTS failed, and the result is true only if both succeeded.
  return setModemLine(TIOCM_DTR, dtr_) && ok;
}

bool CommPort::RTSEnable(bool on) {
  rts_ = on;
  return open_ ? setModemLine(TIOCM_RTS, on) : true;
}

bool CommPort::DTREnable(bool on) {
  dtr_ = on;
  return open_ ? setModemLine(TIOCM_DTR, on) : true;
}

// Decides whether a read or write error means the device is gone. The poll has a zero timeout, so
// it does not block the UI thread. If it shows no hang-up, a failing tcgetattr still reveals a
// descriptor that no longer answers as a terminal.
bool CommPort::lineHungUp() const {
  int fd = d_->port.handle();
  if (fd < 0) return true;
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) return true;
  termios t{};
  return ::tcgetattr(fd, &t) != 0;
}

int CommPort::modemBits() const {
  if (!open_) return 0;
  int bits = 0;
  if (::ioctl(d_->port.handle(), TIOCMGET, &bits) != 0) return 0;
  return bits;
}

bool CommPort::CTSHolding() const { return (modemBits() & TIOCM_CTS) != 0; }
bool CommPort::DSRHolding() const { return (modemBits() & TIOCM_DSR) != 0; }

void CommPort::onReadyRead() {
  if (!open_ || firing_) return;  // a running handler is followed up after it returns
  raise();
}

void CommPort::raise() {
  if (!open_ || firing_ || rThreshold_ <= 0 || InBufferCount() < rThreshold_) return;
  std::weak_ptr<bool> alive = alive_;
  const long long consumedBefore = consumed_;
  // Bytes taken plus bytes waiting give the number received so far, which reading alone does not
  // change. With 100 taken and 8 waiting it is 108. If 3 bytes arrive during the handler it
  // becomes 111, whether or not the handler read any.
  const long long seenBefore = consumed_ + InBufferCount();
  firing_ = true;
  commEvent_ = comEvReceive;
  // Keeps the handler inside an entry scope, so the hook for the outermost exit cannot run before
  // OnComm has returned.
  clk::EntryScope entry;
  try {
    OnComm();
  } catch (...) {
    // a failing handler ends its event silently; the next one runs normally
  }
  // Nothing of this object may be touched after this point if the token has expired, not even
  // firing_.
  if (alive.expired()) return;  // the handler destroyed the port
  firing_ = false;
  // Without progress a repeat would find the same bytes and queue itself endlessly. A handler that
  // leaves the bytes alone is therefore called again only after new ones arrive.
  const bool progress = consumed_ != consumedBefore || consumed_ + InBufferCount() != seenBefore;
  if (progress && !requeued_ && open_ && rThreshold_ > 0 && InBufferCount() >= rThreshold_) {
    // The repeat goes through the event loop and not a direct call, so a steady stream of bytes
    // neither deepens the stack nor shuts out other events. The flag keeps a single repeat in the
    // queue.
    requeued_ = true;
    QMetaObject::invokeMethod(
        &d_->ctx,
        [this] {
          requeued_ = false;
          raise();
        },
        Qt::QueuedConnection);
  }
}

}  // namespace comm
