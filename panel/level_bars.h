#pragma once
// The level scroll bars of the slider panel (AFGain, RFGain, PGain, Filter, Knotch, VOX,
// VScroll1(0..3), VScroll2): a change shows the value and sends it to the rig, except when
// the level comes from the rig (a reply or the slider set-up is writing it) or is the
// emulated-rig peer's (a client's level: shown only).
namespace mainwin {
class RigForm;
}

namespace panel {

// Connects the change, scroll and lost-focus handlers of the level bars.
void WireLevelBars(mainwin::RigForm& f);

}  // namespace panel
