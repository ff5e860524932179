#pragma once
// A frequency: a value in Hz, and the digits its text in kHz is written with.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rig {

// How the kHz digits of a frequency are written.
struct DigitRule {
  uint8_t blanks = 0;      // leading blanks
  bool signBlank = false;  // one blank more unless negative (the number-to-text form " 14070")
  bool plus = false;       // "+" before a value that is not negative
  uint8_t intWidth = 1;    // integer digits at least (leading zeros); 0: none below 1 kHz (".5")
  bool point = false;      // a decimal point also without decimals ("14070.")
  int8_t decimals = -1;    // decimals at least (trailing zeros); -1: as many as the value needs
};

// A frequency in Hz with the digits its text is written with. Every rule that compares, sends
// or stores the frequency reads Hz() (or KHz()); Text() draws it. Values are held within
// +-kLimitHz (15 digits: every one written exactly); beyond, they stop at the limit.
class FrequencyValue {
 public:
  static constexpr int64_t kLimitHz = 999'999'999'999'999;

  FrequencyValue() = default;  // 0 Hz written "0"
  FrequencyValue(int64_t hz, DigitRule rule);

  // The written forms: the decimal number (14070.5, 0.5, 7050) ...
  static FrequencyValue Number(int64_t hz);
  // ... the same without a leading zero (.5) ...
  static FrequencyValue Trimmed(int64_t hz);
  // ... the number-to-text form: a blank unless negative, no leading zero (" 14070.5", " .5")
  static FrequencyValue Blank(int64_t hz);
  // ... fixed decimals, integer digits zero-filled to a width (14000.00, 014250.00).
  static FrequencyValue Fixed(int64_t hz, int decimals, int intWidth = 1);
  // A text in kHz typed by the operator, stored in a file or memory, or sent by a peer: read
  // once, with the digits it is written with, so it is drawn again as it stands. A text that
  // is not a plain decimal number ("14.1abc", "1.4E4", " 14 070") reads as its leading number
  // and is drawn as that number (14.1); digits below 1 Hz round to the nearest Hz.
  static FrequencyValue Read(std::string_view kHzText);
  // A text in kHz that the operator typed, taken only when it is a plain decimal number
  // (blanks around it, a sign, digits and one point, a digit at least), and then read as
  // Read reads it; nothing for any other text ("14,07a!", "1.4E4", " 14 070", "", ".").
  static std::optional<FrequencyValue> ReadTyped(std::string_view kHzText);
  // kHz to the nearest Hz, stopped at the limit.
  static int64_t HzOf(double kHz);

  int64_t Hz() const { return hz_; }
  double KHz() const { return static_cast<double>(hz_) / 1000.0; }
  const DigitRule& Digits() const { return rule_; }
  // The text in kHz as its rule writes it.
  std::string Text() const;
  // The same value with other digits.
  FrequencyValue WithHz(int64_t hz) const { return FrequencyValue(hz, rule_); }

  // Same value and same digits: the display would not change.
  bool SameText(const FrequencyValue& o) const { return Text() == o.Text(); }

 private:
  int64_t hz_ = 0;
  DigitRule rule_{};
};

}  // namespace rig
