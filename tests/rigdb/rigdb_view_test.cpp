// The windows drawn through the Qt view; the pictures are kept in the folder the test runs in.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QSet>
#include <QTimer>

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

// A long import started with the real Import button: the window keeps answering (the event
// loop runs while it stores the rows) and its progress bar is drawn.
TEST_F(RigDbView, ImportKeepsTheWindowAnswering) {
  ui::ScriptedDialogs scripted;  // over the view's message boxes
  std::string content;
  for (int k = 0; k < 3000; ++k) {
    std::string line = "\"RIG-" + std::to_string(k) + "\"";
    for (int p = 2; p <= 71; ++p) line += p == 32 || p == 33 ? ",\"False\"" : ",\"\"";
    content += line + "\r\n";
  }
  Put("RIGNAME.CSV", content);
  auto& w = ui::Forms::get<rigdb::CmdSetupF>();
  w.Show();
  auto* button = qobject_cast<QAbstractButton*>(ui::qt::WidgetOf(w.ImportIt));
  ASSERT_NE(button, nullptr);

  long passes = 0;
  QTimer loop;
  loop.setInterval(0);
  QObject::connect(&loop, &QTimer::timeout, [&] { ++passes; });
  loop.start();
  bool barShown = false;
  clock.yieldStep = 0.05;
  clock.after(1.2, [&] {
    QWidget* bar = ui::qt::WidgetOf(w.ImportProgress);
    barShown = bar && bar->isVisible();
    const QString png = QString::fromStdString((std::filesystem::current_path() / "cmdsetupf_import.png").string());
    EXPECT_TRUE(ui::qt::RenderToPng(w, png));
  });
  scripted.msgBoxAnswers = {ui::vbYes};
  passes = 0;
  button->click();
  loop.stop();
  EXPECT_GT(passes, 10) << "the event loop ran while the import did";
  EXPECT_TRUE(barShown);
  EXPECT_EQ(scripted.prompts().back(), "DONE");
  EXPECT_EQ(Count("rigsetup"), 3000);
}

}  // namespace
