#pragma once
// The rig poll: one polling cycle, run by the clock label's change every second change
// while polling is on; and the reply-drop and reply-mute counters that the set-frequency
// command sets and the main window's timers count down.
#include <cstdint>
#include <string_view>

namespace mainwin {
class RigForm;
}

namespace rig {

struct PollState {
  bool DropRepliesFlag = false;  // the rig port's receive event discards its input
  int16_t DropRepliesCount = 0;  // clock changes until the flag clears
  int16_t ReplyMuteTicks = 0;    // 10 ms ticks during which replies are discarded
};

class Poll : public PollState {
 public:
  // One cycle. KENWOOD rigs: while transmitting the meter query "RM<n>;RM;" straight to
  // the open rig port, else "XGETSMETER" and "XREADMODE". Other rigs: "XGETSMETER",
  // "XREADMODE" and "XGETFREQ" 0.15 s apart; a reply found waiting is read instead of the
  // next query and ends the cycle.
  void PollRig(std::string_view divider);

 protected:
  mainwin::RigForm& F();
};

}  // namespace rig
