#include "panel/function_keys.h"

#include <optional>
#include <string>

#include "main/rig_form.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/db/db.h"

namespace panel {

void GetFN(mainwin::RigForm& f) {
  if (vb::UCase(f.RigName) == "NONE") return;
  bool pressed[10] = {};
  std::optional<std::string> values[10];
  std::string mode;
  {
    db::Database base;
    if (!base.Open(db::kRigDatabase)) return;
    // both values are bound: no character in them can change the search
    db::Recordset rs = base.OpenQuery("SELECT * FROM rigfn WHERE RigName = ? AND Freq = ?",
                                      {db::Value(f.RigName), db::Value(f.FreqDisp.Text())});
    if (!rs.IsOpen() || !rs.HasCurrent()) return;
    if (auto m = rs.Field("Mode"); m && !m->IsNull()) mode = m->Text();
    for (int n = 1; n <= 9; ++n) {
      const std::string k = std::to_string(n);
      if (auto v = rs.Field("FNT" + k); v && !v->IsNull()) values[n] = v->Text();
      if (auto p = rs.Field("FNP" + k); p && !p->IsNull()) pressed[n] = p->ToBool();
    }
  }

  // the mode stored with the record, spelt exactly; any other text leaves the mode alone
  ui::FormRef<mainwin::RigForm> me(&f);
  if (mode == "USB") f.SetUpper();
  else if (mode == "LSB") f.SetLower();
  else if (mode == "CW") f.SetCW();
  else if (mode == "FM") f.SetFM();
  else if (mode == "AM") f.SetAM();
  else if (mode == "RTTY") f.SetRTTY();
  if (!me) return;
  for (int n = 1; n <= 9; ++n)
    if (values[n]) f.Text5(n - 1).Text = *values[n];

  bool first = true;
  for (int n = 1; n <= 9; ++n) {
    if (!pressed[n]) continue;
    if (!first) {
      clk::Wait(0.05);
      if (!me || clk::ShuttingDown()) return;
    }
    first = false;
    f.SendData("XFN" + std::to_string(n));
  }
}

}  // namespace panel
