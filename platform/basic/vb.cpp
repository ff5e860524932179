#include "platform/basic/vb.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace vb {
namespace {

// A carriage return is not a blank here, and the Trim functions remove only spaces.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "&H"/"&O" digits to the value the original gives: up to 4 hex digits are a 16-bit
// integer, up to 8 a 32-bit one (so "&HFFFF" is -1).
double radixValue(std::string_view digits, int radix) {
  // scanNumber passes at most 16 digits, so even hexadecimal fits 64 bits.
  uint64_t v = 0;
  for (char c : digits) v = v * radix + static_cast<uint64_t>(hexValue(c));
  // Hexadecimal goes by the digits written, octal by the value: "&HFFFF" is -1 but "&H0FFFF" is
  // 65535, and "&O177777" is -1.
  bool small = radix == 16 ? digits.size() <= 4 : v <= 0xFFFF;
  if (small) return static_cast<double>(static_cast<int16_t>(static_cast<uint16_t>(v)));
  return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(v)));
}

// Scans a number from the start of s (no blanks inside). Returns characters used.
size_t scanNumber(std::string_view s, double& out) {
  // Set first because callers pass an uninitialised variable and Val uses it even when no number
  // is found.
  out = 0;
  size_t i = 0;
  if (s.size() >= 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
    int radix = (s[1] == 'H' || s[1] == 'h') ? 16 : 8;
    i = 2;
    size_t start = i;
    while (i < s.size() && hexValue(s[i]) >= 0 && hexValue(s[i]) < radix && i - start < 16) ++i;
    out = radixValue(s.substr(start, i - start), radix);
    return i;
  }
  // The number is copied in a spelling from_chars accepts: a D exponent becomes "e", so "1.5D3" is
  // read as "1.5e3", 1500.
  std::string buf;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) buf += s[i++];
  size_t mantStart = i;
  while (i < s.size() && isDigit(s[i])) buf += s[i++];
  if (i < s.size() && s[i] == '.') {
    buf += s[i++];
    while (i < s.size() && isDigit(s[i])) buf += s[i++];
  }
  // One digit on either side of the point is enough: "5." and ".5" pass, "-" and "." do not.
  bool anyDigit = std::any_of(s.begin() + mantStart, s.begin() + i, isDigit);
  if (!anyDigit) return 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    size_t j = i + 1;
    std::string exp = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp += s[j++];
    size_t expDigits = j;
    while (j < s.size() && isDigit(s[j])) exp += s[j++];
    if (j > expDigits) {
      buf += exp;
      i = j;
    }
  }
  const char* b = buf.data();
  // from_chars takes a leading minus but no plus.
  if (*b == '+') ++b;
  std::from_chars(b, buf.data() + buf.size(), out);
  return i;
}

std::string formatGeneral(double v, int digits, bool leadingZero) {
  // Also catches negative zero, which would otherwise print with a sign.
  if (v == 0) return "0";
  char buf[64];
  // The general form changes to an exponent when the number needs more whole digits than asked
  // for: with 15 digits, 1E+14 still prints in full and 1E+15 does not.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
  std::string s(buf, r.ptr);
  // exponent in upper case, at least two digits as the original prints ("1E+15")
  auto e = s.find('e');
  if (e != std::string::npos) {
    s[e] = 'E';
    std::string mant = s.substr(0, e), exp = s.substr(e + 1);
    char sign = exp[0];
    std::string digitsOnly = exp.substr(1);
    while (digitsOnly.size() < 2) digitsOnly = "0" + digitsOnly;
    s = mant + "E" + sign + digitsOnly;
  }
  if (!leadingZero) {
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  }
  return s;
}

}  // namespace

double Val(std::string_view s) {
  std::string clean;
  clean.reserve(s.size());
  // Blanks go before the scan, so "1 2 3" reads as 123.
  for (char c : s)
    if (!isBlank(c)) clean += c;
  double v;
  scanNumber(clean, v);
  return v;
}

std::optional<double> ToDouble(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  std::string_view t = s.substr(b, e - b);
  if (t.empty()) return std::nullopt;
  double v;
  size_t used = scanNumber(t, v);
  if (used == 0 || used != t.size()) return std::nullopt;
  // scanNumber reports both characters as used here, so the length test above lets this text
  // through.
  if (t.size() == 2 && t[0] == '&') return std::nullopt;  // "&H" without digits
  return v;
}

double RoundHalfEven(double v) { return std::nearbyint(v); }

double Round(double v, int decimals) {
  if (decimals <= 0) return std::nearbyint(v);
  double f = std::pow(10.0, decimals);
  // Scaled, rounded and scaled back: 0.125 to 2 decimals is 12.5, then 12, then 0.12.
  return std::nearbyint(v * f) / f;
}

std::optional<int16_t> CInt(double v) {
  // NaN would pass the range test below, since both comparisons are false for it.
  if (!std::isfinite(v)) return std::nullopt;
  double r = std::nearbyint(v);
  // Tested after rounding: 32767.4 fits, while 32767.5 rounds to 32768 and fails.
  if (r < -32768.0 || r > 32767.0) return std::nullopt;
  return static_cast<int16_t>(r);
}

