// Symbolic commands expanded from fuzzed templates and values: every template of the rig
// definition, the rig family and its flags, the rig addresses, the slider values and ranges
// and the panel states that choose one half of an on/off pair. The rig port is selected
// but closed, so the bytes go nowhere.
#include "main/rig_form.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mainwin::RigForm& f = fuzz::Main();
  FuzzedDataProvider in(data, size);
  static const char* const families[] = {"KENWOOD", "ICOM", "CI-V", "YAESU", "TEN-TEC", "Kenwood", ""};
  static const char* const names[] = {"XUSB",     "XLSB",     "XCWW",      "XCWN",      "XAM",       "XFMW",
                                      "XFMN",     "XRTTY",    "XGETFREQ",  "XGETFREQB", "XREADMODE", "XGETSMETER",
                                      "XVFOA",    "XVFOB",    "XFN1",      "XFN5",      "XFN9",      "XSETALPHA",
                                      "XSETBRAVO", "XAFGAIN", "XRFGAIN",   "XPOWER",    "XFILTER",   "XNOTCH",
                                      "XRIT",     "XXIT",     "xBand",     "xUSER5",    "xUSER8",    "ALC",
                                      "PWR",      "SWR",      "AGCAUTO",   "AGCFAST",   "ManString", "XSETCHAR"};
  f.RigSession().RigType = in.PickValueInArray(families);
  static const char* const models[] = {"TS-2000", "FT-DX5000", "IC-7300", "FT-817", "TT-538", "X"};
  f.RigName = in.PickValueInArray(models);
  f.SetRigPort(1);
  f.RIGNUMBER = std::to_string(in.ConsumeIntegralInRange<int>(0, 8));
  rig::RigDefinition& d = f.RigSession().RigDef;
  d = {};
  d.SendAsHex = in.ConsumeBool();
  d.RevData = in.ConsumeBool();
  for (auto& a : d.Add) a = in.ConsumeRandomLengthString(6);
  for (auto& s : f.Sliders) {
    s.Value = in.ConsumeFloatingPoint<float>();
    s.TopValue = in.ConsumeFloatingPoint<float>();
    s.BottomValue = in.ConsumeFloatingPoint<float>();
  }
  const std::string name = in.PickValueInArray(names);
  const std::string tpl = in.ConsumeRemainingBytesAsString();
  for (std::string* field :
       {&d.USB, &d.LSB, &d.CWw, &d.CWn, &d.AM, &d.FMw, &d.FMn, &d.RTTY, &d.GetFreq, &d.ReadFreq, &d.ReadMode,
        &d.GetSMeter, &d.VFOA, &d.VFOB, &d.Alpha, &d.Bravo, &d.AFGain, &d.RFGain, &d.Power, &d.Filter, &d.Notch,
        &d.RITON, &d.XITON, &d.Band, &d.user5, &d.user8, &d.SET_CHAR, &d.Memo4, &d.GetAF})
    *field = tpl;
  for (auto& fn : d.Function) fn = tpl;
  for (auto& m : d.Meter) m = tpl;
  for (auto& a : d.AGC) a = tpl;
  f.SendData(name);
  return 0;
}
