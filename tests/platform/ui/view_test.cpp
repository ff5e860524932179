// The Qt view on the offscreen platform: rendering a window and user input through widgets.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <cctype>
#include <random>
#include <string>

#include "platform/ui/qt/view.h"
#include "tests/support/bounds.h"

namespace {

class Panel : public ui::Form {
 public:
  Panel() : ui::Form("Panel") {
    Caption = "Panel";
    Move(0, 0, 6000 + 8 * 15, 3990 + 31 * 15 + 20 * 15);
    BackColor = vb::RGB(200, 200, 200);
    Label1.Move(120, 120, 1800, 255);
    Label1.Caption = "&Frequency";
    Text1.Move(120, 450, 1800, 315);
    Command1.Move(2100, 450, 1200, 375);
    Command1.Caption = "Send";
    Check1.Move(120, 900, 1800, 255);
    Check1.Caption = "Narrow";
    HScroll1.Move(120, 1300, 2400, 255);
    HScroll1.Min = 100;
    HScroll1.Max = 0;  // reversed
    HScroll1.Value = 25;
    HScroll1.LargeChange = 10;
    Shape1.Move(3600, 120, 600, 600);
    Shape1.Shape = ui::vbShapeCircle;
    Shape1.FillStyle = ui::vbFSSolid;
    Shape1.FillColor = vb::RGB(0, 255, 0);
    Shape1.BorderColor = 0;
    Picture1.Move(120, 1800, 3000, 1500);
    Picture1.BackColor = 0;
    Picture1.AutoRedraw = true;
    Line1.X1 = 3600;
    Line1.Y1 = 900;
    Line1.X2 = 5400;
    Line1.Y2 = 900;
    Line1.BorderColor = vb::RGB(0, 0, 255);
    Line1.BorderWidth = 2;
    List1.Move(4500, 1800, 1500, 900);
    Combo1.Move(4500, 2900, 1500, 315);
    Combo1.Style = 2;
    for (const char* s : {"160m", "80m", "40m"}) {
      List1.AddItem(s);
      Combo1.AddItem(s);
    }
    mnuFile.Caption = "&File";
    mnuSpeaker.Caption = "&Speaker";
    mnuSpeaker.Checked = true;
    mnuSep.Caption = "-";
    mnuExit.Caption = "E&xit";
  }
  ui::Label Label1{*this, "Label1"};
  ui::TextBox Text1{*this, "Text1"};
  ui::CommandButton Command1{*this, "Command1"};
  ui::CheckBox Check1{*this, "Check1"};
  ui::HScrollBar HScroll1{*this, "HScroll1"};
  ui::Shape Shape1{*this, "Shape1"};
  ui::PictureBox Picture1{*this, "Picture1"};
  ui::Line Line1{*this, "Line1"};
  ui::ListBox List1{*this, "List1"};
  ui::ComboBox Combo1{*this, "Combo1"};
  ui::Timer Timer1{*this, "Timer1"};
  ui::Menu mnuFile{*this, "mnuFile"};
  ui::Menu mnuSpeaker{mnuFile, "mnuSpeaker"};
  ui::Menu mnuSep{mnuFile, "mnuSep"};
  ui::Menu mnuExit{mnuFile, "mnuExit"};
  int cancelClose = 0;

 protected:
  void Form_QueryUnload(int& Cancel, int) override { Cancel = cancelClose; }
};

class View : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Forms::Reset();
    ui::qt::InstallView();
    ui::RunTimers(false);
  }
  void TearDown() override {
    ui::Forms::Reset();
    ui::qt::RemoveView();
    QCoreApplication::processEvents();
  }
  static void Click(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
    QPointF global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, b, b, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, b, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
  }
  static void Type(QWidget* w, Qt::Key key, const QString& text, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, m, text);
    QKeyEvent up(QEvent::KeyRelease, key, m, text);
    QApplication::sendEvent(w, &down);
    QApplication::sendEvent(w, &up);
  }
};

