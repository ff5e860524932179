// The terminal and its two windows drawn through the Qt view; the pictures are kept as
// commform.png, setspeed.png and setcolor.png in the folder the test runs in.
#include <QImage>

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

}  // namespace
}  // namespace clustertest
