// The keyboard send window "CW/ Rtty Keyer": typed characters on their two roads, Esc and
// the keyer's abort byte, Enter, function keys and macro buttons, the macro dialog,
// "Functions", SendX and ShutIt, and "KeyScreen.pos" across a close and a new start.
#include <QImage>
#include <QLineEdit>
#include <filesystem>
#include <functional>

#include "keying/edit_f.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "keying/key_screen.h"
#include "platform/ui/qt/view.h"
#include "rigwin/debug_form.h"
#include "setups/directory.h"
#include "sound/kvovarif.h"
#include "sound/sound_devices.h"
#include "sound/spec_display.h"
#include "tests/keying/send_fixture.h"
#include "tests/support/faces.h"

namespace sendtest {
namespace {

using keying::KeyScreen;
using devices::MacroTexts;

// A digital window that is shown and active, recording what its modem is asked.
struct FakeModem {
  bool shown = true, active = true;
  int pending = 0;
  std::vector<std::string> log;
  void Install() {
    auto& d = keying::Digital();
    d.Shown = [this] { return shown; };
    d.Active = [this] { return active; };
    d.Transmit = [this](bool on) { log.push_back(on ? "tx" : "tx off"); };
    d.SendText = [this](const std::string& t) { log.push_back(t); };
    d.TxPending = [this] { return pending > 0 ? pending-- : 0; };
    d.RxRequest = [this](bool on) { log.push_back(on ? "rx" : "rx off"); };
  }
};

class KeyScreenTest : public SendTest {
 protected:
  KeyScreen& OpenWindow() {
    Start();
    return ui::Forms::get<KeyScreen>();
  }
  // The digital window shown with its modem, the rig switched by command; the rig's
  // transmit and receive commands read from the serial monitor.
  FakeModem& DigitalShown() {
    mainwin::RigForm& w = f();
    w.SetRigPort(1);
    w.RigSession().RigDef.Alpha = "T;";
    w.RigSession().RigDef.Bravo = "R;";
    w.CatPttMode = 1;
    // the rig port open, so that the rig's commands go out and key it
    Pty(1);
    EXPECT_TRUE(Open(w.MSComm1, 1));
    ui::Forms::get<rig::DebugFormF>().Show();
    ui::Forms::get<rig::DebugFormF>().AscSend.Text = "";
    modem_.Install();
    return modem_;
  }
  std::string Sent() { return ui::Forms::get<rig::DebugFormF>().AscSend.Text(); }
  static int Press(ui::TextBox& box, int k) { return box.InputKeyPress(k); }
 private:
  FakeModem modem_;
};

// Each typed character goes out at once, upper-cased; keys below 32 are never sent; with
// the Audio box ticked the Morse road also queues the code for the local tone (codes up
// to 99). Typed Morse lights the lamp and the key button; Enter puts them out.
TEST_F(KeyScreenTest, TypedCharactersOnTheMorseRoad) {
  KeyScreen& k = OpenWindow();
  mainwin::RigForm& w = f();
  struct Case {
    int key;
    int sent;  // 0: nothing
    int typed; // what the box receives (0 swallowed)
  } cases[] = {{'a', 'A', 'A'}, {'{', '[', '['}, {'7', '7', '7'}, {' ', ' ', ' '}, {233, 201, 201},
               {8, 0, 8},       {27, 0, 27},    {5, 0, 0}};
  for (const auto& c : cases) {
    calls.clear();
    EXPECT_EQ(Press(k.CWText, c.key), c.typed) << c.key;
    EXPECT_EQ(Keyed(), c.sent ? std::string(1, static_cast<char>(c.sent)) : "") << c.key;
    if (c.sent) {
      EXPECT_EQ(calls[0].speed, 20);
      EXPECT_EQ(calls[0].tone, 700);
      EXPECT_EQ(calls[0].output, w.SpeakerOn);
    }
  }
  EXPECT_TRUE(devices::SendAbort);  // from the Esc
  EXPECT_TRUE(devices::StopMacro);
  EXPECT_TRUE(ui::Forms::Visible<keying::EditF>());  // Ctrl+E
  EXPECT_EQ(devices::LocalCWText, "");               // Audio box unticked
  EXPECT_TRUE(ReadFace(w.XmitDot1).Visible());
  EXPECT_EQ(UpColour(w.TuneIt), w.LitColor);

  ui::Forms::Unload<keying::EditF>();
  k.LocalCW.Value = 1;
  for (int key : {int('c'), int('q'), int(' '), int('^'), 233}) Press(k.CWText, key);
  EXPECT_EQ(devices::LocalCWText, "67813294");  // 233 (201) is not queued

  calls.clear();
  EXPECT_EQ(Press(k.CWText, 13), 13);  // Enter: no editor shown, the key stays the box's
  EXPECT_EQ(Keyed(), "");
  EXPECT_FALSE(ReadFace(w.XmitDot1).Visible());
  EXPECT_EQ(UpColour(w.TuneIt), w.UnlitColor);
}

// With the digital window shown, each character goes to its modem, the rig keyed by its
// command once for the transmission; the Morse road and the local tone get nothing; Enter
// runs ShutIt: the modem to receive and the rig returned once.
TEST_F(KeyScreenTest, TypedCharactersOnTheDigitalRoad) {
  KeyScreen& k = OpenWindow();
  FakeModem& modem = DigitalShown();
  k.LocalCW.Value = 1;
  Press(k.CWText, 'h');
  Press(k.CWText, 'i');
  EXPECT_EQ(Sent(), "T;");
  EXPECT_EQ(modem.log, (std::vector<std::string>{"tx", "H", "tx", "I"}));
  EXPECT_EQ(Keyed(), "");
  EXPECT_EQ(devices::LocalCWText, "");
  ui::Forms::get<rig::DebugFormF>().AscSend.Text = "";
  modem.log.clear();
  Press(k.CWText, 13);
  EXPECT_EQ(Sent(), "R;");
  EXPECT_EQ(modem.log, std::vector<std::string>{"rx"});

  // shown but not active: only the rig command
  modem.active = false;
  modem.log.clear();
  ui::Forms::get<rig::DebugFormF>().AscSend.Text = "";
  Press(k.CWText, 'x');
  EXPECT_EQ(Sent(), "T;");
  EXPECT_TRUE(modem.log.empty());
}

// Esc sets SendAbort and StopMacro and, with the keyer device on the current keying port
// and its port open, writes its buffer-clear byte 0A; with the port closed nothing.
TEST_F(KeyScreenTest, EscapeClearsTheKeyerBuffer) {
  for (bool open : {true, false}) {
    ui::Forms::Reset();
    devices::ResetSendState();
    KeyScreen& k = OpenWindow();
    PtyPair& p = KeyerOnCom3(open);
    int esc = 27;
    k.CWText.InputKeyDown(esc, 0);
    EXPECT_TRUE(devices::SendAbort);
    EXPECT_TRUE(devices::StopMacro);
    EXPECT_EQ(Received(p, 1, open ? bounds::kEvent : 0.2), open ? std::string("\x0A") : std::string()) << open;
    f().MSComm2.PortOpen(false);
  }
}

// F1..F13 send macros 0..12 from their fourth character, shown in the typing box; F13's
// macro is always empty; F14 and above send nothing. A macro button does the same and then
// pauses 6 / speed seconds (none at speed 0).
TEST_F(KeyScreenTest, FunctionKeysAndMacroButtons) {
  KeyScreen& k = OpenWindow();
  mainwin::RigForm& w = f();
  devices::MacroTexts[0] = "CQ CQ DE";
  devices::MacroTexts[1] = "TU 73";
  devices::MacroTexts[2] = "ABC";  // the title only
  struct Case {
    int keyCode;
    std::string keyed;
  } cases[] = {{112, "CQ DE"}, {113, "73"}, {114, ""}, {124, ""}, {125, ""}, {134, ""}};
  for (const auto& c : cases) {
    calls.clear();
    int code = c.keyCode;
    k.CWText.InputKeyDown(code, 0);
    EXPECT_EQ(Keyed(), c.keyed) << c.keyCode;
    if (!c.keyed.empty()) {
      EXPECT_EQ(k.CWText.Text(), c.keyed);
      EXPECT_EQ(calls[0].tone, 600);  // the tone box
    }
    EXPECT_FALSE(devices::MacroShowing);
  }
  // a typed key during a macro stops it after the current character
  calls.clear();
  keying::LibrarySendChar() = [this](const keying::LibraryCall& c, std::string&) -> std::optional<int16_t> {
    calls.push_back(c);
    devices::StopMacro = true;
    return 0;
  };
  int f1 = 112;
  k.CWText.InputKeyDown(f1, 0);
  EXPECT_EQ(Keyed(), "C");
  keying::LibrarySendChar() = [this](const keying::LibraryCall& c, std::string&) -> std::optional<int16_t> {
    calls.push_back(c);
    return 0;
  };

  for (const char* speed : {"20", "0", ""}) {
    w.CWSpeed.Text = speed;
    calls.clear();
    const double t0 = clk::Monotonic();
    k.Command2(1).InputMouseDown(ui::vbLeftButton, 0, 10, 10);
    // a speed below 1 keys nothing (and never divides); the macro still shows its text
    EXPECT_EQ(Keyed().size(), std::string(speed) == "20" ? 2u : 0u) << speed;
    EXPECT_EQ(k.CWText.Text(), "73");
    EXPECT_NEAR(clk::Monotonic() - t0, std::string(speed) == "20" ? 0.3 : 0.0, 0.01) << speed;
    EXPECT_FALSE(devices::MacroShowing);
    EXPECT_FALSE(ReadFace(w.XmitDot1).Visible());
  }
}

// The macro dialog: the answer, upper-cased, replaces the macro and titles the button;
// Cancel keeps the macro; an empty OK clears it and leaves the old title. "Functions" lists
// all twelve.
TEST_F(KeyScreenTest, MacroDialogAndTheFunctionsList) {
  KeyScreen& k = OpenWindow();
  dialogs.inputAnswers = {{"cq1cq test, de k1abc", false}, {"", true}, {"", false}};
  k.Command2(0).InputMouseDown(ui::vbRightButton, 0, 0, 0);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].title, "Enter Function");
  EXPECT_EQ(dialogs.shown[0].prompt,
            "The first three characters will be the function key title and will not be transmitted.");
  EXPECT_EQ(devices::MacroTexts[0], "CQ1CQ TEST, DE K1ABC");
  EXPECT_EQ(k.Command2(0).Caption(), "CQ1");
  k.Command2(0).InputMouseDown(ui::vbRightButton, 0, 0, 0);  // cancelled
  EXPECT_EQ(devices::MacroTexts[0], "CQ1CQ TEST, DE K1ABC");
  k.Command2(0).InputMouseDown(ui::vbRightButton, 0, 0, 0);  // empty OK
  EXPECT_EQ(devices::MacroTexts[0], "");
  EXPECT_EQ(k.Command2(0).Caption(), "CQ1");
  EXPECT_TRUE(calls.empty());

