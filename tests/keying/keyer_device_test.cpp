// The keyer device on its serial port: the byte builder, the start-up exchange with the
// keyer page's settings, the receive path, the speed and rig-port boxes, the keyboard
// window's road to the keyer, and a keyer that misbehaves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "keying/edit_f.h"
#include "keying/key_screen.h"
#include "platform/basic/vb.h"
#include "platform/ui/qt/view.h"
#include "devices/kvo32.h"
#include "platform/comm/comm_port.h"
#include "sound/spec_display.h"
#include "tests/keying/kvo32_world.h"
#include "tests/keying/morse_fixture.h"
#include "tests/support/faces.h"

namespace {

class KeyerDevice : public MorseFixture {
 protected:
  // Starts the keyer as the first character does and forgets the exchange.
  FakeKeyer& Started(int com = 5) {
    FakeKeyer& k = KeyerOn(com);
    f->OpenPort(com);
    Settle();
    k.clear();
    dialogs.shown.clear();
    return k;
  }

  // Keys typed one after another in real time, each to whatever has the focus then (a
  // timer of its own each: a box opened by one key does not hold up the next). '\r' is
  // Return, ' ' the space bar, '\x01'..'\x0c' are F1..F12. True when a box came up and took a key.
  bool TypeKeys(const std::string& keys) {
    bool boxCameUp = false;
    size_t typed = 0;
    QObject context;
    for (size_t i = 0; i < keys.size(); ++i)
      QTimer::singleShot(static_cast<int>(20 * (i + 1)), &context, [&, c = keys[i]] {
        ++typed;
        QWidget* to = QApplication::focusWidget();
        if (QWidget* modal = QApplication::activeModalWidget()) {
          boxCameUp = true;
          to = modal->focusWidget() ? modal->focusWidget() : modal;
        }
        if (!to) return;
        const bool fKey = c >= 1 && c <= 12;
        const int key = c == '\r'  ? Qt::Key_Return
                        : c == ' ' ? Qt::Key_Space
                        : fKey     ? Qt::Key_F1 + (c - 1)
                                   : Qt::Key_A + (c - 'a');
        const QString text = fKey ? QString() : QString(QChar(c));
        QPointer<QWidget> alive(to);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        if (alive) QCoreApplication::sendEvent(alive, &release);
      });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (typed < keys.size() && std::chrono::steady_clock::now() < end)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    Settle();
    return boxCameUp;
  }

  // A left click on a button's widget, sent as the window system sends it; false when a
  // box was up and took it.
  bool Click(ui::Control& control) {
    bool boxCameUp = false, clicked = false;
    QObject context;
    QTimer::singleShot(20, &context, [&] {
      clicked = true;
      if (QApplication::activeModalWidget()) {
        boxCameUp = true;
        return;
      }
      QWidget* button = ui::qt::WidgetOf(control);
      const QPointF at = QRectF(button->rect()).center();
      button->setFocus(Qt::MouseFocusReason);  // the window system's click gives it the focus first
      QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
      QCoreApplication::sendEvent(button, &press);
      QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
      QCoreApplication::sendEvent(button, &release);
    });
    while (!clicked) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    Settle();
    return !boxCameUp;
  }
};

TEST_F(KeyerDevice, Converthex1) {
  struct Row {
    const char* text;
    const char* bytes;
  } rows[] = {{"5", "05"},    {" 0a ", "0A"}, {"A 1", "A1"},   {"0102", "02 01"}, {"12C", "2C"},
              {"XY", ""},     {"", ""},       {"FF", "FF"},    {"0", "00"},       {"0B0", "B0"},
              {"1 2 3", "23"}, {"1  2", ""}};
  for (const Row& r : rows) EXPECT_EQ(KeyerHex(f->Converthex1(r.text)), r.bytes) << "\"" << r.text << "\"";
}

// The bytes of the start-up exchange after the speed: the keyer page's settings, then the
// output selection for the rig port and the speed pot.
TEST_F(KeyerDevice, StartUpExchange) {
  struct Row {
    const char *mode, *pin5, *tone, *lead, *tail, *comp;
    bool reverse, paddleOnly;
    int winkey1, winkey2;
    const char* speed;
    const char* tail_;  // the exchange from the speed command on
  } rows[] = {
      {"Iambic A", "None", "469", "0", "0", "0", false, false, 0, 0, "20",
       "02 14 0E 10 04 00 00 11 00 09 5C 05 05 32 00"},
      {"Iambic B", "PTT", "469", "5", "3", "12", false, false, 1, 0, "25",
       "02 19 0E 00 04 05 03 11 0C 09 5D 1D 00 05 05 32 00"},
      {"Ultimatic", "Side Tone", "3759", "0", "0", "0", true, false, 0, 1, "20",
       "01 01 02 14 0E 28 04 00 00 11 00 09 5E 1D 01 05 05 32 00"},
      {"Semi-Automatic", "Side Tone", "375", "999", "-4", "x", false, true, 1, 1, "20",
       "01 8A 02 14 0E 30 04 FA 00 11 00 09 5E 1D 00 1D 01 05 05 32 00"},
      // no speed yet (the main window still loads): no speed command, the box sends it later
      {"Iambic A", "None", "469", "0", "0", "0", false, false, 2, 2, "", "0E 10 04 00 00 11 00 09 5C 05 05 32 00"},
      {"Iambic A", "None", "469", "0", "0", "0", false, false, 0, 0, "300",
       "02 2C 0E 10 04 00 00 11 00 09 5C 05 05 32 00"},
  };
  KeyerOn(5);
  auto& w = ui::Forms::get<ports::RigSpeedF>();
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.mode) + " / " + r.pin5);
    w.KEYMODEx.Text = r.mode;
    w.PIN5x.Text = r.pin5;
    w.SideToneF.Text = r.tone;
    w.PTTLead.Text = r.lead;
    w.PTTtail.Text = r.tail;
    w.KeyingCompx.Text = r.comp;
    w.RevPaddlex.Value = r.reverse ? 1 : 0;
    w.PaddleOnly.Value = r.paddleOnly ? 1 : 0;
    f->WINKEY1 = static_cast<int16_t>(r.winkey1);
    f->WINKEY2 = static_cast<int16_t>(r.winkey2);
    f->CWSpeed.Text = r.speed;
    Settle();
    keyer->clear();
    f->OpenPort(5);
    const std::string got = KeyerGot();
    const std::string head = "13 13 13 00 04 41 00 02 07 00 0B 0F 02 19 05 32 00 00 05 14 00 00 12 32 32 06 FF 07 15 ";
    EXPECT_EQ(got, head + r.tail_);
    EXPECT_TRUE(f->MSComm2.PortOpen());
    EXPECT_EQ(f->MSComm2.Settings(), "1200,N,8,1");
  }
  EXPECT_TRUE(dialogs.shown.empty()) << "a keyer that answers raises nothing";
}

