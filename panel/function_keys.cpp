#include "panel/function_keys.h"

#include "main/rig_form.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/db/db.h"

namespace panel {

void GetFN(mainwin::RigForm& f) {
  if (vb::UCase(f.RigName) == "NONE") return;
  bool pressed[10] = {};
  {
    db::Database base;
    if (!base.Open(db::kRigDatabase)) return;
    // both values are bound: no character in them can change the search
    db::Recordset rs = base.OpenQuery("SELECT * FROM rigfn WHERE RigName = ? AND Freq = ?",
                                      {db::Value(f.RigName), db::Value(f.FreqDisp.Text())});
    if (!rs.IsOpen() || !rs.HasCurrent()) return;
    for (int n = 1; n <= 9; ++n) {
      const std::string k = std::to_string(n);
      if (auto v = rs.Field("FNT" + k); v && !v->IsNull()) f.Text5(n - 1).Text = v->Text();
      if (auto p = rs.Field("FNP" + k); p && !p->IsNull()) pressed[n] = p->ToBool();
    }
  }

  ui::FormRef<mainwin::RigForm> me(&f);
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
