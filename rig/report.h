#pragma once
// What the rig said, as values: one report per reply taken, stamped with the request it
// answers. A field without value was not in the reply.
#include <cstdint>
#include <optional>
#include <string>

namespace rig {

struct Report {
  uint64_t Request = 0;  // sequence number of the last command written before the reply
};

}  // namespace rig
