#include "rigdb/data_control.h"

#include "platform/basic/vb.h"

namespace rigdb {

bool DataControl::Refresh() {
  BeforeRefresh();
  rs_ = db::Recordset();
  error_.clear();
  bool ok = base_.Open(DatabaseName);
  if (ok) {
    std::string source = vb::Trim(RecordSource);
    bool query = source.size() >= 6 && vb::UCase(source.substr(0, 6)) == "SELECT";
    rs_ = query ? base_.OpenQuery(source, Parameters) : base_.OpenTable(source);
    ok = rs_.IsOpen();
    if (!ok) error_ = base_.Error();
  } else {
    error_ = base_.Error();
  }
  if (ok && rs_.RecordCount() > 0) rs_.MoveFirst();
  ShowCurrent();
  Refreshed();
  return ok;
}

void DataControl::SetRecordset(db::Recordset rs) {
  rs_ = std::move(rs);
  ShowCurrent();
  Refreshed();
}

void DataControl::Bind(ui::TextBox& box, std::string column) {
  bound_.push_back({&box, nullptr, std::move(column)});
}

void DataControl::Bind(ui::CheckBox& box, std::string column) {
  bound_.push_back({nullptr, &box, std::move(column)});
}

std::optional<db::Value> DataControl::Stored(const Binding& b) {
  if (!HasCurrent() || !rs_.FieldIndex(b.column)) return std::nullopt;
  return rs_.Field(b.column);
}

std::string DataControl::Shown(const Binding& b, const std::optional<db::Value>& v) const {
  if (b.check) return v && !v->IsNull() && v->ToBool() ? "1" : "0";
  return v ? v->Text() : std::string();
}

std::string DataControl::FieldText(const Binding& b) const {
  if (b.check) return b.check->Value() == 1 ? "1" : "0";
  return b.text->Text();
}

void DataControl::ShowCurrent() {
  for (const auto& b : bound_) {
    auto v = Stored(b);
    if (b.check)
      b.check->Value = Shown(b, v) == "1" ? 1 : 0;
    else
      b.text->Text = Shown(b, v);
  }
}

bool DataControl::FieldsChanged() {
  if (!HasCurrent()) return false;
  for (const auto& b : bound_) {
    if (!rs_.FieldIndex(b.column)) continue;
    if (FieldText(b) != Shown(b, Stored(b))) return true;
  }
  return false;
}

bool DataControl::WriteFields() {
  if (rs_.Editing() == db::Recordset::EditMode::None) {
    error_ = "Field set without AddNew or Edit.";
    return false;
  }
  for (const auto& b : bound_) {
    if (!rs_.FieldIndex(b.column)) continue;
    // while editing, Field gives the edit buffer: only what the operator changed is written
    auto v = rs_.Field(b.column);
    if (FieldText(b) == Shown(b, v)) continue;
    bool ok = b.check ? rs_.SetField(b.column, b.check->Value() == 1 ? "True" : "False")
                      : rs_.SetField(b.column, b.text->Text());
    if (!ok) {
      error_ = rs_.Error();
      return false;
    }
  }
  return true;
}

}  // namespace rigdb