TEST_F(View, RendersAWindowWithItsControlsToAPng) {
  Panel& f = ui::Forms::get<Panel>();
  f.Picture1.ForeColor = vb::RGB(255, 255, 0);
  f.Picture1.Line(150, 150, 900, 600, vb::RGB(255, 0, 0), 2);
  f.Picture1.Line(0, 0, 2900, 1400);
  f.Picture1.Circle(2000, 700, 300, vb::RGB(0, 255, 255));
  f.Picture1.CurrentX = 1200;
  f.Picture1.CurrentY = 150;
  f.Picture1.Print("S9+20");
  f.Show();
  QWidget* window = ui::qt::WindowOf(f);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Panel");

  QString path = QCoreApplication::applicationDirPath() + "/ui_view_panel.png";
  ASSERT_TRUE(ui::qt::RenderToPng(f, path));
  QImage img(path);
  ASSERT_FALSE(img.isNull());
  auto* bar = static_cast<QMainWindow*>(window)->menuBar();
  int top = bar->isVisible() ? bar->height() : 0;
  // client area in pixels from twips
  EXPECT_EQ(img.width(), 400);
  EXPECT_EQ(img.height() - top, 266);
  // the green circle's middle, the filled red box inside the black picture box, the form's back colour
  EXPECT_EQ(img.pixelColor(3900 / 15, top + 420 / 15), QColor(0, 255, 0));
  QPoint pic = ui::qt::WidgetOf(f.Picture1)->geometry().topLeft();
  EXPECT_EQ(img.pixelColor(pic.x() + 2 + 30, top + pic.y() + 2 + 25), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(pic.x() + 2 + 180, top + pic.y() + 2 + 90), QColor(0, 0, 0));
  EXPECT_EQ(img.pixelColor(390, top + 255), QColor(200, 200, 200));
  EXPECT_EQ(img.pixelColor(4500 / 15, top + 900 / 15), QColor(0, 0, 255));  // the line
  // menu with its check mark
  ASSERT_EQ(bar->actions().size(), 1);
  QMenu* file = bar->actions()[0]->menu();
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->actions().size(), 3);
  EXPECT_TRUE(file->actions()[0]->isChecked());
  EXPECT_TRUE(file->actions()[1]->isSeparator());
  // geometry and captions follow the model
  auto* label = qobject_cast<QLabel*>(ui::qt::WidgetOf(f.Label1));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Frequency");
  EXPECT_EQ(label->geometry(), QRect(8, 8, 120, 17));
}

// A disabled control is drawn so, with the colours it was given too: its text dimmed on the
// background it had (no longer in its own colour), and drawn as before once enabled again.
TEST_F(View, DisabledControlsAreDrawnDisabled) {
  Panel& f = ui::Forms::get<Panel>();
  f.Text1.Text = "14070.00";
  const QColor red(200, 0, 0);
  ui::Control* controls[] = {&f.Label1, &f.Text1, &f.Command1, &f.Check1};
  for (ui::Control* c : controls) c->ForeColor = vb::RGB(200, 0, 0);
  f.Show();
  auto inkOf = [&](const QImage& img) {  // pixels in the text's own colour
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QColor p = img.pixelColor(x, y);
        n += std::abs(p.red() - red.red()) + p.green() + p.blue() < 60;
      }
    return n;
  };
  for (ui::Control* c : controls) {
    SCOPED_TRACE(c->Name());
    QWidget* w = ui::qt::WidgetOf(*c);
    ASSERT_NE(w, nullptr);
    const QImage on = w->grab().toImage();
    c->Enabled = false;
    EXPECT_FALSE(w->isEnabled());
    const QImage off = w->grab().toImage();
    const QColor back = off.pixelColor(off.width() - 3, off.height() / 2);
    c->Enabled = true;
    EXPECT_GT(inkOf(on), 0);
    EXPECT_EQ(inkOf(off), 0) << "the text of a disabled control is dimmed";
    EXPECT_EQ(back, on.pixelColor(on.width() - 3, on.height() / 2)) << "it keeps its background";
    EXPECT_GT(inkOf(w->grab().toImage()), 0);
  }
}

