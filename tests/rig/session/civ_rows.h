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

// The RTTY mode and the level queries of the same rows (AF, RF and the four user levels).
inline void CivLevelTemplates(RigDefinition& d) {
  d.RTTY = "FEFE<ADDR>E0060402FD";
  d.GetAF = "FEFE<ADDR>E01401FD";
  d.USR1 = "FEFE<ADDR>E0140CFD";
  d.GetRF = "FEFE<ADDR>E01402FD";
  d.User1 = "FEFE<ADDR>E0140AFD";
  d.User2 = "FEFE<ADDR>E01407FD";
  d.User3 = "FEFE<ADDR>E0140DFD";
}

}  // namespace rig::testing
