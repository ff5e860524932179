// Keys and pointer events through the real widgets as the window system sends them: each key
// event built where the last one was, Shift and its letter in one millisecond, keys that
// overlap, clicks and wheel notches in one millisecond. Every key the widget gets raises its
// events once; the copies Qt hands on to the parent widgets raise nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/ui/qt/view.h"
#include "tests/support/key_strokes.h"

namespace {

class Keys : public ui::Form {
 public:
  Keys() : ui::Form("Keys") {
    Caption = "Keys";
    Move(0, 0, 9000, 5000);
    Text1.Move(120, 120, 1800, 315);
    Text2.Move(120, 600, 1800, 900);
    Text2.MultiLine = true;
    Frame1.Move(2100, 120, 2400, 1500);
    Text3.SetContainer(Frame1);
    Text3.Move(120, 300, 1800, 315);
    Label1.SetContainer(Frame1);
    Label1.Move(120, 900, 1800, 315);
    Label1.Caption = "Label";
    Command1.Move(4800, 120, 1200, 375);
    Command1.Caption = "Send";
    Combo1.Move(4800, 600, 1500, 315);
    Picture1.Move(120, 1800, 1800, 900);
    HScroll1.Move(2100, 1800, 2400, 255);
    HScroll1.Max = 100;
  }
  ui::TextBox Text1{*this, "Text1"};
  ui::TextBox Text2{*this, "Text2"};
  ui::Frame Frame1{*this, "Frame1"};
  ui::TextBox Text3{*this, "Text3"};
  ui::Label Label1{*this, "Label1"};
  ui::CommandButton Command1{*this, "Command1"};
  ui::ComboBox Combo1{*this, "Combo1"};
  ui::PictureBox Picture1{*this, "Picture1"};
  ui::HScrollBar HScroll1{*this, "HScroll1"};
};

// The key and mouse events of a window and its controls, in order.
struct Log {
  std::vector<std::string> lines;
  void Wire(ui::Control& c) {
    const std::string n = c.Name();
    c.KeyDown.connect([this, n](int& k, int s) { add(n + " down " + std::to_string(k) + " " + std::to_string(s)); });
    c.KeyPress.connect([this, n](int& k) { add(n + " press " + std::to_string(k)); });
    c.KeyUp.connect([this, n](int& k, int s) { add(n + " up " + std::to_string(k) + " " + std::to_string(s)); });
    c.MouseDown.connect([this, n](int b, int, float, float) { add(n + " mousedown " + std::to_string(b)); });
    c.MouseUp.connect([this, n](int b, int, float, float) { add(n + " mouseup " + std::to_string(b)); });
    c.Click.connect([this, n] { add(n + " click"); });
  }
  void add(std::string s) { lines.push_back(std::move(s)); }
};

// The key code of the original for the keys typed here (a US keyboard), written out.
int CodeOf(const keystrokes::Stroke& s) {
  if (s.key == Qt::Key_Shift) return 16;
  if (s.key == Qt::Key_Control) return 17;
  static const std::map<QChar, int> signs = {
      {' ', 32},  {'`', 192}, {'~', 192}, {'!', 49},  {'@', 50},  {'#', 51},  {'$', 52},  {'%', 53},
      {'^', 54},  {'&', 55},  {'*', 56},  {'(', 57},  {')', 48},  {'-', 189}, {'_', 189}, {'=', 187},
      {'+', 187}, {'[', 219}, {'{', 219}, {']', 221}, {'}', 221}, {'\\', 220}, {'|', 220}, {';', 186},
      {':', 186}, {'\'', 222}, {'"', 222}, {',', 188}, {'<', 188}, {'.', 190}, {'>', 190}, {'/', 191},
      {'?', 191}};
  const QChar c = s.text.at(0);
  if (c.isLetterOrNumber()) return c.toUpper().unicode();
  return signs.at(c);
}

// What the control that has the keyboard raises for the strokes: KeyDown for each press
// (the form first when it previews the keys), KeyPress for each press that types a
// character, KeyUp for each release.
std::vector<std::string> Expected(const std::vector<keystrokes::Stroke>& strokes, const std::string& control,
                                  bool preview) {
  std::vector<std::string> out;
  auto both = [&](const std::string& what) {
    if (preview && control != "Keys") out.push_back("Keys " + what);
    out.push_back(control + " " + what);
  };
  for (const auto& s : strokes) {
    // Qt reports the modifiers after the event: a modifier key's own bit flips
    Qt::KeyboardModifiers m = s.modifiers;
    if (s.key == Qt::Key_Shift) m ^= Qt::ShiftModifier;
    if (s.key == Qt::Key_Control) m ^= Qt::ControlModifier;
    const std::string shift =
        std::to_string((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0));
    if (s.press) {
      both("down " + std::to_string(CodeOf(s)) + " " + shift);
      if (!s.text.isEmpty()) both("press " + std::to_string(s.text.at(0).unicode()));
    } else {
      both("up " + std::to_string(CodeOf(s)) + " " + shift);
    }
  }
  return out;
}

class KeyChords : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Forms::Reset();
    ui::qt::InstallView();
    ui::RunTimers(false);
    f = &ui::Forms::get<Keys>();
    f->Show();
    for (ui::Control* c : std::vector<ui::Control*>{f, &f->Text1, &f->Text2, &f->Frame1, &f->Text3, &f->Label1,
                                                    &f->Command1, &f->Combo1, &f->Picture1, &f->HScroll1})
      log.Wire(*c);
  }
  void TearDown() override {
    ui::Forms::Reset();
    ui::qt::RemoveView();
    QCoreApplication::processEvents();
  }
  QWidget* W(ui::Control& c) { return ui::qt::WidgetOf(c); }

  Keys* f = nullptr;
  Log log;
};

