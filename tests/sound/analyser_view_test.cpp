// The analyser window through the Qt view, as an operator sees and uses it: a tone on the
// graph with the grid, the trace and the red threshold line in their places, a click on
// the graph moving the threshold, the decoder started from its menu, "Freeze" pressed.
// The pictures are kept in the folder the test runs in (analyser.png, setup.png,
// decoder.png).
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>

#include "platform/ui/qt/view.h"
#include "tests/sound/sound_fixture.h"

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
  auto* freeze = ui::qt::WidgetOf(w.CmdSwitch);
  ASSERT_NE(freeze, nullptr);
  Click(freeze, QPoint(5, 5));
  EXPECT_EQ(w.CmdSwitch.Caption(), "Start");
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

}  // namespace
}  // namespace soundtest
