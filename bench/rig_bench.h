#pragma once
// A rig family set up by hand for the benchmarks that drive the rig session.
#include "bench/bench_fixture.h"
#include "rig/rig_def.h"
#include "rig/session.h"

namespace bench {

// A rig of the family with an empty definition that the benchmark fills in.
inline rig::RigDefinition& UseRig(mainwin::RigForm& f, const char* name, const char* type) {
  f.RigName = name;
  f.RigSession().RigType = type;
  f.RigSession().RigDef = {};
  return f.RigSession().RigDef;
}

}  // namespace bench
