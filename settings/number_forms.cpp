#include "settings/number_forms.h"

#include <cmath>

namespace rigini {

std::optional<vb::Colour> ColourOf(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  double r = std::nearbyint(v);
  if (std::fabs(r) > 9007199254740992.0) return std::nullopt;
  return static_cast<vb::Colour>(r);
}

std::optional<int64_t> FixedOf(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  double r = std::nearbyint(v * 10000.0);
  // the largest doubles below 2^63 in magnitude
  if (r >= 9223372036854775807.0 || r < -9223372036854775807.0) return std::nullopt;
  return static_cast<int64_t>(r);
}

std::string PrintFixed(int64_t scaled) {
  bool negative = scaled < 0;
  uint64_t mag = negative ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
  uint64_t whole = mag / 10000, frac = mag % 10000;
  std::string s = negative ? "-" : " ";
  if (whole != 0 || frac == 0) s += std::to_string(whole);
  if (frac != 0) {
    std::string f = std::to_string(frac);
    f.insert(0, 4 - f.size(), '0');
    while (!f.empty() && f.back() == '0') f.pop_back();
    s += "." + f;
  }
  return s + " ";
}

std::string PrintWhole(long long v) { return (v < 0 ? "" : " ") + std::to_string(v) + " "; }

}  // namespace rigini
