#include <gtest/gtest.h>

#include <QImage>
#include <QSet>
#include <regex>

#include "main/rig_form.h"
#include "platform/clock/test_clock.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt/view.h"
#include "tests/support/temp_folder.h"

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