  devices::MacroTexts[0] = "TU TU";
  devices::MacroTexts[11] = "END";
  k.Command3.InputClick();
  std::string expected;
  for (int i = 1; i <= 12; ++i)
    expected += "F" + std::to_string(i) + " = " + (i == 1 ? "TU TU" : i == 12 ? "END" : "") + "\n";
  EXPECT_EQ(dialogs.prompts().back(), expected);
}

// SendX on the digital road: the rig keyed once and the modem given each character, a wait
// while the modem still has characters and 2 s more, then ShutIt and the rig returned once;
// a macro of three characters or fewer still ends that way (with nothing keyed, nothing to
// return); after Esc (SendAbort) a macro stops before its first character and goes straight
// to ShutIt.
TEST_F(KeyScreenTest, SendXOnTheDigitalRoad) {
  KeyScreen& k = OpenWindow();
  mainwin::RigForm& w = f();
  FakeModem& modem = DigitalShown();
  struct Case {
    std::string macro;
    bool abort;
    std::vector<std::string> modem;
    std::string rig;
    double seconds;
  } cases[] = {
      {"T1 AB", false, {"tx", "A", "tx", "B", "rx"}, "T;R;", 2.0},
      {"T1", false, {"rx"}, "", 2.0},
      {"T1 AB", true, {"rx"}, "T;R;", 0.0},
  };
  for (const auto& c : cases) {
    devices::MacroTexts[4] = c.macro;
    devices::SendAbort = c.abort;
    modem.log.clear();
    modem.pending = 3;
    ui::Forms::get<rig::DebugFormF>().AscSend.Text = "";
    const double t0 = clk::Monotonic();
    k.SendX(4);
    EXPECT_EQ(modem.log, c.modem) << c.macro << c.abort;
    EXPECT_EQ(Sent(), c.rig) << c.macro << c.abort;
    EXPECT_NEAR(clk::Monotonic() - t0, c.seconds, 0.05) << c.macro << c.abort;
    EXPECT_FALSE(ReadFace(w.XmitDot1).Visible());
  }
  EXPECT_TRUE(calls.empty());
  k.SendX(13);  // no such macro
  k.SendX(-1);
}

