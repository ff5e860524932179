// The frequency entry typed into through the real widget as a quick hand or software typing
// sends the keys: Enter pressed before the last digit is released, in that digit's
// millisecond, sends the frequency.
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/ui/dialogs.h"
#include "platform/ui/qt/view.h"
#include "tests/support/key_strokes.h"
#include "tests/tuning/tuning_fixture.h"
#include "tests/support/faces.h"

namespace tuningtest {
namespace {

using keystrokes::Stroke;

class FrequencyKeys : public TuningTest {
 protected:
  void SetUp() override {
    TuningTest::SetUp();
    ui::qt::InstallView();
    ui::SetDialogs(&dialogs);  // the boxes answer by script
  }
  void TearDown() override {
    ui::qt::RemoveView();
    TuningTest::TearDown();
  }
};

TEST_F(FrequencyKeys, EnterOverlappingTheLastDigitSendsTheDisplay) {
  ShowWindow();
  f->FreqDisp.SetFocus();
  ReadFace(f->FreqDisp).Text = "";
  QWidget* box = ui::qt::WidgetOf(ReadFace(f->FreqDisp));
  ASSERT_NE(box, nullptr);
  auto oneMs = [](size_t) { return quint64{3000}; };
  keystrokes::Send(box, keystrokes::StrokesOf("1402"), [](size_t i) { return quint64{2000 + i}; });
  keystrokes::Send(box, {{true, Qt::Key_5, {}, "5"}}, oneMs);
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14025");
  Clear();
  keystrokes::Send(box, {{true, Qt::Key_Return, {}, "\r"}, {false, Qt::Key_5, {}, "5"}, {false, Qt::Key_Return, {}, "\r"}},
                   oneMs);
  EXPECT_EQ(Sent(), "F00014025000;");
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14025") << "Enter types nothing";
}

}  // namespace
}  // namespace tuningtest
