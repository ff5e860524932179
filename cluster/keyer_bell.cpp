#include "cluster/keyer_bell.h"

#include "devices/kvo32.h"

namespace cluster {

SendCharFn& KeyerSendChar() {
  // the program's binding of the keying library; without the library the call does nothing
  static SendCharFn fn = [](const SendCharArgs& a) -> int16_t {
    return devices::KeyingLibrary()
        .SendChar(a.tone, a.speed, a.code, a.portCode, a.output, a.scale, a.mode, a.dtr, a.paddlePort, a.paddleMode,
                  a.handle)
        .value_or(0);
  };
  return fn;
}

}  // namespace cluster
