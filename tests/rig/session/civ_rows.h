#pragma once
// The CI-V templates as the rig database holds them for an Icom rig.
#include "rig/rig_def.h"

namespace rig::testing {

inline void CivTemplates(RigDefinition& d) {
  d.RevData = true;
  d.GetFreq = "FEFE<ADDR>E003FD";
  d.ReadMode = "FEFE<ADDR>E004FD";
  d.GetSMeter = "FEFE<ADDR>E01502FD";
  d.USB = "FEFE<ADDR>E0060102FD";
  d.LSB = "FEFE<ADDR>E0060002FD";
  d.CWw = "FEFE<ADDR>E0060302FD";
  d.CWn = "FEFE<ADDR>E0060702FD";
}

}  // namespace rig::testing
