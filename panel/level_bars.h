#pragma once
// The level scroll bars of the slider panel (AFGain, RFGain, PGain, Filter, Knotch, VOX,
// VScroll1(0..3), VScroll2): a change sets the bar's level, which is shown and sent to the
// rig unless it comes from the rig (a reply or the slider set-up is writing it).

namespace panel {

class Panel;

// Connects the change, scroll and lost-focus handlers of the level bars.
void WireLevelBars(Panel& f);

}  // namespace panel
