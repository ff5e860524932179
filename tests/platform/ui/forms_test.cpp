// The window registry, window events, guards across yields and the dialogs service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock/test_clock.h"
#include "platform/ui/focus.h"
#include "platform/ui/ui.h"

namespace {

std::vector<std::string> g_log;
int g_made = 0, g_destroyed = 0;

class Counted : public ui::Form {
 public:
  Counted() : ui::Form("Counted") { ++g_made; }
  ~Counted() override { ++g_destroyed; }
  ui::Label Label1{*this, "Label1"};
  ui::CommandButton Command1{*this, "Command1"};
  ui::Timer Timer1{*this, "Timer1"};
  int loads = 0;
  int cancelQuery = 0;
  bool guardAfterWait = true;

 protected:
  void Form_Load() override {
    ++loads;
    g_log.push_back("Counted.Load");
  }
  void Form_QueryUnload(int& Cancel, int UnloadMode) override {
    g_log.push_back("Counted.QueryUnload " + std::to_string(UnloadMode));
    Cancel = cancelQuery;
  }
  void Form_Unload(int& Cancel) override { g_log.push_back("Counted.Unload"); }
  void Form_Activate() override { g_log.push_back("Counted.Activate"); }
  void Form_Deactivate() override { g_log.push_back("Counted.Deactivate"); }
};

class Other : public ui::Form {
 public:
  Other() : ui::Form("Other") {}

 protected:
  void Form_Load() override {
    // a window that reads another one while loading makes it (hidden) first
    g_log.push_back("Other.Load sees Counted " + std::to_string(ui::Forms::get<Counted>().loads));
  }
  void Form_Activate() override { g_log.push_back("Other.Activate"); }
};

class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Forms::Reset();
    g_log.clear();
    g_made = g_destroyed = 0;
  }
  void TearDown() override { ui::Forms::Reset(); }
};

// A window that refuses to close and loads another while unloading.
class Stubborn : public ui::Form {
 public:
  Stubborn() : ui::Form("Stubborn") {}
  ~Stubborn() override { g_log.push_back("Stubborn destroyed"); }

 protected:
  void Form_QueryUnload(int& Cancel, int UnloadMode) override {
    g_log.push_back("Stubborn.QueryUnload " + std::to_string(UnloadMode));
    Cancel = 1;
  }
  void Form_Unload(int&) override { g_log.push_back("Stubborn.Unload"); }
};

class Saver : public ui::Form {
 public:
  Saver() : ui::Form("Saver") {}

 protected:
  void Form_Unload(int&) override {
    g_log.push_back("Saver.Unload");
    ui::Forms::get<Counted>();  // asking another window creates it, while the registry ends
    ui::EndProgram();
  }
};

