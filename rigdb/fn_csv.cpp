#include "rigdb/fn_csv.h"

#include "platform/basic/vb.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"

namespace rigdb {

namespace {

constexpr const char* kDatabase = "rigsetup.mdb";
constexpr const char* kWriteName = "RigFunctions.CSV";
constexpr const char* kReadName = "RigFunctions.csv";
// RigName and Freq of a record, without outer blanks and whole: the function keys store and
// find records by the full rig name, so a cut name would add a row at every import
std::string Key(std::string_view value) { return vb::Trim(value); }

}  // namespace

std::string_view FnCsvField(int k) {
  static const std::vector<std::string> fields = [] {
    std::vector<std::string> f;
    for (int n = 1; n <= 9; ++n) f.push_back("FNT" + std::to_string(n));
    for (int n = 1; n <= 9; ++n) f.push_back("FNP" + std::to_string(n));
    for (const char* name : {"RigName", "Freq", "Mode", "Scan", "Desc"}) f.push_back(name);
    return f;
  }();
  if (k < 1 || k > 23) return {};
  return fields[static_cast<size_t>(k - 1)];
}

std::string FnCsvLine(db::Recordset& rs, FnCsvForm form) {
  std::string line;
  for (int k = 1; k <= static_cast<int>(form); ++k) {
    auto v = rs.FieldIndex(FnCsvField(k)) ? rs.Field(FnCsvField(k)) : std::nullopt;
    if (k > 1) line += ',';
    line += '"' + (v ? v->Text() : std::string()) + '"';
  }
  return line;
}

std::optional<std::vector<std::string>> ReadFnValues(std::string_view line) {
  std::vector<std::string> values;
  size_t i = 0;
  while (true) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i < line.size() && line[i] == '"') {
      // the closing quote is the one followed by a comma (blanks allowed) or the line end
      size_t close = std::string_view::npos;
      for (size_t q = line.find('"', i + 1); q != std::string_view::npos; q = line.find('"', q + 1)) {
        size_t after = q + 1;
        while (after < line.size() && line[after] == ' ') ++after;
        if (after >= line.size() || line[after] == ',') {
          close = q;
          break;
        }
      }
      if (close == std::string_view::npos) return std::nullopt;  // cut short
      values.emplace_back(line.substr(i + 1, close - i - 1));
      i = close + 1;
      while (i < line.size() && line[i] == ' ') ++i;
    } else {
      size_t comma = line.find(',', i);
      values.push_back(vb::Trim(line.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i)));
      i = comma == std::string_view::npos ? line.size() : comma;
    }
    if (i >= line.size()) return values;
    ++i;  // the comma
  }
}

void ExportFunctions(FnCsvForm form) {
  if (ui::MsgBox("Do you want to export RigFunctions.csv", ui::vbYesNo) != ui::vbYes) return;
  db::Database base;
  db::Recordset rs;
  if (base.Open(kDatabase)) rs = base.OpenTable("rigfn");
  if (!rs.IsOpen()) {
    ui::MsgBox(base.Error());  // the file keeps what it held
    return;
  }
  std::string content;
  if (rs.RecordCount() > 0)
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) content += FnCsvLine(rs, form) + "\r\n";
  std::string error;
  if (!files::WriteAtomic(kWriteName, content, &error)) {
    ui::MsgBox(error);
    return;
  }
  ui::MsgBox("DONE. ");
}

void ImportFunctions(FnCsvForm form, const std::function<void()>& reloaded) {
  if (ui::MsgBox("Do you want to Import RigFunctions.csv ?", ui::vbYesNo + ui::vbCritical + ui::vbDefaultButton2,
                 "MsgBox Demonstration") != ui::vbYes)
    return;
  if (!files::Exists(kReadName)) {
    ui::MsgBox("RigFunctions.csv not found");
    return;
  }
  auto lines = files::ReadLines(kReadName);
  if (!lines) {
    ui::MsgBox("RigFunctions.csv could not be read.");
    return;
  }
  db::Database base;
  db::Recordset rs;
  if (base.Open(kDatabase)) rs = base.OpenQuery("SELECT * FROM rigfn");
  if (!rs.IsOpen()) {
    ui::MsgBox(base.Error());
    return;
  }

  const int wanted = static_cast<int>(form);
  for (const std::string& line : *lines) {
    // each line is one record; a line cut short or without the 20 key values is passed over
    auto values = ReadFnValues(line);
    if (!values || values->size() < 20) continue;
    const std::string& rawName = (*values)[18];
    const std::string& rawFreq = (*values)[19];
    const std::string name = Key(rawName), freq = Key(rawFreq);
    if (name.empty() && freq.empty()) continue;  // a blank row of the grid stays out
    // the row as the table holds it, else the row an earlier import stored from it
    if (!rs.FindFirst(db::Eq("RigName", rawName) + " AND " + db::Eq("Freq", rawFreq))) continue;
    if (rs.NoMatch() && (name != rawName || freq != rawFreq) &&
        !rs.FindFirst(db::Eq("RigName", name) + " AND " + db::Eq("Freq", freq)))
      continue;
    bool ok = rs.NoMatch() ? rs.AddNew() && rs.SetField("RigName", name) && rs.SetField("Freq", freq) : rs.Edit();
    const int last = std::min(wanted, static_cast<int>(values->size()));
    for (int k = 1; ok && k <= last; ++k) {
      if (k == 19 || k == 20) continue;
      ok = rs.SetField(FnCsvField(k), (*values)[static_cast<size_t>(k - 1)]);
    }
    if (!ok || !rs.Update()) rs.CancelUpdate();  // the record is abandoned
  }
  if (reloaded) reloaded();
  ui::MsgBox("DONE");
}

}  // namespace rigdb
