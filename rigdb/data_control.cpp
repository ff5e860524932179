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
  shown_.push_back(box.Text());
}

void DataControl::Bind(ui::CheckBox& box, std::string column) {
  bound_.push_back({nullptr, &box, std::move(column)});
  shown_.push_back(box.Value() == 1 ? "1" : "0");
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
  for (size_t i = 0; i < bound_.size(); ++i) {
    const Binding& b = bound_[i];
    shown_[i] = Shown(b, Stored(b));
    if (b.check)
      b.check->Value = shown_[i] == "1" ? 1 : 0;
    else
      b.text->Text = shown_[i];
  }
}

bool DataControl::FieldsChanged() {
  if (!HasCurrent()) return false;
  for (size_t i = 0; i < bound_.size(); ++i)
    if (rs_.FieldIndex(bound_[i].column) && FieldText(bound_[i]) != shown_[i]) return true;
  return false;
}

bool DataControl::WriteFields() {
  if (rs_.Editing() == db::Recordset::EditMode::None) {
    error_ = "Field set without AddNew or Edit.";
    return false;
  }
  for (size_t i = 0; i < bound_.size(); ++i) {
    const Binding& b = bound_[i];
    if (!rs_.FieldIndex(b.column)) continue;
    // only what the operator changed is written: a column another handle changed meanwhile
    // keeps its new value
    if (FieldText(b) == shown_[i]) continue;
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
