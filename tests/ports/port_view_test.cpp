#include <gtest/gtest.h>

#include <QImage>

#include "ports/quick_help.h"
#include "ports/rig_speed_f.h"
#include "platform/clock/test_clock.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt/view.h"
#include "tests/support/temp_folder.h"

// The port settings window drawn through the Qt view, each page in turn, and its help
// window; the pictures are kept as rigspeedf0.png, rigspeedf1.png and quickhelp.png in the
// folder the test runs in.
TEST(RigSpeedFView, RendersBothPages) {
  TempFolder dir;
  clk::TestClock clock;
  ui::ScriptedDialogs dialogs;
  ui::qt::InstallView();
  ports::RigSpeedF::ResetKept();
  auto& w = ui::Forms::get<ports::RigSpeedF>();
  w.Show();
  for (int page : {0, 1}) {
    w.SSTab1.Tab = page;
    const auto png = (std::filesystem::current_path() / ("rigspeedf" + std::to_string(page) + ".png")).string();
    ASSERT_TRUE(ui::qt::RenderToPng(w, QString::fromStdString(png)));
    QImage img(QString::fromStdString(png));
    ASSERT_FALSE(img.isNull());
    EXPECT_GT(img.width(), 600);
  }
  w.Command2.InputClick();
  auto& help = ui::Forms::get<ports::QuickHelp>();
  const auto png = (std::filesystem::current_path() / "quickhelp.png").string();
  ASSERT_TRUE(ui::qt::RenderToPng(help, QString::fromStdString(png)));
  EXPECT_FALSE(QImage(QString::fromStdString(png)).isNull());
  ui::Forms::Reset();
  ui::qt::RemoveView();
  ports::RigSpeedF::ResetKept();
}
