#include "rigdb/fn_csv.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/basic/vb.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"
#include "rigdb/csv_values.h"
#include "rigdb/exchange.h"
#include "rigdb/work_pace.h"

namespace rigdb {

namespace {

constexpr const char* kDatabase = "rigsetup.mdb";
constexpr const char* kWriteName = "RigFunctions.CSV";
constexpr const char* kReadName = "RigFunctions.csv";
// RigName and Freq of a new record: without outer blanks and cut to their first 15
// characters; a record that does not find its row as written finds it by this key, so that
// importing a file again adds no row
std::string Key(std::string_view value) { return vb::Left(vb::Trim(value), 15); }
// A line longer than this holds no function record; it is passed over without being held.
constexpr size_t kLongestLine = 256 * 1024;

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

std::string FnCsvLine(db::Recordset& rs, const std::vector<std::optional<int>>& fields, std::string* problem) {
  std::string line;
  for (size_t k = 0; k < fields.size(); ++k) {
    std::optional<db::Value> v;
    if (fields[k]) {
      v = rs.Field(*fields[k]);
      if (!v && problem && problem->empty()) *problem = "cannot be read (" + rs.Error() + ")";
    }
    const std::string value = v ? v->Text() : std::string();
    if (LineBreakIn(value) && problem && problem->empty())
      *problem = "holds a line break in " + std::string(FnCsvField(static_cast<int>(k) + 1)) +
                 ", which a line of the file cannot carry";
    if (k > 0) line += ',';
    line += QuotedValue(value);
  }
  return line;
}

std::string FnCsvLine(db::Recordset& rs, FnCsvForm form, std::string* problem) {
  return FnCsvLine(rs, FnCsvFields(rs, form), problem);
}

std::optional<std::vector<std::string>> ReadFnValues(std::string_view line) {
  auto values = ReadCsvValues(line);
  auto whole = [](const std::optional<std::vector<std::string>>& v) { return v && (v->size() == 20 || v->size() == 23); };
  if (!whole(values))
    if (auto undoubled = ReadUndoubledCsvValues(line); whole(undoubled)) return undoubled;  // an older file
  return values;
}

namespace {

std::string StoppedText(Exchange e) {
  return e == Exchange::FnImport
             ? "The import of RigFunctions.csv was stopped when its window closed. Nothing was imported."
             : "The export of RigFunctions.CSV was stopped when its window closed. The file was not changed.";
}

}  // namespace

std::vector<std::optional<int>> FnCsvFields(const db::Recordset& rs, FnCsvForm form) {
  std::vector<std::optional<int>> at;
  for (int k = 1; k <= static_cast<int>(form); ++k) at.push_back(rs.FieldIndex(FnCsvField(k)));
  return at;
}

void ExportFunctions(FnCsvForm form, ui::Form* window, widgets::ProgressBar* bar) {
  if (RunningExchange() != Exchange::None) return;
  if (ui::MsgBox("Do you want to export RigFunctions.csv", ui::vbYesNo) != ui::vbYes) return;
  db::Database base;
  db::Recordset rs;
  if (base.Open(kDatabase)) rs = base.OpenTable("rigfn");
  if (!rs.IsOpen()) {
    ui::MsgBox(base.Error());  // the file keeps what it held
    return;
  }
  // an empty table leaves the file as it was: it may be the only copy of the records
  const std::string kept = "DONE. \r\nThe function table holds no records: " + std::string(kWriteName) +
                           " was left as it was.";
  if (rs.RecordCount() == 0) {
    ui::MsgBox(kept);
    return;
  }
  // the file takes the place of the old one only when it is complete
  std::optional<files::AtomicWriter> file(std::in_place, kWriteName);
  ExchangeScope exporting(Exchange::FnExport);
  WorkPace pace(window, bar, rs.RecordCount());
  const auto fields = FnCsvFields(rs, form);
  long done = 0, written = 0;
  std::string problem;
  for (rs.MoveFirst(); file->IsOpen() && !rs.Eof(); rs.MoveNext()) {
    const std::string line = FnCsvLine(rs, fields, &problem);
    if (!problem.empty()) {
      // a row that another program deleted or replaced meanwhile: a file without it, or with
      // blanks in its place, would not be the table
      const bool unreadable = problem.rfind("cannot", 0) == 0;
      ui::MsgBox(std::string(kWriteName) + " was not written: row " + std::to_string(done + 1) +
                 " of the function table" +
                 (unreadable ? std::string() : " (" + rs.Text("RigName") + " " + rs.Text("Freq") + ")") + " " +
                 problem + ". " +
                 (unreadable ? "Another program may be changing the rig database; export again when it is done. " : "") +
                 "The file was not changed.");
      return;
    }
    file->Write(line + "\r\n");
    ++written;
    if (!pace.Step(++done)) {
      if (!clk::ShuttingDown()) ui::MsgBox(StoppedText(Exchange::FnExport));
      return;
    }
  }
  rs.Close();
  if (written == 0) {
    file.reset();  // its temporary file goes; the file stays
    ui::MsgBox(kept);
    return;
  }
  const bool committed = file->Commit();
  const std::string why = file->Error();
  file.reset();
  ReleaseFreeMemory();
  ui::MsgBox(committed ? "DONE. " : why);
}

void ImportFunctions(FnCsvForm form, const std::function<void()>& reloaded, ui::Form* window,
                     widgets::ProgressBar* bar) {
  if (RunningExchange() != Exchange::None) return;
  if (ui::MsgBox("Do you want to Import RigFunctions.csv ?", ui::vbYesNo + ui::vbCritical + ui::vbDefaultButton2,
                 "MsgBox Demonstration") != ui::vbYes)
    return;
  if (!files::Exists(kReadName)) {
    ui::MsgBox("RigFunctions.csv not found");
    return;
  }
  ExchangeScope importing(Exchange::FnImport);
  db::Database base;
  if (!base.Open(kDatabase)) {
    ui::MsgBox(base.Error());
    return;
  }
  // a statement or two a record, in one transaction; the file is read and stored a line at
  // a time, so that what is held does not grow with the file
  db::TableWriter rows(base, "rigfn");
  if (!rows.IsOpen() || !base.BeginTrans()) {
    ui::MsgBox(!rows.Error().empty() ? rows.Error() : base.Error());
    return;
  }
  // nothing of the file is kept; the message (if any) says why
  auto notStored = [&](const std::string& message) {
    rows.Close();
    base.Rollback();
    ReleaseFreeMemory();
    if (!message.empty()) ui::MsgBox(message);
  };
  auto failed = [](const std::string& why) {
    return "RigFunctions.csv cannot be imported: " + why + "\r\nNothing was imported.";
  };
  // lines that hold no record the table takes are left out, and said at the end
  LeftOutLines leftOut(kReadName);
  auto leave = [&](size_t index, const std::string& why) { leftOut.Add(index, why); };

  const int wanted = static_cast<int>(form);
  WorkPace pace(window, bar, FileBytes(kReadName));
  db::TableWriter::Fields fields;
  size_t index = 0, before = 0;  // the line's index, and the values of the line before
  long read = 0;                 // bytes of the file read
  bool stopped = false;
  std::string failure;
  auto store = [&](std::string& line, size_t length, bool hadEnd) {
    const size_t i = index++;
    read += static_cast<long>(length) + (hadEnd ? 2 : 0);
    if (!pace.Step(read)) {
      stopped = true;
      return false;
    }
    if (length > kLongestLine) {
      leave(i, "it is too long to be a function record");
      return true;
    }
    if (vb::Trim(line).empty()) return true;  // an empty line holds nothing
    // each line is one record, of at least the 20 values up to RigName and Freq
    auto values = ReadFnValues(line);
    if (!values) {
      leave(i, hadEnd ? "a value in double quotes is not closed" : "the file ends inside its record");
      return true;
    }
    const size_t count = values->size();
    const size_t last = std::exchange(before, count);
    // a record the file ends in before its last value: a line of the short form counts as
    // whole in a file of that form
    const size_t whole = static_cast<size_t>(wanted) == count || (last == count && count >= 20)
                             ? count
                             : static_cast<size_t>(wanted);
    if (!hadEnd && count < whole) {
      leave(i, "the file ends inside its record (" + std::to_string(count) + " of " + std::to_string(whole) +
                   " values)");
      return true;
    }
    // a last line the file ends in may hold more than the short form needs
    if (count != 20 && count != 23 && (hadEnd || count < 20 || count > 23)) {
      leave(i, "it holds " + std::to_string(count) + (count == 1 ? " value" : " values") +
                   "; a function record has 23, or 20 in the short form");
      return true;
    }
    const std::string& rawName = (*values)[18];
    const std::string& rawFreq = (*values)[19];
    const std::string name = Key(rawName), freq = Key(rawFreq);
    if (name.empty() && freq.empty()) {
      // a blank row of the grid holds nothing; another record without its key is said
      const bool blank = std::all_of(values->begin(), values->end(),
                                     [](const std::string& v) { return vb::Trim(v).empty() || v == "False"; });
      if (!blank) leave(i, "it names no rig and no frequency");
      return true;
    }
    // the row as the table holds it, else the row an earlier import stored from it
    auto id = rows.FindFirst({"RigName", "Freq"}, {db::Value(rawName), db::Value(rawFreq)});
    if (id && *id == 0 && (name != rawName || freq != rawFreq))
      id = rows.FindFirst({"RigName", "Freq"}, {db::Value(name), db::Value(freq)});
    fields.clear();
    const int upTo = std::min(wanted, static_cast<int>(count));
    for (int k = 1; k <= upTo; ++k)
      if (k != 19 && k != 20) fields.emplace_back(FnCsvField(k), (*values)[static_cast<size_t>(k - 1)]);
    bool stored = false;
    if (id && *id == 0) {
      fields.emplace_back("RigName", name);
      fields.emplace_back("Freq", freq);
      stored = rows.Add(fields).has_value();
    } else if (id) {
      stored = rows.Edit(*id, fields);
    }
    // a record the table refuses is left out; a database that fails keeps nothing
    if (!stored && !rows.Refused()) {
      failure = rows.Error();
      return false;
    }
    if (!stored) leave(i, rows.Error());
    return true;
  };
  const bool readable = files::ReadLinesBy(kReadName, kLongestLine, store);
  if (stopped) return notStored(clk::ShuttingDown() ? "" : StoppedText(Exchange::FnImport));
  if (!failure.empty()) return notStored(failed(failure));
  if (!readable) return notStored("RigFunctions.csv could not be read.");
  if (!rows.Close() || !base.CommitTrans()) return notStored(failed(!rows.Error().empty() ? rows.Error() : base.Error()));
  base.Close();
  ReleaseFreeMemory();
  if (reloaded) reloaded();
  ui::MsgBox("DONE" + leftOut.Text());
}

}  // namespace rigdb
