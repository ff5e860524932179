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

  // Every count of ticks below counts 10 ms units of measured time: a tick held up (a level
  // stop waits for a meter read, a tenth of a second; the idle gap; a busy machine) counts
  // the units it stood for, any tick at least one.
  int16_t MarkerTicks = 0;     // units towards hiding the bar-graph marker
  int16_t MeterPollTicks = 0;  // units towards the next "FT-DX" meter query
  int TickUnits = 1;           // the units of the running tick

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
  // The 10 ms units since the last tick (at least 1; the first tick 1).
  int MeasureTick();
  // Adds the running tick's units to a count; true when the count reaches the period (in
  // units), which then starts again with what the tick ran past it.
  bool CountTo(int16_t& count, double period);
  double lastTickAt_ = -1;
  double tickCarry_ = 0;  // a part of a unit, counted with the next tick
  void StepBandScan();
  void LevelStops();
  void SendInitString();
  void LightInitButtons(const std::string& us7);
  void MeterQuery();
};

}  // namespace mainwin