TEST_F(View, ClicksAndKeysThroughTheWidgetsReachTheModel) {
  Panel& f = ui::Forms::get<Panel>();
  f.Show();
  std::vector<std::string> log;
  f.Command1.MouseDown.connect([&](int b, int s, float x, float y) {
    log.push_back("MouseDown " + std::to_string(b) + " " + std::to_string(static_cast<int>(x)) + "," +
                  std::to_string(static_cast<int>(y)));
  });
  f.Command1.MouseUp.connect([&](int b, int, float, float) { log.push_back("MouseUp " + std::to_string(b)); });
  f.Command1.Click.connect([&] { log.push_back("Click"); });
  f.Label1.Click.connect([&] { log.push_back("Label Click"); });
  Click(ui::qt::WidgetOf(f.Command1), QPoint(10, 5));
  Click(ui::qt::WidgetOf(f.Label1), QPoint(3, 3));
  Click(ui::qt::WidgetOf(f.Label1), QPoint(3, 3), Qt::RightButton);  // no Click for the right button
  EXPECT_EQ(log, (std::vector<std::string>{"MouseDown 1 150,75", "MouseUp 1", "Click", "Label Click"}));

  int checkClicks = 0;
  f.Check1.Click.connect([&] { ++checkClicks; });
  static_cast<QCheckBox*>(ui::qt::WidgetOf(f.Check1))->click();
  EXPECT_EQ(f.Check1.Value(), 1);
  EXPECT_EQ(checkClicks, 1);

  // typing: KeyDown, KeyPress (upper-cased by the form), then Change with the text
  f.KeyPreview = true;
  f.KeyPress.connect([](int& k) {
    if (k >= 'a' && k <= 'z') k -= 32;
  });
  std::vector<std::string> typed;
  f.Text1.KeyDown.connect([&](int& code, int) { typed.push_back("down " + std::to_string(code)); });
  f.Text1.Change.connect([&] { typed.push_back("change " + f.Text1.Text()); });
  QWidget* edit = ui::qt::WidgetOf(f.Text1);
  Type(edit, Qt::Key_A, "a");
  Type(edit, Qt::Key_B, "b");
  Type(edit, Qt::Key_Backspace, "\b");
  EXPECT_EQ(f.Text1.Text(), "A");
  EXPECT_EQ(static_cast<QLineEdit*>(edit)->text(), "A");
  EXPECT_EQ(typed, (std::vector<std::string>{"down 65", "change A", "down 66", "change AB", "down 8", "change A"}));

  // menu item chosen
  int exits = 0;
  f.mnuExit.Click.connect([&] { ++exits; });
  auto* bar = static_cast<QMainWindow*>(ui::qt::WindowOf(f))->menuBar();
  bar->actions()[0]->menu()->actions()[2]->trigger();
  EXPECT_EQ(exits, 1);
}

TEST_F(View, HoverRaisesMouseMoveOnTheControlOnlyAndListsTakeTheUsersChoice) {
  Panel& f = ui::Forms::get<Panel>();
  f.Show();
  std::vector<std::string> log;
  f.Command1.MouseMove.connect([&](int b, int, float x, float) { log.push_back("button " + std::to_string(b)); });
  f.MouseMove.connect([&](int, int, float x, float) { log.push_back("form " + std::to_string(static_cast<int>(x))); });
  auto move = [](QWidget* w, QPoint at, quint64 ts) {
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    e.setTimestamp(ts);
    QApplication::sendEvent(w, &e);
  };
  move(ui::qt::WidgetOf(f.Command1), QPoint(4, 4), 1);
  move(ui::qt::WindowOf(f)->findChild<QWidget*>(), QPoint(390, 250), 2);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "button 0");
  EXPECT_EQ(log[1].substr(0, 5), "form ");

  int listClicks = 0, comboClicks = 0;
  f.List1.Click.connect([&] { ++listClicks; });
  f.Combo1.Click.connect([&] { ++comboClicks; });
  auto* list = static_cast<QListWidget*>(ui::qt::WidgetOf(f.List1));
  list->setCurrentRow(2);  // as a click on the third item does
  EXPECT_EQ(f.List1.ListIndex(), 2);
  EXPECT_EQ(f.List1.Text(), "40m");
  auto* combo = static_cast<QComboBox*>(ui::qt::WidgetOf(f.Combo1));
  combo->setCurrentIndex(1);
  emit combo->activated(1);
  EXPECT_EQ(f.Combo1.Text(), "80m");
  f.List1.ListIndex = 0;  // from the program: shown, one Click
  EXPECT_EQ(list->currentRow(), 0);
  f.Combo1.RemoveItem(0);
  EXPECT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_EQ(listClicks, 2);
  EXPECT_EQ(comboClicks, 1);
}