// "KeyScreen.pos": 15 lines; the macros (with "," and a cancelled edit) and the Audio box
// survive a close and a new start. Closed minimised, the macros are still written and the
// position lines keep what was saved before.
TEST_F(KeyScreenTest, MacrosSurviveCloseAndStart) {
  KeyScreen& k = OpenWindow();
  k.Show();  // the operator opens it and moves it
  k.Move(-300, 1200, k.Width(), k.Height());
  dialogs.inputAnswers = {{"cq cq, de k1abc", false}, {"", true}};
  k.Command2(3).InputMouseDown(ui::vbRightButton, 0, 0, 0);
  k.Command2(3).InputMouseDown(ui::vbRightButton, 0, 0, 0);  // cancelled: kept
  devices::MacroTexts[11] = "73 TU";
  k.LocalCW.Value = 1;
  k.Command1.InputClick();  // Close
  EXPECT_FALSE(ui::Forms::find<KeyScreen>());
  const auto file = Get("KeyScreen.pos");
  ASSERT_TRUE(file);
  EXPECT_EQ(*file, Crlf({"-300 ", " 1200 ", "", "", "", "CQ CQ, DE K1ABC", "", "", "", "", "", "", "",
                         "73 TU", " 1 "}));

  // a new start reads them back
  ui::Forms::Reset();
  devices::ResetSendState();
  KeyScreen& again = OpenWindow();
  EXPECT_EQ(devices::MacroTexts[3], "CQ CQ, DE K1ABC");
  EXPECT_EQ(devices::MacroTexts[11], "73 TU");
  EXPECT_EQ(again.Left(), -300);
  EXPECT_EQ(again.Top(), 1200);
  EXPECT_EQ(again.LocalCW.Value(), 1);
  again.Show();  // activation titles the buttons
  EXPECT_EQ(again.Command2(3).Caption(), "CQ ");
  EXPECT_EQ(again.Command2(11).Caption(), "73 ");

  // closed while minimised: the macros are kept, the position stays the saved one
  devices::MacroTexts[0] = "QRL?";
  again.Move(5000, 5000, again.Width(), again.Height());
  again.WindowState = ui::vbMinimized;
  ui::Forms::Unload(again);
  ASSERT_TRUE(Get("KeyScreen.pos"));
  EXPECT_EQ(*Get("KeyScreen.pos"), Crlf({"-300 ", " 1200 ", "QRL?", "", "", "CQ CQ, DE K1ABC", "", "", "", "",
                                         "", "", "", "73 TU", " 1 "}));
}

