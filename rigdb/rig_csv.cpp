#include "rigdb/rig_csv.h"

#include <algorithm>
#include <array>

#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"
#include "rigdb/cmd_setup_f.h"
#include "rigdb/csv_values.h"
#include "rigdb/exchange.h"
#include "rigdb/work_pace.h"

namespace rigdb {

namespace {

constexpr const char* kFile = "RIGNAME.CSV";
constexpr const char* kAskTitle = "MsgBox Demonstration";
constexpr int kAsk = ui::vbYesNo + ui::vbCritical + ui::vbDefaultButton2;
const std::string kCrLf = "\r\n";
// A line longer than this is no rig definition (71 values of at most 50 characters); it is
// passed over without being held.
constexpr size_t kLongestRigLine = 256 * 1024;

const std::array<std::string_view, kRigCsvValues + 1> kColumns = {
    "",          "RigName",   "AFGain",    "RFGain",    "Power",     "Filter",    "Notch",     "Band",
    "VFOA",      "VFOB",      "SetFreq",   "SSScan",    "ReadFreq",  "ReadMode",  "RTTY",      "FMw",
    "RigType",   "AM",        "CWn",       "CWw",       "LSB",       "USB",       "Function1", "Function2",
    "Function3", "Function4", "Function5", "Function6", "Function7", "Function8", "Function9", "FMn",
    "SendAsHEX", "RevData",   "F1Desc",    "F2Desc",    "F3Desc",    "F4Desc",    "F5Desc",    "F6Desc",
    "F7Desc",    "F8Desc",    "F9Desc",    "GetSMeter", "GetFreq",   "GetAF",     "GetRF",     "Alpha",
    "Bravo",     "ADesc",     "BDesc",     "Add1",      "Add2",      "Add3",      "Add4",      "Add5",
    "Add6",      "Add7",      "Band",      "ReadFreq",  "USER1",     "USER2",     "USER3",     "USER4",
    "USER5",     "User6",     "User7",     "User8",     "USR1",      "USR2",      "",          ""};

}  // namespace

std::string_view RigCsvColumn(int position) {
  if (position < 1 || position > kRigCsvValues) return {};
  return kColumns[static_cast<size_t>(position)];
}

const std::vector<int>& RigCsvImportOrder() {
  static const std::vector<int> order = [] {
    std::vector<int> o = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 58, 59, 11, 12};
    for (int p = 13; p <= 57; ++p) o.push_back(p);
    // 68 and 69 (USR1, USR2) are stored too, so that an exported definition comes back whole
    for (int p = 60; p <= 69; ++p) o.push_back(p);
    return o;
  }();
  return order;
}

std::vector<std::optional<int>> RigCsvFields(const db::Recordset& rs) {
  std::vector<std::optional<int>> at;
  for (int p = 1; p <= kRigCsvValues; ++p) {
    std::string_view column = RigCsvColumn(p);
    at.push_back(column.empty() ? std::nullopt : rs.FieldIndex(column));
  }
  return at;
}

std::string RigCsvLine(db::Recordset& rs, const std::vector<std::optional<int>>& fields, std::string* problem) {
  std::string line;
  for (int p = 1; p <= kRigCsvValues; ++p) {
    std::string value;
    if (const auto& at = fields[static_cast<size_t>(p - 1)]) {
      auto v = rs.Field(*at);
      if (!v && problem && problem->empty()) *problem = "cannot be read (" + rs.Error() + ")";
      if (v && v->IsNull())
        value = p == 7 ? "Null" : "";
      else if (v)
        value = vb::Trim(v->Text());
      if (LineBreakIn(value) && problem && problem->empty())
        *problem = "holds a line break in " + std::string(RigCsvColumn(p)) + ", which a line of the file cannot carry";
    }
    if (p > 1) line += ',';
    line += QuotedValue(value);
  }
  return line;
}

std::string RigCsvLine(db::Recordset& rs, std::string* problem) { return RigCsvLine(rs, RigCsvFields(rs), problem); }

std::optional<std::vector<std::string>> SplitRigLine(std::string_view line) {
  std::vector<std::string> values;
  std::string_view rest = line;
  while (true) {
    size_t at = rest.find("\",\"");
    if (at != std::string_view::npos) {
      const size_t p = at + 1;  // from 1
      if (p > 32767) return std::nullopt;  // beyond the reach of the position count
      std::string value(p >= 3 ? rest.substr(1, std::min<size_t>(p - 2, 1000)) : std::string_view());
      if (values.size() < kRigCsvValues) values.push_back(std::move(value));
      rest = rest.substr(p + 1, 10000);  // from the quote that opens the next value
      continue;
    }
    if (rest.size() < 2) return std::nullopt;
    std::string kept(rest.substr(1, 255));
    std::string value = kept == "\"" ? std::string() : kept.substr(0, kept.size() - 1);
    if (values.size() < kRigCsvValues) values.push_back(std::move(value));
    return values;
  }
}

