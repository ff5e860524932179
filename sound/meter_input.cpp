#include "sound/meter_input.h"

#include <algorithm>
#include <utility>

namespace sound {

namespace {
std::function<int16_t()>& Source() {
  static std::function<int16_t()> source;
  return source;
}
}  // namespace

void SetMeterPeakSource(std::function<int16_t()> source) { Source() = std::move(source); }

int16_t ReadMeterPeak() {
  if (!Source()) return 0;  // no capture device attached: silence
  return std::clamp<int16_t>(Source()(), 0, 128);
}

}  // namespace sound
