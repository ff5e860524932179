// The main window's state files as found at start-up: "RIGform.Pos" (position, memory
// texts, open-window flags, colours, slider and option values, watched program, operator)
// and "RIGMEM.MEM" (four tables of numbers), each read and written back.
#include "main/rig_form.h"
#include "platform/ui/form.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mainwin::RigForm& f = fuzz::Main();
  FuzzedDataProvider in(data, size);
  const bool pos = in.ConsumeBool();
  fuzz::Put(pos ? "RIGform.Pos" : "RIGMEM.MEM", in.ConsumeRemainingBytesAsString());
  if (pos) {
    f.ReadFormPos();
    f.WriteFormPos();
    // the windows the file reopened go, as at shutdown
    ui::Forms::Reset();
  } else {
    f.GetMem();
    f.SaveMem();
  }
  return 0;
}
