// The analyser window through the Qt view, as an operator sees and uses it: a tone on the
// graph with the grid, the trace and the red threshold line in their places, a click on
// the graph moving the threshold, the decoder started from its menu, "Freeze" pressed.
// The pictures are kept in the folder the test runs in (analyser.png, setup.png,
// decoder.png).
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <cctype>
#include <iostream>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <random>
#include <string>

#include "platform/ui/qt/view.h"
#include "tests/panel/screen_check.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/faces.h"
#include "tests/support/wake_ups.h"

namespace soundtest {
namespace {

class AnalyserView : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    ui::qt::InstallView();
    Wave("tone.wav", morsesig::Tone(1000, 2.0, 48000, 0.5));
    Inputs("file:tone.wav");
  }
  void TearDown() override {
    SoundTest::TearDown();
    ui::qt::RemoveView();
    QCoreApplication::processEvents();
  }
  static void Click(QWidget* w, QPoint at) {
    QPointF global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
  }
  static QAction* MenuItem(sound::SpecDisplay& w, const QString& caption) {
    auto* bar = static_cast<QMainWindow*>(ui::qt::WindowOf(w))->menuBar();
    for (QAction* a : bar->actions())
      if (a->text().remove('&') == caption) return a;
    return nullptr;
  }
  static void Save(sound::SpecDisplay& w, const char* file) {
    const QString png = QString::fromStdString((std::filesystem::current_path() / file).string());
    ASSERT_TRUE(ui::qt::RenderToPng(w, png));
    EXPECT_FALSE(QImage(png).isNull());
  }
};

TEST_F(AnalyserView, ToneOnTheGraph) {
  auto& w = Shown();
  w.Thresh.Value = 700;
  Run(0.2);
  QCoreApplication::processEvents();
  QWidget* pic = ui::qt::WidgetOf(w.Picture1);
  ASSERT_NE(pic, nullptr);
  const QImage img = pic->grab().toImage();
  const auto& g = w.Graph();
  const int border = (pic->width() - g.Width()) / 2;
  auto at = [&](double x, double y) { return img.pixelColor(g.PixelX(x) + border, g.PixelY(y) + border); };
  EXPECT_EQ(at(200, 700), QColor(255, 0, 0)) << "the threshold line";
  EXPECT_EQ(at(400, 90), QColor(255, 255, 255)) << "a vertical grid line";
  EXPECT_EQ(at(500, 90), QColor(255, 0, 0)) << "the marker line";
  EXPECT_EQ(at(50, 250), QColor(255, 255, 255)) << "a horizontal grid line";
  EXPECT_EQ(at(w.TraceX[85], w.TraceY[85]), QColor(16, 255, 16)) << "the trace's peak at 1000 Hz";
  EXPECT_EQ(at(150, 60), QColor(0, 0, 0)) << "background";
  Save(w, "analyser.png");

  // a click on the graph moves the threshold to the click's height
  const QPoint where(g.PixelX(300) + border, g.PixelY(400) + border);
  Click(pic, where);
  EXPECT_NEAR(w.Thresh.Value(), 400, 1200.0 / g.Height() + 1);
  // the set-up area through its menu
  QAction* setup = MenuItem(w, "Setup");
  ASSERT_NE(setup, nullptr);
  setup->trigger();
  EXPECT_EQ(w.Width(), sound::SpecDisplay::SetupWidth);
  QCoreApplication::processEvents();
  Save(w, "setup.png");
  // "Freeze" through its button
  auto* freeze = ui::qt::WidgetOf(ReadFace(w.CmdSwitch));
  ASSERT_NE(freeze, nullptr);
  Click(freeze, QPoint(5, 5));
  EXPECT_EQ(ReadFace(w.CmdSwitch).Caption(), "Start");
  EXPECT_FALSE(sound::SpecInputOpen);
}

