// The accessory windows drawn through the Qt view and driven through their widgets; the
// pictures are kept as antcontf.png, directpf.png, tunerf.png and setscanf.png in the
// folder the test runs in.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <filesystem>

#include "accessories/set_scan_f.h"
#include "accessories/tuner_f.h"
#include "platform/ui/qt/view.h"
#include "sound/meter_input.h"
#include "tests/accessories/acc_fixture.h"
#include "tests/support/faces.h"

namespace acctest {
namespace {

class AccView : public AccTest {
 protected:
  void SetUp() override {
    AccTest::SetUp();
    ui::qt::InstallView();
  }
  void TearDown() override {
    ui::Forms::Reset();
    ui::qt::RemoveView();
    AccTest::TearDown();
  }
  static void Render(ui::Form& f, const char* name, int minWidth) {
    const QString png = QString::fromStdString((std::filesystem::current_path() / name).string());
    ASSERT_TRUE(ui::qt::RenderToPng(f, png));
    QImage img(png);
    ASSERT_FALSE(img.isNull());
    EXPECT_GT(img.width(), minWidth);
    QSet<QRgb> colours;
    for (int y = 0; y < img.height(); y += 3)
      for (int x = 0; x < img.width(); x += 3) colours.insert(img.pixel(x, y));
    EXPECT_GT(colours.size(), 3);
  }
  // A click on the control's widget, as the mouse gives it.
  static void Click(ui::Control& c) {
    auto* b = qobject_cast<QAbstractButton*>(ui::qt::WidgetOf(c));
    ASSERT_NE(b, nullptr) << c.Name();
    b->click();
  }
  // Typing into a text box's widget.
  static void Type(ui::TextBox& box, const QString& text) {
    auto* w = ui::qt::WidgetOf(box);
    ASSERT_NE(w, nullptr);
    for (QChar ch : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(w, &press);
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(w, &release);
    }
  }
};

TEST_F(AccView, RendersAndDrivesTheWindows) {
  auto& a = Ant();
  a.PPort.Text = "1";
  a.MSec.Text = "0";
  a.CommString.Text = "AP1<BEARING>;";
  a.Ant1From.Text = "0";
  a.Ant1To.Text = "90";
  a.Show();
  a.setup_Click();  // the setup area beside the operating area
  Click(a.Command4);  // antenna 3
  EXPECT_EQ(Marks(a), "0010");
  EXPECT_EQ(lpt.reg[1], 0x10);
  Type(a.IBearing, "45");
  EXPECT_EQ(a.IBearing.Text(), "45");
  Render(a, "antcontf.png", 400);

  auto& d = Direct();
  d.Show();
  d.Text1.Text = "Relay box on LPT1";
  Click(d.Command1);  // line 7
  EXPECT_EQ(Lights(d), "10010000");
  Render(d, "directpf.png", 300);

  f().Show();
  ReadFace(f().FreqDisp).Text = "14070.00";
  f().ATS_Click();
  auto& t = ui::Forms::get<accessories::TunerF>();
  Type(t.Desc1, "Dipole");
  EXPECT_EQ(t.Desc1.Text(), "Dipole");
  t.Xmtr3.Text = "42";
  Render(t, "tunerf.png", 400);

  auto& s = ui::Forms::get<accessories::SetScanF>();
  s.StartFreq.Text = "14000";
  s.EndFreq.Text = "14060";
  s.Increment.Text = ".5";
  s.Seconds.Text = "1";
  s.Show();
  Click(ReadFace(s.Command4));
  EXPECT_EQ(ReadFace(s.Command4).Caption(), "Stop");
  Render(s, "setscanf.png", 150);
  accessories::ScanSettings() = {};
}

// The sound source chosen in the menu: the item's tick, the capture device and the state
// file follow the one value; a second click on the chosen item chooses none.
TEST_F(AccView, SoundSourceMenuThroughItsActions) {
  sound::SetCaptureDeviceNames({"USB Audio", "Line In"});
  auto& s = ui::Forms::get<accessories::SetScanF>();
  sound::SetCaptureDeviceNames({});
  s.Show();
  QAction* df = ui::qt::ActionOf(ReadFace(s.DF));
  QAction* lineIn = ui::qt::ActionOf(ReadFace(s.S1));
  ASSERT_NE(df, nullptr);
  ASSERT_NE(lineIn, nullptr);
  lineIn->trigger();
  EXPECT_TRUE(lineIn->isChecked());
  EXPECT_FALSE(df->isChecked());
  EXPECT_EQ(s.SoundEntry(), 2);
  EXPECT_EQ(sound::CaptureDevice, 1);
  df->trigger();
  EXPECT_FALSE(lineIn->isChecked());
  EXPECT_TRUE(df->isChecked());
  EXPECT_EQ(sound::CaptureDevice, -1);
  lineIn->trigger();
  lineIn->trigger();  // chosen again: none
  EXPECT_FALSE(lineIn->isChecked());
  EXPECT_EQ(s.SoundEntry(), -1);
  EXPECT_EQ(sound::CaptureDevice, -1);
  lineIn->trigger();
  ui::Forms::Unload(s);
  // read back by the window loaded again
  sound::CaptureDevice = 7;
  auto& again = ui::Forms::get<accessories::SetScanF>();
  EXPECT_EQ(again.SoundEntry(), 2);
  EXPECT_EQ(sound::CaptureDevice, 1);
  EXPECT_TRUE(ReadFace(again.S1).Checked());
}

}  // namespace
}  // namespace acctest
