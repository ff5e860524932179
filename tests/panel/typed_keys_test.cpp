// The main window's panel keys through the real widgets, the strokes in one millisecond as
// software typing, a remote desktop or a quick hand sends them: Enter in a function box
// overlapping the last character typed, Shift and an arrow on a slider, Enter on a drawn
// button pressed with Shift held or released in the millisecond of another key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt/view.h"
#include "tests/panel/panel_fixture.h"
#include "tests/support/key_strokes.h"

namespace {

using keystrokes::Stroke;

class PanelKeys : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    ASSERT_TRUE(db::EnsureRigDatabase());
    Display("14070.00");
    ui::qt::InstallView();
    ui::SetDialogs(&dialogs);  // the boxes answer by script
    f->Show();
  }
  void TearDown() override {
    ui::qt::RemoveView();
    PanelTest::TearDown();
  }
  static void InOneMs(QWidget* to, const std::vector<Stroke>& strokes, quint64 stamp = 7000) {
    keystrokes::Send(to, strokes, [stamp](size_t) { return stamp; });
  }
  static long Records() {
    db::Database base(db::kRigDatabase);
    auto rs = base.OpenTable("rigfn");
    long n = 0;
    for (bool ok = rs.MoveFirst(); ok && !rs.Eof(); ok = rs.MoveNext()) ++n;
    return n;
  }
};

const Stroke kEnterDown{true, Qt::Key_Return, {}, "\r"}, kEnterUp{false, Qt::Key_Return, {}, "\r"};
const Stroke kShiftDown{true, Qt::Key_Shift, {}, {}}, kShiftUp{false, Qt::Key_Shift, Qt::ShiftModifier, {}};

// Enter in a function box, its press before the last letter's release: the nine boxes are
// stored and the box goes.
TEST_F(PanelKeys, EnterOverlappingALetterStoresTheFunctionBoxes) {
  f->Text5(2).Visible = true;
  QWidget* box = ui::qt::WidgetOf(f->Text5(2));
  ASSERT_NE(box, nullptr);
  InOneMs(box, {{true, Qt::Key_X, {}, "x"}, kEnterDown, {false, Qt::Key_X, {}, "x"}, kEnterUp});
  EXPECT_FALSE(f->Text5(2).Visible());
  EXPECT_EQ(Records(), 1);
}

// Shift and an arrow on a graphic slider, in one millisecond: the knob moves a step.
TEST_F(PanelKeys, ShiftAndArrowMoveTheSlider) {
  f->SliderSet = 2;
  f->selslidert();
  Slider(5, 100, 255, 0);
  auto& rec = f->Sliders[5];
  rec.TickIntervals = 4;
  QWidget* knob = ui::qt::WidgetOf(f->Picture6(6));
  ASSERT_NE(knob, nullptr);
  InOneMs(knob, {kShiftDown, {true, Qt::Key_Up, Qt::ShiftModifier, {}}, {false, Qt::Key_Up, Qt::ShiftModifier, {}},
                 kShiftUp});
  EXPECT_FLOAT_EQ(rec.Value, 100 + 255.0f / 4);
}

// Enter on the drawn button "M" asks for the memory note once: pressed with Shift held, all
// in one millisecond; and held while another key went down and up, its release in that
// key's millisecond (the release is what clicks).
TEST_F(PanelKeys, EnterOnADrawnButtonClicksWhateverShareItsMillisecond) {
  QWidget* button = ui::qt::WidgetOf(f->Command45);
  ASSERT_NE(button, nullptr);
  const Stroke shiftEnterDown{true, Qt::Key_Return, Qt::ShiftModifier, "\r"};
  const Stroke shiftEnterUp{false, Qt::Key_Return, Qt::ShiftModifier, "\r"};
  struct Case {
    const char* name;
    std::vector<std::pair<Stroke, quint64>> strokes;
  } cases[] = {
      {"with Shift", {{kShiftDown, 100}, {shiftEnterDown, 100}, {shiftEnterUp, 100}, {kShiftUp, 100}}},
      {"its release with another key's",
       {{kEnterDown, 200}, {{true, Qt::Key_A, {}, "a"}, 300}, {{false, Qt::Key_A, {}, "a"}, 300}, {kEnterUp, 300}}},
  };
  for (const Case& c : cases) {
    dialogs.inputAnswers = {{"note", false}};
    dialogs.shown.clear();
    for (const auto& [s, stamp] : c.strokes) keystrokes::Send(button, {s}, [stamp = stamp](size_t) { return stamp; });
    EXPECT_EQ(dialogs.prompts("InputBox").size(), 1u) << c.name;
  }
}

}  // namespace
