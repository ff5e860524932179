// The value rows Label2 (step 10) and Label8 (step 1) and the label shortcuts.
#include "tests/panel/panel_fixture.h"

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
};

TEST_F(ValueLines, ShortNameRowStepsTheCwSpeedByTen) {
  f->Text6.Visible = true;
  f->Label2.InputMouseDown(ui::vbLeftButton, 0, 100, 0);
  EXPECT_FALSE(f->Text6.Visible());
  EXPECT_EQ(std::floor(Value(1)), 30);
  EXPECT_EQ(f->CWSpeed.Text(), "30");
  EXPECT_EQ(Wire(), "") << "the CW speed sends no rig command";

  Slider(1, 40, 50, 5);
  f->Label2_MouseDown(ui::vbLeftButton, 0, 100, 0);
  EXPECT_EQ(Value(1), 40) << "50 is not below the top";
  Slider(1, 15, 50, 5);
  f->Label2_MouseDown(ui::vbRightButton, 0, 100, 0);
  EXPECT_EQ(Value(1), 15) << "5 is not above the bottom";
}

TEST_F(ValueLines, StatusLineRightClickLowersByOneAndSendsTwice) {
  f->Label8.InputMouseDown(ui::vbRightButton, 0, 1100, 0);  // column 7, AF gain
  EXPECT_EQ(std::floor(Value(5)), 99);
  EXPECT_EQ(Wire(), "AG099;AG099;") << "the bar's handler and the click";

  f->SliderEchoLock = true;
  f->Label8_MouseDown(ui::vbRightButton, 0, 1100, 0);
  f->SliderEchoLock = false;
  EXPECT_EQ(Wire(), "AG098;") << "only the click's";

  f->SliderFromRig = true;
  f->Label8_MouseDown(ui::vbRightButton, 0, 1100, 0);
  f->SliderFromRig = false;
  EXPECT_EQ(std::floor(Value(5)), 97);
  EXPECT_EQ(Wire(), "") << "a value from the rig is not sent";
}

TEST_F(ValueLines, ColumnsOfBothRows) {
  struct Case {
    bool shortNames;
    float x;
    int record;  // -1: no column
    const char* sent;
  } cases[] = {
      {true, 209, 1, ""},           {true, 210, -1, ""},          {true, 211, 3, "PT110;"},
      {true, 375, 10, "KA110;"},    {true, 555, 2, "KB110;"},     {true, 780, 0, "KC110;"},
      {true, 945, 4, "MS110;"},     {true, 1170, 5, "AG110;"},    {true, 1380, 6, "RG110;"},
      {true, 1500, 7, "PC110;"},    {true, 1739, 7, "PC110;"},    {true, 1740, 8, "FL-0151;FL-0151;"},
      {true, 1920, 9, "BP110;"},    {false, 149, 1, ""},          {false, 150, -1, ""},
      {false, 151, 3, "PT101;"},    {false, 375, 10, "KA101;"},   {false, 540, 2, "KB101;"},
      {false, 720, 0, "KC101;"},    {false, 900, 4, "MS101;"},    {false, 1050, 5, "AG101;"},
      {false, 1230, 6, "RG101;"},   {false, 1425, 7, "PC101;"},   {false, 1575, 8, "FL-0229;FL-0229;"},
      {false, 1770, 9, "BP101;"},   {false, 5000, 9, "BP101;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.shortNames ? "Label2 " : "Label8 ") << c.x);
    SetUp();
    float before[11];
    for (int r = 0; r <= 10; ++r) before[r] = Value(r);
    if (c.shortNames) f->Label2_MouseDown(ui::vbLeftButton, 0, c.x, 0);
    else f->Label8_MouseDown(ui::vbLeftButton, 0, c.x, 0);
    // (the refresh of the CW group also places the CW speed knob: whole parts compared)
    for (int r = 0; r <= 10; ++r)
      if (r != c.record) {
        EXPECT_EQ(std::floor(Value(r)), std::floor(before[r])) << "record " << r;
      }
    if (c.record >= 0) {
      EXPECT_EQ(std::floor(Value(c.record)), before[c.record] + (c.shortNames ? 10 : 1));
    }
    // the bar's handler sends (the shown filter bar twice), then the click once more
    const std::string sent = c.sent;
    EXPECT_EQ(Wire(), sent.empty() ? "" : sent + sent.substr(0, sent.find(';') + 1));
  }
}

TEST_F(ValueLines, ARecordWithTheTopBelowTheBottomIsNeverStepped) {
  Slider(5, 20, 5, 50);
  f->Label8_MouseDown(ui::vbLeftButton, 0, 1100, 0);
  f->Label8_MouseDown(ui::vbRightButton, 0, 1100, 0);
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
  EXPECT_EQ(f->Rig1.ForeColor(), 255);
  f->Label15_Click();
  EXPECT_EQ(f->RIGNUMBER, "2");
  for (ui::Label* l : {&f->Rig1, &f->Rig2, &f->Rig3, &f->Rig4, &f->Rig5, &f->Rig6, &f->Rig7}) l->ForeColor = 16777215;
  f->Label15_Click();
  EXPECT_EQ(f->RIGNUMBER, "2") << "no red label: nothing";

  f->SelectRigPort(8);
  f->Label16_Click();
  EXPECT_EQ(f->Rport.Text(), "0");
  EXPECT_EQ(f->xRig0.ForeColor(), 255);
  f->Label16_Click();
  EXPECT_EQ(f->Rport.Text(), "1");
}

TEST_F(ValueLines, PitchNudgeAndReadout) {
  f->HScroll2.Value = 700;
  f->Label21_MouseDown(ui::vbLeftButton, 0, 0, 0);
  EXPECT_EQ(f->HScroll2.Value(), 701);
  EXPECT_EQ(f->Label21.Caption(), "701");
  f->Label21_MouseDown(ui::vbMiddleButton, 0, 0, 0);
  f->Label21_MouseDown(ui::vbRightButton, 0, 0, 0);
  EXPECT_EQ(f->Label21.Caption(), "699");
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
