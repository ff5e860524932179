// The windows drawn through the Qt view; the pictures are kept in the folder the test runs in.
#include <gtest/gtest.h>

#include <QImage>
#include <QSet>

#include "platform/ui/qt/view.h"
#include "rigdb/cmd_setup_f.h"
#include "rigdb/fn_form.h"
#include "rigdb/imp_exp.h"
#include "tests/rigdb/rigdb_fixture.h"

namespace {

int Colours(const QImage& img) {
  QSet<QRgb> colours;
  for (int y = 0; y < img.height(); y += 3)
    for (int x = 0; x < img.width(); x += 3) colours.insert(img.pixel(x, y));
  return colours.size();
}

class RigDbView : public rigdbtest::RigDbTest {
 protected:
  void SetUp() override {
    RigDbTest::SetUp();
    ui::qt::InstallView();
  }
  void TearDown() override {
    ui::Forms::Reset();
    ui::qt::RemoveView();
  }
  void Render(ui::Form& f, const char* file, int minWidth) {
    f.Show();
    const QString png = QString::fromStdString((std::filesystem::current_path() / file).string());
    ASSERT_TRUE(ui::qt::RenderToPng(f, png));
    QImage img(png);
    ASSERT_FALSE(img.isNull());
    EXPECT_GT(img.width(), minWidth);
    EXPECT_GT(Colours(img), 3);
  }
};

TEST_F(RigDbView, RendersTheWindows) {
  AddRig("TS-570", {{"RigType", "Kenwood"}, {"USB", "MD2;"}, {"Function1", "VX1;/VX0;"}});
  Add("rigfn", {{"RigName", "TS-570"}, {"Freq", "14060.00"}, {"Mode", "CW"}, {"Scan", "Y"}});
  Render(ui::Forms::get<rigdb::CmdSetupF>(), "cmdsetupf.png", 800);
  Render(ui::Forms::get<rigdb::FNForm>(), "fnform.png", 800);
  Render(ui::Forms::get<rigdb::ImpExp>(), "impexp.png", 200);
}

}  // namespace