TEST_F(AnalyserView, DecoderFromItsMenu) {
  auto& w = Shown();
  QAction* dcw = MenuItem(w, "Decode CW");
  ASSERT_NE(dcw, nullptr);
  dcw->trigger();
  EXPECT_TRUE(sound::Morse().DecoderOn);
  EXPECT_EQ(dcw->text().remove('&'), "Stop Decode");
  w.Decoded.Append("CQ CQ DE TEST K ", 0);
  Run(1.2);
  QCoreApplication::processEvents();
  EXPECT_TRUE(ui::qt::WidgetOf(w.RichTextBox1)->isVisible());
  EXPECT_TRUE(ui::qt::WidgetOf(w.Command2)->isVisible());
  Save(w, "decoder.png");
}

// The menu bar shows every item itself, none behind its extension button, at each size the
// window takes: as opened, with the decoder running, after the set-up area is closed again.
// The decoder's text through the window's box over thousands of characters as the decoder
// writes them (letters and word spaces added, a "_" put in and a letter taken out or two
// replaced near the end, cut back by 50 characters past 360): the box shows exactly the
// decoder's text with the caret at its end, and writing and showing it wakes no thread
// (its scroll bar, repainted as the text grows a line, woke Qt's painting threads).
TEST_F(AnalyserView, DecodedTextShowsAsTheDecoderWritesIt) {
  auto& w = Shown();
  w.DCW_Click();
  QCoreApplication::processEvents();
  auto* box = qobject_cast<QPlainTextEdit*>(ui::qt::WidgetOf(w.RichTextBox1));
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isVisible());
  std::mt19937 rng(3);
  auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  sound::ColouredText& t = w.Decoded;
  int cuts = 0;
  const wakeups::Counts before = wakeups::OtherThreadsQuiet([] { QCoreApplication::processEvents(); });
  for (int step = 0; step < 5000; ++step) {
    if (t.Length() > 360) {
      t.Erase(1, 50);
      ++cuts;
    }
    const int op = any(0, 99);
    const size_t n = t.Length();
    if (op < 80) t.Append(std::string(1, static_cast<char>('A' + any(0, 25))), any(0, 1) ? 0x808080 : 0);
    else if (op < 90) t.Append(any(0, 1) ? " " : "_", 0x808080);
    else if (op < 94 && n > 3) t.Insert(n - static_cast<size_t>(any(1, 3)), "_", 0x808080);
    else if (op < 97 && n > 3) t.Erase(n - static_cast<size_t>(any(1, 3)), 1);
    else if (n > 3) t.Replace(n - 3, 2, "<AR>", 0x808080);
    if (step % 7 == 0) QCoreApplication::processEvents();  // the pictures between passes
    ASSERT_EQ(box->toPlainText().toStdString(), t.Text()) << "step " << step;
    ASSERT_EQ(box->textCursor().position(), static_cast<int>(t.Length())) << "step " << step;
  }
  QCoreApplication::processEvents();
  EXPECT_LE(wakeups::WokenSince(before), wakeups::kStray) << "other threads woken";
  EXPECT_GT(cuts, 10);
  EXPECT_LE(t.Length(), 361u);
  EXPECT_EQ(w.RichTextBox1.Text(), t.Text());
  EXPECT_EQ(box->verticalScrollBar()->value(), box->verticalScrollBar()->maximum()) << "the last line in sight";
}

TEST_F(AnalyserView, EveryMenuItemOnTheBar) {
  auto& w = Shown();
  auto* bar = static_cast<QMainWindow*>(ui::qt::WindowOf(w))->menuBar();
  auto expectAllOnTheBar = [&](const char* state) {
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->actions().size(), 6) << state;
    for (QAction* a : bar->actions()) {
      const QRect r = bar->actionGeometry(a);
      EXPECT_TRUE(!r.isEmpty() && bar->rect().contains(r))
          << state << ": \"" << a->text().toStdString() << "\" at " << r.x() << ".." << r.right() << " on a bar "
          << bar->width() << " px wide (" << bar->sizeHint().width() << " px wanted)";
    }
  };
  expectAllOnTheBar("opened");
  MenuItem(w, "Decode CW")->trigger();
  expectAllOnTheBar("decoding");
  MenuItem(w, "Stop Decode")->trigger();
  MenuItem(w, "Hide Scope")->trigger();
  expectAllOnTheBar("scope hidden");
  MenuItem(w, "Setup")->trigger();
  expectAllOnTheBar("set-up shown");
  MenuItem(w, "Close Setup")->trigger();
  expectAllOnTheBar("set-up closed");
}

