#include "rigdb/rig_csv.h"

#include <array>

#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"
#include "rigdb/cmd_setup_f.h"

namespace rigdb {

namespace {

constexpr const char* kFile = "RIGNAME.CSV";
constexpr const char* kAskTitle = "MsgBox Demonstration";
constexpr int kAsk = ui::vbYesNo + ui::vbCritical + ui::vbDefaultButton2;
const std::string kCrLf = "\r\n";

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

std::string RigCsvLine(db::Recordset& rs) {
  std::string line;
  for (int p = 1; p <= kRigCsvValues; ++p) {
    std::string value;
    std::string_view column = RigCsvColumn(p);
    if (!column.empty() && rs.FieldIndex(column)) {
      auto v = rs.Field(column);
      if (v && v->IsNull())
        value = p == 7 ? "Null" : "";
      else if (v)
        value = vb::Trim(v->Text());
    }
    if (p > 1) line += ',';
    line += '"' + value + '"';
  }
  return line;
}

std::optional<std::vector<std::string>> SplitRigLine(std::string_view line) {
  std::vector<std::string> values;
  std::string rest(line);
  while (true) {
    size_t at = rest.find("\",\"");
    if (at != std::string::npos) {
      const size_t p = at + 1;  // from 1
      if (p > 32767) return std::nullopt;  // beyond the reach of the position count
      std::string value = p >= 3 ? rest.substr(1, p - 2) : std::string();
      if (value.size() > 1000) value.resize(1000);
      if (values.size() < kRigCsvValues) values.push_back(std::move(value));
      rest = rest.substr(p + 1);  // from the quote that opens the next value
      if (rest.size() > 10000) rest.resize(10000);
      continue;
    }
    if (rest.size() < 2) return std::nullopt;
    std::string kept = rest.substr(1, 255);
    std::string value = kept == "\"" ? std::string() : kept.substr(0, kept.size() - 1);
    if (values.size() < kRigCsvValues) values.push_back(std::move(value));
    return values;
  }
}

void CmdSetupF::ExportRigs() {
  if (exchanging_) return;
  if (ui::MsgBox("Do you want to Export RIGNAME.CSV ?", kAsk, kAskTitle) != ui::vbYes) return;
  if (!SavePendingEdits()) return;

  // the database first: a file is replaced only by a complete export
  db::Database base;
  db::Recordset rs;
  if (base.Open(Data1.DatabaseName)) rs = base.OpenTable("rigsetup");
  if (!rs.IsOpen()) {
    ui::MsgBox(base.Error());
    return;
  }
  rs.SetIndex("RigName");
  Data1.SetRecordset(std::move(rs));
  auto& rows = Data1.Recordset();

  exchanging_ = true;
  SetButtonsEnabled(false);
  ui::FormRef<CmdSetupF> me(this);
  std::string content;
  if (rows.RecordCount() > 0) {
    // every row to the end of the table, also a second row of the last name
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
      Data1.ShowCurrent();
      content += RigCsvLine(rows) + "\r\n";
      clk::DoEvents();
      if (!me) return;  // the window was closed meanwhile: the file stays as it was
    }
  }
  exchanging_ = false;
  SetButtonsEnabled(true);

  std::string error;
  if (!files::WriteAtomic(kFile, content, &error)) {
    ui::MsgBox("Error 44 " + error);
    return;
  }
  ui::MsgBox("Done");
  ui::Forms::Unload(*this);
}

std::string CheckRigLine(std::string_view line) {
  if (line.empty()) return "it is empty";
  if (line.size() < 2 || line.front() != '"' || line.back() != '"')
    return "it is not a row of values in double quotes separated by commas";
  size_t values = 1;
  for (size_t at = line.find("\",\""); at != std::string_view::npos; at = line.find("\",\"", at + 2)) ++values;
  if (values != kRigCsvValues)
    return "it holds " + std::to_string(values) + (values == 1 ? " value" : " values") + "; a rig definition has " +
           std::to_string(kRigCsvValues);
  auto split = SplitRigLine(line);  // cuts what lies too far into a line
  if (!split || split->size() != kRigCsvValues) return "it is too long";
  if ((*split)[0].empty()) return "it names no rig";
  return {};
}

void CmdSetupF::ImportRigs() {
  if (exchanging_) return;
  if (ui::MsgBox("Do you want to Import RIGNAME.CSV ?", kAsk, kAskTitle) != ui::vbYes) return;
  if (!files::Exists(kFile)) {
    ui::MsgBox("RIGNAME.CSV not found");
    return;
  }
  if (!SavePendingEdits()) return;
  ImportIt.Caption = "WAIT";
  // nothing of the file is kept: the message says where and why
  auto failed = [this](const std::string& why) {
    ImportIt.Caption = "Import";
    ui::MsgBox("Error Loading File" + kCrLf + why + kCrLf + "Nothing was imported.");
    ui::Forms::Unload(*this);
  };
  auto atLine = [](size_t index, std::string why) {
    if (!why.empty() && why.back() == '.') why.pop_back();
    return std::string(kFile) + ", line " + std::to_string(index + 1) + ": " + why + ".";
  };

  auto lines = files::ReadLines(kFile);
  if (!lines) return failed(std::string(kFile) + " cannot be read.");
  while (!lines->empty() && lines->back().empty()) lines->pop_back();  // blank lines at the end
  for (size_t i = 0; i < lines->size(); ++i)
    if (std::string why = CheckRigLine((*lines)[i]); !why.empty()) return failed(atLine(i, why));

  db::Database base(Data1.DatabaseName);
  db::Recordset rs = base.OpenTable("rigsetup");
  if (!rs.IsOpen() || !rs.SetIndex("RigName") || !base.BeginTrans()) {
    const std::string why = !rs.Error().empty() ? rs.Error() : base.Error();
    return failed("The rig database cannot be written: " + why);
  }
  for (size_t i = 0; i < lines->size(); ++i) {
    const std::vector<std::string> values = *SplitRigLine((*lines)[i]);
    bool stored = rs.Seek(db::Value(values[0])) && (rs.NoMatch() ? rs.AddNew() : rs.Edit());
    for (int p : RigCsvImportOrder())
      stored = stored && rs.SetField(RigCsvColumn(p), values[static_cast<size_t>(p - 1)]);
    if (!stored || !rs.Update()) {
      const std::string why = rs.Error();
      rs.Close();
      base.Rollback();
      return failed(atLine(i, why));
    }
  }
  if (!base.CommitTrans()) {
    const std::string why = base.Error();
    rs.Close();
    base.Rollback();
    return failed("The rig database cannot be written: " + why);
  }
  ImportIt.Caption = "Import";
  ui::MsgBox("DONE");
  ui::Forms::Unload(*this);
}

}  // namespace rigdb
