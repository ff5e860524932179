#pragma once
// The main window and the port settings window in a fresh working folder.
#include <gtest/gtest.h>

#include <string>

#include "accessories/ant_cont_f.h"
#include "cluster/comm_form.h"
#include "platform/clock/clock.h"
#include "ports/quick_help.h"
#include "ports/rig_speed_f.h"
#include "tests/main/core_fixture.h"

namespace portstest {

class PortsTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    ports::RigSpeedF::ResetKept();
    f();  // the main window loads in the empty folder first
  }
  void TearDown() override {
    files::SetBeforeRenameHook(nullptr);
    CoreTest::TearDown();
    ports::RigSpeedF::ResetKept();
  }

  // The port settings window, loaded now (rig.ini is read by its load).
  ports::RigSpeedF& Load() { return ui::Forms::get<ports::RigSpeedF>(); }
  // Loaded and shown, as from the menu.
  ports::RigSpeedF& Open() {
    auto& w = Load();
    w.Show();
    return w;
  }
  static cluster::CommForm& Comm() { return ui::Forms::get<cluster::CommForm>(); }
  static accessories::AntContF& Ant() { return ui::Forms::get<accessories::AntContF>(); }

  // The operator chooses a device in the list of COM n (focus first, then the choice).
  static void Choose(ports::RigSpeedF& w, int n, const std::string& device) {
    auto& list = w.ComPort(n - 1);
    // the rig models are listed once the window has read them
    EXPECT_TRUE(clk::WaitUntil([&] { return !w.ListingModels(); }, 10));
    list.SetFocus();
    for (int i = 0; i < list.ListCount(); ++i)
      if (list.List(i) == device) {
        list.InputSelect(i);
        return;
      }
    ADD_FAILURE() << device << " is not in the list";
  }
  // The operator picks an entry of a small list (bits).
  static void Pick(ui::ComboBox& list, const std::string& entry) {
    for (int i = 0; i < list.ListCount(); ++i)
      if (list.List(i) == entry) return list.InputSelect(i);
    ADD_FAILURE() << entry;
  }
  std::vector<std::string> Messages() { return dialogs.prompts(); }
  // The indexes of the selected options of a control array.
  static std::vector<int> Selected(ui::ControlArray<ui::OptionButton>& options) {
    std::vector<int> on;
    for (auto& o : options)
      if (o.Value()) on.push_back(o.Index());
    return on;
  }
};

}  // namespace portstest