TEST_F(View, TimersRunOnQtTimersOnceRealTimersAreOn) {
  Panel& f = ui::Forms::get<Panel>();
  int ticks = 0;
  f.Timer1.Timer.connect([&] { ++ticks; });
  f.Timer1.Interval = 5;
  ui::RunTimers(true);
  QElapsedTimer t;
  t.start();
  while (ticks < 2 && t.elapsed() < bounds::Ms(bounds::kEvent))
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_GE(ticks, 2);
  f.Timer1.Enabled = false;
  int stopped = ticks;
  t.restart();
  while (t.elapsed() < 30) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  EXPECT_EQ(ticks, stopped);
  ui::RunTimers(false);
}

TEST_F(View, PictureFromAFileIsPaintedUnderTheDrawing) {
  QString file = QCoreApplication::applicationDirPath() + "/ui_view_swatch.png";
  QImage swatch(20, 10, QImage::Format_RGB32);
  swatch.fill(QColor(255, 0, 255));
  ASSERT_TRUE(swatch.save(file));
  Panel& f = ui::Forms::get<Panel>();
  f.Picture1.Picture = ui::qt::FromQString(file);
  f.Picture1.PSet(15 * 15, 5 * 15, vb::RGB(255, 255, 255));
  QString out = QCoreApplication::applicationDirPath() + "/ui_view_picture.png";
  ASSERT_TRUE(ui::qt::RenderToPng(f, out));
  QImage img(out);
  int top = img.height() - 266;  // the menu bar above the client area
  QPoint pic = ui::qt::WidgetOf(f.Picture1)->geometry().topLeft() + QPoint(2, 2 + top);
  EXPECT_EQ(img.pixelColor(pic + QPoint(3, 3)), QColor(255, 0, 255));
  EXPECT_EQ(img.pixelColor(pic + QPoint(15, 5)), QColor(255, 255, 255));
  EXPECT_EQ(img.pixelColor(pic + QPoint(40, 40)), QColor(0, 0, 0));
}

TEST_F(View, ModelWritesUpdateWidgetsWithoutRaisingChangeAgain) {
  Panel& f = ui::Forms::get<Panel>();
  f.Show();
  int changes = 0, scrollChanges = 0, checkClicks = 0;
  f.Text1.Change.connect([&] { ++changes; });
  f.HScroll1.Change.connect([&] { ++scrollChanges; });
  f.Check1.Click.connect([&] { ++checkClicks; });
  f.Text1.Text = "14025.00";
  f.HScroll1.Value = 40;
  f.Check1.Value = 2;
  f.Label1.Caption = "7050.12";
  f.Command1.Visible = false;
  f.Shape1.Move(4000, 120);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(scrollChanges, 1);
  EXPECT_EQ(checkClicks, 1);
  EXPECT_EQ(static_cast<QLineEdit*>(ui::qt::WidgetOf(f.Text1))->text(), "14025.00");
  auto* bar = static_cast<QScrollBar*>(ui::qt::WidgetOf(f.HScroll1));
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_EQ(bar->value(), 60);  // Min 100 on the left: 40 is 60 steps along
  EXPECT_EQ(static_cast<QCheckBox*>(ui::qt::WidgetOf(f.Check1))->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(static_cast<QLabel*>(ui::qt::WidgetOf(f.Label1))->text(), "7050.12");
  EXPECT_FALSE(ui::qt::WidgetOf(f.Command1)->isVisible());
  EXPECT_EQ(ui::qt::WidgetOf(f.Shape1)->x(), 267);  // 4000 twips, rounded to a pixel

  // the user pages the reversed bar towards Max: the value falls by LargeChange
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(f.HScroll1.Value(), 30);
  EXPECT_EQ(scrollChanges, 2);

  // user editing (a paste) reaches the model once
  auto* edit = static_cast<QLineEdit*>(ui::qt::WidgetOf(f.Text1));
  edit->setText("14025.700");
  emit edit->textEdited("14025.700");
  EXPECT_EQ(f.Text1.Text(), "14025.700");
  EXPECT_EQ(changes, 2);
}

TEST_F(View, MultiLineTextKeepsCrLfInTheModel) {
  class Monitor : public ui::Form {
   public:
    Monitor() : ui::Form("Monitor") { Text1.MultiLine = true; }
    ui::TextBox Text1{*this, "Text1"};
  };
  Monitor& f = ui::Forms::get<Monitor>();
  f.Show();
  f.Text1.Text = "FA00014025000;\r\nIF;";
  f.Text1.SelStart = static_cast<int>(f.Text1.Text().size());
  auto* edit = qobject_cast<QPlainTextEdit*>(ui::qt::WidgetOf(f.Text1));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->toPlainText(), "FA00014025000;\nIF;");
  EXPECT_EQ(edit->textCursor().position(), 18);
  Type(edit, Qt::Key_Return, "\r");
  Type(edit, Qt::Key_X, "X");
  EXPECT_EQ(f.Text1.Text(), "FA00014025000;\r\nIF;\r\nX");
  EXPECT_EQ(edit->toPlainText(), "FA00014025000;\nIF;\nX");
}