// Every caption of the analyser's windows reads whole, as written, in each state the
// window takes: opened, with the set-up area, decoding, the scope hidden, and the help
// window. A caption too wide for its control is shortened by the view ("Close" would read
// "Clos").
TEST_F(AnalyserView, EveryCaptionReadsAsWritten) {
  // where a control draws its text: a label's text where its alignment puts it, another
  // control's face
  auto textArea = [](QWidget* w) {
    auto* l = qobject_cast<QLabel*>(w);
    if (!l) return w->geometry();
    const int flags = static_cast<int>(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
    return l->fontMetrics().boundingRect(l->contentsRect(), flags, l->text()).translated(w->pos());
  };
  auto onScreen = [](QWidget* w) { return w->window()->rect().contains(w->mapTo(w->window(), QPoint(0, 0))); };
  auto expectWhole = [&](ui::Form& f, const std::string& state) {
    QCoreApplication::processEvents();
    std::string picture = f.Name() + " " + state;
    std::replace_if(picture.begin(), picture.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '-');
    std::cout << "[ picture  ] " << screens::Shoot(f, picture).string() << "\n";
    for (const std::string& s : screens::CaptionsThatDoNotFit(f)) ADD_FAILURE() << state << ": " << s;
    for (ui::Control* c : f.Controls()) {
      QWidget* w = c->Shown() ? ui::qt::WidgetOf(*c) : nullptr;
      QString drawn;
      if (auto* b = qobject_cast<QAbstractButton*>(w)) drawn = b->text();
      else if (auto* l = qobject_cast<QLabel*>(w)) drawn = l->text();
      else continue;
      std::string caption;
      if (auto* b = dynamic_cast<ui::CommandButton*>(c)) caption = b->Caption();
      else if (auto* k = dynamic_cast<ui::CheckBox*>(c)) caption = k->Caption();
      else if (auto* o = dynamic_cast<ui::OptionButton*>(c)) caption = o->Caption();
      else if (auto* l = dynamic_cast<ui::Label*>(c)) caption = l->Caption();
      else continue;
      const std::string name = c->Name() + (c->Index() >= 0 ? "(" + std::to_string(c->Index()) + ")" : "");
      EXPECT_EQ(screens::detail::Drawn(drawn).trimmed().toStdString(),
                QString::fromStdString(ui::ShownCaption(caption)).trimmed().toStdString())
          << state << ": " << name;
      // and no other control of its window lies over its text
      if (screens::detail::Drawn(drawn).trimmed().isEmpty() || !onScreen(w)) continue;
      for (ui::Control* o : f.Controls()) {
        QWidget* ow = o != c && o->Shown() ? ui::qt::WidgetOf(*o) : nullptr;
        if (!ow || ow->parentWidget() != w->parentWidget() || !onScreen(ow)) continue;
        const QRect both = textArea(ow).intersected(textArea(w));
        EXPECT_FALSE(both.width() > 1 && both.height() > 1) << state << ": " << name << " under " << o->Name();
      }
    }
  };
  auto& w = Shown();
  expectWhole(w, "opened");
  MenuItem(w, "Setup")->trigger();
  expectWhole(w, "set-up shown");
  MenuItem(w, "Close Setup")->trigger();
  MenuItem(w, "Decode CW")->trigger();
  Run(1.2);
  expectWhole(w, "decoding");
  MenuItem(w, "Setup")->trigger();
  expectWhole(w, "decoding, set-up shown");
  MenuItem(w, "Close Setup")->trigger();
  MenuItem(w, "Hide Scope")->trigger();
  expectWhole(w, "decoding, scope hidden");
  MenuItem(w, "CW Help")->trigger();
  auto* help = ui::Forms::find<sound::CWHelpF>();
  ASSERT_NE(help, nullptr);
  expectWhole(*help, "CW Help");
  MenuItem(w, "Spectrum Display Help")->trigger();
  auto* spectrumHelp = ui::Forms::find<sound::SpecHelp>();
  ASSERT_NE(spectrumHelp, nullptr);
  expectWhole(*spectrumHelp, "Spectrum Help");
}

}  // namespace
}  // namespace soundtest
