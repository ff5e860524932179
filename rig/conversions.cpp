#include <algorithm>

#include "platform/basic/text.h"
#include "platform/basic/vb.h"
#include "rig/family.h"
#include "rig/session.h"

namespace rig {

namespace {

using vb::Left;
using vb::Mid;

// A text of one or two hexadecimal digits as the character with that code.
bool HexByte(std::string_view pair, std::string& out) {
  if (pair.size() > 2) return false;
  const int v = vb::HexValue(pair);
  if (v < 0) return false;
  out += static_cast<char>(v);
  return true;
}

// A byte as two upper-case hexadecimal digits.
std::string HexByte(long long v) {
  static const char* digits = "0123456789ABCDEF";
  return {digits[(v >> 4) & 15], digits[v & 15]};
}

}  // namespace

// ---------------------------------------------------------------------------- conversions

std::string Session::ConvertHex(std::string& text) {
  if (Family().TextCommands()) return text;
  text = vb::Trim(text);
  if (text.size() == 1) text = "0" + text;
  // blanks go one at a time; the character that moves up is not looked at again
  const long long length = vb::Len(text);
  for (long long i = 1; i <= length; ++i)
    if (i <= vb::Len(text) && text[i - 1] == ' ') text = Left(text, i - 1) + Mid(text, i + 1, 255);

  std::string result;
  bool ok = true;
  if (text.size() > 2) {  // pairs from the last to the first; an odd first digit stays out
    for (long long i = vb::Len(text) - 1; i >= 1 && ok; i -= 2) ok = HexByte(std::string_view(text).substr(i - 1, 2), result);
  } else {
    ok = HexByte(text, result);
  }
  if (!ok) {
    MessageText = "Error converting " + text + " to hex. Check your setup file for ";
    return {};
  }
  return result;
}

std::optional<double> Session::ConvertDec(std::string_view text) {
  if (text.size() > 12) return 0.0;
  if (text.empty()) return std::nullopt;
  double value = 0;
  for (char c : text) value = value * 16 + std::max(vb::HexDigit(c), 0);
  return value;
}


// ---------------------------------------------------------------------------- Ten-Tec bytes

double Session::GetDecFromBCD(std::string_view b4, std::string_view b3, std::string_view b2, std::string_view b1) {
  auto value = [this](std::string_view t) {
    std::optional<double> v = ConvertDec(t);
    return v ? vb::Fix(*v) : 0.0;
  };
  return value(b4) * 16777216 + value(b3) * 65536 + value(b2) * 256 + value(b1);
}

void Session::GetByteArrayFromDec(int32_t value) {
  for (int i = 1; i <= 4; ++i) FreqBytes[static_cast<size_t>(i)] = "00";
  long long v = value;
  if (v >= 16777216) {
    FreqBytes[4] = HexByte(v / 16777216);
    v %= 16777216;
  }
  if (v >= 65536) {
    FreqBytes[3] = HexByte(v / 65536);
    v %= 65536;
  }
  if (v >= 256) {
    FreqBytes[2] = HexByte(v / 256);
    v %= 256;
  }
  if (v >= 1) FreqBytes[1] = HexByte(v);
}

std::string Session::PairsToBytes(const std::string& hex) {
  std::string out;
  out.reserve(hex.size() / 2 + 1);
  for (size_t i = 0; i < hex.size(); i += 2) {
    std::string piece = hex.substr(i, 2);
    std::string bytes = ConvertHex(piece);
    if (bytes.empty()) return {};  // a bad pair spoils the whole command
    out += bytes;
  }
  return out;
}

}  // namespace rig