// Received bytes decide busy/idle: C4 busy, other bytes of 0xBE and more idle, lower ones
// nothing; the whole batch goes to the keyer-input link while its button is lit.
TEST_F(KeyerDevice, StatusAndRelay) {
  FakeKeyer& k = Started();
  PtyPair client;
  ASSERT_TRUE(client.ok());
  WriteComportsIni(10, client.slavePath());
  f->MSComm4.CommPortNumber(10);
  ASSERT_TRUE(f->MSComm4.PortOpen(true));
  struct Row {
    const char* bytes;
    bool before, after;
  } rows[] = {{"\xC4", true, false},     {"\xC5", false, true},     {"\xC0", false, true}, {"\xBE", false, true},
              {"\xFF", false, true},     {"\x80", true, true},      {"\x80", false, false}, {"\xBD", false, false},
              {"\xC0\xC4", true, false}, {"\xC4\xC0", false, true}, {"A", true, true}};
  for (bool lit : {false, true}) {
    f->SetKeyerLink(lit);
    for (const Row& r : rows) {
      f->KeyerIdle = r.before;
      k.send(r.bytes);
      Settle(0.05);
      EXPECT_EQ(f->KeyerIdle, r.after) << KeyerHex(r.bytes);
      EXPECT_EQ(client.readMaster(16, 0.05), lit ? std::string(r.bytes) : std::string()) << KeyerHex(r.bytes);
    }
  }
}

TEST_F(KeyerDevice, SpeedAndRigPortBoxes) {
  Started(3);
  f->CWSpeed.Text = "25";
  EXPECT_EQ(KeyerGot(), "02 19");
  Device(3, "TS-2000");  // the keyer-device test fails: nothing
  f->CWSpeed.Text = "30";
  EXPECT_EQ(KeyerGot(), "");
  // the rig-port box selects the keyer's output without the device test
  f->WINKEY1 = 2;
  f->WINKEY2 = 2;
  f->SetRigPort(2);
  EXPECT_EQ(KeyerGot(), "1D 00 1D 01");
  f->WINKEY2 = 0;
  f->SetRigPort(0);
  EXPECT_EQ(KeyerGot(), "1D 01") << "rig port 0 equals WINKEY2 0";
  f->CWSpeed.InputMouseMove(0, 0, 1, 1);
  EXPECT_EQ(f->CWSpeed.ToolTipText(), "CW Speed");
}

