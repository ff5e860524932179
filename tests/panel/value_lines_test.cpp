// The value rows Label2 (step 10) and Label8 (step 1) and the label shortcuts.
#include "panel/panel.h"
#include "tests/panel/panel_fixture.h"
#include "rig/origin.h"
#include "tests/support/faces.h"

namespace {

class ValueLines : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    f->SliderSet = 1;
    f->selslidert();  // the bars shown: their change handlers send
    // 0..255 everywhere: a twip of the knob's track is worth less than one unit
    for (int r = 0; r <= 10; ++r) Slider(r, 0, 255, 0);
    Slider(1, 20, 50, 5);
    f->VScroll1(0).Max = 0;
    f->VScroll1(0).Min = 50;
    f->VScroll2.Max = 0;
    f->VScroll2.Min = 1000;
    for (ui::VScrollBar* b : {&f->VOX, &f->AFGain, &f->RFGain, &f->PGain, &f->Filter, &f->Knotch, &f->VScroll1(1),
                              &f->VScroll1(2), &f->VScroll1(3)})
      b->Value = 100;
    f->VScroll2.Value = 100;
    f->VScroll1(0).Value = 20;
    for (int r = 0; r <= 10; ++r) Slider(r, 100, 255, 0);
    Slider(1, 20, 50, 5);
    Wire();
  }
  float Value(int record) { return f->Sliders[static_cast<size_t>(record)].Value; }
  // The middle of a column of a value row.
  static float Middle(const ui::Label& row, int column) {
    const auto c = panel::ValueColumns(row).at(static_cast<size_t>(column - 1));
    return static_cast<float>((c.from + c.to) / 2);
  }
};

TEST_F(ValueLines, ShortNameRowStepsTheCwSpeedByTen) {
  const float cw = Middle(f->Label2, 1);
  f->Text6.Visible = true;
  f->Label2.InputMouseDown(ui::vbLeftButton, 0, cw, 0);
  EXPECT_FALSE(f->Text6.Visible());
  EXPECT_EQ(std::floor(Value(1)), 30);
  EXPECT_EQ(f->CWSpeed.Text(), "30");
  EXPECT_EQ(Wire(), "") << "the CW speed sends no rig command";

  Slider(1, 40, 50, 5);
  f->Label2_MouseDown(ui::vbLeftButton, 0, cw, 0);
  EXPECT_EQ(Value(1), 40) << "50 is not below the top";
  Slider(1, 15, 50, 5);
  f->Label2_MouseDown(ui::vbRightButton, 0, cw, 0);
  EXPECT_EQ(Value(1), 15) << "5 is not above the bottom";
}

TEST_F(ValueLines, StatusLineRightClickLowersByOneAndSendsTwice) {
  const float af = Middle(f->Label8, 7);
  f->Label8.InputMouseDown(ui::vbRightButton, 0, af, 0);  // column 7, AF gain
  EXPECT_EQ(Value(5), 99);
  EXPECT_EQ(f->AFGain.Value(), 99);
  EXPECT_EQ(Wire(), "AG099;AG099;") << "the level's and the click's";

  // the click is the operator's also while a rig's reply holds the levels
  {
    rig::OriginScope fromRig(f->Changes(), rig::Value::Level, rig::Origin::Rig);
    f->Label8_MouseDown(ui::vbRightButton, 0, af, 0);
  }
  EXPECT_EQ(Value(5), 98);
  EXPECT_EQ(Wire(), "AG098;AG098;");
}

