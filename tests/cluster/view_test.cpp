// The terminal and its two windows drawn through the Qt view; the pictures are kept as
// commform.png, setspeed.png and setcolor.png in the folder the test runs in. And the
// settings window used through the real widgets.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <filesystem>

#include "platform/ui/qt/view.h"
#include "tests/cluster/cluster_fixture.h"

namespace clustertest {
namespace {

class ViewTest : public ClusterTest {
 protected:
  void TearDown() override {
    ui::Forms::Reset();
    ui::qt::RemoveView();
    ClusterTest::TearDown();
  }
  static QImage Render(ui::Form& f, const char* name) {
    const QString png = QString::fromStdString((std::filesystem::current_path() / name).string());
    EXPECT_TRUE(ui::qt::RenderToPng(f, png));
    return QImage(png);
  }
};

TEST_F(ViewTest, RendersTheTerminalAndItsWindows) {
  ui::qt::InstallView();
  Put("rig.ini", Crlf({"HOSTNAME=dxc.example.org,k1abc-2:7300"}));
  auto& t = T();
  t.Show();
  t.UseRig.Value = 1;
  t.DisplayRCV("DX de K1ABC:     14025.0  W1AW         cw                 1200Z\r\n");
  t.Packetxmt.Text = "sh/dx";
  QImage term = Render(t, "commform.png");
  ASSERT_FALSE(term.isNull());
  EXPECT_GT(term.width(), 300);

  t.speed_Click();
  EXPECT_FALSE(Render(ui::Forms::get<cluster::SetSpeed>(), "setspeed.png").isNull());
  t.Colorit_Click();
  EXPECT_FALSE(Render(ui::Forms::get<cluster::SETCOLOR>(), "setcolor.png").isNull());
}

// Through the real widgets, no window manager: the terminal's menu item "Port Settings and
// Host Name" used, "Go F2" clicked, the item used again and again. The operator's hosts and
// speed stay in rig.ini whatever the windows' activations do meanwhile.
TEST_F(ViewTest, PortSettingsOpenedAgainFromTheMenuKeepTheHosts) {
  ui::qt::InstallView();
  ui::SetDialogs(&dialogs);
  const std::string stored =
      Crlf({"COMMPORT=4", "COMMSPEED=9600", "PACKETUSERIG= 0", "HOSTNAME=DXC.A.ORG,DXC.B.ORG:7300"});
  Put("rig.ini", stored);
  auto& t = T();
  t.Show();
  clock.wait(0.3);
  auto go = [&](cluster::SetSpeed& s) {
    QWidget* button = ui::qt::WidgetOf(s.Command1);
    ASSERT_NE(button, nullptr);
    const QPointF at(button->width() / 2.0, button->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QApplication::sendEvent(button, &release);
    clock.wait(0.3);
  };
  for (int use = 1; use <= 3; ++use) {
    SCOPED_TRACE(use);
    // the operator clicks into the terminal (it is given the focus) and chooses the item: the
    // activation reaches the terminal while the settings window reads its host list, and the
    // terminal closes the window; chosen once more, it stays
    ui::qt::WindowOf(t)->activateWindow();
    ui::qt::ActionOf(t.speed)->trigger();
    clock.wait(0.5);
    if (!ui::Forms::find<cluster::SetSpeed>()) {
      EXPECT_EQ(Get("rig.ini"), stored);
      ui::qt::ActionOf(t.speed)->trigger();
      clock.wait(0.5);
    }
    auto* s = ui::Forms::find<cluster::SetSpeed>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->TelHostName.Text(), "DXC.A.ORG\r\nDXC.B.ORG:7300");
    EXPECT_TRUE(s->Option4.Value());
    go(*s);
    EXPECT_EQ(ui::Forms::find<cluster::SetSpeed>(), nullptr);
    EXPECT_EQ(Get("rig.ini"), stored);
  }
}

}  // namespace
}  // namespace clustertest