// The registry main() owns ends by unloading every window still loaded, last loaded first
// (their unload steps run), windows loaded meanwhile included, and destroying them all
// before it goes; a window that refuses goes without its unload step.
TEST_F(Registry, ItsOwnersEndUnloadsAndDestroysEveryWindow) {
  bool ended = false;
  {
    ui::WindowRegistry windows;
    windows.OnProgramEnd([&] { ended = true; });
    ui::Forms::get<Stubborn>();
    ui::Forms::get<Saver>();
    g_log.clear();
    windows.Close();
    EXPECT_TRUE(ui::Forms::Loaded().empty());
    EXPECT_TRUE(windows.EndRequested());
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(g_log, (std::vector<std::string>{"Saver.Unload", "Counted.Load", "Stubborn.QueryUnload 2",
                                              "Counted.QueryUnload 2", "Counted.Unload", "Stubborn destroyed"}));
  EXPECT_EQ(g_made, 1);
  EXPECT_EQ(g_destroyed, 1);
}

// A newer registry stands in for the older one until it ends; the older one's windows stay.
TEST_F(Registry, RegistriesNest) {
  Counted& outer = ui::Forms::get<Counted>();
  {
    ui::WindowRegistry inner;
    EXPECT_EQ(ui::Forms::find<Counted>(), nullptr);
    Counted& mine = ui::Forms::get<Counted>();
    EXPECT_NE(&mine, &outer);
  }
  EXPECT_EQ(ui::Forms::find<Counted>(), &outer);
  EXPECT_EQ(g_destroyed, 1);
}

TEST_F(Registry, FirstAccessCreatesHiddenAndLoadsOnce) {
  EXPECT_EQ(ui::Forms::find<Counted>(), nullptr);
  EXPECT_FALSE(ui::Forms::Visible<Counted>());
  EXPECT_EQ(g_made, 0);  // asking never creates
  Counted& a = ui::Forms::get<Counted>();
  Counted& b = ui::Forms::get<Counted>();
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(a.loads, 1);
  EXPECT_FALSE(a.Visible());
  EXPECT_EQ(ui::Forms::find<Counted>(), &a);
  EXPECT_EQ(ui::Forms::find("COUNTED"), &a);
  EXPECT_EQ(g_log, (std::vector<std::string>{"Counted.Load"}));
}

TEST_F(Registry, LoadedListKeepsLoadOrder) {
  ui::Forms::get<Other>();
  auto loaded = ui::Forms::Loaded();
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0]->Name(), "Other");  // registered before its load ran
  EXPECT_EQ(loaded[1]->Name(), "Counted");
  EXPECT_EQ(g_log, (std::vector<std::string>{"Counted.Load", "Other.Load sees Counted 1"}));
}

TEST_F(Registry, QueryUnloadCanCancelElseUnloadRunsAndTheNextAccessLoadsAgain) {
  Counted& a = ui::Forms::get<Counted>();
  a.Show();
  a.cancelQuery = 1;
  EXPECT_FALSE(ui::Forms::Unload(a, ui::vbFormControlMenu));
  EXPECT_TRUE(ui::Forms::alive(&a));
  EXPECT_TRUE(a.Visible());
  a.cancelQuery = 0;
  ui::FormRef<Counted> ref(&a);
  EXPECT_TRUE(ui::Forms::Unload<Counted>());
  EXPECT_FALSE(ref);
  EXPECT_EQ(ui::Forms::find<Counted>(), nullptr);
  ui::Forms::Collect();
  EXPECT_EQ(g_destroyed, 1);
  Counted& b = ui::Forms::get<Counted>();
  EXPECT_EQ(b.loads, 1);
  EXPECT_EQ(g_made, 2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"Counted.Load", "Counted.Activate", "Counted.QueryUnload 0",
                                             "Counted.QueryUnload 1", "Counted.Unload", "Counted.Load"}));
}

TEST_F(Registry, ShowActivatesAndHidingDeactivates) {
  Counted& a = ui::Forms::get<Counted>();
  ui::Forms::Show<Counted>();
  ui::Forms::Show<Other>();
  EXPECT_EQ(ui::Screen::ActiveForm(), ui::Forms::find<Other>());
  a.Show();
  ui::Forms::Hide<Counted>();
  EXPECT_EQ(ui::Screen::ActiveForm(), nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"Counted.Load", "Counted.Activate", "Other.Load sees Counted 1",
                                             "Counted.Deactivate", "Other.Activate", "Counted.Activate",
                                             "Counted.Deactivate"}));
}

// Two boxes whose focus events are logged; its activation may move the focus.
class Boxes : public ui::Form {
 public:
  Boxes() : ui::Form("Boxes") {
    for (ui::TextBox* t : {&Text1, &Text2}) {
      t->GotFocus.set([t] { g_log.push_back(t->Name() + (ui::FocusComingBack() ? ".GotFocus back" : ".GotFocus")); });
      t->LostFocus.set([t] { g_log.push_back(t->Name() + ".LostFocus"); });
    }
  }
  ui::TextBox Text1{*this, "Text1"}, Text2{*this, "Text2"};
  ui::TextBox* focusAtActivate = nullptr;

