// The CSV imports of the rig database: "RIGNAME.CSV" (rig definitions, through the command
// setup window) and "RigFunctions.CSV" in both of its forms (the function-record window's
// 23 values and the small exchange window's 20), as files another program or an older
// export left. Every input goes through the line parsers the imports use; the import itself
// (the window, the file read a block at a time, the database written in one transaction)
// runs for a file it stores something of, and for one in eight of the others: most inputs
// are refused at their first line, and loading the window and the database for each would
// leave a few inputs a second. The database is put back as shipped after an import that
// changed it.
#include <string>
#include <vector>

#include "main/rig_form.h"
#include "platform/db/db.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"
#include "rigdb/cmd_setup_f.h"
#include "rigdb/fn_csv.h"
#include "rigdb/rig_csv.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Whether the rig import stores a definition of the file: a line that holds one.
bool RigFileTaken(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (rigdb::ReadRigLine(line)) return true;
  return false;
}

// Whether the functions import stores a record of the file: a line of 20 or 23 values.
bool FunctionFileTaken(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (auto values = rigdb::ReadFnValues(line); values && (values->size() == 20 || values->size() == 23)) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Main();
  static const std::string shipped = files::ReadAll(db::kRigDatabase).value_or("");
  FuzzedDataProvider in(data, size);
  const int which = in.ConsumeIntegralInRange<int>(0, 2);
  const bool refusedToo = in.ConsumeIntegralInRange<int>(0, 7) == 0;
  const std::string bytes = in.ConsumeRemainingBytesAsString();
  const std::vector<std::string> lines = files::SplitLines(bytes);
  const bool taken = which == 0 ? RigFileTaken(lines) : FunctionFileTaken(lines);
  if (!taken && !refusedToo) return 0;

  fuzz::Dialogs().msgBoxAnswers = {ui::vbYes};
  if (which == 0) {
    fuzz::Put("RIGNAME.CSV", bytes);
    ui::Forms::get<rigdb::CmdSetupF>().ImportRigs();
    if (auto* w = ui::Forms::find<rigdb::CmdSetupF>()) ui::Forms::Unload(*w);
  } else {
    fuzz::Put("RigFunctions.CSV", bytes);
    rigdb::ImportFunctions(which == 1 ? rigdb::FnCsvForm::Full : rigdb::FnCsvForm::Short);
  }
  if (files::ReadAll(db::kRigDatabase) != shipped) fuzz::Put(std::string(db::kRigDatabase), shipped);
  return 0;
}
