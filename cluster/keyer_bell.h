#pragma once
// The keying library's SendChar as the cluster terminal's bell calls it. The terminal
// reaches the library only through this one function, so tests (and a program without the
// library) can put another in its place.
#include <cstdint>
#include <functional>

namespace devices {
class Kvo32;
}

namespace cluster {

struct SendCharArgs {
  int16_t tone, speed, code, portCode, output, scale, mode, dtr, paddlePort, paddleMode;
  int32_t handle;
};

using SendCharFn = std::function<int16_t(const SendCharArgs&)>;

// The function in use (the keying library through devices::KeyingLibrary()); an empty one
// makes the bell silent.
SendCharFn& KeyerSendChar();

// The bell through a binding of the keying library. What the library says meanwhile is not
// shown: the bell's port code names a parallel port (LPT2) that nobody chose for it, and
// whose absence is no business of the bell.
SendCharFn BellThrough(devices::Kvo32& library);

}  // namespace cluster