std::optional<int32_t> CLng(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  double r = std::nearbyint(v);
  if (r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
  return static_cast<int32_t>(r);
}

std::optional<int16_t> CInt(std::string_view s) {
  auto d = ToDouble(s);
  if (!d) return std::nullopt;
  return CInt(*d);
}

std::optional<int32_t> CLng(std::string_view s) {
  auto d = ToDouble(s);
  if (!d) return std::nullopt;
  return CLng(*d);
}

// They differ below zero: for -2.5 Int gives -3 and Fix gives -2.
double Int(double v) { return std::floor(v); }
double Fix(double v) { return std::trunc(v); }

std::string Str(double v) {
  std::string s = formatGeneral(v, 15, false);
  return s[0] == '-' ? s : " " + s;
}

std::string StrSingle(float v) {
  std::string s = formatGeneral(static_cast<double>(v), 7, false);
  // format from the float itself so that 0.1f prints ".1"
  char buf[64];
  if (v != 0) {
    // The float's own 7 digits are read back as a double, so the widening error of 0.1f
    // (0.10000000149...) is gone before the final formatting.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
    std::string f(buf, r.ptr);
    double back = 0;
    std::from_chars(f.data(), f.data() + f.size(), back);
    s = formatGeneral(back, 7, false);
  }
  return s[0] == '-' ? s : " " + s;
}

std::string CStr(double v) { return formatGeneral(v, 15, true); }

std::string CStrSingle(float v) {
  if (v == 0) return "0";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
  std::string f(buf, r.ptr);
  double back = 0;
  std::from_chars(f.data(), f.data() + f.size(), back);
  return formatGeneral(back, 7, true);
}

std::string PrintNumber(double v) { return Str(v) + " "; }

long long Len(std::string_view s) { return static_cast<long long>(s.size()); }

std::string Mid(std::string_view s, long long start, long long length) {
  if (start < 1) start = 1;
  // substr throws when its position lies past the end, so this test has to come first.
  if (start > Len(s)) return {};
  auto pos = static_cast<size_t>(start - 1);
  if (length < 0) return std::string(s.substr(pos));
  return std::string(s.substr(pos, static_cast<size_t>(length)));
}

std::string Left(std::string_view s, long long length) {
  if (length <= 0) return {};
  return std::string(s.substr(0, static_cast<size_t>(std::min(length, Len(s)))));
}

std::string Right(std::string_view s, long long length) {
  if (length <= 0) return {};
  if (length >= Len(s)) return std::string(s);
  return std::string(s.substr(s.size() - static_cast<size_t>(length)));
}

long long InStr(long long start, std::string_view s, std::string_view find) {
  if (start < 1) start = 1;
  // An empty find matches at start itself, up to just behind the last character: in "abc" 4 gives
  // 4 and 5 gives 0.
  if (find.empty()) return start <= Len(s) + 1 ? start : 0;
  if (start > Len(s)) return 0;
  auto p = s.find(find, static_cast<size_t>(start - 1));
  return p == std::string_view::npos ? 0 : static_cast<long long>(p) + 1;
}

long long InStrRev(std::string_view s, std::string_view find, long long start) {
  if (start == -1) start = Len(s);
  if (start < 1 || start > Len(s)) return find.empty() && start >= 0 && start <= Len(s) ? start : 0;
  if (find.empty()) return start;
  if (static_cast<long long>(find.size()) > start) return 0;
  // The text is cut to its first start characters, so a match has to end within them: "bc" in
  // "abcabc" from 5 searches "abcab" and gives 2.
  auto p = s.substr(0, static_cast<size_t>(start)).rfind(find);
  return p == std::string_view::npos ? 0 : static_cast<long long>(p) + 1;
}

std::string LTrim(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  return std::string(s.substr(b));
}

std::string RTrim(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && s[e - 1] == ' ') --e;
  return std::string(s.substr(0, e));
}

// The temporary from RTrim lives until LTrim has made its copy.
std::string Trim(std::string_view s) { return LTrim(RTrim(s)); }

std::string UCase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}

std::string LCase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

std::string Space(long long n) { return n > 0 ? std::string(static_cast<size_t>(n), ' ') : std::string(); }
std::string String(long long n, char c) { return n > 0 ? std::string(static_cast<size_t>(n), c) : std::string(); }
std::string Chr(int code) { return std::string(1, static_cast<char>(code & 0xFF)); }
// Through unsigned char, so bytes above 127 give 128 to 255 and not negative codes.
int Asc(std::string_view s) { return s.empty() ? 0 : static_cast<unsigned char>(s[0]); }

std::string Hex(long long v) {
  // A negative value is narrowed to 32 bits first, so -1 gives FFFFFFFF and not sixteen digits.
  uint64_t u = v < 0 ? static_cast<uint32_t>(static_cast<int32_t>(v)) : static_cast<uint64_t>(v);
  if (u == 0) return "0";
  std::string r;
  while (u) {
    r += "0123456789ABCDEF"[u & 0xF];
    u >>= 4;
  }
  // The digits were collected lowest first.
  std::reverse(r.begin(), r.end());
  return r;
}

bool IsNumeric(std::string_view s) { return ToDouble(s).has_value(); }

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), isDigit);
}

}  // namespace vb
