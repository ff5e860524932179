#pragma once
// A started main window with the panel switched on and a text rig whose commands are short
// and distinct, the serial monitor shown so that everything sent can be read back from it,
// under a test clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/rig_form.h"
#include "platform/clock/clock.h"
#include "platform/clock/test_clock.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "rigwin/debug_form.h"
#include "tests/support/temp_folder.h"
#include "tuning/ldisplay.h"

namespace tuningtest {

class TuningTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // the windows end as the program's do: unloaded (their unload steps run), then destroyed
  void TearDown() override {
    windows.Close();
    clk::SetShuttingDown(false);
  }

  // Everything sent since the last Clear().
  std::string Sent() { return monitor->AscSend.Text(); }
  void Clear() {
    monitor->AscSend.Text = "";
    monitor->PacketSend.Text = "";
  }
  // How many set-frequency commands were sent since the last Clear().
  int Sends() {
    const std::string s = Sent();
    int n = 0;
    for (size_t at = s.find("F0"); at != std::string::npos; at = s.find("F0", at + 1)) ++n;
    return n;
  }
  // The display shows the frequency without the change road (as a rig reply does).
  void Display(const std::string& khz);
  // The window shown, so that its controls can take the focus.
  void ShowWindow() { f->Show(); }

  TempFolder folder;
  clk::TestClock clock;
  ui::ScriptedDialogs dialogs;
  mainwin::RigForm* f = nullptr;
  rig::DebugFormF* monitor = nullptr;
  ui::WindowRegistry windows;  // the test's windows
};

}  // namespace tuningtest
