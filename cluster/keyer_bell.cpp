#include "cluster/keyer_bell.h"

#include <string_view>
#include <utility>

#include "devices/kvo32.h"

namespace cluster {

SendCharFn BellThrough(devices::Kvo32& library) {
  return [&library](const SendCharArgs& a) -> int16_t {
    auto said = std::move(library.OnMessage);
    library.OnMessage = [](std::string_view) {};
    const auto r = library.SendChar(a.tone, a.speed, a.code, a.portCode, a.output, a.scale, a.mode, a.dtr,
                                    a.paddlePort, a.paddleMode, a.handle);
    library.OnMessage = std::move(said);
    return r.value_or(0);  // without the library the call does nothing
  };
}

SendCharFn& KeyerSendChar() {
  // the program's binding of the keying library
  static SendCharFn fn = BellThrough(devices::KeyingLibrary());
  return fn;
}

}  // namespace cluster
