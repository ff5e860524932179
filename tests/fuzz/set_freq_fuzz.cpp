// The set-frequency command for fuzzed display texts, templates and rig families, the
// "B = A" flags and the PEGASUS rig's own command; the display text reaches the builders
// as a typed, pasted or recalled frequency does. The rig port is selected but closed.
#include "main/rig_form.h"
#include "rig/origin.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/faces.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mainwin::RigForm& f = fuzz::Main();
  FuzzedDataProvider in(data, size);
  static const char* const families[] = {"KENWOOD", "ICOM", "YAESU", "TEN-TEC"};
  static const char* const models[] = {"TS-2000", "FT-DX5000", "IC-7300", "FT-817", "TT-538", "PEGASUS"};
  static const char* const templates[] = {"FA<FREQ11>;", "FE FE <ADDR> E0 05 <FREQ10> FD", "<FREQ8>01",
                                          "*A<FREQ7>\r", "FB<FREQ11>;", ""};
  static const char* const modes[] = {" USB", " LSB", "  CW", "  AM", "  FM", "RTTY", ""};
  f.RigSession().RigType = in.PickValueInArray(families);
  f.RigName = in.PickValueInArray(models);
  f.Caption = f.RigName == "PEGASUS" ? "PEGASUS" : f.RigName;
  f.SetRigPort(1);
  rig::RigDefinition& d = f.RigSession().RigDef;
  d = {};
  d.SendAsHex = in.ConsumeBool();
  d.RevData = in.ConsumeBool();
  d.Add[1] = "94";
  d.SetFreq = in.ConsumeBool() ? std::string(in.PickValueInArray(templates)) : in.ConsumeRandomLengthString(64);
  f.Mode.Caption = in.PickValueInArray(modes);
  const std::string text = in.ConsumeRemainingBytesAsString();
  {
    rig::OriginScope fromRig(f.RigSession().Changes, rig::Value::Frequency, rig::Origin::Rig);
    ReadFace(f.FreqDisp).Text = text;
  }
  f.BuildFreqCommand("");
  f.SendFreq(std::string(text));
  return 0;
}