// Reading "KeyScreen.pos": a short file fills what it holds; an empty or missing file
// leaves the macros as they are.
// A tool window without a saved place opens next to the main window, not over its menus
// and frequency display: the send windows and the others below it, the analyser beside it
// while the screen is wide enough; each where it hides no title or menu bar of the windows
// already open (a window that finds its first place taken goes next to another); always
// inside the screen. A saved place still decides.
TEST_F(KeyScreenTest, FirstPlaceIsNextToTheMainWindow) {
  mainwin::RigForm& w = Start();
  const double screenW = ui::Screen::Width(), screenH = ui::Screen::Height();
  ui::Screen::SetSize(28800, 16200);
  w.Move(600, 300, 11280, 4400);
  const double bottom = 300 + w.Height();
  // loaded hidden by the main window's start-up, before it had its place
  ui::Forms::Unload<KeyScreen>();
  files::Remove(KeyScreen::PosFile);  // written by that unload
  auto meets = [](const ui::Form& a, double left, double top, double width, double height) {
    return a.Left() < left + width && left < a.Left() + a.Width() && a.Top() < top + height && top < a.Top() + a.Height();
  };
  std::vector<ui::Form*> open = {&w};
  auto check = [&](ui::Form& t) {
    for (ui::Form* o : open) {
      EXPECT_FALSE(meets(t, o->Left(), o->Top(), o->Width(), o->Height() - o->ScaleHeight()))
          << t.Name() << " hides the bars of " << o->Name();
      if (o == &w) {
        EXPECT_FALSE(meets(t, w.Left(), w.Top(), w.Width(), w.Height())) << t.Name() << " over the main window";
      }
    }
    EXPECT_LE(t.Left() + t.Width(), ui::Screen::Width()) << t.Name();
    EXPECT_LE(t.Top() + t.Height(), ui::Screen::Height()) << t.Name();
    open.push_back(&t);
  };
  auto& devices = ui::Forms::get<sound::SoundDevices>();
  devices.Show();
  EXPECT_EQ(devices.Left(), 600) << "below the main window";
  EXPECT_EQ(devices.Top(), bottom);
  check(devices);
  auto& analyser = ui::Forms::get<sound::SpecDisplay>();
  analyser.Show();
  EXPECT_EQ(analyser.Left(), 600 + 11280) << "beside the main window";
  EXPECT_EQ(analyser.Top(), 300);
  check(analyser);
  for (ui::Form* t : std::initializer_list<ui::Form*>{&ui::Forms::get<KeyScreen>(), &ui::Forms::get<keying::EditF>(),
                                                      &ui::Forms::get<sound::KVOVARIF>(),
                                                      &ui::Forms::get<setups::Directory>()}) {
    t->Show();
    check(*t);
  }
  // a small screen with no free place beside the main window alone: the analyser goes as
  // low as the screen lets it, covering as little of the main window as it can, and nothing
  // leaves the screen
  ui::Forms::Unload<sound::SpecDisplay>();
  ui::Forms::Unload<KeyScreen>();
  ui::Forms::Unload<keying::EditF>();
  ui::Forms::Unload<sound::KVOVARIF>();
  ui::Forms::Unload<setups::Directory>();
  ui::Forms::Unload<sound::SoundDevices>();
  files::Remove(KeyScreen::PosFile);
  ui::Screen::SetSize(12000, 6000);
  auto& small = ui::Forms::get<sound::SpecDisplay>();
  EXPECT_GE(small.Left(), 0);
  EXPECT_LE(small.Left() + small.Width(), 12000);
  EXPECT_LE(small.Left(), 600) << "over no more of the main window than it must";
  EXPECT_EQ(small.Top(), 6000 - small.Height());
  auto& k = ui::Forms::get<KeyScreen>();
  EXPECT_EQ(k.Top(), 6000 - k.Height());
  ui::Screen::SetSize(screenW, screenH);

  // a saved place decides
  ui::Forms::Unload<KeyScreen>();
  ASSERT_TRUE(files::WriteAtomic(KeyScreen::PosFile, " 1500 \r\n 2500 \r\n"));
  auto& again = ui::Forms::get<KeyScreen>();
  EXPECT_EQ(again.Left(), 1500);
  EXPECT_EQ(again.Top(), 2500);
}

