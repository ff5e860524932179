#pragma once
// A fresh main window in a fresh working folder, with a test clock and scripted dialogs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "main/rig_form.h"
#include "platform/clock/clock.h"
#include "platform/clock/test_clock.h"
#include "platform/files/files.h"
#include "platform/ui/ui.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace maintest {

class MainWindowTest : public ::testing::Test {
 protected:
  // Each test starts with a main window loaded in the empty working folder; the tests then
  // call the file procedures themselves.
  void SetUp() override { FreshWindow(); }
  // The windows end as the program's do: unloaded (the main window's shutdown runs), then
  // destroyed.
  void TearDown() override {
    windows.Close();
    clk::SetShuttingDown(false);
    files::SetBeforeRenameHook(nullptr);
  }

  mainwin::RigForm& f() { return mainwin::Main(); }

  // A new main window whose load finds no files: the folder's files are put aside while it
  // loads and put back afterwards.
  mainwin::RigForm& FreshWindow() {
    namespace fs = std::filesystem;
    std::map<fs::path, std::string> kept;
    for (const auto& e : fs::directory_iterator(folder.path()))
      if (e.is_regular_file()) kept[e.path()] = files::ReadAll(e.path().string()).value_or("");
    for (const auto& [path, content] : kept) fs::remove(path);
    ui::Forms::Reset();
    mainwin::RigForm& m = f();
    for (const auto& [path, content] : kept) std::ofstream(path, std::ios::binary) << content;
    dialogs.shown.clear();
    return m;
  }

  static void Put(const std::string& name, const std::string& content) { testfiles::Put(name, content); }
  static std::string Get(const std::string& name) { return testfiles::Get(name); }
  // A file of tests/data/main.
  static std::string Golden(const std::string& name) {
    auto content = files::ReadAll(std::string(TORVIN_SOURCE_DIR) + "/tests/data/main/" + name);
    EXPECT_TRUE(content.has_value()) << name;
    return content.value_or("");
  }
  static std::string Crlf(std::initializer_list<std::string> lines) { return testfiles::Crlf(lines); }

  TempFolder folder;
  clk::TestClock clock;
  ui::ScriptedDialogs dialogs;
  ui::WindowRegistry windows;  // the test's windows; ends first
};

}  // namespace maintest
