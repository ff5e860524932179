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

// Counts the passes of the event loop while it runs.
struct LoopPasses {
  LoopPasses() {
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [this] { ++passes; });
    timer.start();
  }
  long passes = 0;
  QTimer timer;
};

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

  LoopPasses loop;
  bool barShown = false;
  clock.yieldStep = 0.05;
  clock.after(0.5, [&] {  // the lines are read and stored to about 0.75 s
    QWidget* bar = ui::qt::WidgetOf(w.ImportProgress);
    barShown = bar && bar->isVisible();
    const QString png = QString::fromStdString((std::filesystem::current_path() / "cmdsetupf_import.png").string());
    EXPECT_TRUE(ui::qt::RenderToPng(w, png));
  });
  scripted.msgBoxAnswers = {ui::vbYes};
  loop.passes = 0;
  button->click();
  loop.timer.stop();
  EXPECT_GT(loop.passes, 10) << "the event loop ran while the import did";
  EXPECT_TRUE(barShown);
  EXPECT_EQ(scripted.prompts().back(), "DONE");
  EXPECT_EQ(Count("rigsetup"), 3000);
}

// The real window over a long table: opening it and its Export (started with the real
// button) keep the event loop running; meanwhile the buttons that would do nothing are drawn
// disabled (Close, which stops the work, is not) and the export's progress bar is drawn.
TEST_F(RigDbView, OpenAndExportKeepTheWindowAnswering) {
  ui::ScriptedDialogs scripted;  // over the view's message boxes
  AddMany("rigsetup", 3000, [](int k) {
    return std::vector<std::pair<std::string, std::string>>{{"RigName", "RIG-" + std::to_string(10000 + k)}};
  });
  LoopPasses loop;
  clock.yieldStep = 0.05;

  auto& w = ui::Forms::get<rigdb::CmdSetupF>();
  EXPECT_GT(loop.passes, 5) << "the event loop ran while the window opened";
  w.Show();
  EXPECT_EQ(w.ContestCombo.ListCount(), 3000);
  auto widget = [&](ui::Control& c) { return ui::qt::WidgetOf(c); };
  auto* button = qobject_cast<QAbstractButton*>(widget(w.ExportIt));
  ASSERT_NE(button, nullptr);
  struct {
    bool bar = false, off = false, close = false;
  } drawn;
  clock.after(0.4, [&] {
    QWidget* bar = widget(w.ImportProgress);
    drawn.bar = bar && bar->isVisible();
    drawn.off = !widget(w.ExportIt)->isEnabled() && !widget(w.ImportIt)->isEnabled() &&
                !widget(w.Command4)->isEnabled() && !widget(w.ContestCombo)->isEnabled();
    drawn.close = widget(w.Command1)->isEnabled();
    const QString png = QString::fromStdString((std::filesystem::current_path() / "cmdsetupf_export.png").string());
    EXPECT_TRUE(ui::qt::RenderToPng(w, png));
  });
  scripted.msgBoxAnswers = {ui::vbYes};
  loop.passes = 0;
  button->click();
  loop.timer.stop();
  EXPECT_GT(loop.passes, 10) << "the event loop ran while the export did";
  EXPECT_TRUE(drawn.bar);
  EXPECT_TRUE(drawn.off);
  EXPECT_TRUE(drawn.close);
  EXPECT_EQ(scripted.prompts().back(), "Done");
  EXPECT_EQ(files::SplitLines(Get("RIGNAME.CSV")).size(), 3000u);
}

// While the small window imports function records, every Export and Import button of the
// rig database's windows is drawn disabled (one exchange at a time), and so are the controls
// that store rows (the import holds the file for writing); the Close buttons are not.
TEST_F(RigDbView, AnImportDrawsTheButtonsThatWouldDoNothingDisabled) {
  ui::ScriptedDialogs scripted;
  AddRig("TS-570");
  std::string content;
  for (int k = 0; k < 3000; ++k)
    content += "\"F\",,,,,,,,,True,False,False,False,False,False,False,False,False,\"RIG\",\"" +
               std::to_string(1800 + k) + ".00\"\r\n";
  Put("RigFunctions.CSV", content);
  Add("rigfn", {{"RigName", "TS-570"}, {"Freq", "14060.00"}});
  auto& setup = ui::Forms::get<rigdb::CmdSetupF>();
  setup.Show();
  auto& fn = ui::Forms::get<rigdb::FNForm>();
  fn.Show();
  auto& small = ui::Forms::get<rigdb::ImpExp>();
  small.Show();
  auto enabled = [](ui::Control& c) { return ui::qt::WidgetOf(c)->isEnabled(); };
  struct {
    bool served = false, exchange = true, storing = true, close = false;
  } drawn;
  clock.yieldStep = 0.05;
  clock.after(0.5, [&] {  // the lines are read and stored to about 0.75 s
    drawn.served = true;
    drawn.exchange = enabled(fn.Command8) || enabled(fn.Command9) || enabled(small.Command1) ||
                     enabled(small.Command2) || enabled(setup.ExportIt) || enabled(setup.ImportIt);
    drawn.storing = enabled(fn.Command2) || enabled(fn.DBGrid1.Cell(0, 1)) || enabled(setup.Command4) ||
                    enabled(*setup.FieldOf("USB"));
    drawn.close = enabled(fn.Command1) && enabled(small.Command3) && enabled(setup.Command1);
    const QString png = QString::fromStdString((std::filesystem::current_path() / "fnform_import.png").string());
    EXPECT_TRUE(ui::qt::RenderToPng(fn, png));
  });
  scripted.msgBoxAnswers = {ui::vbYes};
  qobject_cast<QAbstractButton*>(ui::qt::WidgetOf(small.Command2))->click();
  EXPECT_TRUE(drawn.served);
  EXPECT_FALSE(drawn.exchange);
  EXPECT_FALSE(drawn.storing);
  EXPECT_TRUE(drawn.close);
  EXPECT_EQ(scripted.prompts().back(), "DONE");
  EXPECT_TRUE(enabled(fn.Command8) && enabled(fn.Command2) && enabled(setup.ImportIt) && enabled(setup.Command4));
}

}  // namespace