void CmdSetupF::ExportRigs() {
  if (listing_ || RunningExchange() != Exchange::None) return;
  if (ui::MsgBox("Do you want to Export RIGNAME.CSV ?", kAsk, kAskTitle) != ui::vbYes) return;
  if (!SavePendingEdits()) return;

  // the file takes the place of the old one only when it is complete
  files::AtomicWriter file(kFile);
  if (!file.IsOpen()) {
    ui::MsgBox("Error 44 " + file.Error());
    return;
  }
  db::Database base;
  db::Recordset rs;
  if (base.Open(Data1.DatabaseName)) rs = base.OpenTable("rigsetup");
  if (!rs.IsOpen()) {
    ui::MsgBox(base.Error());
    return;
  }
  ui::FormRef<CmdSetupF> me(this);
  rs.SetIndex("RigName");
  // an empty table leaves the file as it was: it may be the only copy of the definitions
  if (rs.RecordCount() == 0) {
    ui::MsgBox("Done\r\nThe rig table holds no definitions: RIGNAME.CSV was left as it was.");
    if (me) ui::Forms::Unload(*this);
    return;
  }
  Data1.SetRecordset(std::move(rs));
  auto& rows = Data1.Recordset();

  // the window answers while the rows are written, and shows the row it is at
  std::optional<ExchangeScope> exporting(Exchange::RigExport);
  WorkPace pace(this, &ImportProgress, rows.RecordCount());
  const auto fields = RigCsvFields(rows);
  long done = 0;
  bool written = true;
  std::string problem;
  // every row to the end of the table, also a second row of the last name
  for (rows.MoveFirst(); written && !rows.Eof(); rows.MoveNext()) {
    const std::string line = RigCsvLine(rows, fields, &problem);
    if (!problem.empty()) {
      // a row that another program deleted or replaced meanwhile: a file without it, or with
      // blanks in its place, would not be the table
      const bool unreadable = problem.rfind("cannot", 0) == 0;
      ui::MsgBox("RIGNAME.CSV was not written: row " + std::to_string(done + 1) + " of the rig table" +
                 (unreadable ? std::string() : " (" + rows.Text("RigName") + ")") + " " + problem + ". " +
                 (unreadable ? "Another program may be changing the rig database; export again when it is done. " : "") +
                 "The file was not changed.");
      return;
    }
    written = file.Write(line + "\r\n");
    if (!pace.Step(++done, [&] { Data1.ShowCurrent(); })) {
      // the window was closed meanwhile: the file stays as it was
      if (!clk::ShuttingDown())
        ui::MsgBox("The export of RIGNAME.CSV was stopped when its window closed. The file was not changed.");
      return;
    }
  }
  exporting.reset();
  if (!written || !file.Commit()) {
    ui::MsgBox("Error 44 " + file.Error());
    return;
  }
  ReleaseFreeMemory();
  ui::MsgBox("Done");
  if (me) ui::Forms::Unload(*this);
}

namespace {

// A line as files written before quotes were doubled hold it: 71 values in double quotes,
// split at every quote-comma-quote.
std::optional<std::vector<std::string>> UndoubledRigLine(std::string_view line) {
  if (line.size() < 2 || line.front() != '"' || line.back() != '"') return std::nullopt;
  size_t values = 1;
  for (size_t at = line.find("\",\""); at != std::string_view::npos; at = line.find("\",\"", at + 2)) ++values;
  if (values != kRigCsvValues) return std::nullopt;
  auto split = SplitRigLine(line);  // cuts what lies too far into a line
  if (!split || split->size() != kRigCsvValues) return std::nullopt;
  return split;
}

}  // namespace

std::optional<std::vector<std::string>> ReadRigLine(std::string_view line, std::string* why) {
  auto refused = [&](std::string text) -> std::optional<std::vector<std::string>> {
    if (why) *why = std::move(text);
    return std::nullopt;
  };
  if (line.empty()) return refused("it is empty");
  auto values = ReadCsvValues(line);
  if (!values || values->size() != kRigCsvValues) {
    if (auto undoubled = UndoubledRigLine(line)) {
      values = std::move(undoubled);
    } else if (!values) {
      return refused("a value in double quotes is not closed");
    } else {
      const size_t n = values->size();
      return refused("it holds " + std::to_string(n) + (n == 1 ? " value" : " values") + "; a rig definition has " +
                     std::to_string(kRigCsvValues));
    }
  }
  if ((*values)[0].empty()) return refused("it names no rig");
  return values;
}

