#pragma once
// A data control: a database file and a record source (a table, or a query with bound
// values) whose rows it holds with one current row, and the fields bound to its columns by
// name, which show the current row and are written into it on request.
#include <optional>
#include <string>
#include <vector>

#include "platform/basic/event.h"
#include "platform/db/db.h"
#include "platform/ui/controls.h"

namespace rigdb {

class DataControl {
 public:
  std::string DatabaseName;
  // A table name, or "SELECT * FROM table [WHERE col = ?]" with Parameters bound to the "?".
  std::string RecordSource;
  std::vector<db::Value> Parameters;

  // Opens the rows afresh; the first row becomes current and the bound fields show it.
  // False (no rows, fields empty) when the database or source cannot be opened.
  bool Refresh();
  // Puts a set the program opened in place of the control's own rows.
  void SetRecordset(db::Recordset rs);
  db::Recordset& Recordset() { return rs_; }
  bool HasCurrent() const { return rs_.IsOpen() && rs_.HasCurrent(); }
  const std::string& Error() const { return error_; }

  // Fields bound by column name (a column the set lacks shows empty and is not written).
  void Bind(ui::TextBox& box, std::string column);
  void Bind(ui::CheckBox& box, std::string column);
  // The bound fields show the current row (all empty when there is none).
  void ShowCurrent();
  // True when the operator changed a bound field: it holds something else than ShowCurrent
  // put in it (a change of the row by another handle meanwhile is none of the operator's).
  bool FieldsChanged();
  // Writes the bound fields that the operator changed into the set's edit buffer (after
  // Edit or AddNew). False, with the database's error, when a value is refused.
  bool WriteFields();

  // Raised when the control holds new rows (Refresh, SetRecordset), for a grid over it.
  vb::Event<> Refreshed;
  // Raised before Refresh lets go of the rows, so that pending grid edits are stored.
  vb::Event<> BeforeRefresh;

 private:
  struct Binding {
    ui::TextBox* text = nullptr;
    ui::CheckBox* check = nullptr;
    std::string column;
  };
  // The text a field shows for a stored value.
  std::string Shown(const Binding& b, const std::optional<db::Value>& v) const;
  std::optional<db::Value> Stored(const Binding& b);
  std::string FieldText(const Binding& b) const;

  db::Database base_;
  db::Recordset rs_;
  std::string error_;
  std::vector<Binding> bound_;
  std::vector<std::string> shown_;  // per binding, the text ShowCurrent gave the field
};

}  // namespace rigdb
