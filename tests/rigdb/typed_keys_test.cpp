// The function records' grid typed into through the real widgets as the window system
// delivers keys: Delete with Shift held on a highlighted row, Enter pressed before the last
// letter is up, each in one millisecond.
#include <gtest/gtest.h>

#include <QWidget>
#include <string>
#include <vector>

#include "platform/ui/dialogs.h"
#include "platform/ui/qt/view.h"
#include "tests/rigdb/fn_fixture.h"
#include "tests/support/key_strokes.h"

namespace {

using keystrokes::Stroke;
using V = std::vector<std::string>;

class GridKeys : public rigdbtest::FnFormTest {
 protected:
  void SetUp() override {
    FnFormTest::SetUp();
    ui::qt::InstallView();
    ui::SetDialogs(&dialogs);  // the boxes answer by script
  }
  void TearDown() override {
    FnFormTest::TearDown();
    ui::qt::RemoveView();
  }
  static void InOneMs(QWidget* to, const std::vector<Stroke>& strokes) {
    keystrokes::Send(to, strokes, [](size_t) { return quint64{8800}; });
  }
};

TEST_F(GridKeys, ShiftDeleteRemovesTheHighlightedRow) {
  Record("TS-570", "14060.00");
  Record("IC-706", "7030.00");
  auto& w = Open();
  w.Show();
  w.DBGrid1.Selector(1).InputClick();
  ASSERT_EQ(w.DBGrid1.SelectedRow(), 1);
  dialogs.msgBoxAnswers = {ui::vbYes};
  InOneMs(ui::qt::WidgetOf(w.DBGrid1.Cell(1, 3)), keystrokes::Chord({Qt::Key_Shift}, Qt::Key_Delete));
  EXPECT_EQ(Column("rigfn", "RigName"), (V{"TS-570"}));
}

TEST_F(GridKeys, EnterOverlappingALetterStoresTheCell) {
  Record("TS-570", "14060.00");
  auto& w = Open();
  w.Show();
  auto& cell = w.DBGrid1.Cell(0, 3);
  cell.SetFocus();
  InOneMs(ui::qt::WidgetOf(cell), {{true, Qt::Key_Shift, {}, {}},
                                   {true, Qt::Key_Q, Qt::ShiftModifier, "Q"},
                                   {true, Qt::Key_Return, Qt::ShiftModifier, "\r"},
                                   {false, Qt::Key_Q, Qt::ShiftModifier, "Q"},
                                   {false, Qt::Key_Return, Qt::ShiftModifier, "\r"},
                                   {false, Qt::Key_Shift, Qt::ShiftModifier, {}}});
  EXPECT_EQ(Column("rigfn", "Desc"), (V{"Q"}));
  EXPECT_EQ(ui::Forms::get<rigdb::FNForm>().ActiveControl(), &cell) << "the cell keeps the focus";
}

}  // namespace
