/*
 * Opens a pseudo-terminal pair, moves bytes through its master under a deadline, and records a
 * port's path in comports.ini. Reading and writing share one pattern: try the non-blocking master
 * first, then poll for the time left only when nothing moved. A master_ of -1 means not opened or
 * already closed, and both loops check for it before touching the descriptor.
 */
#include "tests/support/pty_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/files/files.h"

namespace {

void MakeRaw(int fd) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return;
  ::cfmakeraw(&t);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  ::tcsetattr(fd, TCSANOW, &t);
}

// Clamped at 0 because poll takes a negative timeout as no limit, so a deadline already passed
// would wait forever.
int MillisLeft(std::chrono::steady_clock::time_point end) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

std::chrono::steady_clock::time_point After(double seconds) {
  return std::chrono::steady_clock::now() +
         std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

PtyPair::PtyPair() {
  int m = -1, s = -1;
  char name[256] = {};
  if (::openpty(&m, &s, name, nullptr, nullptr) != 0) {
    error_ = std::string("openpty: ") + std::strerror(errno);
    return;
  }
  MakeRaw(s);
  MakeRaw(m);
  ::fcntl(m, F_SETFL, ::fcntl(m, F_GETFL) | O_NONBLOCK);
  ::fcntl(m, F_SETFD, FD_CLOEXEC);
  ::fcntl(s, F_SETFD, FD_CLOEXEC);
  // Set only once openpty has succeeded; after a failure the -1 defaults stay and the destructor
  // closes nothing.
  master_ = m;
  slaveHold_ = s;
  slavePath_ = name;
}

PtyPair::~PtyPair() {
  closeMaster();
  if (slaveHold_ >= 0) ::close(slaveHold_);
}

void PtyPair::closeMaster() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

// On false, part of the bytes may already be sent, since each partial write is dropped from the
// front before the next try.
bool PtyPair::writeMaster(std::string_view bytes, double seconds) {
  auto end = After(seconds);
  while (!bytes.empty()) {
    if (master_ < 0) return false;
    ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    pollfd p{master_, POLLOUT, 0};
    if (::poll(&p, 1, MillisLeft(end)) <= 0) return false;
  }
  return true;
}

std::string PtyPair::readMaster(size_t want, double seconds) {
  std::string got;
  auto end = After(seconds);
  while (got.size() < want && master_ >= 0) {
    char buf[4096];
    // Asks only for what is still missing, so further bytes stay queued for the next call.
    ssize_t n = ::read(master_, buf, std::min(sizeof buf, want - got.size()));
    if (n > 0) {
      got.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) break;
    pollfd p{master_, POLLIN, 0};
    int left = MillisLeft(end);
    if (left == 0 || ::poll(&p, 1, left) <= 0) break;
  }
  return got;
}

void WriteComportsIni(int port, const std::string& path) {
  std::string key = "COM" + std::to_string(port);
  std::vector<std::string> lines;
  if (auto old = files::ReadLines("comports.ini")) {
    for (const std::string& line : *old) {
      // For port 3, " com3 = x" becomes COM3 and is dropped, while COM30 stays; a line without '='
      // is compared whole.
      std::string k = line.substr(0, line.find('='));
      while (!k.empty() && k.back() == ' ') k.pop_back();
      while (!k.empty() && k.front() == ' ') k.erase(0, 1);
      for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (k != key) lines.push_back(line);
    }
  }
  lines.push_back(key + "=" + path);
  files::WriteAtomic("comports.ini", files::JoinLines(lines));
}
