// The send windows typed into as the window system delivers keys: Shift and its letter in
// one millisecond (xdotool, a remote desktop, an on-screen keyboard), keys that overlap,
// Control chords. What goes out (the keying library, the keyer device, the digital modem)
// is what was typed, in order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "keying/digital_link.h"
#include "keying/edit_f.h"
#include "keying/key_screen.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt/view.h"
#include "tests/keying/morse_fixture.h"
#include "tests/support/faces.h"
#include "tests/support/key_strokes.h"

namespace {

using keying::EditF;
using keying::KeyScreen;

// What the send windows make of typed text: every code above 96 lowered by 32. The Morse
// entry swallows "<" (code 60); the modem gets it.
std::string SentFor(const QString& typed, bool morse) {
  std::string out;
  for (QChar c : typed) {
    int k = c.unicode();
    if (k > 96) k -= 32;
    if (k != 60 || !morse) out += static_cast<char>(k);
  }
  return out;
}

class TypedKeys : public MorseFixture {
 protected:
  void SetUp() override {
    MorseFixture::SetUp();
    ui::qt::InstallView();
    ui::SetDialogs(&dialogs);  // the boxes answer by script
  }
  void TearDown() override {
    keying::ResetDigital();
    ui::Forms::Unload<EditF>();
    ui::Forms::Unload<KeyScreen>();
    MorseFixture::TearDown();
    ui::qt::RemoveView();
  }
  // The codes the keying library was asked to key.
  std::string Keyed() const {
    std::string s;
    for (const auto& c : calls) s += static_cast<char>(c.code);
    return s;
  }
  // A digital window shown and active, recording the text its modem is handed.
  void DigitalShown() {
    auto& d = keying::Digital();
    d.Shown = [] { return true; };
    d.Active = [] { return true; };
    d.Transmit = [](bool) {};
    d.SendText = [this](const std::string& t) { modemText += t; };
    d.TxPending = [] { return 0; };
    d.RxRequest = [](bool) {};
  }
  static void Focus(QWidget* w) {
    QApplication::setActiveWindow(w->window());
    w->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
  }
  std::string modemText;
};

// Random typing into the keyboard send window and the editor (send as you type): small and
// capital letters, digits, blanks, signs with and without Shift, Shift held for a run or
// pressed for each, keys overlapping, strokes sharing a millisecond or not. Each road gets
// every character in the order typed, upper-cased as the windows do, and the box shows it.
TEST_F(TypedKeys, RandomTypingGoesOutAsTyped) {
  FakeKeyer& keyer = KeyerOn(5);
  f->OpenPort(5);
  Settle();
  std::mt19937 rng(1048);
  struct Road {
    const char* name;
    std::function<void()> set;
    std::function<std::string()> out;
    bool morse;
  } roads[] = {
      {"keying line", [&] { f->KeyerPorts[1] = "LPT1"; }, [&] { return Keyed(); }, true},
      {"keyer device", [&] { f->KeyerPorts[1] = "COM5"; }, [&] {
         Settle();
         return keyer.keyed();
       }, true},
      {"digital modem", [&] { DigitalShown(); }, [&] { return modemText; }, false},
  };
  for (const Road& road : roads) {
    road.set();
    for (bool editor : {false, true}) {
      ui::Control* control = nullptr;
      if (editor) {
        auto& e = ui::Forms::get<EditF>();
        e.Show();
        e.SendSTF.Value = 1;
        control = &e.Text1;
      } else {
        auto& k = ui::Forms::get<KeyScreen>();
        k.Show();
        control = &k.CWText;
      }
      QWidget* box = ui::qt::WidgetOf(*control);
      ASSERT_NE(box, nullptr);
      Focus(box);
      for (int round = 0; round < 15; ++round) {
        calls.clear();
        keyer.clear();
        modemText.clear();
        static_cast<ui::TextBox*>(control)->Text = "";
        const QString typed = keystrokes::RandomText(rng, keystrokes::kTypingAlphabet, 1, 14);
        const bool hold = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
        keystrokes::Send(box, keystrokes::Rollover(keystrokes::StrokesOf(typed, hold), rng),
                         keystrokes::RandomStamps(rng));
        const std::string want = SentFor(typed, road.morse);
        ASSERT_EQ(road.out(), want) << road.name << (editor ? ", editor" : ", keyboard window") << ": typed \""
                                    << typed.toStdString() << "\"";
        const QString shown = editor ? static_cast<QPlainTextEdit*>(box)->toPlainText()
                                     : static_cast<QLineEdit*>(box)->text();
        ASSERT_EQ(shown.toStdString(), SentFor(typed, false)) << road.name;
      }
      if (editor) ui::Forms::Unload<EditF>();
    }
    keying::ResetDigital();
  }
}

// What the operator met: `xdotool type "XYZ abc"` into the keyboard send window, each
// capital with its Shift in one millisecond, and the whole line in one: the keyer device
// receives every character.
TEST_F(TypedKeys, SoftwareTypingReachesTheKeyer) {
  FakeKeyer& keyer = KeyerOn(5);
  f->OpenPort(5);
  Settle();
  keyer.clear();
  auto& k = ui::Forms::get<KeyScreen>();
  k.Show();
  QWidget* box = ui::qt::WidgetOf(k.CWText);
  Focus(box);
  keystrokes::TypeInOneMs(box, "XYZ abc");
  Settle();
  EXPECT_EQ(keyer.keyed(), "XYZ ABC");
  EXPECT_EQ(static_cast<QLineEdit*>(box)->text(), "XYZ ABC");
}

// Control chords in one millisecond open the send windows: Ctrl+K and Ctrl+E in the main
// window (it previews its keys), Ctrl+K in the editor's text and on the editor itself,
// Ctrl+E in the keyboard window's typing box.
TEST_F(TypedKeys, ControlChordsOpenTheSendWindows) {
  auto ctrl = [](int key, char code) { return keystrokes::Chord({Qt::Key_Control}, key, QString(QChar(code))); };
  struct Case {
    const char* name;
    std::function<QWidget*()> target;
    int key;
    char code;
    std::function<bool()> opened;
  } cases[] = {
      {"Ctrl+K in the main window", [&] { return ui::qt::WidgetOf(ReadFace(f->FreqDisp)); }, Qt::Key_K, 11,
       [] { return ui::Forms::Visible<KeyScreen>(); }},
      {"Ctrl+E in the main window", [&] { return ui::qt::WidgetOf(ReadFace(f->FreqDisp)); }, Qt::Key_E, 5,
       [] { return ui::Forms::Visible<EditF>(); }},
      {"Ctrl+K in the editor's text",
       [] {
         ui::Forms::Show<EditF>();
         return ui::qt::WidgetOf(ui::Forms::get<EditF>().Text1);
       },
       Qt::Key_K, 11, [] { return ui::Forms::Visible<KeyScreen>(); }},
      {"Ctrl+K on the editor",
       [] {
         ui::Forms::Show<EditF>();
         return ui::qt::WindowOf(ui::Forms::get<EditF>());
       },
       Qt::Key_K, 11, [] { return ui::Forms::Visible<KeyScreen>(); }},
      {"Ctrl+E in the keyboard window",
       [] {
         ui::Forms::Show<KeyScreen>();
         return ui::qt::WidgetOf(ui::Forms::get<KeyScreen>().CWText);
       },
       Qt::Key_E, 5, [] { return ui::Forms::Visible<EditF>(); }},
  };
  for (const Case& c : cases) {
    ui::Forms::Unload<EditF>();
    ui::Forms::Unload<KeyScreen>();
    QWidget* to = c.target();
    ASSERT_NE(to, nullptr) << c.name;
    keystrokes::Send(to, ctrl(c.key, c.code), [](size_t) { return quint64{4242}; });
    EXPECT_TRUE(c.opened()) << c.name;
  }
}

}  // namespace