// A character typed while the start-up exchange yields goes out after the one that
// started it, and starts no second exchange.
TEST_F(KeyerDevice, OneExchangeAtATime) {
  FakeKeyer& k = KeyerOn(5);
  bool typed = false;
  clock.after(0.0005, [&] {
    typed = true;
    f->SendChar1(20, 'K', 700, 0, 0, 0);
  });
  f->SendChar1(20, 'E', 700, 0, 0, 0);
  Settle();
  ASSERT_TRUE(typed);
  int hostOpens = 0;
  for (const std::string& c : k.commands()) hostOpens += c == std::string("\x00\x02", 2);
  EXPECT_EQ(hostOpens, 1);
  EXPECT_EQ(k.keyed(), "EK");
}

// Typing "CQ" in the keyboard window keys the keyer once it is started; Esc clears its
// buffer.
TEST_F(KeyerDevice, KeyboardWindowToTheKeyer) {
  KeyerOn(5);
  f->SendChar1(0, 255, 0, 3, 0, 0);  // the start-up call of the main window
  Settle();
  keyer->clear();
  auto& ks = ui::Forms::get<keying::KeyScreen>();
  ks.Show();
  ks.CWText.SetFocus();
  ks.CWText.InputKeyPress('c');
  ks.CWText.InputKeyPress('q');
  EXPECT_EQ(KeyerGot(), "43 51");
  ks.CWText.InputKeyDown(27, 0);
  EXPECT_EQ(KeyerGot(), "0A");
}

// ---------------------------------------------------------------- a keyer that misbehaves

TEST_F(KeyerDevice, SilentKeyerIsReported) {
  FakeKeyer& k = KeyerOn(5);
  k.answer = false;
  f->SendChar1(20, 'E', 700, 0, 0, 0);
  auto shown = dialogs.prompts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("The keyer on COM5"), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find("does not answer"), std::string::npos) << shown[0];
  EXPECT_TRUE(f->MSComm2.PortOpen()) << "the port stays open";
  Settle();
  EXPECT_EQ(k.keyed(), "E");
  f->SendChar1(20, 'F', 700, 0, 0, 0);
  EXPECT_EQ(dialogs.prompts().size(), 1u) << "said once per start-up";
}

// Typing with the spectrum window shown lights the transmit lamp, and the clock asks the
// keyer for its status each second: a keyer that answers busy keeps the lamp lit and one
// that answers idle puts it out. One that says nothing at all (switched off after its
// start-up) puts it out too, after a few requests, instead of leaving it lit for good.
TEST_F(KeyerDevice, TransmitLampFollowsTheKeyerAndGoesOutWhenItIsSilent) {
  FakeKeyer& k = KeyerOn(5);
  f->SendChar1(0, 255, 0, 3, 0, 0);  // the start-up call of the main window
  Settle();
  dialogs.shown.clear();
  ui::Forms::get<sound::SpecDisplay>().Show();
  auto second = [&] {  // what the clock does each second (its wiring: the timers' tests)
    f->KeyerStatusCycle();
    Settle();
  };
  for (const bool silent : {false, true}) {
    SCOPED_TRACE(silent ? "silent keyer" : "keyer that answers");
    k.answer = true;
    k.status = 0xC4;  // busy
    f->KeyerIdle = false;  // not the idle status of an earlier exchange
    f->SendChar1(20, 'E', 700, 0, 0, 0);
    ASSERT_TRUE(ReadFace(f->XmitDot1).Visible());
    for (int i = 0; i < 8; ++i) second();
    EXPECT_TRUE(ReadFace(f->XmitDot1).Visible()) << "busy";
    if (silent) {
      k.answer = false;
    } else {
      k.status = 0xC0;  // idle
    }
    for (int i = 0; i < 8; ++i) second();
    EXPECT_FALSE(ReadFace(f->XmitDot1).Visible());
    EXPECT_FALSE(f->KeyerSending);
  }
  for (const std::string& p : dialogs.prompts())
    EXPECT_EQ(p.find("keyer"), std::string::npos) << p;  // the keyer was there at its start-up
}

