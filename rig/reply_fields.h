#pragma once
// Small readers shared by the reply parsers, which work on RcvBuffer (the byte-coded
// families' replies, CI-V, binary Yaesu and Ten-Tec, as hexadecimal text).
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "platform/basic/text.h"
#include "platform/basic/vb.h"

namespace rig::replies {

using vb::Contains;

// `count` characters of a template that end `fromEnd` characters before its end, counting
// the last character as 1: Tail(FEFE5CE003FD, 4, 2) gives "03". Nothing when the template
// is too short to hold them.
inline std::optional<std::string> Tail(std::string_view tpl, long long fromEnd, long long count) {
  const long long start = vb::Len(tpl) - fromEnd + 1;
  if (start < 1) return std::nullopt;
  return vb::Mid(tpl, start, count);
}

// The whole number of the decimal digits a text starts with ("0128" 128, "1A" 1, "A5" 0).
inline long long LeadingNumber(std::string_view s) {
  long long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9' || v > 1000000000LL) break;
    v = v * 10 + (c - '0');
  }
  return v;
}

// The decimal number a text starts with: a sign, digits and at most one point; what follows
// is ignored, and no number gives 0 ("128;" 128, "1E5" 1, "&H10" 0).
inline double LeadingDecimal(std::string_view s) {
  size_t n = 0;
  if (n < s.size() && (s[n] == '+' || s[n] == '-')) ++n;
  bool point = false;
  while (n < s.size() && ((s[n] >= '0' && s[n] <= '9') || (s[n] == '.' && !point))) {
    if (s[n] == '.') point = true;
    ++n;
  }
  return vb::Val(s.substr(0, n));
}

// True when the text is decimal digits around at most one point, as a frequency in kHz.
inline bool FrequencyDigits(std::string_view s) {
  bool point = false, digit = false;
  for (char c : s) {
    if (c == '.' && !point) point = true;
    else if (c >= '0' && c <= '9') digit = true;
    else return false;
  }
  return digit;
}

// The S-meter needle for a reading: 200 x reading / 255 rounded (halves to even), at most
// 200, on the gauge's scale that starts at 60.
inline int NeedleOf(double reading) {
  return static_cast<int>(std::min(200.0, vb::RoundHalfEven(200.0 * reading / 255))) + 60;
}

}  // namespace rig::replies
