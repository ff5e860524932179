// The main window's menus: captions, the windows they open, and the settings they hold.
#include <functional>

#include "accessories/ant_cont_f.h"
#include "accessories/direct_pf.h"
#include "accessories/tuner_f.h"
#include "cluster/comm_form.h"
#include "keying/edit_f.h"
#include "keying/key_screen.h"
#include "ports/rig_speed_f.h"
#include "rigwin/debug_form.h"
#include "rigdb/cmd_setup_f.h"
#include "rigdb/fn_form.h"
#include "setups/directory.h"
#include "sound/kvovarif.h"
#include "sound/sound_devices.h"
#include "sound/spec_display.h"
#include "tests/main/core_fixture.h"
#include "panel/sel_but_f.h"
#include "tests/support/faces.h"

namespace coretest {
namespace {

using mainwin::RigForm;

// The help viewer is a replaceable function shared by the whole program, so a test that puts its
// own in place must not leave it there for later tests.
class MenusTest : public CoreTest {
 protected:
  // The viewer goes back first, before the base class ends the windows. A lambda left in place
  // could hold references to locals of a finished test, such as `opened` in the help test.
  void TearDown() override {
    mainwin::MainMenus::HelpViewer() = saved;
    CoreTest::TearDown();
  }
  // Copied when the fixture is constructed, which gtest does anew for each test before its body
  // runs, so this is the viewer from before any replacement.
  std::function<bool(const std::string&)> saved = mainwin::MainMenus::HelpViewer();
};

std::vector<std::string> Captions(const std::vector<ui::Menu*>& items) {
  std::vector<std::string> out;
  for (ui::Menu* m : items) out.push_back(m->Caption());
  return out;
}

// The captions as they stand, typos included; "Slider", "Secreen Color" and "Meter" show
// the set, the screen colour and the meter face once the window has loaded.
TEST_F(MenusTest, MenuBarInOrder) {
  RigForm& w = f();
  // Whole lists are compared, so an entry that is added, missing, renamed or moved fails the test.
  EXPECT_EQ(Captions(w.Menus()),
            (std::vector<std::string>{"Setup", "Hints", "Sound", "View", "Memory Edit", "About", "Help"}));
  EXPECT_EQ(Captions(w.SetupMenu.Items()),
            (std::vector<std::string>{"Antenna Tunner Settings", "Config", "Command Setup", "Debug Window",
                                      "Slider 1", "Button  and Slide Colors", "Screen Color 0", "Meter 0",
                                      "Auto Mode", "Save Setup", "Restore Setup", "Exit"}));
  EXPECT_EQ(Captions(w.ViewMenu.Items()),
            (std::vector<std::string>{"Analyzer/CW Decoder", "Antenna Control", "CW/Rtty Send Box",
                                      "Digital Interface", "Direct Port Control", "Editor", "Funtion Definitions",
                                      "Packet Window"}));
}

TEST_F(MenusTest, DesignCaptionsBeforeTheLoadChangesThem) {
  RigForm w;  // the window class as designed, not loaded
  // After the load the same entries read "Slider 1", "Screen Color 0" and "Meter 0", as the menu
  // bar test expects; the load replaces the whole text, not just the end of it.
  EXPECT_EQ(w.SliderSL.Caption(), "Slider");
  EXPECT_EQ(w.SCLR.Caption(), "Secreen Color");
  EXPECT_EQ(w.MTR.Caption(), "Meter");
}

// Each row pairs a menu entry with the window it must open. FND and MMR lead to the same window,
// which works as a test only because every row starts from a reset.
TEST_F(MenusTest, EntriesOpenTheirWindows) {
  struct Case {
    const char* name;
    // A pointer to member, not to an object: the main window is made anew for each row, so the
    // entry is looked up in the current one with `w.*c.item`.
    ui::Menu mainwin::CoreControls::*item;
    // The window type is a template argument and must be known at compile time, so each row
    // carries its own lambda.
    std::function<bool()> shown;
  } cases[] = {
      {"ATS", &mainwin::CoreControls::ATS, [] { return ui::Forms::Visible<accessories::TunerF>(); }},
      {"PSetting", &mainwin::CoreControls::PSetting, [] { return ui::Forms::Visible<ports::RigSpeedF>(); }},
      {"CmdSetup", &mainwin::CoreControls::CmdSetup, [] { return ui::Forms::Visible<rigdb::CmdSetupF>(); }},
      {"DebugWindow", &mainwin::CoreControls::DebugWindow, [] { return ui::Forms::Visible<rig::DebugFormF>(); }},
      {"Buttons", &mainwin::CoreControls::Buttons, [] { return ui::Forms::Visible<panel::SelButF>(); }},
      {"SND", &mainwin::CoreControls::SND, [] { return ui::Forms::Visible<sound::SoundDevices>(); }},
      {"AC", &mainwin::CoreControls::AC, [] { return ui::Forms::Visible<sound::SpecDisplay>(); }},
      {"Antcontrol", &mainwin::CoreControls::Antcontrol, [] { return ui::Forms::Visible<accessories::AntContF>(); }},
      {"SSS", &mainwin::CoreControls::SSS, [] { return ui::Forms::Visible<keying::KeyScreen>(); }},
      {"Digit", &mainwin::CoreControls::Digit, [] { return ui::Forms::Visible<sound::KVOVARIF>(); }},
      {"DPort", &mainwin::CoreControls::DPort, [] { return ui::Forms::Visible<accessories::DirectPF>(); }},
      {"EDD", &mainwin::CoreControls::EDD, [] { return ui::Forms::Visible<keying::EditF>(); }},
      {"FND", &mainwin::CoreControls::FND, [] { return ui::Forms::Visible<rigdb::FNForm>(); }},
      {"Pack", &mainwin::CoreControls::Pack, [] { return ui::Forms::Visible<cluster::CommForm>(); }},
      {"MMR", &mainwin::CoreControls::MMR, [] { return ui::Forms::Visible<rigdb::FNForm>(); }},
  };
  for (const Case& c : cases) {
    // Drops the windows of the row before; the main window has to be fetched again after this.
    ui::Forms::Reset();
    RigForm& w = f();
    w.Show();
    // Without this check a window that was already open would pass as opened by the click.
    ASSERT_FALSE(c.shown()) << c.name;
    (w.*c.item).InputClick();
    EXPECT_TRUE(c.shown()) << c.name;
  }
}

// "Antenna Tunner Settings" and "Sound" close their window if it is open and open it anew.
TEST_F(MenusTest, TunerAndSoundWindowsOpenAnew) {
  RigForm& w = f();
  w.Show();
  for (ui::Menu* item : {&w.ATS, &w.SND}) {
    item->InputClick();
    // The two branches give pointers to different classes; casting one to the common base lets the
    // other convert to it.
    ui::Form* first = item == &w.ATS ? static_cast<ui::Form*>(ui::Forms::find<accessories::TunerF>())
                                     : ui::Forms::find<sound::SoundDevices>();
    ASSERT_NE(first, nullptr);
    int unloads = 0;
    // The handler hangs on the first window only and counts by reference, so it sees the unload
    // that the second click causes.
    first->Unload.connect([&](int&) { ++unloads; });
    item->InputClick();
    EXPECT_EQ(unloads, 1) << item->Name();
    // From here `first` serves only as an address to ask about and must not be dereferenced. One
    // unload and a dead first window mean that the window visible at the end is a new one.
    EXPECT_FALSE(ui::Forms::alive(first)) << item->Name();
  }
  EXPECT_TRUE(ui::Forms::Visible<accessories::TunerF>());
  EXPECT_TRUE(ui::Forms::Visible<sound::SoundDevices>());
}

TEST_F(MenusTest, DigitalInterfaceTogglesItsWindow) {
  RigForm& w = f();
  w.Digit.InputClick();
  EXPECT_TRUE(ui::Forms::Visible<sound::KVOVARIF>());
  w.Digit.InputClick();
  // `find` gives null only when the window is not loaded, so the second click must unload it;
  // hiding it would not be enough.
  EXPECT_EQ(ui::Forms::find<sound::KVOVARIF>(), nullptr);
}

TEST_F(MenusTest, RestoreSetupNeedsThePower) {
  RigForm& w = f();
  // With the power off the click gives just the message and does not even load the directory
  // window.
  w.RSETUP.InputClick();
  EXPECT_EQ(dialogs.prompts(), std::vector<std::string>{"Please click power on"});
  EXPECT_EQ(ui::Forms::find<setups::Directory>(), nullptr);

  w.SetPower(panel::Power::On);
  w.RSETUP.InputClick();
  // Prompts accumulate over the test, so a count still at 1 shows that the second click asked
  // nothing.
  EXPECT_EQ(dialogs.prompts().size(), 1u);
  ASSERT_TRUE(ui::Forms::Visible<setups::Directory>());
  EXPECT_EQ(ui::Forms::find<setups::Directory>()->FSource.Text(), "SAVESET");
}

TEST_F(MenusTest, ScreenColourCycleOfSeven) {
  RigForm& w = f();
  // Seven colours and then the first again, to show the wrap: the step is (6 + 1) % 7 = 0 after
  // the seventh click and 1 after the eighth.
  const vb::Colour want[] = {16777152, 8421631, 8454016, 12632256, 16777215, 65535, 33023, 16777152};
  for (int i = 0; i < 8; ++i) {
    w.SCLR.InputClick();
    EXPECT_EQ(w.ActiveScreenColor, want[i]) << i;
    EXPECT_EQ(w.SCREENCOLOR, want[i]) << i;
    EXPECT_EQ(ReadFace(w.FreqDisp).BackColor(), want[i]) << i;  // applied to the screen
    EXPECT_EQ(w.ScreenColorStep, (i + 1) % 7) << i;
  }
}

TEST_F(MenusTest, MeterStepsThroughFiveFaces) {
  RigForm& w = f();
  // The face starts at 0, so the fifth click wraps to 5 % 5 = 0 and the sixth ends at 1.
  for (int i = 1; i <= 6; ++i) {
    w.MTR.InputClick();
    EXPECT_EQ(w.SCREENMETER, i % 5);
    EXPECT_EQ(w.MTR.Caption(), "Meter " + std::to_string(i % 5));
  }
  w.SCREENMETER = 7;  // out of range from rig.ini: the entry does nothing
  w.MTR.InputClick();
  EXPECT_EQ(w.SCREENMETER, 7);
  // The caption is still the one from the sixth click above, since the ignored click does not
  // rewrite it.
  EXPECT_EQ(w.MTR.Caption(), "Meter 1");
}

TEST_F(MenusTest, AutoModeAndSliderSetToggle) {
  RigForm& w = f();
  EXPECT_FALSE(ReadFace(w.AMScb).Checked());
  w.AMScb.InputClick();
  EXPECT_TRUE(ReadFace(w.AMScb).Checked());
  w.AMScb.InputClick();
  EXPECT_FALSE(ReadFace(w.AMScb).Checked());

  // The starting set is read, not assumed. Picture6 and AFGain belong to opposite sets: if the
  // first was visible, the click hides it, shows the second and turns the caption to "Slider 2".
  const bool graphic = w.Picture6(1).Visible();
  w.SliderSL.InputClick();
  EXPECT_EQ(w.Picture6(1).Visible(), !graphic);
  EXPECT_EQ(w.AFGain.Visible(), graphic);
  EXPECT_EQ(w.SliderSL.Caption(), graphic ? "Slider 2" : "Slider 1");
}

TEST_F(MenusTest, AboutAndHints) {
  RigForm& w = f();
  w.About.InputClick();
  w.Hints.InputClick();
  auto prompts = dialogs.prompts();
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0], "Torvin Version 1.99");
  // `rfind` with position 0 can match only at the very start, so this tests a prefix; the later
  // checks look for text across paragraph breaks.
  EXPECT_EQ(prompts[1].rfind("If you click and hold the left mouse button while \n    on the tuning knob", 0), 0u);
  EXPECT_NE(prompts[1].find("bottom of the Rig.\n\nIf you click the Key Xmtr button while in SSB mobe"),
            std::string::npos);
  EXPECT_NE(prompts[1].find("CW send window.\n\nControl E will bring up an editor."), std::string::npos);
}

