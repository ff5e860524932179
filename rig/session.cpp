/*
 * Ties the session's public references to one privately held block.
 */
#include "rig/session.h"

#include "rig/origin.h"
#include "rig/rig_def.h"
#include "rig/toggles.h"
#include "rig/vfo.h"

namespace rig {

struct Session::Held {
  RigDefinition def;
  RigQuirks quirks;
  ToggleStates toggles;
  Origins changes;
};

// held_ is declared first, so it exists before the references bind to it.
Session::Session()
    : held_(std::make_unique<Held>()),
      RigDef(held_->def),
      Quirks(held_->quirks),
      Toggles(held_->toggles),
      VfoInUse(Vfo::A),
      Changes(held_->changes) {}

Session::~Session() = default;

}  // namespace rig
