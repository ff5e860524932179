#pragma once
// The function-record window beside a shown main window, with a log of what the main
// window is asked to do: "send <freq>" when the frequency box loses the focus (the main
// window then sends the box's text) and "mode <caption>" when a mode procedure runs.
#include <string>
#include <vector>

#include "main/rig_form.h"
#include "platform/basic/vb.h"
#include "rig/origin.h"
#include "rigdb/fn_form.h"
#include "tests/rigdb/rigdb_fixture.h"
#include "tests/support/faces.h"

namespace rigdbtest {

class FnFormTest : public RigDbTest {
 protected:
  void SetUp() override {
    RigDbTest::SetUp();
    main = &ui::Forms::get<mainwin::RigForm>();
    main->Timer1.Enabled = false;
    main->Timer2.Enabled = false;
    main->Show();
    main->FreqDisp.LostFocus.connect([this] {
      log.push_back("send " + ReadFace(main->FreqDisp).Text() + (main->Changes().FromRig(rig::Value::Frequency) ? " locked" : ""));
    });
    main->Mode.Change.connect([this] {
      if (!main->Mode.Caption().empty()) log.push_back("mode " + vb::Trim(main->Mode.Caption()));
    });
  }
  rigdb::FNForm& Open() { return ui::Forms::get<rigdb::FNForm>(); }
  // A function record in table order.
  static void Record(const std::string& rig, const std::string& freq, const std::string& mode = "",
                     const std::string& scan = "", const Fields& more = {}) {
    Fields f = {{"RigName", rig}, {"Freq", freq}, {"Mode", mode}, {"Scan", scan}};
    f.insert(f.end(), more.begin(), more.end());
    Add("rigfn", f);
  }
  // Makes a row of the window's rows current, as a click on it does.
  static void Select(rigdb::FNForm& w, long row) {
    ASSERT_TRUE(w.Data1.Recordset().MoveTo(row));
    w.DBGrid1.ShowCurrent();
  }
  void ResetLog() {
    log.clear();
    main->Mode.Caption = "";
  }

  mainwin::RigForm* main = nullptr;
  std::vector<std::string> log;
};

}  // namespace rigdbtest