void CmdSetupF::ImportRigs() {
  if (listing_ || RunningExchange() != Exchange::None) return;
  if (ui::MsgBox("Do you want to Import RIGNAME.CSV ?", kAsk, kAskTitle) != ui::vbYes) return;
  if (!files::Exists(kFile)) {
    ui::MsgBox("RIGNAME.CSV not found");
    return;
  }
  if (!SavePendingEdits()) return;
  ui::FormRef<CmdSetupF> me(this);
  ImportIt.Caption = "WAIT";
  // the window answers while the import runs; nothing of it can be changed meanwhile
  std::optional<ExchangeScope> importing(Exchange::RigImport);
  auto ended = [&] {
    importing.reset();
    if (!me) return;
    importing_ = nullptr;
    ImportIt.Caption = "Import";
  };
  // nothing of the file is kept: the message says why
  auto failed = [&](const std::string& why) {
    ended();
    ui::MsgBox("Error Loading File" + kCrLf + why + kCrLf + "Nothing was imported.");
    if (me) ui::Forms::Unload(*this);
  };
  // the window was closed, or the program ends, while the import ran
  auto stopped = [&] {
    ended();
    if (!clk::ShuttingDown()) ui::MsgBox("The import of RIGNAME.CSV was stopped when its window closed. Nothing was imported.");
  };

  // one statement a line, in one transaction: a database that fails keeps nothing of the
  // file. It is read and stored a line at a time, so that what is held does not grow with
  // the file.
  db::Database base(Data1.DatabaseName);
  db::TableWriter rows(base, "rigsetup");
  if (!rows.IsOpen() || !base.BeginTrans()) {
    const std::string why = !rows.Error().empty() ? rows.Error() : base.Error();
    return failed("The rig database cannot be written: " + why);
  }
  importing_ = &base;
  auto rollback = [&] {
    rows.Close();
    base.Rollback();
    ReleaseFreeMemory();
  };
  // lines that hold no definition the table takes are left out, and said at the end
  LeftOutLines leftOut(kFile);
  WorkPace pace(this, &ImportProgress, FileBytes(kFile));
  const std::vector<int>& order = RigCsvImportOrder();
  db::TableWriter::Fields fields(order.size());
  size_t index = 0;
  long read = 0;  // bytes of the file read
  std::string failure;
  bool halted = false;
  auto store = [&](std::string& line, size_t length, bool hadEnd) {
    const size_t i = index++;
    read += static_cast<long>(length) + (hadEnd ? 2 : 0);
    if (length == 0) return true;  // an empty line holds nothing
    std::string why;
    const auto values = length > kLongestRigLine ? std::nullopt : ReadRigLine(line, &why);
    if (!values) {
      if (length > kLongestRigLine) why = "it is too long";
      leftOut.Add(i, hadEnd ? why : why + " (the file ends inside it)");
    } else {
      // the first row of the name, as the index on RigName finds it, else a new one
      const auto id = rows.FindFirst({"RigName"}, {db::Value((*values)[0])});
      for (size_t k = 0; k < order.size(); ++k)
        fields[k] = {RigCsvColumn(order[k]), (*values)[static_cast<size_t>(order[k] - 1)]};
      const bool stored = id && (*id != 0 ? rows.Edit(*id, fields) : rows.Add(fields).has_value());
      // a definition the table refuses is left out; a database that fails keeps nothing
      if (!stored && !rows.Refused()) {
        failure = leftOut.At(i, rows.Error());
        return false;
      }
      if (!stored) leftOut.Add(i, rows.Error());
    }
    if (!pace.Step(read)) {
      halted = true;
      return false;
    }
    return true;
  };
  const bool readable = files::ReadLinesBy(kFile, kLongestRigLine, store);
  if (halted) {
    if (me) rollback();  // else the window's unload rolled it back
    return stopped();
  }
  if (!failure.empty() || !readable) {
    rollback();
    return failed(!failure.empty() ? failure : std::string(kFile) + " cannot be read.");
  }
  if (!rows.Close() || !base.CommitTrans()) {
    const std::string why = !rows.Error().empty() ? rows.Error() : base.Error();
    rollback();
    return failed("The rig database cannot be written: " + why);
  }
  base.Close();
  ReleaseFreeMemory();
  ended();
  ui::MsgBox("DONE" + leftOut.Text());
  if (me) ui::Forms::Unload(*this);
}

}  // namespace rigdb
