#pragma once
// "RigFunctions.CSV": the function records of table rigfn as text, one record a line,
// every value in double quotes (a quote inside a value doubled, csv_values.h), joined by
// commas, CR LF after each line.
// The full form has 23 values (FNT1-9, FNP1-9, RigName, Freq, Mode, Scan, Desc); the short
// form the first 20 of them.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/db.h"
#include "platform/ui/form.h"
#include "widgets/progress_bar.h"

namespace rigdb {

enum class FnCsvForm { Full = 23, Short = 20 };

// The field of value k (1 first) of a line.
std::string_view FnCsvField(int k);
// The line of the current row, without its end. When the row cannot be written as a line,
// problem says why ("cannot be read (...)", "holds a line break in Desc, ...").
std::string FnCsvLine(db::Recordset& rs, FnCsvForm form, std::string* problem = nullptr);
// The same with the fields of the form's values found once in the set (FnCsvFields), for
// many rows.
std::vector<std::optional<int>> FnCsvFields(const db::Recordset& rs, FnCsvForm form);
std::string FnCsvLine(db::Recordset& rs, const std::vector<std::optional<int>>& fields,
                      std::string* problem = nullptr);
// The values of one line (ReadCsvValues); where that reading gives no record of 23 or 20
// values, as a file written before quotes were doubled holds them. Nothing when a quoted
// value is not closed.
std::optional<std::vector<std::string>> ReadFnValues(std::string_view line);

// The export and import of the two windows; the import calls reloaded before its "DONE".
// Both serve events while they run, stop when the window they run for is closed meanwhile
// (the export leaves the file as it was, the import stores nothing) and show how far they are
// on the bar once they run long. The import stores the file in one transaction; a line that
// holds no record the table takes is left out, and "DONE" says how many and which. One
// exchange at a time (exchange.h).
void ExportFunctions(FnCsvForm form, ui::Form* window = nullptr, widgets::ProgressBar* bar = nullptr);
void ImportFunctions(FnCsvForm form, const std::function<void()>& reloaded = {}, ui::Form* window = nullptr,
                     widgets::ProgressBar* bar = nullptr);


}  // namespace rigdb
