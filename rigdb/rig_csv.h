#pragma once
// "RIGNAME.CSV": rig definitions as text, one per line, 71 values each in double quotes
// joined by commas (a quote inside a value doubled, csv_values.h), CR LF after each line.
// The import stores the file in one transaction; a line that holds no definition the table
// takes is left out, and its last message names it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/db.h"

namespace rigdb {

inline constexpr int kRigCsvValues = 71;

// The column of a position 1..71 ("" for positions 70 and 71, which stay empty).
std::string_view RigCsvColumn(int position);
// The order in which the import stores the positions of a line (Band ends with position
// 58 and ReadFreq with position 12).
const std::vector<int>& RigCsvImportOrder();

// The line of the current row, without its end: values trimmed of blanks, a Null as the
// empty value (position 7: "Null"), Booleans "True"/"False", a missing column empty. When
// the row cannot be written as a line, problem says why ("it cannot be read: ...", "USB holds
// a line break").
std::string RigCsvLine(db::Recordset& rs, std::string* problem = nullptr);
// The same with the columns of positions 1..71 in the set found once (RigCsvFields), for many
// rows.
std::vector<std::optional<int>> RigCsvFields(const db::Recordset& rs);
std::string RigCsvLine(db::Recordset& rs, const std::vector<std::optional<int>>& fields,
                       std::string* problem = nullptr);

// Splits a line at every quote-comma-quote, as files written before quotes were doubled
// are read: value k is the text between, the first character of each value and the last
// kept character of the last value dropped unchecked. At most 71 values; nothing when the
// line cannot be split.
std::optional<std::vector<std::string>> SplitRigLine(std::string_view line);

// The 71 values of a rig definition's line, the first naming the rig: as the export writes
// them, or (where that reading gives no definition) as a file written before quotes were
// doubled holds them. Nothing, with why ("it is empty", "it holds 4 values; a rig definition
// has 71" ...), when the line holds no definition.
std::optional<std::vector<std::string>> ReadRigLine(std::string_view line, std::string* why = nullptr);

}  // namespace rigdb