// "test" typed into the keyboard window while a keyer that does not answer starts up:
// the keyer and the local tone get every letter once, in the order typed, after the box
// that says the keyer does not answer; the next letter follows at once.
TEST_F(KeyerDevice, TypingWhileASilentKeyerStartsKeepsTheOrder) {
  FakeKeyer& k = KeyerOn(5);
  k.answer = false;
  auto& ks = ui::Forms::get<keying::KeyScreen>();
  ks.Show();
  ks.LocalCW.Value = 1;
  ks.CWText.SetFocus();
  devices::LocalCWText.clear();
  // typed while the program waits for the keyer's answer
  clock.after(0.2, [&ks] { ks.CWText.InputKeyPress('e'); });
  clock.after(0.4, [&ks] { ks.CWText.InputKeyPress('s'); });
  clock.after(0.6, [&ks] { ks.CWText.InputKeyPress('t'); });
  ks.CWText.InputKeyPress('t');
  Settle(2);
  ASSERT_EQ(dialogs.prompts().size(), 1u);
  EXPECT_NE(dialogs.prompts()[0].find("does not answer"), std::string::npos);
  EXPECT_EQ(k.keyed(), "TEST");
  EXPECT_EQ(devices::LocalCWText, "84698384");
  ks.CWText.InputKeyPress('x');
  Settle();
  EXPECT_EQ(k.keyed(), "TESTX");
  EXPECT_TRUE(f->KeyerQueue.empty());
}

TEST_F(KeyerDevice, FloodingKeyerLeavesTheProgramWorking) {
  FakeKeyer& k = Started();
  k.flood(true, 0xC4);
  Settle(0.5);
  f->SendChar1(20, 'T', 700, 0, 0, 0);
  f->CWSpeed.Text = "22";
  Settle(0.2);
  k.flood(false);
  EXPECT_FALSE(f->KeyerIdle);
  EXPECT_GT(f->KeyerBytesSeen, 1000);
  EXPECT_EQ(k.keyed(), "T");
  EXPECT_NE(KeyerHex(k.received()).find("02 16"), std::string::npos);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(KeyerDevice, LineClosedMidExchange) {
  FakeKeyer& k = KeyerOn(5);
  k.closeAfter(8);  // after host open
  f->SendChar1(20, 253, 700, 0, 0, 0);
  Settle();
  EXPECT_FALSE(f->MSComm2.PortOpen());
  EXPECT_EQ(f->MsgArea.Text(), "Keyer port COM5 lost");
  EXPECT_LE(ui::MeasureText(f->MsgArea.Font(), f->MsgArea.Text()).width, f->MsgArea.Width())
      << "the notice reads whole in the message area";
  EXPECT_FALSE(f->KeyDownHeld) << "no key is left down";
  EXPECT_FALSE(ReadFace(f->XmitDot1).Visible());
}

// The keyer unplugged while the operator types into the keyboard window (its Qt widgets,
// keys going where the window system sends them: to the widget with the focus, a box if one
// is up): the line closes and the device is gone. The message area says so, no box comes
// between the keys, the transmit lamp goes out, and every letter is kept: the box shows it,
// and the keyer keys it once it is plugged in again, a macro clicked meanwhile after it (Esc
// would drop them).
TEST_F(KeyerDevice, KeyerUnpluggedWhileTypingKeepsTheText) {
  f->Mode.Caption = "  CW";
  FakeKeyer& k = Started();
  ui::qt::InstallView();
  auto& ks = ui::Forms::get<keying::KeyScreen>();
  ks.Show();
  QWidget* box = ui::qt::WidgetOf(ks.CWText);
  ASSERT_NE(box, nullptr);
  QApplication::setActiveWindow(box->window());
  box->setFocus();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), box);
  bool boxCameUp = false;
  auto typeKeys = [&](const std::string& keys) { boxCameUp = TypeKeys(keys); };
  auto clickMacro = [&](int index) { boxCameUp = !Click(ks.Command2(index)); };

  typeKeys("x");
  EXPECT_EQ(k.keyed(), "X");
  EXPECT_TRUE(ReadFace(f->XmitDot1).Visible());
  k.closeNow();  // unplugged: the line closes ...
  WriteComportsIni(5, (folder.path() / "ttyUSB-gone").string());  // ... and the device is gone
  Settle();
  EXPECT_EQ(f->MsgArea.Text(), "Keyer port COM5 lost");
  EXPECT_FALSE(f->Transmitting()) << "the lamp goes out with the port";
  EXPECT_FALSE(ReadFace(f->XmitDot1).Visible());
  EXPECT_EQ(UpColour(f->TuneIt), f->UnlitColor);

  typeKeys("abc\r");
  EXPECT_FALSE(boxCameUp) << "a box took the keys";
  EXPECT_EQ(ks.CWText.Text(), "XABC") << "every key typed is kept";
  EXPECT_EQ(f->MsgArea.Text(), "Keyer port COM5 lost");
  EXPECT_FALSE(ReadFace(f->XmitDot1).Visible());
  EXPECT_EQ(UpColour(f->TuneIt), f->UnlitColor);

  // a macro clicked meanwhile waits behind the typed letters (the box shows the macro)
  devices::MacroTexts[0] = "M1 TU";
  clickMacro(0);
  EXPECT_FALSE(boxCameUp);
  EXPECT_EQ(ks.CWText.Text(), "TU");
  EXPECT_FALSE(f->Transmitting());
  EXPECT_EQ(f->MsgArea.Text(), "Keyer port COM5 lost");

  // plugged in again: the next key opens it, and what was typed goes out first, once
  PtyPair back;
  ASSERT_TRUE(back.ok());
  WriteComportsIni(5, back.slavePath());
  FakeKeyer again(back);
  box->setFocus(Qt::MouseFocusReason);  // a click in the box
  typeKeys("d");
  EXPECT_FALSE(boxCameUp);
  EXPECT_TRUE(f->KeyerQueue.empty());
  EXPECT_EQ(again.keyed(), "ABCTUD");
  EXPECT_TRUE(f->MSComm2.PortOpen());
  EXPECT_EQ(f->MsgArea.Text().find("Keyer port"), std::string::npos)
      << "the notice outlived the keyer's return: " << f->MsgArea.Text();
  ui::Forms::Unload(ks);
  ui::qt::RemoveView();
  QCoreApplication::processEvents();
}

