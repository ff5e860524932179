// The CSV imports of the rig database: "RIGNAME.CSV" (rig definitions, through the command
// setup window) and "RigFunctions.CSV" in both of its forms (the function-record window's
// 23 values and the small exchange window's 20), as files another program or an older
// export left. The database is put back as shipped after each input.
#include "main/rig_form.h"
#include "platform/db/db.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"
#include "rigdb/cmd_setup_f.h"
#include "rigdb/fn_csv.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Main();
  static const std::string shipped = files::ReadAll(db::kRigDatabase).value_or("");
  FuzzedDataProvider in(data, size);
  const int which = in.ConsumeIntegralInRange<int>(0, 2);
  const std::string bytes = in.ConsumeRemainingBytesAsString();
  fuzz::Dialogs().msgBoxAnswers = {ui::vbYes};
  if (which == 0) {
    fuzz::Put("RIGNAME.CSV", bytes);
    ui::Forms::get<rigdb::CmdSetupF>().ImportRigs();
    if (auto* w = ui::Forms::find<rigdb::CmdSetupF>()) ui::Forms::Unload(*w);
  } else {
    fuzz::Put("RigFunctions.CSV", bytes);
    rigdb::ImportFunctions(which == 1 ? rigdb::FnCsvForm::Full : rigdb::FnCsvForm::Short);
  }
  fuzz::Put(std::string(db::kRigDatabase), shipped);
  return 0;
}
