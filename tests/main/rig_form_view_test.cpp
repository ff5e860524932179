#include <gtest/gtest.h>

#include <QImage>

#include "main/rig_form.h"
#include "platform/ui/qt/view.h"
#include "tests/support/temp_folder.h"

// The main window drawn through the Qt view: a laid-out panel, not a blank window.
TEST(RigFormView, RendersThePanel) {
  TempFolder dir;
  ui::qt::InstallView();
  auto& f = mainwin::Main();
  const QString png = QString::fromStdString((std::filesystem::current_path() / "rigform.png").string());
  ASSERT_TRUE(ui::qt::RenderToPng(f, png));
  QImage img(png);
  ASSERT_FALSE(img.isNull());
  EXPECT_GT(img.width(), 600);
  // many distinct colours: buttons, lamps, display boxes on the body colour
  QSet<QRgb> colours;
  for (int y = 0; y < img.height(); y += 3)
    for (int x = 0; x < img.width(); x += 3) colours.insert(img.pixel(x, y));
  EXPECT_GT(colours.size(), 20);
  ui::Forms::Reset();
  ui::qt::RemoveView();
}
