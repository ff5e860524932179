#include "rig/frequency.h"

#include <algorithm>
#include <cmath>

#include "platform/basic/vb.h"

namespace rig {

namespace {

int64_t Clamp(int64_t hz) { return std::clamp(hz, -FrequencyValue::kLimitHz, FrequencyValue::kLimitHz); }

}  // namespace

FrequencyValue::FrequencyValue(int64_t hz, DigitRule rule) : hz_(Clamp(hz)), rule_(rule) {}

FrequencyValue FrequencyValue::Number(int64_t hz) { return {hz, DigitRule{}}; }

FrequencyValue FrequencyValue::Trimmed(int64_t hz) { return {hz, DigitRule{.intWidth = 0}}; }

FrequencyValue FrequencyValue::Blank(int64_t hz) { return {hz, DigitRule{.signBlank = true, .intWidth = 0}}; }

FrequencyValue FrequencyValue::Fixed(int64_t hz, int decimals, int intWidth) {
  return {hz, DigitRule{.intWidth = static_cast<uint8_t>(std::clamp(intWidth, 0, 30)),
                        .point = decimals > 0,
                        .decimals = static_cast<int8_t>(std::clamp(decimals, 0, 30))}};
}

int64_t FrequencyValue::HzOf(double kHz) {
  const double hz = std::nearbyint(kHz * 1000.0);
  if (std::isnan(hz)) return 0;
  if (hz >= static_cast<double>(kLimitHz)) return kLimitHz;
  if (hz <= -static_cast<double>(kLimitHz)) return -kLimitHz;
  return static_cast<int64_t>(hz);
}

FrequencyValue FrequencyValue::Read(std::string_view s) {
  // a plain decimal number: blanks, a sign, digits, a point, digits
  size_t i = 0;
  DigitRule rule;
  while (i < s.size() && s[i] == ' ') ++i;
  const size_t blanks = i;
  char sign = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) sign = s[i++];
  const size_t intStart = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  const std::string_view intDigits = s.substr(intStart, i - intStart);
  bool point = false;
  std::string_view fracDigits;
  if (i < s.size() && s[i] == '.') {
    point = true;
    const size_t fracStart = ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    fracDigits = s.substr(fracStart, i - fracStart);
  }
  bool plain = i == s.size() && blanks <= 30 && intDigits.size() <= 30 && fracDigits.size() <= 30 &&
               (sign == 0 || !intDigits.empty() || !fracDigits.empty());
  // the value exactly, from the digits: kHz whole, then Hz; digits below 1 Hz are cut (as
  // the set-frequency command cuts them), and the text is then drawn to the Hz
  int64_t hz = 0;
  if (plain) {
    const std::string_view significant = intDigits.substr(std::min(intDigits.find_first_not_of('0'), intDigits.size()));
    plain = significant.size() <= 12;
    if (plain) {
      for (char c : significant) hz = hz * 10 + (c - '0');
      for (size_t k = 0; k < 3; ++k) hz = hz * 10 + (k < fracDigits.size() ? fracDigits[k] - '0' : 0);
      if (sign == '-') hz = -hz;
      if (sign == '-' && hz == 0) return Number(0);
      if (fracDigits.find_first_not_of('0', 3) != std::string_view::npos) fracDigits = fracDigits.substr(0, 3);
    }
  }
  if (!plain) {
    // its leading number, as every reader of a frequency text reads it (cut to the Hz)
    const double kHz = vb::Val(s) * 1000.0;
    if (!(std::abs(kHz) < static_cast<double>(kLimitHz))) return Number(HzOf(vb::Val(s)));
    return Number(static_cast<int64_t>(std::trunc(kHz + std::copysign(1e-6, kHz))));
  }
  rule.blanks = static_cast<uint8_t>(blanks);
  rule.plus = sign == '+';
  rule.intWidth = static_cast<uint8_t>(intDigits.size());
  rule.point = point;
  rule.decimals = static_cast<int8_t>(fracDigits.size());
  return {hz, rule};
}

std::optional<FrequencyValue> FrequencyValue::ReadTyped(std::string_view s) {
  size_t i = s.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::nullopt;
  const size_t end = s.find_last_not_of(' ') + 1;
  if (s[i] == '+' || s[i] == '-') ++i;
  bool digit = false, point = false;
  for (; i < end; ++i) {
    if (s[i] >= '0' && s[i] <= '9')
      digit = true;
    else if (s[i] == '.' && !point)
      point = true;
    else
      return std::nullopt;
  }
  if (!digit) return std::nullopt;
  return Read(s);
}

std::string FrequencyValue::Text() const {
  const bool negative = hz_ < 0;
  const uint64_t a = negative ? static_cast<uint64_t>(-hz_) : static_cast<uint64_t>(hz_);
  const uint64_t whole = a / 1000, part = a % 1000;

  // decimals: the rule's, or more where the value needs them (a rule never drops Hz)
  std::string frac = std::to_string(1000 + part).substr(1);  // three digits
  size_t needed = frac.find_last_not_of('0') == std::string::npos ? 0 : frac.find_last_not_of('0') + 1;
  frac.resize(needed);
  if (rule_.decimals > 0 && frac.size() < static_cast<size_t>(rule_.decimals))
    frac.append(static_cast<size_t>(rule_.decimals) - frac.size(), '0');

  std::string digits;
  if (whole != 0 || rule_.intWidth > 0) digits = std::to_string(whole);
  if (digits.size() < rule_.intWidth) digits.insert(0, rule_.intWidth - digits.size(), '0');
  // the number forms write 0 as "0"
  if (rule_.decimals < 0 && digits.empty() && frac.empty()) digits.assign(1, '0');

  std::string out(rule_.blanks, ' ');
  if (rule_.signBlank && !negative) out += ' ';
  if (negative)
    out += '-';
  else if (rule_.plus)
    out += '+';
  out += digits;
  if (!frac.empty() || rule_.point) out += '.';
  out += frac;
  return out;
}

}  // namespace rig
