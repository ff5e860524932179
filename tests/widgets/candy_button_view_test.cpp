// The drawn buttons through the Qt view (offscreen): faces, shapes and the pointer.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "platform/ui/qt/view.h"
#include "tests/widgets/widgets_fixture.h"

namespace widgetstest {
namespace {

class Gallery : public ui::Form {
 public:
  Gallery() : ui::Form("Gallery") {
    Move(0, 0, 9 * 1200, 3000);
    BackColor = vb::RGB(64, 64, 64);
    for (int k = 0; k <= 8; ++k) {
      widgets::CandyButton& b = B(k);
      b.Move(120 + k * 1200, 600, 69 * Px, 24 * Px);
      b.Caption = "Style " + std::to_string(k);
      b.ColorButtonUp = 0x808080;
      b.ColorBright = 0xC0C0C0;
      b.ForeColor = 0xFFFFFF;
      b.Style = k == 8 ? 7 : k;
    }
    B(8).Checked = true;
  }
  widgets::CandyButton& B(int k) { return Buttons(k); }
  ui::ControlArray<widgets::CandyButton> Buttons{*this, "Buttons", {0, 1, 2, 3, 4, 5, 6, 7, 8}};
  ui::Label Note{*this, "Note"};
};

class ButtonView : public ::testing::Test {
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
};

TEST_F(ButtonView, FacesShapesAndThePointerThroughTheView) {
  Gallery& g = ui::Forms::get<Gallery>();
  g.Show();
  const QString png = QDir::temp().filePath("torvin-candy-buttons.png");
  ASSERT_TRUE(ui::qt::RenderToPng(g, png));

  QWidget* w = ui::qt::WidgetOf(g.B(7));
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->mask().isEmpty()) << "a rounded Style has a window shape";
  EXPECT_FALSE(w->mask().contains(QPoint(0, 0)));
  EXPECT_TRUE(w->mask().contains(QPoint(34, 12)));
  EXPECT_TRUE(ui::qt::WidgetOf(g.B(0))->mask().isEmpty()) << "Style 0 stays rectangular";
  // the face the model computed is what the widget shows
  const QImage shot = w->grab().toImage();
  const uint32_t model = g.B(7).Surface().At(34, 20);
  EXPECT_EQ(QColor(shot.pixel(34, 20)), QColor(model & 0xFF, (model >> 8) & 0xFF, (model >> 16) & 0xFF));

  // pointer over, press, release and away, as the window system reports them
  std::vector<std::string> log;
  widgets::CandyButton& b = g.B(7);
  b.MouseEnter.connect([&] { log.push_back("enter"); });
  b.MouseLeave.connect([&] { log.push_back("leave"); });
  b.Click.connect([&] { log.push_back("click"); });
  b.MouseDown.connect([&](int button, int, float x, float y) {
    log.push_back("down " + std::to_string(button) + " " + std::to_string(static_cast<int>(x)) + " " +
                  std::to_string(static_cast<int>(y)));
  });
  const QPoint at(20, 10);
  auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  };
  send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
  send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(w, &leave);
  EXPECT_EQ(log, (std::vector<std::string>{"enter", "down 1 20 10", "click", "leave"}));
  EXPECT_TRUE(b.HasFocus());

  // a disabled button keeps an enabled window: it still hovers
  b.Enabled = false;
  EXPECT_TRUE(w->isEnabled());
  log.clear();
  send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
  send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(log, (std::vector<std::string>{"enter"}));
}

// Two quick clicks on a drawn button, as the window system reports them (press, release,
// press, double click, release): two clicks, as on a push button. The pressed face shows
// for the second press too.
TEST_F(ButtonView, TwoQuickClicksAreTwoClicks) {
  Gallery& g = ui::Forms::get<Gallery>();
  g.Show();
  widgets::CandyButton& b = g.B(7);
  QWidget* w = ui::qt::WidgetOf(b);
  ASSERT_NE(w, nullptr);
  QWidget* top = w->window();
  top->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
  QWindow* window = top->windowHandle();
  ASSERT_NE(window, nullptr);

  std::vector<std::string> log;
  b.Click.connect([&] { log.push_back("click"); });
  b.DblClick.connect([&] { log.push_back("double"); });
  b.MouseDown.connect([&](int, int, float, float) { log.push_back("down"); });
  b.MouseUp.connect([&](int, int, float, float) { log.push_back("up"); });
  const QPoint at = w->mapTo(top, QPoint(20, 10));
  QTest::mouseDClick(window, Qt::LeftButton, {}, at);
  EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "click", "down", "double", "up", "click"}));

  // a slow second click (past the double-click time) is a click as before
  log.clear();
  QTest::mouseClick(window, Qt::LeftButton, {}, at, QTest::mouseDoubleClickInterval + 100);
  EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "click"}));

  // a label keeps its double click: one click, then the double click
  g.Note.Move(120, 1800, 1500, 400);
  g.Note.Caption = "note";
  int clicks = 0, doubles = 0;
  g.Note.Click.connect([&] { ++clicks; });
  g.Note.DblClick.connect([&] { ++doubles; });
  QWidget* n = ui::qt::WidgetOf(g.Note);
  ASSERT_NE(n, nullptr);
  QTest::mouseDClick(window, Qt::LeftButton, {}, n->mapTo(top, QPoint(10, 5)), QTest::mouseDoubleClickInterval + 100);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(doubles, 1);
}

}  // namespace
}  // namespace widgetstest
