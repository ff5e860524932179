#include "rigdb/fn_csv.h"

#include "platform/basic/vb.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"
#include "rigdb/work_pace.h"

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

namespace {

// One exchange at a time: an import serves events while it runs.
bool exchanging = false;
const char* const kStopped = "The import of RigFunctions.csv was stopped when its window closed. Nothing was imported.";

}  // namespace

void ExportFunctions(FnCsvForm form) {
  if (exchanging) return;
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

void ImportFunctions(FnCsvForm form, const std::function<void()>& reloaded, ui::Form* window,
                     widgets::ProgressBar* bar) {
  if (exchanging) return;
  if (ui::MsgBox("Do you want to Import RigFunctions.csv ?", ui::vbYesNo + ui::vbCritical + ui::vbDefaultButton2,
                 "MsgBox Demonstration") != ui::vbYes)
    return;
  if (!files::Exists(kReadName)) {
    ui::MsgBox("RigFunctions.csv not found");
    return;
  }
  exchanging = true;
  struct Done {
    ~Done() { exchanging = false; }
  } done;
  WorkPace pace(window, bar, 1);
  std::vector<std::string> lines;
  bool going = true;
  if (!files::ReadLinesBy(kReadName, [&](std::string& line) {
        lines.push_back(std::move(line));
        return going = pace.Step(0);
      })) {
    ui::MsgBox("RigFunctions.csv could not be read.");
    return;
  }
  if (!going) {
    if (!clk::ShuttingDown()) ui::MsgBox(kStopped);
    return;
  }
  pace.SetTotal(static_cast<long>(lines.size()));
  db::Database base;
  if (!base.Open(kDatabase)) {
    ui::MsgBox(base.Error());
    return;
  }
  // a statement or two a record, in one transaction
  db::TableWriter rows(base, "rigfn");
  if (!rows.IsOpen() || !base.BeginTrans()) {
    ui::MsgBox(!rows.Error().empty() ? rows.Error() : base.Error());
    return;
  }
  // nothing of the file is kept; the message (if any) says why
  auto notStored = [&](const std::string& message) {
    rows.Close();
    base.Rollback();
    if (!message.empty()) ui::MsgBox(message);
  };
  auto failed = [](const std::string& why) {
    return "RigFunctions.csv cannot be imported: " + why + "\r\nNothing was imported.";
  };

  const int wanted = static_cast<int>(form);
  db::TableWriter::Fields fields;
  long count = 0;
  for (const std::string& line : lines) {
    if (!pace.Step(++count))
      return notStored(clk::ShuttingDown() ? "" : kStopped);
    // each line is one record; a line cut short or without the 20 key values is passed over
    auto values = ReadFnValues(line);
    if (!values || values->size() < 20) continue;
    const std::string& rawName = (*values)[18];
    const std::string& rawFreq = (*values)[19];
    const std::string name = Key(rawName), freq = Key(rawFreq);
    if (name.empty() && freq.empty()) continue;  // a blank row of the grid stays out
    // the row as the table holds it, else the row an earlier import stored from it
    auto id = rows.FindFirst({"RigName", "Freq"}, {db::Value(rawName), db::Value(rawFreq)});
    if (id && *id == 0 && (name != rawName || freq != rawFreq))
      id = rows.FindFirst({"RigName", "Freq"}, {db::Value(name), db::Value(freq)});
    fields.clear();
    const int last = std::min(wanted, static_cast<int>(values->size()));
    for (int k = 1; k <= last; ++k)
      if (k != 19 && k != 20) fields.emplace_back(FnCsvField(k), (*values)[static_cast<size_t>(k - 1)]);
    bool stored = false;
    if (id && *id == 0) {
      fields.emplace_back("RigName", name);
      fields.emplace_back("Freq", freq);
      stored = rows.Add(fields).has_value();
    } else if (id) {
      stored = rows.Edit(*id, fields);
    }
    // a record the table refuses is abandoned; a database that fails keeps nothing
    if (!stored && !rows.Refused()) return notStored(failed(rows.Error()));
  }
  if (!rows.Close() || !base.CommitTrans()) return notStored(failed(!rows.Error().empty() ? rows.Error() : base.Error()));
  if (reloaded) reloaded();
  ui::MsgBox("DONE");
}

}  // namespace rigdb
