// A saved set-up file (*.SST) replayed on the main window, as the file chooser's restore
// does with a file that another program or an older version wrote. Failures the replay
// reports (a line that is no number, a value a control refuses) end it as in the program.
#include "main/rig_form.h"
#include "platform/files/files.h"
#include "setups/line_reader.h"
#include "main/setup_replay.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Main();
  fuzz::Put("fuzz.SST", std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    mainwin::ReplaySetup((files::WorkingFolder() / "fuzz.SST").string());
  } catch (const setups::ActionError&) {
  }
  return 0;
}