TEST_F(MenusTest, HelpOpensTheFileOrSaysItIsMissing) {
  std::vector<std::string> opened;
  // Records the path instead of starting a real viewer; returning true reports that the file was
  // opened.
  mainwin::MainMenus::HelpViewer() = [&](const std::string& path) {
    opened.push_back(path);
    return true;
  };
  RigForm& w = f();
  w.Help.InputClick();
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(dialogs.prompts().size(), 1u);
  // The message names the file in the program's own spelling, while the viewer below gets the full
  // path as the file is spelt on the disk.
  EXPECT_NE(dialogs.prompts()[0].find("Brix.CHM"), std::string::npos);

  Put("brix.chm", "help");  // found without regard to case
  w.Help.InputClick();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], (folder.path() / "brix.chm").string());
  // Still the one message about the missing file: a successful opening adds none.
  EXPECT_EQ(dialogs.prompts().size(), 1u);

  // The file is there now, so a viewer that reports failure leads to a different message.
  mainwin::MainMenus::HelpViewer() = [](const std::string&) { return false; };
  w.Help.InputClick();
  ASSERT_EQ(dialogs.prompts().size(), 2u);
  EXPECT_NE(dialogs.prompts()[1].find("No viewer"), std::string::npos);
}

TEST_F(MenusTest, ExitClosesTheProgram) {
  RigForm& w = f();
  w.Show();
  w.exit.InputClick();
  EXPECT_EQ(ui::Forms::find<RigForm>(), nullptr);
  // A fresh start writes no rig.ini, so its presence shows that Exit went through the normal
  // close, which saves the state.
  EXPECT_TRUE(files::Exists("rig.ini"));
}

TEST_F(MenusTest, SetTopMostOnlyForTrue) {
  RigForm& w = f();
  // The result tells whether the window is now on top: 1 for -1, Visual Basic's True, and 0 for
  // other values, even 1.
  EXPECT_EQ(mainwin::SetTopMost(w, -1), 1);
  EXPECT_TRUE(w.TopMost());
  EXPECT_EQ(mainwin::SetTopMost(w, 1), 0);  // not True: released
  EXPECT_FALSE(w.TopMost());
  // Put on top again, so that the 0 below has something to release.
  mainwin::SetTopMost(w, -1);
  EXPECT_EQ(mainwin::SetTopMost(w, 0), 0);
  EXPECT_FALSE(w.TopMost());
}

TEST_F(MenusTest, AlwaysOnTopFromTheFirstActivation) {
  RigForm& w = f();
  // Ticked before `Show`, because the first activation is what applies it.
  w.Front.Value = 1;
  w.Show();
  EXPECT_TRUE(w.TopMost());
}

}  // namespace
}  // namespace coretest
