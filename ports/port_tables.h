#pragma once
// Small helpers of the port settings window on the program's per-port tables.
#include <array>
#include <string_view>

#include "platform/basic/vb.h"

namespace ports {

// The whole-number part of a port number held as text ("3" gives 3, "" and "x" give 0);
// 0 as well when it does not fit.
inline int RigPortNumber(std::string_view text) {
  const double v = vb::Int(vb::Val(text));
  return v >= -32768 && v <= 32767 ? static_cast<int>(v) : 0;
}

// Slot n of a per-port table (0..8), or nullptr for a port outside the table.
template <class T>
T* Slot(std::array<T, 9>& table, int n) {
  return n >= 0 && n <= 8 ? &table[static_cast<size_t>(n)] : nullptr;
}

}  // namespace ports