// Random typing of small and capital letters, digits, blanks and signs with and without
// Shift, Shift held across capitals or pressed for each, keys overlapping, each stroke in
// the millisecond of the one before or a later one: every control that takes keys, and the
// window itself, raises one KeyDown, KeyPress and KeyUp for each key, the window first when
// it previews the keys, and no control above it raises anything.
TEST_F(KeyChords, EveryKeyRaisesItsEventsOnceWhateverItsStamp) {
  struct Target {
    const char* name;
    ui::Control* control;
  };
  const Target targets[] = {{"Text1", &f->Text1},     {"Text2", &f->Text2},   {"Text3", &f->Text3},
                            {"Command1", &f->Command1}, {"Combo1", &f->Combo1}, {"Picture1", &f->Picture1},
                            {"HScroll1", &f->HScroll1}, {"Keys", f}};
  std::mt19937 rng(48);
  for (int round = 0; round < 120; ++round) {
    const Target& t = targets[static_cast<size_t>(round) % std::size(targets)];
    const bool preview = round % 2 == 1;
    f->KeyPreview = preview;
    QWidget* to = t.control == f ? ui::qt::WindowOf(*f) : W(*t.control);
    ASSERT_TRUE(to) << t.name;
    const QString text = keystrokes::RandomText(rng, keystrokes::kTypingAlphabet, 1, 12);
    const auto strokes =
        keystrokes::Rollover(keystrokes::StrokesOf(text, std::uniform_int_distribution<int>(0, 1)(rng) == 1), rng);
    log.lines.clear();
    keystrokes::Send(to, strokes, keystrokes::RandomStamps(rng));
    std::erase_if(log.lines, [](const std::string& l) { return l.ends_with(" click"); });  // a blank on the button
    ASSERT_EQ(log.lines, Expected(strokes, t.name, preview))
        << "typed \"" << text.toStdString() << "\" into " << t.name << (preview ? " (previewed)" : "");
  }
}

// The examples the operators met: a capital, a chord with Control and an Enter that overlaps
// a letter, every stroke in one millisecond, into the text box of a window that previews
// its keys.
TEST_F(KeyChords, ChordsInOneMillisecond) {
  f->KeyPreview = true;
  struct Case {
    const char* name;
    std::vector<keystrokes::Stroke> strokes;
    std::vector<std::string> raised;
  } cases[] = {
      {"Shift and X", keystrokes::StrokesOf("X"),
       {"Keys down 16 1", "Text1 down 16 1", "Keys down 88 1", "Text1 down 88 1", "Keys press 88", "Text1 press 88",
        "Keys up 88 1", "Text1 up 88 1", "Keys up 16 0", "Text1 up 16 0"}},
      {"Control and K", keystrokes::Chord({Qt::Key_Control}, Qt::Key_K, QString(QChar(11))),
       {"Keys down 17 2", "Text1 down 17 2", "Keys down 75 2", "Text1 down 75 2", "Keys press 11", "Text1 press 11",
        "Keys up 75 2", "Text1 up 75 2", "Keys up 17 0", "Text1 up 17 0"}},
      {"Q and Enter overlapping",
       {{true, Qt::Key_Q, {}, "q"}, {true, Qt::Key_Return, {}, "\r"}, {false, Qt::Key_Q, {}, "q"},
        {false, Qt::Key_Return, {}, "\r"}},
       {"Keys down 81 0", "Text1 down 81 0", "Keys press 113", "Text1 press 113", "Keys down 13 0",
        "Text1 down 13 0", "Keys press 13", "Text1 press 13", "Keys up 81 0", "Text1 up 81 0", "Keys up 13 0",
        "Text1 up 13 0"}},
  };
  for (const auto& c : cases) {
    log.lines.clear();
    keystrokes::Send(W(f->Text1), c.strokes, [](size_t) { return quint64{777}; });
    EXPECT_EQ(log.lines, c.raised) << c.name;
  }

  // a key to the window itself (the box that had the keyboard went meanwhile) in the
  // millisecond of a key to the box: the window's own key, not the box's handed on
  log.lines.clear();
  auto at = [](size_t) { return quint64{778}; };
  keystrokes::Send(W(f->Text1), {{true, Qt::Key_Q, {}, "q"}}, at);
  keystrokes::Send(ui::qt::WindowOf(*f), {{true, Qt::Key_W, {}, "w"}}, at);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Keys down 81 0", "Text1 down 81 0", "Keys press 113",
                                                 "Text1 press 113", "Keys down 87 0", "Keys press 119"}));
}