TEST_F(KeyScreenTest, ShortEmptyAndMissingFiles) {
  struct Case {
    std::optional<std::string> file;
    std::string macro0, macro5;
    double left;
    int localCW;
  } cases[] = {
      {Crlf({" 100 ", " 200 ", "A1 A"}), "A1 A", "KEEP", 100, 0},
      {Crlf({" 100 "}), "KEEP", "KEEP", 100, 0},
      {Crlf({"-5 ", "7", "M0", "", "", "", "", "M5", "", "", "", "", "", "", " 1 "}), "M0", "M5", -5, 1},
      {std::string(), "KEEP", "KEEP", 0, 0},
      {std::nullopt, "KEEP", "KEEP", 0, 0},
  };
  for (const auto& c : cases) {
    ui::Forms::Reset();
    std::filesystem::remove("KeyScreen.pos");
    if (c.file) Put("KeyScreen.pos", *c.file);
    devices::ResetSendState();
    devices::MacroTexts[0] = devices::MacroTexts[5] = "KEEP";
    KeyScreen& k = OpenWindow();
    EXPECT_EQ(devices::MacroTexts[0], c.macro0);
    EXPECT_EQ(devices::MacroTexts[5], c.macro5);
    if (c.left) {
      EXPECT_EQ(k.Left(), c.left);
    }
    EXPECT_EQ(k.LocalCW.Value(), c.localCW);
  }
}