// The transmit lamp's widget shown ("+") and hidden ("-"), as the screen shows it.
class LampWatch : public QObject {
 public:
  explicit LampWatch(QWidget* lamp) { lamp->installEventFilter(this); }
  std::string seen;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Show) seen += '+';
    if (e->type() == QEvent::Hide) seen += '-';
    return false;
  }
};

// The keyer's port away, first not plugged in (it would not open), later unplugged, while
// the operator sends from the keyboard window and the editor (keys, F-keys, macro buttons,
// the Key Transmitter) with split on against a rig: every character waits for the keyer,
// and nothing looks or acts as transmitting meanwhile, not even for a moment within a
// keystroke: no lamp, the display stays on the receive frequency, the rig is sent nothing.
// Once the keyer is back, what waited goes out with the transmit look and the split swap of
// normal sending.
TEST_F(KeyerDevice, KeyerAwaySendsNothingAndNothingLooksTransmitting) {
  f->Mode.Caption = "  CW";
  // the rig: a Kenwood on COM1 with split on, receiving on 14020 and transmitting on 14025
  rig::RigDefinition& d = TextRig();
  d.SetFreq = "FA<FREQ11>;";
  d.GetFreq = "FA;";
  d.Cap[1] = "SPLT";
  WriteComportsIni(1, pty.slavePath());
  OpenRigPort();
  fakerig::FakeRig rig(fakerig::Family::Kenwood, pty);
  rig.on("FA;", "FA00014020000;");
  f->RigSession().FunctionKeyOn[1] = true;
  ASSERT_TRUE(f->SplitOn());
  Display("14020");
  f->MemEnabled.Show(rig::FrequencyValue::Read("14025"));
  // the keyer on COM5, not plugged in
  f->KeyerPorts[1] = "COM5";
  Device(5, "Winkey");
  WriteComportsIni(5, (folder.path() / "ttyUSB-none").string());
  devices::MacroTexts[0] = "M1 TU";
  devices::MacroTexts[1] = "M2 R";
  devices::MacroTexts[2] = "M3 K";

  ui::qt::InstallView();
  f->Show();
  QWidget* lampWidget = ui::qt::WidgetOf(ReadFace(f->XmitDot1));
  ASSERT_NE(lampWidget, nullptr);
  LampWatch lamp(lampWidget);
  auto& ks = ui::Forms::get<keying::KeyScreen>();
  ks.Show();
  QWidget* box = ui::qt::WidgetOf(ks.CWText);
  ASSERT_NE(box, nullptr);
  auto focus = [](QWidget* w) {
    QApplication::setActiveWindow(w->window());
    w->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w);
  };
  std::string waiting;
  auto queued = [&] {
    std::string q;
    for (double c : f->KeyerQueue) q += static_cast<char>(c);
    return q;
  };
  // everything the operator does while the keyer is away
  auto sendWhileAway = [&](const std::string& keys) {
    focus(box);
    TypeKeys(keys + "\x01");          // typed, then F1
    EXPECT_TRUE(Click(ks.Command2(1)));  // a macro button
    f->TuneIt_Click();                  // the Key Transmitter
    auto& editor = ui::Forms::get<keying::EditF>();
    editor.Show();
    QWidget* editorBox = ui::qt::WidgetOf(editor.Text1);
    focus(editorBox);
    editor.SendSTF.Value = 1;
    focus(editorBox);
    TypeKeys("e\x03");                  // typed in the editor, then F3
    TypeKeys("\r");
    ui::Forms::Unload(editor);
    focus(box);
    TypeKeys("\r");
    waiting += vb::UCase(keys) + "TURE" + "K";
    EXPECT_EQ(queued(), waiting) << "every character waits for the keyer";
    EXPECT_EQ(lamp.seen, "") << "the lamp lit while nothing went out";
    EXPECT_FALSE(f->Transmitting());
    EXPECT_EQ(UpColour(f->TuneIt), f->UnlitColor);
    EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14020") << "the display went to the transmit frequency";
    EXPECT_EQ(rig.received(), "") << "the rig was told of a transmission";
    EXPECT_FALSE(f->KeyDownHeld);
  };
  // the keyer plugged in: the next key opens it, what waited goes out first, and the
  // transmission looks and acts as normal sending until Return
  auto plugIn = [&](PtyPair& line, FakeKeyer& keyer, const std::string& key) {
    WriteComportsIni(5, line.slavePath());
    lamp.seen.clear();
    rig.clearRecord();
    focus(box);
    TypeKeys(key);
    EXPECT_EQ(keyer.keyed(), waiting + vb::UCase(key));
    EXPECT_TRUE(f->KeyerQueue.empty());
    EXPECT_EQ(f->MsgArea.Text().find("Keyer port"), std::string::npos) << f->MsgArea.Text();
    EXPECT_EQ(lamp.seen, "+");
    EXPECT_TRUE(f->Transmitting());
    EXPECT_EQ(UpColour(f->TuneIt), f->LitColor);
    EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14025") << "split: the transmit frequency while sending";
    TypeKeys("\r");
    EXPECT_EQ(lamp.seen, "+-");
    EXPECT_FALSE(f->Transmitting());
    EXPECT_EQ(rig.received(), "FA;") << "split: the receive frequency asked back";
    EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14020");
    waiting.clear();
    keyer.clear();
  };

  PtyPair line;
  ASSERT_TRUE(line.ok());
  FakeKeyer keyer(line);
  {
    SCOPED_TRACE("keyer not plugged in");
    lamp.seen.clear();
    rig.clearRecord();
    focus(box);
    EXPECT_TRUE(TypeKeys("a\r")) << "the first key is told that the port did not open";
    waiting = "A";
    sendWhileAway("b");
    EXPECT_EQ(f->MsgArea.Text(), "Keyer port COM5 not open");
    plugIn(line, keyer, "c");
  }
  {
    SCOPED_TRACE("keyer unplugged");
    keyer.closeNow();
    WriteComportsIni(5, (folder.path() / "ttyUSB-gone").string());
    Settle();
    EXPECT_EQ(f->MsgArea.Text(), "Keyer port COM5 lost");
    lamp.seen.clear();
    rig.clearRecord();
    sendWhileAway("fg");
    PtyPair back;
    ASSERT_TRUE(back.ok());
    FakeKeyer again(back);
    plugIn(back, again, "h");
  }
  ui::Forms::Unload(ks);
  ui::qt::RemoveView();
  QCoreApplication::processEvents();
}

