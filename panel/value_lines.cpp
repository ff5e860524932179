// The two value rows under the sliders (short names Label2, status line Label8): a click
// on a column steps that slider (10 or 1), right button down. The columns are where the
// row's eleven fields are drawn (each under its slider, or where the text puts them when the
// row has another number of fields), so a click on a name or value steps that slider
// whatever the font. And the label shortcuts:
// next rig number, next rig port, pitch nudge, close on a right click on the port caption.
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "station_if/hub.h"
#include "panel/panel.h"
#include "panel/value_text.h"
#include "rig/origin.h"

namespace panel {

namespace {

struct Column {
  int slider;           // slider n: Picture6(n), record n - 1
  const char* command;  // sent after the step (nullptr: none)
  bool tone;            // the local side tone follows first, and the command goes whatever the flags
};

// Columns 1..11 in the order of the rows.
const Column kColumns[11] = {
    {2, nullptr, false},       {4, "XSIDETONE", true}, {11, "XSENDALPHA", true}, {3, "XSENDBRAVO", true},
    {1, "XSENDCHAR", true},    {5, "XMISC", false},    {6, "XAFGAIN", false},    {7, "XRFGAIN", false},
    {8, "XPOWER", false},      {9, "XFILTER", false},  {10, "XNOTCH", false},
};

}  // namespace

std::vector<ValueColumn> ValueColumns(const ui::Label& row) {
  // fields drawn in columns: each column reaches halfway to its neighbours, the outer ones
  // to the edges
  if (const auto& in = row.ColumnsInUse(); !in.empty()) {
    std::vector<ValueColumn> columns(in.size());
    for (size_t k = 0; k < in.size(); ++k) {
      columns[k].from = k == 0 ? 0 : (in[k - 1].to + in[k].from) / 2;
      columns[k].to = k + 1 == in.size() ? row.Width() : (in[k].to + in[k + 1].from) / 2;
    }
    return columns;
  }
  // the row as the view draws it: fitted to the label's text area
  const double border = row.BorderStyle() == 1 ? ui::TwipsPerPixel : 0;
  const double width = row.Width() - 2 * border;
  const ui::FittedText fit = ui::FitText(row.Font(), ui::ShownCaption(row.Caption()), width, row.Height() - 2 * border);
  double left = border;
  if (row.Alignment() == ui::vbCenter) left += (width - fit.width) / 2;
  else if (row.Alignment() == ui::vbRightJustify) left += width - fit.width;
  const std::string& t = fit.text;
  auto at = [&](size_t chars) { return left + ui::MeasureText(fit.font, std::string_view(t).substr(0, chars)).width; };

  std::vector<ValueColumn> fields;
  for (size_t i = t.find_first_not_of(' '); i != std::string::npos; i = t.find_first_not_of(' ', i)) {
    const size_t end = std::min(t.find(' ', i), t.size());
    fields.push_back({at(i), at(end)});
    i = end;
  }
  // each column reaches halfway to its neighbours' fields, the outer ones to the edges
  std::vector<ValueColumn> columns(fields.size());
  for (size_t k = 0; k < fields.size(); ++k) {
    columns[k].from = k == 0 ? 0 : (fields[k - 1].to + fields[k].from) / 2;
    columns[k].to = k + 1 == fields.size() ? row.Width() : (fields[k].to + fields[k + 1].from) / 2;
  }
  return columns;
}

namespace {

// The column (1..11) of a position in twips on the row; 0 for none.
int ColumnAt(const ui::Label& row, float X) {
  const std::vector<ValueColumn> columns = ValueColumns(row);
  for (size_t k = 0; k < columns.size() && k < 11; ++k)
    if (X >= columns[k].from && X < columns[k].to) return static_cast<int>(k) + 1;
  return 0;
}

}  // namespace

void Panel::ValueLineClick(bool shortNames, int Button, float X) {
  auto& f = F();
  f.Text6.Visible = false;
  const float step = shortNames ? 10.0f : 1.0f;
  const float d = Button == ui::vbRightButton ? -step : step;
  const int column = ColumnAt(shortNames ? f.Label2 : f.Label8, X);
  if (column == 0) return;
  const Column& c = kColumns[column - 1];
  const widgets::SliderRec& rec = f.Sliders[static_cast<size_t>(c.slider - 1)];

  // only a step that stays strictly inside the record's range; the filter column tests
  // the top against the whole part of its value
  const float stepped = rec.Value + d;
  const float topTest = column == 10 ? std::floor(rec.Value) + d : stepped;
  if (!(stepped > rec.BottomValue && topTest < rec.TopValue)) return;

  ui::FormRef<Panel> me(&f);
  // the step sets the slider's level (shown, sent); the knob goes up or down to it
  if (!SetLevel(c.slider - 1, stepped, rig::Origin::Operator, Button == ui::vbRightButton ? Knob::Down : Knob::Up)) return;
  if (!me || !c.command) return;
  // and the column's command once more
  if (c.tone) {
    LocalCWClick();
    if (!me) return;
    f.SendData(c.command);
  } else {
    f.SendData(c.command);
  }
}

void Panel::Label2_MouseDown(int Button, int, float X, float) { ValueLineClick(true, Button, X); }
void Panel::Label8_MouseDown(int Button, int, float X, float) { ValueLineClick(false, Button, X); }

void Panel::Label2_MouseMove(int, int, float, float) { F().Label2.ToolTipText = F().SliderTitlesText; }
void Panel::Label8_MouseMove(int, int, float, float) { F().Label8.ToolTipText = F().SliderTitlesText; }

void Panel::Label12_MouseDown(int Button, int, float, float) {
  if (Button == ui::vbRightButton) ui::Forms::Unload(F());
}

void Panel::Label15_Click() {
  auto& f = F();
  if (const int k = f.RigAddress()) f.SelectRigAddress(k % 7 + 1);
}

void Panel::Label16_Click() {
  auto& f = F();
  if (const int n = f.RigPort(); n >= 0 && n <= 8) f.SelectRigPort((n + 1) % 9);
}

// A nudge past either end of the slider is refused by the slider and changes nothing.
void Panel::Label21_MouseDown(int Button, int, float, float) {
  auto& f = F();
  const int v = f.HScroll2.Value();
  f.HScroll2.Value = Button == ui::vbLeftButton ? v + 1 : v - 1;
}

void Panel::HScroll2_Change() { F().Label21.Caption = std::to_string(F().HScroll2.Value()); }

}  // namespace panel
