// The function keys F1..F9, their value boxes and the function records of table rigfn:
// one record per rig model and displayed frequency with the nine values, the auto-press
// flags, the mode and a note.

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "station_if/hub.h"
#include "panel/panel.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/db/db.h"
#include "platform/ui/dialogs.h"
#include "rig/rig_def.h"
#include "rigdb/fn_form.h"
#include "rigdb/imp_exp.h"

namespace panel {

namespace {

widgets::CandyButton& Key(Panel& f, int n) {
  widgets::CandyButton* keys[] = {&f.Command2, &f.Command3, &f.Command4,  &f.Command5, &f.Command6,
                                  &f.Command7, &f.Command19, &f.Command20, &f.Command21};
  return *keys[n - 1];
}

bool IsNone(const Panel& f) { return vb::UCase(f.RigName) == "NONE"; }

// The record of the current rig and displayed frequency: the first matching row in the
// table's order. Both values are bound, so no character in them can change the search.
db::Recordset FindRecord(db::Database& base, Panel& f) {
  return base.OpenQuery("SELECT * FROM rigfn WHERE RigName = ? AND Freq = ?",
                        {db::Value(f.RigName), db::Value(f.Frequency.Text())});
}

}  // namespace

void Panel::GetFN() {
  auto& f = F();
  if (IsNone(f)) return;
  const long long round = ++getFnRound_;
  for (int i = 0; i <= 8; ++i) f.Text5(i).Text = "";

  bool pressed[10] = {};
  std::optional<std::string> values[10];
  std::string mode;
  {
    db::Database base;
    if (!base.Open(db::kRigDatabase)) return;
    db::Recordset rs = FindRecord(base, f);
    if (!rs.IsOpen() || !rs.HasCurrent()) return;
    if (auto m = rs.Field("Mode"); m && !m->IsNull()) mode = m->Text();
    for (int n = 1; n <= 9; ++n) {
      const std::string k = std::to_string(n);
      if (auto v = rs.Field("FNT" + k); v && !v->IsNull()) values[n] = v->Text();
      if (auto p = rs.Field("FNP" + k); p && !p->IsNull()) pressed[n] = p->ToBool();
    }
  }

  // the mode stored with the record, spelt exactly; any other text leaves the mode alone
  ui::FormRef<Panel> me(&f);
  static const char* const kModes[] = {"USB", "LSB", "CW", "FM", "AM", "RTTY"};
  if (std::find(std::begin(kModes), std::end(kModes), mode) != std::end(kModes)) {
    ++f.FunctionModesTaken;
    f.FunctionModeTaken = mode;
  }
  if (mode == "USB") f.SetUpper();
  else if (mode == "LSB") f.SetLower();
  else if (mode == "CW") f.SetCW();
  else if (mode == "FM") f.SetFM();
  else if (mode == "AM") f.SetAM();
  else if (mode == "RTTY") f.SetRTTY();
  if (!me) return;
  for (int n = 1; n <= 9; ++n)
    if (values[n]) f.Text5(n - 1).Text = *values[n];

  // each flagged key 0.05 s after the one before; a newer GetFN (the frequency changed
  // meanwhile) takes over, so keys of this record are not pressed with the new values
  for (int n = 1; n <= 9; ++n) {
    if (!pressed[n]) continue;
    clk::Wait(0.05);
    if (!me || clk::ShuttingDown() || round != getFnRound_) return;
    f.SendData("XFN" + std::to_string(n));
    if (!me) return;
  }
}

void Panel::UpdateRig(std::string_view KeyText) {
  auto& f = F();
  if (IsNone(f)) return;
  db::Database base;
  if (!base.Open(db::kRigDatabase)) {
    ui::MsgBox("The function values could not be stored: " + base.Error(), ui::vbOKOnly);
    return;
  }
  db::Recordset rs = FindRecord(base, f);
  if (!rs.IsOpen()) return;
  if (rs.HasCurrent()) {
    if (!rs.Edit()) return;
  } else {
    if (!rs.AddNew()) return;
    rs.SetField("Freq", f.Frequency.Text());
    rs.SetField("RigName", f.RigName);
  }
  // a field that cannot be written is passed over
  for (int n = 1; n <= 9; ++n) rs.SetField("FNT" + std::to_string(n), f.Text5(n - 1).Text());
  if (KeyText.size() == 1 && KeyText[0] >= '1' && KeyText[0] <= '9')
    rs.SetValue("FNP" + std::string(KeyText), db::Value::Bool(true));
  rs.SetField("Mode", vb::Trim(vb::UCase(f.CurrentMode.Caption())));
  rs.SetField("Desc", f.PendingNote);
  if (!rs.Update()) {
    ui::MsgBox("The function values could not be stored: " + rs.Error(), ui::vbOKOnly);
    return;
  }
  rs.Close();
  f.PendingNote.clear();
  // the record window (shown, or hidden while it scans) works on the stored rows at once
  rigdb::ReloadFunctionRecords();
}

void Panel::DelFN() {
  auto& f = F();
  for (int i = 0; i <= 8; ++i) {
    f.Text5(i).Text = "";
    f.Text5(i).Visible = false;
  }
  db::Database base;
  if (!base.Open(db::kRigDatabase)) return;
  db::Recordset rs = FindRecord(base, f);
  if (!rs.IsOpen() || !rs.HasCurrent()) return;
  if (!rs.Delete()) {
    ui::MsgBox("The functions of this frequency could not be deleted: " + rs.Error(), ui::vbOKOnly);
    return;
  }
  rs.Close();
  rigdb::ReloadFunctionRecords();
  ui::MsgBox("All Functions have been deleted for this frequency", ui::vbOKOnly);
}

// ---- the keys

void Panel::FunctionKey_Click(int n) {
  if (n < 1 || n > 9) return;
  F().SendData("XFN" + std::to_string(n));
}
void Panel::Command2_Click() { FunctionKey_Click(1); }
void Panel::Command3_Click() { FunctionKey_Click(2); }
void Panel::Command4_Click() { FunctionKey_Click(3); }
void Panel::Command5_Click() { FunctionKey_Click(4); }
void Panel::Command6_Click() { FunctionKey_Click(5); }
void Panel::Command7_Click() { FunctionKey_Click(6); }
void Panel::Command19_Click() { FunctionKey_Click(7); }
void Panel::Command20_Click() { FunctionKey_Click(8); }
void Panel::Command21_Click() { FunctionKey_Click(9); }

void Panel::FunctionKey_MouseDown(int n, int Button, int, float, float) {
  if (n < 1 || n > 9 || Button != ui::vbRightButton) return;
  ui::TextBox& box = F().Text5(n - 1);
  box.Visible = true;
  box.SetFocus();
  if (n != 6) box.ZOrder(0);
}

void Panel::FunctionKey_MouseMove(int n, int, int, float, float) {
  if (n < 1 || n > 9) return;
  auto& f = F();
  if (n == 1 || n == 4 || n == 7) SwitchColor("");
  Key(f, n).ToolTipText = f.Definition().Fdesc[static_cast<size_t>(n)];
}

void Panel::Text5_KeyDown(int Index, int& KeyCode, int) {
  if (KeyCode != 13 || Index < 0 || Index > 8) return;
  auto& f = F();
  ui::FormRef<Panel> me(&f);
  UpdateRig("");
  if (!me) return;
  f.Text5(Index).Visible = false;
}

std::string Panel::FunctionKeyList() {
  auto& f = F();
  std::string text;
  for (int n = 1; n <= 9; ++n) {
    text += Key(f, n).Caption() + " = " + f.Definition().Fdesc[static_cast<size_t>(n)];
    if (n > 1) text += ".";
    text += "\r\n";
  }
  return text;
}

void Panel::Command25_MouseDown(int Button, int, float, float) {
  if (Button == ui::vbLeftButton) {
    ui::MsgBox(FunctionKeyList(), ui::vbOKOnly);
    return;
  }
  ui::Forms::Show<rigdb::ImpExp>();
}

void Panel::Command25_MouseMove(int, int, float, float) {
  SwitchColor("");
  F().Command25.ToolTipText =
      "Left click to see the function definitions. Right click to Import or Export function definitions.";
}

void Panel::Command30_MouseDown(int Button, int, float, float) {
  if (Button == ui::vbLeftButton) DelFN();
}

void Panel::Command30_MouseMove(int, int, float, float) {
  F().Command30.ToolTipText =
      "Left click to clear all function keys for this frequency. Right click for list of stored functions.";
}

void Panel::Command45_Click() {
  auto& f = F();
  ui::InputAnswer answer = ui::InputBox("Enter a note for this memory location.", "", "");
  f.PendingNote = answer.cancelled ? std::string() : answer.text;
  if (!f.PendingNote.empty()) UpdateRig(f.PendingNote);
}

void Panel::Command45_MouseMove(int, int, float, float) { F().Command45.ToolTipText = "Display memory list"; }

}  // namespace panel
