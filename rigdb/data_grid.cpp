#include "rigdb/data_grid.h"

#include <algorithm>

#include "platform/ui/dialogs.h"
#include "platform/ui/focus.h"

namespace rigdb {

namespace {
constexpr double kRowHeight = 285;
constexpr double kSelectorWidth = 250;
constexpr int kEnter = 13;
constexpr int kDeleteKey = 46;
constexpr vb::Colour kHighlight = static_cast<vb::Colour>(static_cast<int32_t>(0x8000000Du));
constexpr vb::Colour kHighlightText = static_cast<vb::Colour>(static_cast<int32_t>(0x8000000Eu));
}  // namespace

DataGrid::DataGrid(ui::Control& parent, const std::string& name, DataControl& data, std::vector<Column> columns,
                   int visibleRows, double left, double top)
    : Head(parent, name + "Head", static_cast<int>(columns.size())),
      Selector(parent, name + "Sel", visibleRows),
      Cells(parent, name + "Cell", visibleRows * static_cast<int>(columns.size())),
      Scroll(parent, name + "Scroll"),
      data_(data),
      columns_(std::move(columns)),
      rows_(visibleRows),
      shown_(static_cast<size_t>(visibleRows) * columns_.size()) {
  double x = left + kSelectorWidth;
  for (int c = 0; c < Cols(); ++c) {
    auto& h = Head(c);
    h.Move(x, top, columns_[static_cast<size_t>(c)].width, kRowHeight);
    h.Caption = columns_[static_cast<size_t>(c)].caption;
    h.BorderStyle = 1;
    h.Alignment = ui::vbCenter;
    for (int r = 0; r < rows_; ++r) {
      auto& cell = Cell(r, c);
      cell.Move(x, top + (r + 1) * kRowHeight, columns_[static_cast<size_t>(c)].width, kRowHeight);
      cell.BorderStyle = 1;
    }
    x += columns_[static_cast<size_t>(c)].width;
  }
  for (int r = 0; r < rows_; ++r) {
    Selector(r).Move(left, top + (r + 1) * kRowHeight, kSelectorWidth, kRowHeight);
    Selector(r).BorderStyle = 1;
    Selector(r).Alignment = ui::vbCenter;
  }
  Scroll.Move(x, top + kRowHeight, 255, rows_ * kRowHeight);
  Scroll.Min = 0;
  Scroll.Max = 0;
  Scroll.SmallChange = 1;
  Scroll.LargeChange = std::max(1, rows_ - 1);

  Cells.WireEach([this](ui::TextBox& cell) {
    const int i = cell.Index();
    cell.GotFocus.set([this, i] { CellGotFocus(i); });
    cell.LostFocus.set([this] {
      Commit();
      editing_ = -1;
    });
    cell.DblClick.set([this, i] { CellDblClick(i); });
    cell.KeyDown.set([this, i](int& key, int) { CellKeyDown(i, key); });
    cell.KeyPress.set([this](int& key) {
      selected_ = -1;  // typing edits the cell: the row is no longer highlighted
      if (key == kEnter) {
        key = 0;
        Commit();
      }
    });
  });
  Selector.WireEach([this](ui::Label& sel) {
    const int r = sel.Index();
    sel.Click.set([this, r] { SelectRow(top_ + r); });
  });
  Scroll.Change.set([this] {
    if (!painting_) ScrollTo(Scroll.Value());
  });
  data_.BeforeRefresh.connect([this] { Commit(); });
  data_.Refreshed.connect([this] { Reload(); });
}

long DataGrid::Count() {
  auto& rs = data_.Recordset();
  return rs.IsOpen() ? rs.RecordCount() : 0;
}

long DataGrid::Row() {
  auto& rs = data_.Recordset();
  return rs.IsOpen() ? rs.AbsolutePosition() : -1;
}

std::string DataGrid::ColumnText(int column) {
  if (column < 0 || column >= Cols()) return {};
  auto& rs = data_.Recordset();
  long row = Row();
  int field = fieldIndex_.empty() ? -1 : fieldIndex_[static_cast<size_t>(column)];
  if (row < 0 || field < 0) return {};
  auto v = rs.Cell(row, field);
  return v ? v->Text() : std::string();
}

void DataGrid::Reload() {
  auto& rs = data_.Recordset();
  fieldIndex_.clear();
  for (const auto& c : columns_) {
    auto i = rs.IsOpen() ? rs.FieldIndex(c.field) : std::nullopt;
    fieldIndex_.push_back(i ? *i : -1);
  }
  editing_ = -1;
  top_ = 0;
  selected_ = -1;
  Paint();
}

void DataGrid::ShowCurrent() {
  long row = Row();
  if (row >= 0 && row < top_) top_ = row;
  if (row >= top_ + rows_) top_ = row - rows_ + 1;
  Paint();
}

void DataGrid::ScrollTo(long top) {
  Commit();
  top_ = std::max(0L, top);
  editing_ = -1;
  Paint();
}

void DataGrid::Paint() {
  painting_ = true;
  auto& rs = data_.Recordset();
  const long count = Count();
  const long current = Row();
  const long maxTop = std::max(0L, count + 1 - rows_);
  top_ = std::min(top_, maxTop);
  Scroll.Max = static_cast<int>(std::min<long>(maxTop, 32767));
  Scroll.Value = static_cast<int>(std::min<long>(top_, 32767));
  for (int r = 0; r < rows_; ++r) {
    const long row = top_ + r;
    Selector(r).Caption = row == current ? ">" : row == count ? "*" : "";
    Selector(r).Visible = row <= count;
    for (int c = 0; c < Cols(); ++c) {
      const int i = r * Cols() + c;
      if (i == editing_) continue;  // the cell being typed in keeps its text
      const int field = fieldIndex_.empty() ? -1 : fieldIndex_[static_cast<size_t>(c)];
      std::string text;
      if (row < count && field >= 0)
        if (auto v = rs.Cell(row, field)) text = v->Text();
      shown_[static_cast<size_t>(i)] = text;
      auto& cell = Cells(i);
      cell.Text = text;
      cell.Visible = row <= count;
      cell.Locked = field < 0;
      cell.BackColor = row == selected_ ? kHighlight : ui::vbWindowBackground;
      cell.ForeColor = row == selected_ ? kHighlightText : ui::vbWindowText;
    }
  }
  painting_ = false;
}

void DataGrid::CellGotFocus(int index) {
  // the cell takes the focus back with its window: nothing was clicked, the grid's current
  // row and highlight stay
  if (ui::FocusComingBack()) return;
  editing_ = index;
  const long row = top_ + index / Cols();
  if (!selecting_ && selected_ >= 0 && row != selected_) {
    selected_ = -1;  // a click into another row ends the highlight
    const int keep = editing_;
    editing_ = -1;
    Paint();
    editing_ = keep;
  }
  auto& rs = data_.Recordset();
  if (rs.IsOpen() && row < Count() && row != Row()) rs.MoveTo(row);
  for (int r = 0; r < rows_; ++r) {
    const long shownRow = top_ + r;
    Selector(r).Caption = shownRow == Row() ? ">" : shownRow == Count() ? "*" : "";
  }
}

void DataGrid::SelectRow(long row) {
  auto& rs = data_.Recordset();
  if (!rs.IsOpen() || row < 0 || row >= Count()) return;  // the empty row holds nothing to delete
  Commit();
  editing_ = -1;
  if (row != Row()) rs.MoveTo(row);
  selected_ = row;
  ShowCurrent();
  selecting_ = true;
  Cell(static_cast<int>(row - top_), 0).SetFocus();
  selecting_ = false;
}

void DataGrid::CellKeyDown(int index, int& key) {
  if (key != kDeleteKey || selected_ < 0 || top_ + index / Cols() != selected_) return;
  key = 0;  // the row goes, not a character of the cell
  auto& rs = data_.Recordset();
  if (rs.IsOpen() && selected_ != Row()) rs.MoveTo(selected_);
  RowDelete();
}

void DataGrid::CellDblClick(int index) {
  const long row = top_ + index / Cols();
  auto& rs = data_.Recordset();
  if (rs.IsOpen() && row < Count() && row != Row()) rs.MoveTo(row);
  DblClick();
}

bool DataGrid::Commit() {
  if (editing_ < 0 || editing_ >= static_cast<int>(shown_.size())) return true;
  const int i = editing_;
  auto& cell = Cells(i);
  const std::string text = cell.Text();
  if (text == shown_[static_cast<size_t>(i)]) return true;
  const long row = top_ + i / Cols();
  const int field = fieldIndex_.empty() ? -1 : fieldIndex_[static_cast<size_t>(i % Cols())];
  auto& rs = data_.Recordset();
  if (field < 0 || !rs.IsOpen()) return true;
  bool ok = true;
  if (row < Count()) {
    ok = rs.SetCell(row, field, text);
  } else if (row == Count()) {
    ok = rs.AddNew() && rs.SetField(field, text) && rs.Update();
    if (!ok) rs.CancelUpdate();
  }
  if (!ok) {
    const std::string error = rs.Error();
    const int keep = editing_;
    editing_ = -1;
    Paint();
    editing_ = keep;
    ui::MsgBox(error);
    return false;
  }
  const int keep = editing_;
  editing_ = -1;
  Paint();  // the stored row as the database holds it
  editing_ = keep;
  return true;
}

}  // namespace rigdb
