#pragma once
// A rig port that keeps what was written to it.
#include <string>
#include <string_view>
#include <vector>

#include "rig/port.h"

namespace rig::testing {

class RecordingPort : public Port {
 public:
  bool Open = true;
  std::vector<std::string> Writes;  // one entry per write

  bool Ready() const override { return Open; }
  void Write(std::string_view bytes) override { Writes.emplace_back(bytes); }
  std::string All() const {
    std::string all;
    for (const auto& w : Writes) all += w;
    return all;
  }
};

}  // namespace rig::testing