// The keying line COM5 (no keyer on it) through the real library (a dry run that opens a
// port only when nobody holds it, as the library does): set while the station is on, the
// program leaves it to the library, and typed text is keyed. Held by another port, the
// text typed in the keyboard window waits, nothing looks transmitting, and the line is said
// in the message area (no box, which would take the keys typed after it); once the line
// is free the next key sends the waiting text first, in order, as the keying line shows.
TEST_F(KeyerDevice, KeyingLineThatCannotOpenKeepsTheTypedText) {
  keying::W();
  if (keying::kBuilt.empty()) GTEST_SKIP() << "the keying library is not part of this build";
  devices::Kvo32 lib(devices::Kvo32::kFileName, {keying::kBuilt}, false);
  keying::LibrarySendChar() = [&](const keying::LibraryCall& c, std::string& error) -> std::optional<int16_t> {
    auto r = lib.SendChar(c.tone, c.speed, c.code, c.portCode, c.output, c.scale, c.mode, c.dtrSense, c.paddlePort,
                          c.paddleMode, c.handle);
    if (!r) error = lib.Error();
    return r;
  };
  keying::LibraryKeyingLine() = [&](int16_t code, int16_t sense, std::string& why) {
    return lib.KeyingLineReady(code, sense, &why).value_or(true);
  };
  PtyPair line;  // the keying line's device
  ASSERT_TRUE(line.ok());
  WriteComportsIni(5, line.slavePath());
  // the library reads comports.ini where the program runs: in its working folder
  struct InFolder {
    std::filesystem::path was = std::filesystem::current_path();
    explicit InFolder(const std::filesystem::path& to) { std::filesystem::current_path(to); }
    ~InFolder() { std::filesystem::current_path(was); }
  } inFolder(folder.path());
  f->Mode.Caption = "  CW";
  // what went out on the line since `from`, read back from its key-downs and key-ups
  auto onTheLine = [](size_t from, const std::string& com = "COM5") {
    static const std::map<std::string, char> morse = {
        {".-", 'A'},   {"-...", 'B'}, {"-.-.", 'C'}, {"-..", 'D'},  {".", 'E'},    {"..-.", 'F'}, {"--.", 'G'},
        {"....", 'H'}, {"..", 'I'},   {".---", 'J'}, {"-.-", 'K'},  {".-..", 'L'}, {"--", 'M'},   {"-.", 'N'},
        {"---", 'O'},  {".--.", 'P'}, {"--.-", 'Q'}, {".-.", 'R'},  {"...", 'S'},  {"-", 'T'},    {"..-", 'U'},
        {"...-", 'V'}, {".--", 'W'},  {"-..-", 'X'}, {"-.--", 'Y'}, {"--..", 'Z'}};
    const auto lines = keying::W().Lines();
    std::vector<std::pair<double, bool>> edges;  // ms, key down
    for (size_t i = from; i < lines.size(); ++i) {
      const std::string& l = lines[i];
      const size_t at = l.find(" dtr " + com + " ");
      if (at == std::string::npos) continue;
      edges.emplace_back(std::stod(l.substr(2)), l.back() == '1');
    }
    // 20 wpm: a dit of 59 ms, a dah of 196; 69 ms between elements, 196 between
    // characters, 392 between words
    std::string text, letter;
    double down = -1, up = -1;
    auto endLetter = [&] {
      if (letter.empty()) return;
      auto m = morse.find(letter);
      text += m == morse.end() ? '?' : m->second;
      letter.clear();
    };
    for (const auto& [t, key] : edges) {
      if (key && down < 0) {
        if (up >= 0 && t - up > 130) endLetter();
        if (up >= 0 && t - up > 300) text += ' ';
        down = t;
      } else if (!key && down >= 0) {
        letter += t - down > 120 ? '-' : '.';
        down = -1;
        up = t;
      }
    }
    endLetter();
    return text;
  };

  ui::qt::InstallView();
  QWidget* lampWidget = ui::qt::WidgetOf(ReadFace(f->XmitDot1));
  ASSERT_NE(lampWidget, nullptr);
  LampWatch lamp(lampWidget);
  auto& ks = ui::Forms::get<keying::KeyScreen>();
  ks.Show();
  QWidget* box = ui::qt::WidgetOf(ks.CWText);
  ASSERT_NE(box, nullptr);
  auto focus = [&] {
    QApplication::setActiveWindow(box->window());
    box->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
  };

  f->KeyerPorts[1] = "COM5";
  {
    SCOPED_TRACE("held by another port");
    comm::CommPort other;  // another program's or port's hold on the line
    other.CommPortNumber(5);
    ASSERT_TRUE(other.PortOpen(true));
    const size_t from = keying::W().Lines().size();
    focus();
    EXPECT_FALSE(TypeKeys("test one")) << "a box took the keys";
    EXPECT_EQ(ks.CWText.Text(), "TEST ONE");
    EXPECT_EQ(onTheLine(from), "");
    EXPECT_EQ(f->LineQueue.size(), 8u) << "every character waits for the line";
    EXPECT_EQ(lamp.seen, "") << "the lamp lit while nothing went out";
    EXPECT_FALSE(f->Transmitting());
    EXPECT_EQ(f->MsgArea.Text(), "Keying line COM5 not open");
    EXPECT_NE(f->MsgArea.ToolTipText().find("Unable to open Keyer Port"), std::string::npos)
        << f->MsgArea.ToolTipText();
    EXPECT_TRUE(dialogs.shown.empty()) << testing::PrintToString(dialogs.prompts());

    other.PortOpen(false);  // let go
    TypeKeys("s");
    EXPECT_EQ(onTheLine(from), "TEST ONES") << "what waited goes out first, in order, once";
    EXPECT_TRUE(f->LineQueue.empty());
    EXPECT_EQ(lamp.seen, "+");
    EXPECT_NE(f->MsgArea.Text(), "Keying line COM5 not open") << "the notice outlived the line's return";
    TypeKeys("\r");
    EXPECT_EQ(lamp.seen, "+-");
  }
  {
    SCOPED_TRACE("Keyer \"Com 6\" set while the station is on");
    PtyPair line6;
    ASSERT_TRUE(line6.ok());
    WriteComportsIni(6, line6.slavePath());
    f->KeyerPorts[1] = "COM6";
    f->InitComm1();  // as the port settings' save does
    lamp.seen.clear();
    ks.CWText.Text = "";
    const size_t from = keying::W().Lines().size();
    focus();
    EXPECT_FALSE(TypeKeys("test\r"));
    EXPECT_EQ(onTheLine(from, "COM6"), "TEST") << "the line is the library's to key";
    EXPECT_EQ(lamp.seen, "+-");
    EXPECT_TRUE(dialogs.shown.empty()) << testing::PrintToString(dialogs.prompts());
  }
  ui::Forms::Unload(ks);
  ui::qt::RemoveView();
  QCoreApplication::processEvents();
}