// The columns are where the row's fields are drawn: eleven on each row, in the order of
// the short names, each reaching halfway to its neighbours.
TEST_F(ValueLines, ColumnsOfBothRows) {
  struct Case {
    int column;
    int record;
    const char* shortSent;  // after a step of 10 on Label2
    const char* statusSent;  // after a step of 1 on Label8
  } cases[] = {
      {1, 1, "", ""},           {2, 3, "PT110;", "PT101;"},  {3, 10, "KA110;", "KA101;"},
      {4, 2, "KB110;", "KB101;"}, {5, 0, "KC110;", "KC101;"},  {6, 4, "MS110;", "MS101;"},
      {7, 5, "AG110;", "AG101;"}, {8, 6, "RG110;", "RG101;"},  {9, 7, "PC110;", "PC101;"},
      {10, 8, "FL-0151;", "FL-0229;"},                          {11, 9, "BP110;", "BP101;"},
  };
  ASSERT_EQ(panel::ValueColumns(f->Label2).size(), 11u) << f->Label2.Caption();
  ASSERT_EQ(panel::ValueColumns(f->Label8).size(), 11u) << f->Label8.Caption();
  for (bool shortNames : {true, false}) {
    for (const Case& c : cases) {
      // the middle of the column, and just inside either of its ends
      for (int where = 0; where < 3; ++where) {
        SetUp();
        ui::Label& row = shortNames ? f->Label2 : f->Label8;
        const auto col = panel::ValueColumns(row).at(static_cast<size_t>(c.column - 1));
        const float x = static_cast<float>(where == 0 ? (col.from + col.to) / 2 : where == 1 ? col.from : col.to - 1);
        SCOPED_TRACE(testing::Message() << (shortNames ? "Label2 " : "Label8 ") << "column " << c.column << " at " << x);
        float before[11];
        for (int r = 0; r <= 10; ++r) before[r] = Value(r);
        if (shortNames) f->Label2_MouseDown(ui::vbLeftButton, 0, x, 0);
        else f->Label8_MouseDown(ui::vbLeftButton, 0, x, 0);
        // (the refresh of the CW group also places the CW speed knob: whole parts compared)
        for (int r = 0; r <= 10; ++r)
          if (r != c.record) {
            EXPECT_EQ(std::floor(Value(r)), std::floor(before[r])) << "record " << r;
          }
        EXPECT_EQ(std::floor(Value(c.record)), before[c.record] + (shortNames ? 10 : 1));
        // the level is sent, then the click's command once more
        const std::string sent = shortNames ? c.shortSent : c.statusSent;
        EXPECT_EQ(Wire(), sent.empty() ? "" : sent + sent.substr(0, sent.find(';') + 1));
      }
    }
  }
  // beyond the row, or on a row with no fields, nothing is stepped
  SetUp();
  f->Label8_MouseDown(ui::vbLeftButton, 0, static_cast<float>(f->Label8.Width() + 10), 0);
  f->Label8.Caption = "   ";
  f->Label8_MouseDown(ui::vbLeftButton, 0, 100, 0);
  EXPECT_EQ(Wire(), "");
}

TEST_F(ValueLines, ARecordWithTheTopBelowTheBottomIsNeverStepped) {
  Slider(5, 20, 5, 50);
  f->Label8_MouseDown(ui::vbLeftButton, 0, Middle(f->Label8, 7), 0);
  f->Label8_MouseDown(ui::vbRightButton, 0, Middle(f->Label8, 7), 0);
  EXPECT_EQ(Value(5), 20);
  EXPECT_EQ(Wire(), "");
}

TEST_F(ValueLines, HoverShowsTheSliderTitles) {
  f->SliderTitlesText = "CW SPeed, CW Tone";
  f->Label2_MouseMove(0, 0, 0, 0);
  f->Label8_MouseMove(0, 0, 0, 0);
  EXPECT_EQ(f->Label2.ToolTipText(), "CW SPeed, CW Tone");
  EXPECT_EQ(f->Label8.ToolTipText(), "CW SPeed, CW Tone");
}

TEST_F(ValueLines, NextRigNumberAndNextPort) {
  f->SelectRigAddress(7);
  Wire();
  f->Label15_Click();
  EXPECT_EQ(f->RIGNUMBER, "1");
  EXPECT_EQ(ReadFace(f->Rig1).ForeColor(), 255);
  f->Label15_Click();
  EXPECT_EQ(f->RIGNUMBER, "2");
  // the selected number decides, not a label's colour
  f->Rig2.ForeColor = 16777215;
  f->Rig5.ForeColor = 255;
  f->Label15_Click();
  EXPECT_EQ(f->RIGNUMBER, "3");
  EXPECT_EQ(ReadFace(f->Rig5).ForeColor(), 16777215);
  f->RIGNUMBER = "0";
  f->Label15_Click();
  EXPECT_EQ(f->RIGNUMBER, "0") << "no rig number selected: nothing";

  f->SelectRigPort(8);
  f->Label16_Click();
  EXPECT_EQ(f->RigPort(), 0);
  EXPECT_EQ(ReadFace(f->xRig0).ForeColor(), 255);
  f->Label16_Click();
  EXPECT_EQ(f->RigPort(), 1);
}

TEST_F(ValueLines, PitchNudgeAndReadout) {
  f->HScroll2.Value = 700;
  f->Label21_MouseDown(ui::vbLeftButton, 0, 0, 0);
  EXPECT_EQ(f->HScroll2.Value(), 701);
  EXPECT_EQ(ReadFace(f->Label21).Caption(), "701");
  f->Label21_MouseDown(ui::vbMiddleButton, 0, 0, 0);
  f->Label21_MouseDown(ui::vbRightButton, 0, 0, 0);
  EXPECT_EQ(ReadFace(f->Label21).Caption(), "699");
  // at the end of the slider a nudge changes nothing
  f->HScroll2.Value = f->HScroll2.Max();
  f->Label21_MouseDown(ui::vbLeftButton, 0, 0, 0);
  EXPECT_EQ(f->HScroll2.Value(), f->HScroll2.Max());
}

TEST_F(ValueLines, RightClickOnThePortCaptionClosesTheWindow) {
  f->Label12_MouseDown(ui::vbLeftButton, 0, 0, 0);
  EXPECT_TRUE(ui::Forms::find<mainwin::RigForm>());
  f->Label12_MouseDown(ui::vbRightButton, 0, 0, 0);
  EXPECT_FALSE(ui::Forms::find<mainwin::RigForm>());
}

}  // namespace
