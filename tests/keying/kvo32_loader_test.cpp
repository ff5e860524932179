// The program's binding of the keying library: libKVO32.so is
// loaded by name at the first SendChar; a missing library or entry point is an error the
// caller can report, never a crash. The real library runs as a dry run (KVO32_RECORD):
// nothing is keyed and no time passes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "devices/kvo32.h"
#include "platform/ui/dialogs.h"
#include "tests/keying/kvo32_world.h"

namespace keying {
namespace {

class Kvo32LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    W();
    if (kBuilt.empty()) GTEST_SKIP() << "the keying library is not part of this build";
    previous_ = fs::current_path();
    fs::current_path(W().folder);  // the program runs in its working folder
  }
  void TearDown() override {
    if (!previous_.empty()) fs::current_path(previous_);
  }
  fs::path previous_;
};

TEST_F(Kvo32LoaderTest, MissingLibraryIsAnErrorNotACrash) {
  ui::ScriptedDialogs dialogs;
  devices::Kvo32 lib("libKVO32-absent.so", {W().empty}, true);
  EXPECT_FALSE(lib.SendChar(700, 20, 'A', 3, 0, 7000, 0, 0, 0, 0).has_value());
  EXPECT_FALSE(lib.Bound());
  EXPECT_NE(lib.Error().find("KVO32"), std::string::npos) << lib.Error();
  EXPECT_NE(lib.Error().find("libKVO32-absent.so"), std::string::npos) << lib.Error();
  EXPECT_TRUE(lib.LoadedPath().empty());
  // every call tries again, and fails again the same way
  EXPECT_FALSE(lib.SendChar(700, 20, 'A', 3, 0, 7000, 0, 0, 0, 0).has_value());
  EXPECT_FALSE(lib.Error().empty());
  EXPECT_TRUE(dialogs.shown.empty()) << "the caller reports it (SendChar1)";
}

TEST_F(Kvo32LoaderTest, MissingEntryPointIsAnError) {
  devices::Kvo32 lib(devices::Kvo32::kFileName, {kNoEntry}, false);
  EXPECT_FALSE(lib.SendChar(700, 20, 'A', 3, 0, 7000, 0, 0, 0, 0).has_value());
  EXPECT_FALSE(lib.Bound());
  EXPECT_NE(lib.Error().find("KVO32"), std::string::npos) << lib.Error();
  EXPECT_NE(lib.Error().find("no entry point SendChar"), std::string::npos) << lib.Error();
}

TEST_F(Kvo32LoaderTest, BindsAtTheFirstCallFromTheFirstFolderThatHasTheLibrary) {
  devices::Kvo32 lib(devices::Kvo32::kFileName, {W().empty, kBuilt}, false);
  EXPECT_FALSE(lib.Bound()) << "nothing is loaded before the first call";
  size_t before = W().Log().size();
  auto r = lib.SendChar(700, 20, 'A', 3, 0, 7000, 0, 0, 0, 0, 12345);
  ASSERT_TRUE(r.has_value()) << lib.Error();
  EXPECT_EQ(*r, 0);
  EXPECT_TRUE(lib.Bound());
  EXPECT_TRUE(lib.Error().empty());
  EXPECT_EQ(fs::path(lib.LoadedPath()), kBuilt / devices::Kvo32::kFileName);
  Strings log = W().Log();
  Strings keyed(log.begin() + static_cast<long>(before), log.end());
  Strings dtr;
  for (const auto& l : keyed)
    if (l.rfind("dtr COM1", 0) == 0) dtr.push_back(l);
  EXPECT_EQ(dtr, (Strings{"dtr COM1 1", "dtr COM1 0", "dtr COM1 0", "dtr COM1 1", "dtr COM1 0", "dtr COM1 0"}))
      << "dit, gap, dah, pause";
}

TEST_F(Kvo32LoaderTest, ResultIsTheLow16BitsOfTheLibrarysValue) {
  devices::Kvo32 lib(devices::Kvo32::kFileName, {kBuilt}, false);
  // code 255 on LPT1 with output 9 (D7): set and hold, then set and clear at once
  auto set = lib.SendChar(700, 10, 255, 1, 9, 5000, 1, 0, 0, 0);
  auto cleared = lib.SendChar(700, 10, 255, 1, 9, 5000, 2, 0, 0, 0);
  ASSERT_TRUE(set && cleared) << lib.Error();
  EXPECT_EQ(*set & 0x80, 0x80);
  EXPECT_EQ(*cleared & 0x80, 0);
  // the paddle runs' -1 comes back as -1
  EXPECT_EQ(lib.SendChar(700, 20, 249, 1, 0, 7000, 0, 0, 0, 0), std::optional<int16_t>(-1));
}

TEST_F(Kvo32LoaderTest, LibraryMessagesGoToTheMessageBox) {
  ui::ScriptedDialogs dialogs;
  devices::Kvo32 lib(devices::Kvo32::kFileName, {kBuilt}, false);
  ASSERT_TRUE(lib.SendChar(700, 20, 'E', 3, 0, 7000, 0, 0, 0, 0)) << lib.Error();  // keying line COM1
  lib.SendChar(700, 20, 'E', 9, 0, 7000, 0, 0, 0, 0);                            // COM7 is missing
  lib.SendChar(700, 20, 'E', 9, 0, 7000, 0, 0, 0, 0);                            // said once
  EXPECT_EQ(dialogs.prompts(), (Strings{"Unable to open Keyer Port"}));
  // or wherever the program wants them
  Strings seen;
  lib.OnMessage = [&](std::string_view t) { seen.emplace_back(t); };
  lib.SendChar(700, 20, 'E', 3, 0, 7000, 0, 0, 0, 0);
  lib.SendChar(700, 20, 'E', 9, 0, 7000, 0, 0, 0, 0);
  EXPECT_EQ(seen, (Strings{"Unable to open Keyer Port"}));
  EXPECT_EQ(dialogs.prompts().size(), 1u);
}

TEST_F(Kvo32LoaderTest, FallsBackToTheLibraryPath) {
  // once the library is in the process, a load by its bare name finds it
  devices::Kvo32 first(devices::Kvo32::kFileName, {kBuilt}, false);
  ASSERT_TRUE(first.Bind()) << first.Error();
  devices::Kvo32 lib(devices::Kvo32::kFileName, {W().empty}, true);
  ASSERT_TRUE(lib.Bind()) << lib.Error();
  EXPECT_EQ(lib.LoadedPath(), devices::Kvo32::kFileName);
}

TEST(Kvo32Loader, ExecutableFolderIsTheTestProgramsFolder) {
  fs::path here = devices::ExecutableFolder();
  ASSERT_FALSE(here.empty());
  EXPECT_TRUE(fs::exists(here / "keying_tests"));
  EXPECT_EQ(&devices::KeyingLibrary(), &devices::KeyingLibrary());
}

}  // namespace
}  // namespace keying