// A box that a program writes into a character at a time (the Morse decoder's text): at
// random, characters and line ends added at the end, a character put in, taken out or two
// replaced near the end, the oldest 50 cut off the front, the box cleared. After each
// write the box shows exactly the model's text with the caret at its end, the program's
// writes are not the operator's to undo, and a write that leaves the box as many lines
// tall as before does not move or repaint its scroll bar (set whole, the text went to the
// top and back on every character, the bar repainted each time).
TEST_F(View, AMultiLineBoxShowsAProgramsTextAsItGrows) {
  class Decoded : public ui::Form {
   public:
    Decoded() : ui::Form("Decoded") {
      Move(0, 0, 4800, 3600);
      Text1.Move(150, 150, 4350, 3045);
      Text1.MultiLine = true;
      Text1.ScrollBars = 2;
    }
    ui::TextBox Text1{*this, "Text1"};
  };
  Decoded& f = ui::Forms::get<Decoded>();
  f.Show();
  auto* edit = qobject_cast<QPlainTextEdit*>(ui::qt::WidgetOf(f.Text1));
  ASSERT_NE(edit, nullptr);
  QScrollBar* bar = edit->verticalScrollBar();
  int moved = 0;
  QObject::connect(bar, &QScrollBar::valueChanged, [&] { ++moved; });
  QObject::connect(bar, &QScrollBar::rangeChanged, [&] { ++moved; });
  std::mt19937 rng(7);
  auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::string text;
  int quiet = 0;
  for (int step = 0; step < 4000; ++step) {
    const size_t n = text.size();
    const int op = any(0, 99);
    const bool append = op < 85;
    if (op < 80) text += static_cast<char>(any(0, 5) == 0 ? ' ' : 'A' + any(0, 25));
    else if (op < 84) text += "\r\n";
    else if (op < 85) text += "\r";
    else if (op < 89 && n > 3) text.insert(n - static_cast<size_t>(any(1, 3)), "_");
    else if (op < 93 && n > 3) text.erase(n - static_cast<size_t>(any(1, 3)), 1);
    else if (op < 97 && n > 3) text.replace(n - 3, 2, any(0, 1) ? "AR" : "<SK>");
    else if (op < 99 && n > 1) text.erase(1, 50);
    else if (any(0, 20) == 0) text.clear();
    if (text.size() > 360) text.erase(1, 50);
    const double lines = edit->document()->documentLayout()->documentSize().height();
    const int movedBefore = moved;
    f.Text1.Text = text;
    f.Text1.SelStart = static_cast<int>(text.size());
    // as a text set whole shows it: CR LF is one line end (the area's LF), then CR LF, CR
    // and LF are each one line end
    std::string editor, expected;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
      editor += text[i];
    }
    for (size_t i = 0; i < editor.size(); ++i) {
      if (editor[i] == '\r' && i + 1 < editor.size() && editor[i + 1] == '\n') continue;
      expected += editor[i] == '\r' ? '\n' : editor[i];
    }
    ASSERT_EQ(edit->toPlainText().toStdString(), expected) << "step " << step;
    ASSERT_EQ(edit->textCursor().position(), static_cast<int>(expected.size())) << "step " << step;
    ASSERT_FALSE(edit->document()->isUndoAvailable()) << "step " << step;
    ASSERT_EQ(f.Text1.Text(), text) << "the box's own edits came back into the model at step " << step;
    if (append && text.size() == n + 1 && edit->document()->documentLayout()->documentSize().height() == lines &&
        bar->maximum() > 0) {
      EXPECT_EQ(moved, movedBefore) << "a character that left the box as tall moved its bar at step " << step;
      ++quiet;
    }
  }
  EXPECT_GT(quiet, 500);
  // the operator types on at the end
  Type(edit, Qt::Key_X, "X");
  EXPECT_EQ(f.Text1.Text(), text + "X");
}

