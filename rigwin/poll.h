#pragma once
// The rig poll: one polling cycle, run by the clock label's change every second change
// while polling is on; and the reply-drop and reply-mute counters that the set-frequency
// command sets and the main window's timers count down.
#include <cstdint>
#include <string_view>
#include "station_if/hub.h"

namespace rig {

class Poll : public virtual station::Hub {
 public:
  // One cycle. KENWOOD rigs: while transmitting the meter query "RM<n>;RM;" straight to
  // the open rig port (and to the serial monitor), else "XGETSMETER" and "XREADMODE".
  // Other rigs: "XGETSMETER", then after 0.3 s "XREADMODE" and after another 0.15 s
  // "XGETFREQ", then the band-plan pass; input found waiting is read instead of the next
  // query and ends the cycle, and while the operator tunes (knob dragged, arrow held) the
  // cycle holds back and the next one comes two clock changes later. The divider text is
  // handed on to the reply reader and the band-plan pass.
  void PollRig(std::string_view divider);

  static constexpr double kPollPause = 0.15;  // seconds between the steps of a cycle

 protected:
  Poll& F() { return *this; }
};

}  // namespace rig
