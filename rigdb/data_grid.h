#pragma once
// A data-bound grid made of the control model's controls over a data control: a header
// label per column, a record selector per row (">" the current row, "*" the empty row for
// additions), a text box per cell and a scroll bar. The cursor is the data control's
// current row; a cell edit is stored when the cell loses the focus (or on Enter), and text
// typed into the empty row adds a row. A click on a record selector highlights its row;
// the Delete key then asks the grid's owner to delete that row (RowDelete).
#include <string>
#include <vector>

#include "platform/basic/event.h"
#include "platform/ui/control_array.h"
#include "platform/ui/controls.h"
#include "rigdb/data_control.h"

namespace rigdb {

class DataGrid {
 public:
  struct Column {
    std::string caption;
    std::string field;
    double width;  // twips
  };

  DataGrid(ui::Control& parent, const std::string& name, DataControl& data, std::vector<Column> columns,
           int visibleRows, double left, double top);
  DataGrid(const DataGrid&) = delete;
  DataGrid& operator=(const DataGrid&) = delete;

  int Cols() const { return static_cast<int>(columns_.size()); }
  int VisibleRows() const { return rows_; }
  const std::vector<Column>& Columns() const { return columns_; }
  // The text box of a shown row (0 the top one) and column.
  ui::TextBox& Cell(int visibleRow, int column) { return Cells(visibleRow * Cols() + column); }
  long TopRow() const { return top_; }
  // The data control's current row (0 first), -1 when there is none.
  long Row();
  // The text of a column of the current row ("" when there is none).
  std::string ColumnText(int column);

  // The data control's rows afresh, shown from the first.
  void Reload();
  // Shows the current row (scrolling to it) and the selector marks.
  void ShowCurrent();
  // Stores the cell being edited; false when the database refused the value (the cell
  // then shows the stored value again, after a message with the database's text).
  bool Commit();
  void Paint();

  ui::ControlArray<ui::Label> Head;
  ui::ControlArray<ui::Label> Selector;
  ui::ControlArray<ui::TextBox> Cells;  // index: shown row * Cols() + column
  ui::VScrollBar Scroll;
  vb::Event<> DblClick;  // a double click on a cell, its row made current first
  vb::Event<> RowDelete;  // Delete pressed on the highlighted row, which is current
  // The row highlighted by its record selector (-1: none).
  long SelectedRow() const { return selected_; }
  // Highlights a stored row (as a click on its record selector does) and puts the focus
  // in it, so that the Delete key reaches the grid.
  void SelectRow(long row);

 private:
  void CellGotFocus(int index);
  void CellDblClick(int index);
  void CellKeyDown(int index, int& key);
  void ScrollTo(long top);
  long Count();

  DataControl& data_;
  std::vector<Column> columns_;
  int rows_;
  long top_ = 0;
  int editing_ = -1;            // the cell that has the focus
  std::vector<int> fieldIndex_;  // per column, -1 when the set lacks the field
  std::vector<std::string> shown_;
  bool painting_ = false;
  long selected_ = -1;
  bool selecting_ = false;  // the focus moves into the highlighted row
};

}  // namespace rigdb
