#include "sound/meter_input.h"

#include <algorithm>
#include <utility>

#include "platform/ui/dialogs.h"

namespace sound {

namespace {
std::function<int16_t()>& Source() {
  static std::function<int16_t()> source;
  return source;
}
std::vector<std::string>& DeviceNames() {
  static std::vector<std::string> names;
  return names;
}
bool& Open() {
  static bool open = false;
  return open;
}
}  // namespace

void SetMeterPeakSource(std::function<int16_t()> source) { Source() = std::move(source); }

int16_t ReadMeterPeak() {
  if (!Source()) return 0;  // no capture device attached: silence
  return std::clamp<int16_t>(Source()(), 0, 128);
}

bool OpenMeterInput() {
  if (!Source()) {
    ui::MsgBox("No sound input device could be opened.");
    return false;
  }
  Open() = true;
  return true;
}

void CloseMeterInput() { Open() = false; }

bool MeterInputOpen() { return Open(); }

std::vector<std::string> CaptureDeviceNames() { return DeviceNames(); }

void SetCaptureDeviceNames(std::vector<std::string> names) { DeviceNames() = std::move(names); }

}  // namespace sound
