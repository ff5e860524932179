#pragma once
// The main window of a fresh working folder under a test clock, with scripted dialogs, and
// helpers for the rig database, serial ports on pseudo-terminals and files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/rig_form.h"
#include "platform/clock/test_clock.h"
#include "platform/db/db.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "tests/support/bounds.h"
#include "tests/support/fake_rig.h"
#include "tests/support/pty_pair.h"
#include "tests/support/rig_rows.h"
#include "tests/support/temp_folder.h"

namespace coretest {

class CoreTest : public ::testing::Test {
 protected:
  // The rig service of each test lives in the test's own folder, apart from other tests
  // that run at the same time.
  void SetUp() override {
    ui::Forms::Reset();
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) runtimeDir = old;
    ::setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
  }
  // The windows end as the program's do: every one still loaded is unloaded (its unload
  // runs, the main window's shutdown included) and destroyed.
  void TearDown() override {
    rig.reset();
    windows.Close();
    clk::SetShuttingDown(false);
    if (runtimeDir)
      ::setenv("XDG_RUNTIME_DIR", runtimeDir->c_str(), 1);
    else
      ::unsetenv("XDG_RUNTIME_DIR");
  }

  mainwin::RigForm& f() { return mainwin::Main(); }

  static void Put(const std::string& name, const std::string& content) {
    ASSERT_TRUE(files::WriteAtomic(name, content)) << name;
  }
  static std::optional<std::string> Get(const std::string& name) { return files::ReadAll(name); }
  static std::string Crlf(std::initializer_list<std::string> lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
  }

  // A row of the rig database.
  static void AddRig(const std::string& name, const rigrows::Fields& fields) { rigrows::Add(name, fields); }
  // A KENWOOD text rig with the queries the start-up and the poll send.
  static void AddKenwood(const std::string& name = "TEST-KW") {
    AddRig(name, {{"RigType", "KENWOOD"},
                  {"VFOA", "FR0;"},
                  {"VFOB", "FR1;"},
                  {"ReadMode", "MD;"},
                  {"GetFreq", "FA;"},
                  {"ReadFreq", "FB;"},
                  {"GetSMeter", "SM0;"}});
  }

  // A pseudo-terminal that the serial port number `port` opens.
  PtyPair& Pty(int port) {
    ptys.push_back(std::make_unique<PtyPair>());
    EXPECT_TRUE(ptys.back()->ok()) << ptys.back()->error();
    WriteComportsIni(port, ptys.back()->slavePath());
    return *ptys.back();
  }
  // A fake Kenwood rig on the far side of the pseudo-terminal that port `port` opens.
  fakerig::FakeRig& KenwoodOnPort(int port) {
    rig = std::make_unique<fakerig::FakeRig>(fakerig::Family::Kenwood, Pty(port));
    return *rig;
  }
  static bool Open(comm::CommPort& p, int number, const char* settings = "9600,N,8,1") {
    p.CommPortNumber(number);
    p.Settings(settings);
    return p.PortOpen(true);
  }
  // What the far side of a port received within the time (serving events meanwhile); the
  // read ends once `want` bytes came.
  static std::string Received(PtyPair& pty, size_t want = 1, double seconds = bounds::kEvent) {
    clk::DoEvents(5);
    return pty.readMaster(want, seconds);
  }

  TempFolder folder;
  std::optional<std::string> runtimeDir;
  clk::TestClock clock;
  ui::ScriptedDialogs dialogs;
  std::vector<std::unique_ptr<PtyPair>> ptys;
  std::unique_ptr<fakerig::FakeRig> rig;  // goes before the pseudo-terminals
  ui::WindowRegistry windows;             // the test's windows; ends first
};

}  // namespace coretest