// A keyer port that does not open: said in a box with the reason; typing on is said in the
// message area (a box would take the keys typed after it), and the characters wait for the
// port: they go out, in order, once it opens. Esc drops them.
TEST_F(KeyerDevice, PortThatCannotOpen) {
  WriteComportsIni(6, (folder.path() / "no-such-device").string());
  f->KeyerPorts[1] = "COM6";
  Device(6, "Winkey");
  f->SendChar1(20, 'E', 700, 0, 0, 0);
  auto shown = dialogs.prompts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("Unable to open port. Possible Conflict.\n", 0), 0u) << shown[0];
  EXPECT_NE(shown[0].find("no-such-device"), std::string::npos) << shown[0];
  EXPECT_FALSE(f->MSComm2.PortOpen());

  f->SendChar1(20, 'F', 700, 0, 0, 0);
  EXPECT_EQ(dialogs.prompts().size(), 1u) << "said once";
  EXPECT_EQ(f->MsgArea.Text(), "Keyer port COM6 not open");
  EXPECT_LE(ui::MeasureText(f->MsgArea.Font(), f->MsgArea.Text()).width, f->MsgArea.Width());
  EXPECT_EQ(f->KeyerQueue.size(), 2u);
  // the Key Transmitter's hold and its key-up meanwhile: nothing of them waits for later
  f->SendChar1(20, 253, 700, 0, 0, 0);
  f->SendChar1(20, 'E', 700, 0, 0, 0);
  EXPECT_EQ(f->KeyerQueue.size(), 2u);
  EXPECT_FALSE(f->KeyDownHeld);

  FakeKeyer& k = KeyerOn(6);
  f->SendChar1(20, 'G', 700, 0, 0, 0);
  Settle();
  EXPECT_EQ(k.keyed(), "EFG");
  for (const std::string& c : k.commands()) EXPECT_NE(KeyerHex(c), "0B 01") << "no key held down";
  EXPECT_EQ(dialogs.prompts().size(), 1u);
  EXPECT_NE(f->MsgArea.Text(), "Keyer port COM6 not open") << "the notice outlived the keyer's return";

  // away again, the waiting characters dropped by Esc in the keyboard window
  k.closeNow();
  Settle();
  f->SendChar1(20, 'H', 700, 0, 0, 0);
  EXPECT_EQ(f->KeyerQueue.size(), 1u);
  auto& ks = ui::Forms::get<keying::KeyScreen>();
  int esc = 27;
  ks.CWText_KeyDown(esc, 0);
  EXPECT_TRUE(f->KeyerQueue.empty());
  EXPECT_EQ(dialogs.prompts().size(), 1u);
}