TEST_F(View, CloseButtonAsksQueryUnloadAndWheelStepsPerNotch) {
  Panel& f = ui::Forms::get<Panel>();
  f.Show();
  std::vector<int> steps;
  f.MouseWheel.connect([&](int d, int, float, float) { steps.push_back(d); });
  QWidget* target = ui::qt::WidgetOf(f.Label1);
  auto wheel = [&](int dy) {
    QWheelEvent e(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, dy), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
  };
  wheel(60);
  wheel(60);
  wheel(-120);
  EXPECT_EQ(steps, (std::vector<int>{120, -120}));

  QWidget* window = ui::qt::WindowOf(f);
  f.cancelClose = 1;
  window->close();
  EXPECT_NE(ui::Forms::find<Panel>(), nullptr);
  f.cancelClose = 0;
  window->close();
  EXPECT_EQ(ui::Forms::find<Panel>(), nullptr);
  EXPECT_FALSE(window->isVisible());
}

TEST_F(View, FocusFromTheModelAndFromTheWidgetsMeetInOnePlace) {
  Panel& f = ui::Forms::get<Panel>();
  f.Show();
  QWidget* window = ui::qt::WindowOf(f);
  window->activateWindow();
  QApplication::setActiveWindow(window);
  std::vector<std::string> log;
  f.Text1.GotFocus.connect([&] { log.push_back("Text1 got"); });
  f.Text1.LostFocus.connect([&] { log.push_back("Text1 lost"); });
  f.Command1.GotFocus.connect([&] { log.push_back("Command1 got"); });
  f.Text1.SetFocus();
  EXPECT_TRUE(ui::qt::WidgetOf(f.Text1)->hasFocus());
  ui::qt::WidgetOf(f.Command1)->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(f.ActiveControl(), &f.Command1);
  EXPECT_EQ(log, (std::vector<std::string>{"Text1 got", "Text1 lost", "Command1 got"}));
}

class Gauge : public ui::Control {
 public:
  Gauge(ui::Control& parent, std::string name, int index = -1) : ui::Control(parent, std::move(name), index) {}
  ui::Property<int> Level{this, "Level", 0};
};

class GaugeForm : public ui::Form {
 public:
  GaugeForm() : ui::Form("GaugeForm") { Meter.Move(0, 0, 1500, 300); }
  Gauge Meter{*this, "Meter"};
};

TEST_F(View, ACustomControlRendersThroughItsOwnFactory) {
  struct GaugeBinding : ui::qt::Binding {
    GaugeBinding(Gauge& g, QWidget* parent) : Binding(g, new QLabel(parent)), g_(g) {}
    void update(std::string_view p) override {
      if (p == "Level") static_cast<QLabel*>(widget())->setText(QString::number(g_.Level()));
      else Binding::update(p);
    }
    Gauge& g_;
  };
  ui::qt::RegisterFactory<Gauge>([](ui::Control& c, QWidget* parent) {
    return std::make_unique<GaugeBinding>(static_cast<Gauge&>(c), parent);
  });
  GaugeForm& f = ui::Forms::get<GaugeForm>();
  f.Show();
  f.Meter.Level = 9;
  auto* label = qobject_cast<QLabel*>(ui::qt::WidgetOf(f.Meter));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "9");
  EXPECT_EQ(label->width(), 100);
}

