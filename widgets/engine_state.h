#pragma once
// State of the main window's side of the rig engine shared with the other subsystems.
#include <array>
#include <cstdint>
#include <string>
#include <vector>


namespace rig {

struct EngineState {
  bool GetDataBusy = false;       // a GetData call is running (re-entry guard)
  // a reply's level is being drawn; the slider set-up is running
  bool SliderQueryActive = false, SliderSetupActive = false;
  // the level values last read from the rig, three digits with leading zeros ("128")
  std::string AFGainValueText, RFGainValueText, PowerValueText, FilterValueText, NotchValueText;

  // Why the selected rig's definition could not be read (the rig database is damaged or
  // holds no row for it), as the operator was told; empty when it was read or no rig is
  // selected. The station is not switched on meanwhile.
  std::string RigDefProblem;
  std::string RigDbMessageSaid;  // the rig database message said last: not said again

  std::string SliderTitlesText;           // slider titles as one text
  std::vector<std::string> SliderTitles;  // the titles, from 0
  std::string DialOffset;                 // kept for the TS-520 (shown nowhere)
};

struct PollState {
  bool DropRepliesFlag = false;  // the rig port's receive event discards its input
  int16_t DropRepliesCount = 0;  // clock changes until the flag clears
  int16_t ReplyMuteTicks = 0;    // 10 ms units during which replies are discarded (the fast timer counts them down by measured time)
};

}  // namespace rig
