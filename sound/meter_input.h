#pragma once
// The audio level meter input used by the band scan's and the function-record scan's
// level stop.
#include <cstdint>
#include <functional>

namespace sound {

// The peak of the latest meter buffer: the largest distance of its 8-bit samples from 128
// (0 to 128). The wait for a buffer is bounded; without an open meter input it gives 0.
int16_t ReadMeterPeak();

// Where the peaks come from (the capture back end; tests give their own). Empty: none.
void SetMeterPeakSource(std::function<int16_t()> source);

}  // namespace sound