// Drawn through the Qt view: keys typed into the real typing box reach the keying library
// upper-cased, and the window with its macro titles is rendered to keyscreen.png.
// Coming back to the window from another one empties the typing box (or shows the macro
// being sent), whichever way the operator comes: the window manager, a click into the box
// or on a macro button.
TEST_F(KeyScreenTest, ComingBackEmptiesTheTypingBox) {
  KeyScreen& k = OpenWindow();
  mainwin::RigForm& w = f();
  w.Show();
  k.Show();
  ASSERT_EQ(k.ActiveControl(), &k.CWText);
  struct Way {
    const char* name;
    std::function<void()> back;
  };
  const Way ways[] = {
      {"activated", [&] { k.InputActivate(); }},
      {"a click into the box", [&] {
         k.InputActivate();  // a press activates its window before it acts
         k.CWText.InputMouseDown(ui::vbLeftButton, 0, 600, 100);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    for (int key : {int('c'), int('q')}) Press(k.CWText, key);
    ASSERT_EQ(k.CWText.Text(), "CQ");
    w.InputActivate();
    EXPECT_EQ(k.CWText.Text(), "CQ") << "left as it is while the operator is away";
    way.back();
    EXPECT_EQ(k.CWText.Text(), "");
  }
}

TEST_F(KeyScreenTest, RealWidgetsOnScreen) {
  KeyScreen& k = OpenWindow();
  devices::MacroTexts[0] = "CQ CQ";
  devices::MacroTexts[1] = "73 TU";
  ui::qt::InstallView();
  k.Show();
  auto* box = qobject_cast<QLineEdit*>(ui::qt::WidgetOf(k.CWText));
  ASSERT_TRUE(box);
  TypeInto(box, "cq");
  EXPECT_EQ(Keyed(), "CQ");
  EXPECT_EQ(box->text(), "CQ");
  const auto png = (std::filesystem::current_path() / "keyscreen.png").string();
  ASSERT_TRUE(ui::qt::RenderToPng(k, QString::fromStdString(png)));
  QImage img(QString::fromStdString(png));
  ASSERT_FALSE(img.isNull());
  EXPECT_GT(img.width(), 500);
  ui::Forms::Reset();
  ui::qt::RemoveView();
}

}  // namespace
}  // namespace sendtest
