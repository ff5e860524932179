#pragma once
// Small tests on text shared by the parsers of rig commands, replies and keyer answers.
#include <string_view>

namespace vb {

// True when `what` stands anywhere in `s` (an empty `what` stands everywhere).
inline bool Contains(std::string_view s, std::string_view what) { return s.find(what) != std::string_view::npos; }

// The value of a hexadecimal digit in either case; -1 for any other character.
inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value of a text of hexadecimal digits ("1F" 31); -1 when it is empty or holds
// anything else. Meant for a few digits (up to 7 fit).
inline int HexValue(std::string_view s) {
  if (s.empty() || s.size() > 7) return -1;
  int v = 0;
  for (char c : s) {
    const int d = HexDigit(c);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

}  // namespace vb
