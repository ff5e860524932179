#pragma once
// The operating frequency of the station: a value in Hz that the frequency display draws.
#include <cstdint>
#include <string>

#include "rig/frequency.h"

namespace tuning {

using rig::DigitRule;
using rig::FrequencyValue;

class FrequencyDisplay;

// The operating frequency of the station (the state the display draws). Set through the
// display (FrequencyDisplay::Show, or the operator's typing); read by every rule.
class OperatingFrequency {
 public:
  const FrequencyValue& Value() const { return value_; }
  int64_t Hz() const { return value_.Hz(); }
  double KHz() const { return value_.KHz(); }
  // The text as the display draws it ("14070.5", " 14070", "14000.00"): memories, the set-up
  // file and the rig service's answers keep it as it stands.
  std::string Text() const { return value_.Text(); }

 private:
  friend class FrequencyDisplay;
  FrequencyValue value_ = FrequencyValue::Fixed(14'000'000, 2);
};

}  // namespace tuning
