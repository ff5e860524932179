#pragma once
// A started main window in a fresh working folder, its timers stopped and the serial
// monitor shown, so that what SendData puts out can be read from the monitor's sent-text
// box without a rig.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/rig_form.h"
#include "rig/origin.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "platform/clock/clock.h"
#include "platform/clock/test_clock.h"
#include "platform/db/db.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "rigwin/debug_form.h"
#include "tests/support/fake_rig.h"
#include "tests/support/pty_pair.h"
#include "tests/support/rig_rows.h"
#include "tests/support/temp_folder.h"
#include "tests/support/faces.h"

class RigFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    f = &ui::Forms::get<mainwin::RigForm>();
    f->Timer1.Enabled = false;
    f->Timer2.Enabled = false;
    f->StartedFlag = true;
    f->SetRigPort(1);
    f->RIGNUMBER = "1";
    monitor = &ui::Forms::get<rig::DebugFormF>();
    monitor->Show();
    dialogs.shown.clear();
  }
  // the windows end as the program's do: unloaded (their unload steps run), then destroyed
  void TearDown() override {
    windows.Close();
    clk::SetShuttingDown(false);
  }

  // The bytes one SendData call puts out ("" when none).
  std::string Sent(std::string_view name) {
    monitor->AscSend.Text = "";
    f->SendData(name);
    return monitor->AscSend.Text();
  }

  // Parses a reply already read from the rig port; returns what went back to the rig
  // meanwhile (the display's change handling).
  std::string Take(std::string_view bytes) {
    monitor->AscSend.Text = "";
    f->TakeReply(bytes);
    return monitor->AscSend.Text();
  }
  // The same for a reply given as hexadecimal text ("FE FE E0 5C 03 ... FD").
  std::string TakeHex(std::string_view hexText) { return Take(fakerig::Hex(hexText)); }

  // A text rig of the given family whose definition the test fills in.
  rig::RigDefinition& TextRig(const std::string& name = "TS-2000", const std::string& type = "KENWOOD") {
    f->RigName = name;
    f->RigSession().RigType = type;
    f->RigSession().RigDef = {};
    return f->RigSession().RigDef;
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
  using Fields = rigrows::Fields;
  static void AddRow(const std::string& name, const Fields& fields) { rigrows::Add(name, fields); }
  bool Load(const std::string& name) {
    f->RigName = name;
    return f->SetRig();
  }
  // The display shows the frequency without sending it to the rig.
  void Display(const std::string& khz) {
    {
      rig::OriginScope fromRig(f->RigSession().Changes, rig::Value::Frequency, rig::Origin::Rig);
      ReadFace(f->FreqDisp).Text = khz;
    }
  }

  TempFolder folder;
  clk::TestClock clock;
  ui::ScriptedDialogs dialogs;
  mainwin::RigForm* f = nullptr;
  rig::DebugFormF* monitor = nullptr;
  ui::WindowRegistry windows;  // the test's windows
};

// The rig port COM1 on a pseudo-terminal, for a fake rig on the far side.
class RigLinkFixture : public RigFixture {
 protected:
  // COM1 on the pseudo-terminal and the shipped model loaded.
  void LoadOnPty(const std::string& model) {
    ASSERT_TRUE(pty.ok()) << pty.error();
    WriteComportsIni(1, pty.slavePath());
    ASSERT_TRUE(db::EnsureRigDatabase());
    ASSERT_TRUE(Load(model));
  }
  // The rig port opened at 9600 baud as the power button opens it.
  void OpenRigPort() {
    f->SetRigPort(1);
    f->Rspeed.Text = "9600";
    f->Rstop.Text = "1";
    f->Show();
    const double start = clk::Monotonic();
    f->InitComm();
    initTook = clk::Monotonic() - start;
    ASSERT_TRUE(f->MSComm1.PortOpen()) << f->MSComm1.LastError();
  }
  void Run(double seconds) { clock.wait(seconds); }

  PtyPair pty;
  std::unique_ptr<fakerig::FakeRig> rig;
  double initTook = 0;  // seconds InitComm took
};

// Bytes as spaced hexadecimal pairs, for readable failures: "FE FE 94 E0 03 FD".
inline std::string HexOf(std::string_view bytes) { return fakerig::ToHex(bytes); }
