#include "tests/support/fake_keyer.h"

#include "platform/clock/clock.h"

namespace {

// Parameter bytes of each host command 0x00..0x1F (admin 0x00: one sub-command byte).
constexpr int kParams[32] = {1, 1, 1, 1, 2, 3, 1, 0, 0, 1, 0, 1, 1, 1, 1, 15,
                             1, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1, 2, 1, 1, 0, 0};

}  // namespace

std::string FakeKeyer::Poll(double seconds) {
  clk::DoEvents(3);
  std::string got = pty_.readMaster(1 << 16, seconds);
  for (char c : got) Take(static_cast<unsigned char>(c));
  received_ += got;
  return got;
}

void FakeKeyer::Take(unsigned char b) {
  if (need_ == 0) {
    command_.assign(1, static_cast<char>(b));
    need_ = b < 0x20 ? static_cast<size_t>(kParams[b]) : 0;
  } else {
    command_ += static_cast<char>(b);
    --need_;
    // admin sub-commands with a parameter of their own: calibrate 00, echo 04
    if (need_ == 0 && command_.size() == 2 && command_[0] == 0 && (b == 0x00 || b == 0x04)) need_ = 1;
  }
  if (need_ != 0 || !answer) return;
  std::string reply;
  const auto c0 = static_cast<unsigned char>(command_[0]);
  if (c0 == 0x00 && command_.size() == 3 && command_[1] == 0x04) reply = command_.substr(2, 1);
  else if (c0 == 0x00 && command_.size() == 2 && command_[1] == 0x02) reply = std::string(1, static_cast<char>(version));
  else if (c0 == 0x07) reply = std::string(1, static_cast<char>(0x80 | (pot & 0x3F)));
  else if (c0 == 0x15) reply = std::string(1, static_cast<char>(status));
  if (!reply.empty()) pty_.writeMaster(reply);
}
