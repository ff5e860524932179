#pragma once
// A started main window in a fresh working folder, its timers stopped and the serial
// monitor shown, so that what SendData puts out can be read from the monitor's sent-text
// box without a rig.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/rig_form.h"
#include "platform/clock/test_clock.h"
#include "platform/db/db.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "rig/debug_form.h"
#include "tests/support/temp_folder.h"

class RigFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    f = &ui::Forms::get<mainwin::RigForm>();
    f->Timer1.Enabled = false;
    f->Timer2.Enabled = false;
    f->StartedFlag = true;
    f->Rport.Text = "1";
    f->RIGNUMBER = "1";
    monitor = &ui::Forms::get<rig::DebugFormF>();
    monitor->Show();
    dialogs.shown.clear();
  }
  void TearDown() override { ui::Forms::Reset(); }

  // The bytes one SendData call puts out ("" when none).
  std::string Sent(std::string_view name) {
    monitor->AscSend.Text = "";
    f->SendData(name);
    return monitor->AscSend.Text();
  }

  // A text rig of the given family whose definition the test fills in.
  rig::RigDefinition& TextRig(const std::string& name = "TS-2000", const std::string& type = "KENWOOD") {
    f->RigName = name;
    f->RigType = type;
    f->RigDef = {};
    return f->RigDef;
  }
  rig::RigDefinition& HexRig(const std::string& name = "IC-7300", const std::string& type = "ICOM") {
    rig::RigDefinition& d = TextRig(name, type);
    d.SendAsHex = true;
    return d;
  }
  // Slider record with its range and current value.
  void Slider(int record, float value, float top = 255, float bottom = 0) {
    f->Sliders[record].Value = value;
    f->Sliders[record].TopValue = top;
    f->Sliders[record].BottomValue = bottom;
  }

  // Rig database rows, written through the database stand-in. A field given as nullopt is
  // stored without value.
  using Fields = std::vector<std::pair<std::string, std::optional<std::string>>>;
  static void AddRow(const std::string& name, const Fields& fields) {
    ASSERT_TRUE(db::EnsureRigDatabase());
    db::Database base(db::kRigDatabase);
    auto rs = base.OpenTable("rigsetup");
    ASSERT_TRUE(rs.AddNew()) << rs.Error();
    ASSERT_TRUE(rs.SetField("RigName", name)) << rs.Error();
    for (const auto& [column, value] : fields)
      ASSERT_TRUE(value ? rs.SetField(column, *value) : rs.SetNull(column)) << column << ": " << rs.Error();
    ASSERT_TRUE(rs.Update()) << rs.Error();
  }
  bool Load(const std::string& name) {
    f->RigName = name;
    return f->SetRig();
  }

  TempFolder folder;
  clk::TestClock clock;
  ui::ScriptedDialogs dialogs;
  mainwin::RigForm* f = nullptr;
  rig::DebugFormF* monitor = nullptr;
};

// Bytes as spaced hexadecimal pairs, for readable failures: "FE FE 94 E0 03 FD".
inline std::string HexOf(std::string_view bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (unsigned char c : bytes) {
    if (!s.empty()) s += ' ';
    s += digits[c >> 4];
    s += digits[c & 15];
  }
  return s;
}
