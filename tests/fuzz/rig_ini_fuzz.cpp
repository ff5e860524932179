// rig.ini as another program or the operator left it: read by the shared reader (every key
// of the main window's start-up and of a selected rig port's profile) and rewritten by the
// shared rewriter and the main window's own writer.
#include "main/rig_form.h"
#include "settings/rig_ini.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mainwin::RigForm& f = fuzz::Main();
  FuzzedDataProvider in(data, size);
  static const char* const ports[] = {" ", "1", "3", "8"};
  const std::string port = in.PickValueInArray(ports);
  fuzz::Put("rig.ini", in.ConsumeRemainingBytesAsString());
  if (auto lines = rigini::ReadLines()) {
    for (const auto& line : *lines)
      for (const char* key : {"XRIG=", "RIGPORT=", "SPEED 1=", "BANDREM03=", "HOSTNAME="}) rigini::ValueOf(line, key);
    const rigini::RewritePlan plan = rigini::PlanFor({{"XRIG=", "TS-2000"}, {"RIGPORT=", "1"}});
    rigini::ApplyRewrite(*lines, plan);
  }
  f.InitRig(port);
  f.SaveRig("");
  return 0;
}