// A backdrop sent to the back before the window is built stays under the controls that
// were made before it.
class Backdrop : public ui::Form {
 public:
  Backdrop() : ui::Form("Backdrop") {
    Move(0, 0, 3000, 2000);
    Label1.Move(300, 300, 900, 300);
    Label1.BackStyle = 1;
    Label1.BackColor = vb::RGB(255, 0, 0);
    Screen.Move(0, 0, 2500, 1500);
    Screen.FillStyle = ui::vbFSSolid;
    Screen.FillColor = vb::RGB(0, 0, 255);
    Screen.BackStyle = 1;
    Screen.BackColor = vb::RGB(0, 0, 255);
    Screen.ZOrder(1);
  }
  ui::Label Label1{*this, "Label1"};
  ui::Shape Screen{*this, "Screen"};  // made last: on top unless sent back
};

TEST_F(View, ZOrderCalledBeforeTheWindowIsBuiltIsKept) {
  Backdrop& f = ui::Forms::get<Backdrop>();
  QString path = QCoreApplication::applicationDirPath() + "/ui_view_zorder.png";
  ASSERT_TRUE(ui::qt::RenderToPng(f, path));
  QImage img(path);
  ASSERT_FALSE(img.isNull());
  QPoint label = ui::qt::WidgetOf(f.Label1)->mapTo(ui::qt::WindowOf(f), QPoint(10, 10));
  QPoint screen = ui::qt::WidgetOf(f.Screen)->mapTo(ui::qt::WindowOf(f), QPoint(150, 90));
  EXPECT_EQ(img.pixelColor(label), QColor(255, 0, 0)) << "the label over the backdrop";
  EXPECT_EQ(img.pixelColor(screen), QColor(0, 0, 255)) << "the backdrop elsewhere";
}

// A window whose menu shows a settings window, and which closes that window whenever it
// becomes the active one (as the cluster terminal does with its port settings).
class OpenedSettings : public ui::Form {
 public:
  OpenedSettings() : ui::Form("OpenedSettings") { Move(6000, 0, 3000, 2000); }
};

class MenuOpener : public ui::Form {
 public:
  MenuOpener() : ui::Form("MenuOpener") {
    Move(0, 0, 6000, 4000);
    mnuSetup.Caption = "&Setup";
    mnuSettings.Caption = "&OpenedSettings";
    mnuSettings.Click.set([] { ui::Forms::Show<OpenedSettings>(); });
  }
  ui::Menu mnuSetup{*this, "mnuSetup"};
  ui::Menu mnuSettings{mnuSetup, "mnuSettings"};
  int activations = 0;

 protected:
  void Form_Activate() override {
    ++activations;
    if (auto* s = ui::Forms::find<OpenedSettings>()) ui::Forms::Unload(*s);
  }
};

class TimerShown : public ui::Form {
 public:
  TimerShown() : ui::Form("TimerShown") { Move(0, 5000, 3000, 2000); }
};

class Activation : public View {
 protected:
  // A click as the window system delivers it: a press on a window that is not the active
  // one also asks for its activation, which the window system reports later.
  static void Press(QWidget* w) {
    if (!w->window()->isActiveWindow()) w->window()->windowHandle()->requestActivate();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
  }
  static void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
};

// The operator picks the menu item that shows the settings window while that window is
// open, three times in a row: each pick shows it. The press on the opener's menu bar makes
// the opener active (it closes the settings window) before the item shows it again; the
// window system's report of that activation, coming after the show, is old news.
TEST_F(Activation, EachMenuPickShowsTheWindowAlsoWhenTheActivationIsReportedLate) {
  MenuOpener& o = ui::Forms::get<MenuOpener>();
  o.Show();
  Settle();
  QWidget* opener = ui::qt::WindowOf(o);
  QAction* item = ui::qt::ActionOf(o.mnuSettings);
  ASSERT_TRUE(opener && item);
  item->trigger();
  Settle();
  for (int pick = 1; pick <= 3; ++pick) {
    ASSERT_NE(ui::Forms::find<OpenedSettings>(), nullptr) << "pick " << pick;
    const int before = o.activations;
    Press(static_cast<QMainWindow*>(opener)->menuBar());
    EXPECT_EQ(o.activations, before + 1) << "the press activates the opener at once";
    EXPECT_EQ(ui::Forms::find<OpenedSettings>(), nullptr) << "the opener's activation closed it";
    item->trigger();
    Settle();  // the window system reports the opener's activation only now
    auto* s = ui::Forms::find<OpenedSettings>();
    ASSERT_NE(s, nullptr) << "pick " << pick << " left the settings window closed";
    EXPECT_TRUE(s->Visible());
    EXPECT_EQ(ui::Forms::ActiveForm(), s);
    EXPECT_EQ(o.activations, before + 1);
  }
  // going back to the opener without a press (through a window manager) is news
  opener->windowHandle()->requestActivate();
  Settle();
  EXPECT_EQ(ui::Forms::find<OpenedSettings>(), nullptr);
  EXPECT_EQ(ui::Forms::ActiveForm(), &o);
}

