#pragma once
// Small helpers of the port settings window on the program's per-port tables.
#include <array>
#include <string_view>

#include "platform/basic/vb.h"

namespace ports {

// Slot n of a per-port table (0..8), or nullptr for a port outside the table.
template <class T>
T* Slot(std::array<T, 9>& table, int n) {
  return n >= 0 && n <= 8 ? &table[static_cast<size_t>(n)] : nullptr;
}

}  // namespace ports
