#pragma once
// The main window's 10 ms timer Timer1: the bar-graph marker, the band scan and its level
// stop, the level stop of the function-record scan, the reply mute, the rig's one-shot
// initialisation text and the meter query of "FT-DX" rigs.
#include <cstdint>
#include <string>

namespace mainwin {
class RigForm;
}

namespace mainwin {

class FastTimer {
 public:
  // One tick.
  void Timer1_Timer();

  int16_t MarkerTicks = 0;     // ticks towards hiding the bar-graph marker
  int16_t MeterPollTicks = 0;  // ticks towards the next "FT-DX" meter query

  // Longest gap between ticks while none of the above has anything to do (milliseconds):
  // the marker, a scan, a mute or the initialisation text that comes up meanwhile starts
  // at most this late.
  static constexpr int IdleGap = 50;
  // Something for the ticks to look after.
  bool HasWork();

 protected:
  mainwin::RigForm& F();
  void WireFastTimer();

 private:
  void StepBandScan();
  void LevelStops();
  void SendInitString();
  void LightInitButtons(const std::string& us7);
  void MeterQuery();
};

}  // namespace mainwin