// A window the program shows by itself (from a timer) takes nothing from the operator's
// next click into another window, however soon it comes: that window becomes the active
// one, in the model and for the window system.
TEST_F(Activation, AClickRightAfterAWindowWasShownActivatesTheWindowClicked) {
  MenuOpener& o = ui::Forms::get<MenuOpener>();
  o.Show();
  Settle();
  QWidget* opener = ui::qt::WindowOf(o);
  QTimer::singleShot(0, [] { ui::Forms::Show<TimerShown>(); });
  QCoreApplication::processEvents();
  ASSERT_NE(ui::Forms::find<TimerShown>(), nullptr);
  const int before = o.activations;
  Press(static_cast<QMainWindow*>(opener)->centralWidget());
  EXPECT_EQ(o.activations, before + 1);
  EXPECT_EQ(ui::Forms::ActiveForm(), &o);
  Settle();
  EXPECT_EQ(ui::Forms::ActiveForm(), &o) << "the report of the shown window's activation came late";
  EXPECT_EQ(QApplication::activeWindow(), opener);
  EXPECT_EQ(o.activations, before + 1);
}

// A box emptied when it takes the focus (as the keyboard window's typing box is), in a
// window the operator leaves for another and comes back to.
class TypingBox : public ui::Form {
 public:
  TypingBox() : ui::Form("TypingBox") {
    Move(0, 0, 4000, 1500);
    Text1.Move(120, 120, 3600, 315);
    Text1.GotFocus.set([this] {
      ++gotFocus;
      Text1.Text = "";
    });
  }
  ui::TextBox Text1{*this, "Text1"};
  int gotFocus = 0;
};

// The operator types into the box, works in another window, comes back with a click into
// the middle of the old text (or through the window manager) and types on: the box took the
// focus again, so it was emptied and the new text stands alone.
TEST_F(Activation, ComingBackToAWindowGivesTheFocusBackToItsBox) {
  auto typeText = [](QWidget* w, const std::string& text) {
    for (char c : text) Type(w, static_cast<Qt::Key>(std::toupper(static_cast<unsigned char>(c))), QString(QChar(c)));
  };
  TypingBox& t = ui::Forms::get<TypingBox>();
  t.Show();
  Settle();
  QWidget* window = ui::qt::WindowOf(t);
  auto* edit = qobject_cast<QLineEdit*>(ui::qt::WidgetOf(t.Text1));
  ASSERT_TRUE(window && edit);
  Press(edit);
  Settle();
  ASSERT_EQ(t.ActiveControl(), &t.Text1);
  for (const bool click : {true, false}) {
    SCOPED_TRACE(click ? "a click into the middle of the box" : "the window manager");
    ASSERT_EQ(ui::Forms::ActiveForm(), &t);
    t.Text1.Text = "";
    typeText(edit, "CQ TEST");
    ASSERT_EQ(t.Text1.Text(), "CQ TEST");
    MenuOpener& other = ui::Forms::get<MenuOpener>();
    other.Show();
    Settle();
    ASSERT_EQ(ui::Forms::ActiveForm(), &other);
    const int before = t.gotFocus;
    if (click)
      Press(edit);  // at the box's left: the caret would stand inside the old text
    else
      window->windowHandle()->requestActivate();
    Settle();
    EXPECT_EQ(ui::Forms::ActiveForm(), &t);
    EXPECT_EQ(t.gotFocus, before + 1) << "the box took the focus again";
    typeText(edit, "DE");
    EXPECT_EQ(t.Text1.Text(), "DE");
    EXPECT_EQ(edit->text().toStdString(), "DE");
    ui::Forms::Unload(other);
    Settle();
    window->windowHandle()->requestActivate();
    Settle();
  }
}

}  // namespace
