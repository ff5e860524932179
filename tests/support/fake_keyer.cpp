#include "tests/support/fake_keyer.h"

#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstdio>

#include "platform/clock/clock.h"

namespace {

// Parameter bytes of each host command 0x00..0x1F (admin 0x00: one sub-command byte).
constexpr int kParams[32] = {1, 1, 1, 1, 2, 3, 1, 0, 0, 1, 0, 1, 1, 1, 1, 15,
                             1, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1, 2, 1, 1, 0, 0};

}  // namespace

std::string KeyerHex(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    char b[4];
    std::snprintf(b, sizeof b, "%02X", c);
    if (!out.empty()) out += ' ';
    out += b;
  }
  return out;
}

FakeKeyer::FakeKeyer(PtyPair& pty) : pty_(pty), ctx_(std::make_unique<QObject>()) {
  if (pty_.master() < 0) return;
  readNote_ = new QSocketNotifier(pty_.master(), QSocketNotifier::Read, ctx_.get());
  QObject::connect(readNote_, &QSocketNotifier::activated, ctx_.get(), [this] { onReadable(); });
  flood_ = new QTimer(ctx_.get());
  flood_->setInterval(0);
}

FakeKeyer::~FakeKeyer() { ctx_.reset(); }

bool FakeKeyer::closed() const { return pty_.master() < 0; }

void FakeKeyer::closeNow() {
  if (closed()) return;
  if (readNote_) readNote_->setEnabled(false);
  if (flood_) flood_->stop();
  pty_.closeMaster();
}

void FakeKeyer::send(std::string_view bytes) {
  if (!closed()) pty_.writeMaster(bytes, 0.5);
}

void FakeKeyer::flood(bool on, uint8_t statusByte) {
  if (!flood_) return;
  flood_->disconnect();
  if (!on) {
    flood_->stop();
    return;
  }
  QObject::connect(flood_, &QTimer::timeout, ctx_.get(), [this, statusByte] {
    if (closed()) return;
    const std::string burst(256, static_cast<char>(statusByte));
    [[maybe_unused]] ssize_t n = ::write(pty_.master(), burst.data(), burst.size());  // a full line drops the rest
  });
  flood_->start();
}

std::string FakeKeyer::keyed() const {
  std::string out;
  for (const std::string& c : commands_)
    if (c.size() == 1 && static_cast<unsigned char>(c[0]) >= 0x20) out += c;
  return out;
}

void FakeKeyer::clear() {
  received_.clear();
  times_.clear();
  commands_.clear();
}

void FakeKeyer::onReadable() {
  if (closed()) return;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(pty_.master(), buf, sizeof buf);
    if (n > 0) {
      for (ssize_t i = 0; i < n; ++i) {
        received_ += buf[i];
        times_.push_back(clk::Monotonic());
        take(static_cast<unsigned char>(buf[i]));
        if (closeAfter_ && received_.size() >= closeAfter_) {
          closeNow();
          return;
        }
      }
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) break;
    // no slave side open at the moment: look again a little later instead of spinning
    readNote_->setEnabled(false);
    QTimer::singleShot(50, ctx_.get(), [this] {
      if (!closed()) readNote_->setEnabled(true);
    });
    break;
  }
}

void FakeKeyer::take(unsigned char b) {
  if (need_ == 0) {
    command_.assign(1, static_cast<char>(b));
    need_ = b < 0x20 ? static_cast<size_t>(kParams[b]) : 0;
  } else {
    command_ += static_cast<char>(b);
    --need_;
    // admin sub-commands with a parameter of their own: calibrate 00, echo 04, message 0E
    if (need_ == 0 && command_.size() == 2 && command_[0] == 0 && (b == 0x00 || b == 0x04 || b == 0x0E)) need_ = 1;
  }
  if (need_ == 0) complete();
}

void FakeKeyer::complete() {
  commands_.push_back(command_);
  if (Log) Log(command_);
  const auto c0 = static_cast<unsigned char>(command_[0]);
  std::string reply;
  if (c0 == 0x00 && command_.size() == 2 && command_[1] == 0x02) {
    hostOpen_ = true;
    reply = std::string(1, static_cast<char>(version));
  } else if (c0 == 0x00 && command_.size() == 2 && command_[1] == 0x03) {
    hostOpen_ = false;
    keyDown_ = false;
  } else if (c0 == 0x00 && command_.size() == 3 && command_[1] == 0x04) {
    reply = command_.substr(2, 1);
  } else if (c0 == 0x07) {
    reply = std::string(1, static_cast<char>(0x80 | (pot & 0x3F)));
  } else if (c0 == 0x15) {
    reply = std::string(1, static_cast<char>(status));
  } else if (c0 == 0x0B) {
    keyDown_ = command_[1] != 0;
  }
  if (answer && !reply.empty()) send(reply);
}
