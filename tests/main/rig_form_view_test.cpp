#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSet>
#include <regex>

#include "main/rig_form.h"
#include "platform/clock/test_clock.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt/view.h"
#include "tests/support/temp_folder.h"
#include "tests/support/faces.h"

namespace {

// Distinct colours in a sample of the picture: a laid-out panel has many, a blank one few.
int Colours(const QImage& img) {
  QSet<QRgb> colours;
  for (int y = 0; y < img.height(); y += 3)
    for (int x = 0; x < img.width(); x += 3) colours.insert(img.pixel(x, y));
  return colours.size();
}

}  // namespace

// The main window drawn through the Qt view as a new user first sees it: started in an
// empty working folder, shown, the UTC clock running. The picture is kept as rigform.png in
// the folder the test runs in.
TEST(RigFormView, RendersThePanel) {
  TempFolder dir;
  clk::TestClock clock;
  ui::ScriptedDialogs dialogs;
  ui::qt::InstallView();
  auto& f = mainwin::Main();
  f.Show();
  EXPECT_TRUE(f.StartedFlag);
  f.Timer2.Fire();
  EXPECT_TRUE(std::regex_match(f.RIGGMT.Caption(), std::regex("\\d\\d:\\d\\d:\\d\\d"))) << f.RIGGMT.Caption();

  const QString png = QString::fromStdString((std::filesystem::current_path() / "rigform.png").string());
  ASSERT_TRUE(ui::qt::RenderToPng(f, png));
  QImage img(png);
  ASSERT_FALSE(img.isNull());
  EXPECT_GT(img.width(), 600);
  EXPECT_GT(Colours(img), 20);

  ui::Forms::Reset();
  ui::qt::RemoveView();
}

// Two quick clicks on Up, as the window system reports them (press, release, press, double
// click, release): two steps, as two slower clicks give.
TEST(RigFormView, TwoQuickClicksOnUpStepTwice) {
  TempFolder dir;
  clk::TestClock clock;
  ui::ScriptedDialogs dialogs;
  ui::qt::InstallView();
  auto& f = mainwin::Main();
  f.Show();
  f.Command17.InputClick();  // steps of 1 kHz
  ReadFace(f.FreqDisp).Text = "14000";
  QWidget* up = ui::qt::WidgetOf(f.Command27);
  ASSERT_NE(up, nullptr);
  const QPointF at(up->width() / 2.0, up->height() / 2.0);
  auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
    QMouseEvent e(type, at, up->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(up, &e);
  };
  send(QEvent::MouseButtonPress, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, Qt::NoButton);
  send(QEvent::MouseButtonPress, Qt::LeftButton);
  send(QEvent::MouseButtonDblClick, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, Qt::NoButton);
  EXPECT_DOUBLE_EQ(f.Frequency.KHz(), 14002) << f.Frequency.Text();

  ui::Forms::Reset();
  ui::qt::RemoveView();
}
