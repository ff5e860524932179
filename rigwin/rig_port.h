#pragma once
// The rig port as the session sees it.
#include <functional>
#include <string_view>

#include "rig/port.h"

namespace rig {

class Engine;

// MSComm1, ready while it is the selected rig port (RigPort()) and open; paced writes wait for
// its line (OutputLatest).
class RigFormPort : public Port {
 public:
  explicit RigFormPort(Engine& engine) : engine_(engine) {}
  bool Ready() const override;
  bool IsOpen() const override;
  void Write(std::string_view bytes) override;
  void WriteLatest(std::string_view key, std::string_view bytes, std::function<void()> written) override;

 private:
  Engine& engine_;
};

}  // namespace rig