// InitComm1 opens the keyer's port with no exchange; a keying line without the keyer on it
// is the keying library's, and stays closed here.
TEST_F(KeyerDevice, InitComm1) {
  KeyerOn(5);
  f->InitComm1();
  EXPECT_TRUE(f->MSComm2.PortOpen());
  EXPECT_EQ(f->MSComm2.CommPortNumber(), 5);
  EXPECT_EQ(f->MSComm2.InputLen(), 1);
  EXPECT_TRUE(f->MSComm2.RTSEnable());
  EXPECT_FALSE(f->MSComm2.DTREnable());
  EXPECT_EQ(KeyerGot(), "") << "no exchange";
  Device(5, "PADDLE");
  f->InitComm1();
  EXPECT_FALSE(f->MSComm2.PortOpen()) << "a keying line held from the library";
  struct Row {
    const char* line;
    const char* rig;
    int rport;
    bool visible;
  } nothing[] = {{"NONE", "TS-2000", 1, true},
                 {"LPT1", "TS-2000", 1, true},
                 {"COM5", "NONE", 1, true},
                 {"COM5", "TS-2000", 0, true},
                 {"COM5", "TS-2000", 1, false}};
  for (const Row& r : nothing) {
    f->MSComm2.PortOpen(false);
    f->KeyerPorts[1] = r.line;
    f->KeyerPorts[0] = r.line;
    f->RigName = r.rig;
    f->SetRigPort(r.rport);
    f->Visible = r.visible;
    f->InitComm1();
    EXPECT_FALSE(f->MSComm2.PortOpen()) << r.line << " " << r.rig << " " << r.rport;
  }
  EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