 protected:
  void Form_Activate() override {
    g_log.push_back("Boxes.Activate");
    if (focusAtActivate) focusAtActivate->SetFocus();
  }
};

// Coming back to a window from another of the program gives the focus back to the control
// that held it there: its GotFocus runs after the window's Activate, once, unless the
// activation moved the focus itself, and tells that the focus came back (a move does not).
// A window that stays the active one (the operator comes back from another program) and a
// first activation raise none.
TEST_F(Registry, ComingBackToAWindowGivesItsControlTheFocusAgain) {
  struct Case {
    const char* name;
    int atActivate;  // 0: the activation leaves the focus; 1: to Text1; 2: to Text2
    bool hideText1;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"kept", 0, false, {"Boxes.Activate", "Text1.GotFocus back"}},
      {"given again by the activation", 1, false, {"Boxes.Activate", "Text1.GotFocus back"}},
      {"moved by the activation", 2, false, {"Boxes.Activate", "Text1.LostFocus", "Text2.GotFocus"}},
      {"kept control hidden meanwhile", 0, true, {"Boxes.Activate"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Forms::Reset();
    Boxes& b = ui::Forms::get<Boxes>();
    b.Show();
    g_log.clear();
    b.Show();  // active already: nothing
    EXPECT_EQ(g_log, std::vector<std::string>{});
    ASSERT_TRUE(b.Text1.SetFocus());
    ui::Forms::Show<Other>();
    b.focusAtActivate = c.atActivate == 1 ? &b.Text1 : c.atActivate == 2 ? &b.Text2 : nullptr;
    if (c.hideText1) b.Text1.Visible = false;
    g_log.clear();
    b.InputActivate();
    EXPECT_EQ(g_log, c.log);
    EXPECT_EQ(ui::Screen::ActiveForm(), &b);
    g_log.clear();
    b.InputActivate();
    EXPECT_EQ(g_log, std::vector<std::string>{}) << "the active window again";
  }
}

TEST_F(Registry, UnloadInsideTheWindowsOwnHandlerLeavesItUsableUntilTheHandlerEnds) {
  Counted& a = ui::Forms::get<Counted>();
  a.Show();
  a.Command1.Click.connect([&a] {
    ui::Forms::Unload(a);
    ui::Forms::Collect();                 // refused: program code is running
    a.Label1.Caption = "still here";      // members stay valid (checked by the sanitizer build)
    a.Command1.Caption = a.Label1.Caption();
  });
  a.Command1.InputClick();
  EXPECT_EQ(g_destroyed, 0);
  EXPECT_EQ(ui::Forms::find<Counted>(), nullptr);
  ui::Forms::Collect();
  EXPECT_EQ(g_destroyed, 1);
}

TEST_F(Registry, AGuardTellsThatTheWindowWentDuringAYield) {
  clk::TestClock clock;
  Counted& a = ui::Forms::get<Counted>();
  a.Show();
  bool aliveAfter = true;
  std::string captionAfter;
  a.Command1.Click.connect([&a, &aliveAfter, &captionAfter] {
    ui::FormRef<Counted> me(&a);
    clk::Wait(1.0);  // meanwhile the window is closed
    aliveAfter = static_cast<bool>(me);
    if (!me) return;
    captionAfter = "touched";
  });
  clock.after(0.5, [] { ui::Forms::Unload<Counted>(); });
  a.Command1.InputClick();
  EXPECT_FALSE(aliveAfter);
  EXPECT_EQ(captionAfter, "");
  EXPECT_EQ(g_destroyed, 0);  // not while the handler waited
  clk::DoEvents();
  ui::Forms::Collect();
  EXPECT_EQ(g_destroyed, 1);
}

TEST_F(Registry, TimersOfAnUnloadedWindowStop) {
  Counted& a = ui::Forms::get<Counted>();
  a.Timer1.Interval = 10;
  int ticks = 0;
  a.Timer1.Timer.connect([&] { ++ticks; });
  EXPECT_TRUE(a.Timer1.Fire());
  ui::Forms::Unload(a);
  EXPECT_FALSE(a.Timer1.Fire());
  EXPECT_EQ(ticks, 1);
}

TEST_F(Registry, UnloadAllGoesLastLoadedFirstAndStopsAtNoWindowThatCancels) {
  ui::Forms::get<Counted>().cancelQuery = 1;
  ui::Forms::get<Other>();
  EXPECT_FALSE(ui::Forms::UnloadAll());
  EXPECT_EQ(ui::Forms::find<Other>(), nullptr);
  ASSERT_NE(ui::Forms::find<Counted>(), nullptr);
  ui::Forms::find<Counted>()->cancelQuery = 0;
  EXPECT_TRUE(ui::Forms::UnloadAll());
  EXPECT_TRUE(ui::Forms::Loaded().empty());
}

TEST_F(Registry, CloseButtonUnloadsThroughQueryUnload) {
  Counted& a = ui::Forms::get<Counted>();
  a.Show();
  a.cancelQuery = 1;
  a.InputClose();
  EXPECT_NE(ui::Forms::find<Counted>(), nullptr);
  a.cancelQuery = 0;
  a.InputClose();
  EXPECT_EQ(ui::Forms::find<Counted>(), nullptr);
  EXPECT_EQ(g_log.back(), "Counted.Unload");
}

TEST_F(Registry, FormResizeAndWheelEvents) {
  Counted& a = ui::Forms::get<Counted>();
  int resizes = 0;
  std::vector<int> deltas;
  a.Resize.connect([&] { ++resizes; });
  a.MouseWheel.connect([&](int d, int, float, float) { deltas.push_back(d); });
  a.Move(0, 0, 6000, 4000);
  a.InputResize(7000, 5000);
  a.InputMouseWheel(120, 0, 10, 10);
  a.InputMouseWheel(-120, 0, 10, 10);
  EXPECT_EQ(resizes, 2);
  EXPECT_EQ(deltas, (std::vector<int>{120, -120}));
  EXPECT_LT(a.ScaleWidth(), a.Width());
  ui::SetTopMost(a, true);
  EXPECT_TRUE(a.TopMost());
}

// ---------------------------------------------------------------- dialogs

TEST(Dialogs, ScriptedAnswersAreGivenInOrderAndEveryBoxIsRecorded) {
  ui::ScriptedDialogs d;
  d.msgBoxAnswers = {ui::vbNo};
  d.inputAnswers = {{"K1ABC", false}, {"", true}};
  d.fileAnswers = {"/tmp/a.SST"};
  d.colourAnswers = {vb::RGB(1, 2, 3)};
  EXPECT_EQ(ui::MsgBox(" exists. Continue? ", ui::vbYesNo), ui::vbNo);
  EXPECT_EQ(ui::InputBox("Please enter your callsign", "Callsign").text, "K1ABC");
  auto cancelled = ui::InputBox("Please enter your name", "Enter Name", "Bob");
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_EQ(cancelled.text, "");
  EXPECT_EQ(ui::dialogs().FileOpen("Directory", "Setup files (*.SST)|*.SST", "."), "/tmp/a.SST");
  EXPECT_EQ(ui::dialogs().ChooseColor(0), vb::RGB(1, 2, 3));
  ASSERT_EQ(d.shown.size(), 5u);
  EXPECT_EQ(d.shown[0].prompt, " exists. Continue? ");
  EXPECT_EQ(d.shown[0].buttons, ui::vbYesNo);
  EXPECT_EQ(d.shown[1].title, "Callsign");
  EXPECT_EQ(d.shown[2].answer, "<Cancel>");
  EXPECT_EQ(d.prompts("InputBox"), (std::vector<std::string>{"Please enter your callsign", "Please enter your name"}));
}

TEST(Dialogs, UnscriptedBoxesGiveTheirDefaultAndNeverBlock) {
  struct Row { int buttons; int answer; };
  const Row rows[] = {{ui::vbOKOnly, ui::vbOK}, {ui::vbOKCancel, ui::vbOK}, {ui::vbYesNo, ui::vbYes},
                      {ui::vbYesNo | ui::vbDefaultButton2, ui::vbNo}, {ui::vbYesNoCancel | ui::vbDefaultButton3, ui::vbCancel},
                      {ui::vbRetryCancel | ui::vbCritical, ui::vbRetry}, {ui::vbAbortRetryIgnore, ui::vbAbort}};
  {
    ui::ScriptedDialogs d;
    for (const Row& r : rows) EXPECT_EQ(ui::MsgBox("?", r.buttons), r.answer) << r.buttons;
    EXPECT_EQ(ui::InputBox("Enter setup name to be saved (No Extent)", "Save Setup", "Default").text, "Default");
    EXPECT_EQ(ui::dialogs().FileSave("Save", "*.txt|*.txt", ""), "");
    EXPECT_FALSE(ui::dialogs().ChooseFont(ui::Font{}).has_value());
    EXPECT_EQ(d.shown.size(), 10u);
  }
  // with no service installed at all the same answers come
  EXPECT_EQ(ui::MsgBox("Unable to open port. Possible Conflict.", ui::vbYesNo), ui::vbYes);
}

// While a termination request is served no box is shown (nobody is there to answer): a
// message box answers its default at once, its text said on standard error; an input box
// answers as cancelled. Held boxes shown then are not shown either.
TEST(Dialogs, UnattendedBoxesAreNotShown) {
  ui::ScriptedDialogs d;
  d.msgBoxAnswers = {ui::vbNo, ui::vbNo};
  ui::HoldOkBoxes(true);
  ui::MsgBox("held while the window loads");
  ui::HoldOkBoxes(false);
  ui::SetUnattended(true);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ui::MsgBox("Cannot write rig.ini: Rig.$$$ is in the way", ui::vbOKOnly), ui::vbOK);
  EXPECT_EQ(ui::MsgBox("Save?", ui::vbYesNo | ui::vbDefaultButton2), ui::vbNo);
  EXPECT_TRUE(ui::InputBox("Callsign", "Callsign", "K1ABC").cancelled);
  ui::ShowHeldBoxes();
  const std::string said = testing::internal::GetCapturedStderr();
  ui::SetUnattended(false);
  EXPECT_TRUE(d.shown.empty());
  EXPECT_NE(said.find("torvin: Cannot write rig.ini: Rig.$$$ is in the way\n"), std::string::npos) << said;
  EXPECT_NE(said.find("torvin: held while the window loads\n"), std::string::npos) << said;
  EXPECT_EQ(ui::MsgBox("Save?", ui::vbYesNo), ui::vbNo) << "shown again once attended";
}

class MenuForm : public ui::Form {
 public:
  MenuForm() : ui::Form("MenuForm") {}
  ui::Menu mnuPop{*this, "mnuPop"};
  ui::Menu mnuNotch{mnuPop, "mnuNotch"};
  ui::Menu mnuSep{mnuPop, "mnuSep"};
  ui::Menu mnuClear{mnuPop, "mnuClear"};
};

TEST(Dialogs, ScriptedPopupMenuClicksTheChosenItem) {
  ui::ScriptedDialogs d;
  MenuForm f;
  f.mnuSep.Caption = "-";
  int clicks = 0;
  f.mnuClear.Click.connect([&] { ++clicks; });
  d.menuAnswers = {"mnuClear"};
  f.PopupMenu(f.mnuPop);
  f.PopupMenu(f.mnuPop);  // unscripted: nothing chosen
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(f.mnuPop.Items().size(), 3u);
  EXPECT_TRUE(f.mnuSep.IsSeparator());
  EXPECT_EQ(f.Menus().size(), 1u);
}

}  // namespace
