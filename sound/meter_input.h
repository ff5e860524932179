#pragma once
// The audio level meter input used by the band scan's and the function-record scan's
// level stop.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sound {

// The capture device the meter opens: -1 the system's default input, 0 upward a device.
inline int16_t CaptureDevice = -1;
// Bytes of each capture buffer (8000 one-byte samples a second).
inline int32_t CaptureBytes = 800;

// Opens the meter input on CaptureDevice. False, after a message box, when no input can
// be opened (no capture back end is attached).
bool OpenMeterInput();
// Closes the meter input; nothing happens when none is open.
void CloseMeterInput();
bool MeterInputOpen();

// The peak of the latest meter buffer: the largest distance of its 8-bit samples from 128
// (0 to 128). The wait for a buffer is bounded; without an open meter input it gives 0.
int16_t ReadMeterPeak();

// Where the peaks come from (the capture back end; tests give their own). Empty: none.
void SetMeterPeakSource(std::function<int16_t()> source);

// Names of the capture devices, device 0 first, as the capture back end reports them.
std::vector<std::string> CaptureDeviceNames();
void SetCaptureDeviceNames(std::vector<std::string> names);

}  // namespace sound