// Control with a letter types the letter's control code whatever text the event carries
// (X11 gives the code, a synthesised event or another platform the letter): every control
// raises KeyPress with the code, and a text box does its edit (Ctrl+V pastes) rather than
// typing the letter.
TEST_F(KeyChords, ControlLettersTypeTheirCodes) {
  QApplication::clipboard()->setText("PSE");
  struct Case {
    const char* control;
    ui::Control* c;
  } cases[] = {{"Text1", &f->Text1}, {"Text2", &f->Text2}, {"Combo1", &f->Combo1}, {"Command1", &f->Command1}};
  for (const auto& c : cases) {
    for (const QString& text : {QString("v"), QString(QChar(22))}) {
      SCOPED_TRACE(std::string(c.control) + (text == "v" ? " letter" : " code"));
      if (auto* t = dynamic_cast<ui::TextBox*>(c.c)) t->Text = "";
      log.lines.clear();
      keystrokes::Send(W(*c.c), keystrokes::Chord({Qt::Key_Control}, Qt::Key_V, text), [](size_t) { return quint64{900}; });
      EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), std::string(c.control) + " press 22"), log.lines.end());
      EXPECT_EQ(std::find(log.lines.begin(), log.lines.end(), std::string(c.control) + " press 118"), log.lines.end());
      if (auto* t = dynamic_cast<ui::TextBox*>(c.c)) {
        EXPECT_EQ(t->Text(), "PSE");
      }
    }
  }
}

// Pointer events in one millisecond at one place are each the operator's: two clicks, both
// buttons, a burst of wheel notches. The copies of a click on a label in a frame, handed on
// to the frame and the window, raise nothing there, and a notch over it is one step.
TEST_F(KeyChords, PointerEventsInOneMillisecond) {
  std::vector<int> steps;
  f->MouseWheel.connect([&](int d, int, float, float) { steps.push_back(d); });
  auto mouse = [](QWidget* w, QEvent::Type type, Qt::MouseButton b, Qt::MouseButtons held) {
    const QPointF at(5, 5);
    QMouseEvent e(type, at, w->mapToGlobal(at), b, held, Qt::NoModifier);
    e.setTimestamp(900);
    QApplication::sendEvent(w, &e);
  };
  auto wheel = [](QWidget* w, int dy) {
    QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, dy), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    e.setTimestamp(900);
    QApplication::sendEvent(w, &e);
  };
  const auto L = Qt::LeftButton, R = Qt::RightButton;
  const auto press = QEvent::MouseButtonPress, release = QEvent::MouseButtonRelease;

  QWidget* button = W(f->Command1);
  for (int i = 0; i < 2; ++i) {
    mouse(button, press, L, L);
    mouse(button, release, L, Qt::NoButton);
  }
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Command1 mousedown 1", "Command1 mouseup 1", "Command1 click",
                                                 "Command1 mousedown 1", "Command1 mouseup 1", "Command1 click"}));
  log.lines.clear();
  mouse(button, press, L, L);
  mouse(button, press, R, L | R);
  mouse(button, release, L, R);
  mouse(button, release, R, Qt::NoButton);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Command1 mousedown 1", "Command1 mousedown 2",
                                                 "Command1 mouseup 1", "Command1 click", "Command1 mouseup 2"}));

  log.lines.clear();
  QWidget* label = W(f->Label1);
  for (int i = 0; i < 2; ++i) {
    mouse(label, press, L, L);
    mouse(label, release, L, Qt::NoButton);
  }
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Label1 mousedown 1", "Label1 mouseup 1", "Label1 click",
                                                 "Label1 mousedown 1", "Label1 mouseup 1", "Label1 click"}));

  for (int i = 0; i < 5; ++i) wheel(label, 120);
  wheel(W(f->Text3), -120);
  wheel(W(f->Text3), -120);
  EXPECT_EQ(steps, (std::vector<int>{120, 120, 120, 120, 120, -120, -120}));
}

}  // namespace
