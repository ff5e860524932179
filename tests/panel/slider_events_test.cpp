// The graphic sliders' events: press, drag with the value box, release, arrow keys, lost
// focus; and the switch between the two slider sets.
#include <cmath>

#include "panel/slider_set.h"
#include "tests/panel/panel_fixture.h"
#include "rig/origin.h"

namespace {

class SliderEvents : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    f->Show();
    f->SliderSet = 2;
    f->selslidert();  // graphic sliders shown
    for (int r = 0; r <= 10; ++r) {
      f->SliderValueText[static_cast<size_t>(r)] = "   00";
      Slider(r, 0, 255, 0);
    }
    Slider(1, 20, 50, 5);
    f->VScroll1(0).Max = 0;
    f->VScroll1(0).Min = 50;
    f->SliderTitles = {"CW SPeed", " CW Tone", " N/A", " N/A", " N/A", " SH Filter", " Audio Gain",
                       " RF Gain",  " Power",   " Filter", " Notch"};
    Wire();
  }
  // The knob's centre in the picture (twips) for the record's KnobPos.
  static float KnobY(const widgets::SliderRec& r, const ui::PictureBox& p) {
    const float h = static_cast<float>(p.ScaleHeight());
    const float m = h - h * r.TrackFraction;
    return m + r.KnobPos * (h - 2 * m) / r.TickIntervals;
  }
  // The y at which a drag gives the value.
  static float YFor(const widgets::SliderRec& r, const ui::PictureBox& p, float value) {
    const float h = static_cast<float>(p.ScaleHeight());
    const float m = h - h * r.TrackFraction;
    return m + (r.TopValue - value) / (r.TopValue - r.BottomValue) * (h - 2 * m);
  }
  float MidX(int k) { return static_cast<float>(f->Picture6(k).ScaleWidth() / 2); }
};

TEST_F(SliderEvents, ADragOfAfGainMovesTheBarAndSendsTheValue) {
  auto& rec = f->Sliders[5];
  ui::PictureBox& p = f->Picture6(6);
  rec.KnobPos = 4;  // at the bottom: value 0
  f->HoldLevels();
  f->GetDataBusy = true;
  p.InputMouseDown(ui::vbLeftButton, 0, MidX(6), KnobY(rec, p));
  EXPECT_FALSE(f->Changes().FromRig(rig::Value::Level));
  EXPECT_FALSE(f->GetDataBusy);
  EXPECT_TRUE(rec.KnobHeld);
  EXPECT_EQ(f->ActiveControl(), &p);

  p.InputMouseMove(ui::vbLeftButton, 0, MidX(6), YFor(rec, p, 128));
  // the drag's level, whole, on the hidden bar and the status line, and sent
  const int shown = f->AFGain.Value();
  EXPECT_NEAR(shown, 128, 3);
  EXPECT_EQ(rec.Value, shown);
  EXPECT_EQ(Wire(), "AG" + std::to_string(shown) + ";");
  EXPECT_TRUE(f->Text6.Visible());
  EXPECT_EQ(f->Text6.Text(), " Audio\r\n" + std::to_string(shown));
  EXPECT_EQ(f->Text6.Left(), p.Left() - f->Text6.Width());
  // beside the slider, not at the top of the window over the meter
  EXPECT_GE(f->Text6.Top(), p.Top());
  EXPECT_LE(f->Text6.Top() + f->Text6.Height(), p.Top() + p.Height());
  EXPECT_EQ(std::stoi(f->SliderValueText[5]), shown);

  // a release elsewhere sets the level there: shown and sent as a move is
  p.InputMouseUp(ui::vbLeftButton, 0, MidX(6), YFor(rec, p, 64));
  EXPECT_FALSE(rec.KnobHeld);
  EXPECT_FALSE(f->Text6.Visible());
  const int released = static_cast<int>(rec.Value);
  EXPECT_NEAR(released, 64, 3);
  EXPECT_EQ(f->AFGain.Value(), released);
  EXPECT_EQ(std::stoi(f->SliderValueText[5]), released);
  EXPECT_EQ(Wire(), "AG" + std::string(released < 100 ? "0" : "") + std::to_string(released) + ";");
}

TEST_F(SliderEvents, MovesWithoutButtonChangeNothingAndWithoutKnobShowTheValue) {
  auto& rec = f->Sliders[5];
  f->SetLevel(5, 42, rig::Origin::Rig);
  f->Label8.Caption = "unchanged";
  f->Picture6(6).InputMouseMove(0, 0, MidX(6), 300);
  EXPECT_EQ(f->Label8.Caption(), "unchanged");
  EXPECT_FALSE(f->Text6.Visible());

  rec.KnobHeld = 0;
  f->Picture6(6).InputMouseMove(ui::vbLeftButton, 0, 0, 300);
  EXPECT_EQ(rec.Value, 42);
  EXPECT_EQ(f->AFGain.Value(), 42);
  EXPECT_EQ(f->Text6.Text(), " Audio\r\n42");
  EXPECT_NE(f->Label8.Caption().find("   42"), std::string::npos) << f->Label8.Caption();
  EXPECT_EQ(Wire(), "") << "a move that moves no knob asks for nothing";
}

TEST_F(SliderEvents, StatusTextsOfAMove) {
  f->Sliders[1].Value = 7.6f;
  f->Sliders[4].Value = -3.5f;
  f->Sliders[9].Value = 123;
  f->Sliders[3].Value = 700;
  f->Picture6(6).InputMouseMove(ui::vbLeftButton, 0, 0, 300);
  EXPECT_EQ(f->SliderValueText[1], "07") << "the CW speed as its box shows it";
  EXPECT_EQ(f->SliderValueText[4], "   -4") << "the whole part lies below";
  EXPECT_EQ(f->SliderValueText[9], "123");
  EXPECT_EQ(f->SliderValueText[3], "700");
  EXPECT_EQ(f->Label8.Caption(), "07 700    00    00    00    -4    00    00    00    00 123");
}

TEST_F(SliderEvents, CwSpeedOutsideFiveToFiftyLeavesTheBarAlone) {
  f->VScroll1(0).Value = 20;
  for (float v : {51.0f, 4.0f}) {
    f->Sliders[1].Value = v;
    f->Picture6(2).InputMouseMove(ui::vbLeftButton, 0, 0, 300);
    EXPECT_EQ(f->VScroll1(0).Value(), 20) << v;
  }
  // a record whose top lies below its bottom never sets its bar
  f->VScroll2.Value = 0;
  Slider(3, 20, 5, 50);
  f->Picture6(4).InputMouseMove(ui::vbLeftButton, 0, 0, 300);
  EXPECT_EQ(f->VScroll2.Value(), 0);
  // no value box while the slider set-up asks the rig
  f->Text6.Visible = false;
  f->SliderQueryActive = true;
  f->Picture6(4).InputMouseMove(ui::vbLeftButton, 0, 0, 300);
  EXPECT_FALSE(f->Text6.Visible());
  f->SliderQueryActive = false;
  // titles that cannot be read give an empty title
  f->SliderTitles.clear();
  f->Picture6(4).InputMouseMove(ui::vbLeftButton, 0, 0, 300);
  EXPECT_EQ(f->Text6.Text(), "\r\n20");
}

// The arrow keys set the level as a drag does: whole, shown, sent.
TEST_F(SliderEvents, ArrowKeys) {
  struct Case {
    int key;
    float from, to, knob;
    const char* sent;
  } cases[] = {{38, 248, 255, 0, "AG255;"},         {40, 10, 0, 4, "AG000;"},          {38, 100, 164, 1.42745f, "AG164;"},
               {40, 100, 36, 3.43529f, "AG036;"},   {37, 100, 0, 4, "AG000;"},         {39, 100, 255, 0, "AG255;"},
               {33, 100, 100, -1, ""},              {48, 100, 100, -1, ""},            {65, 100, 100, -1, ""}};
  auto& rec = f->Sliders[5];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    f->SetLevel(5, c.from, rig::Origin::Rig);
    rec.KnobPos = -1;
    Wire();
    int key = c.key;
    f->Picture6(6).KeyDown(key, 0);
    EXPECT_FLOAT_EQ(rec.Value, c.to);
    EXPECT_NEAR(rec.KnobPos, c.knob, 0.001);
    EXPECT_EQ(Wire(), c.sent);
    EXPECT_EQ(f->AFGain.Value(), c.to);
    EXPECT_EQ(std::stoi(f->SliderValueText[5]), c.to);
  }
  // no range: no division by zero, the knob stays
  Slider(5, 10, 10, 10);
  rec.KnobPos = 2;
  int up = 38;
  f->Picture6(6).KeyDown(up, 0);
  EXPECT_EQ(rec.Value, 10);
  EXPECT_EQ(rec.KnobPos, 2);
}

TEST_F(SliderEvents, LostFocusHidesTheValueBox) {
  f->Text6.Visible = true;
  f->Picture6(3).LostFocus();
  EXPECT_FALSE(f->Text6.Visible());
}

TEST_F(SliderEvents, SliderSetSwitch) {
  ui::VScrollBar* bars[] = {&f->VScroll1(0), &f->VScroll1(1), &f->VScroll1(2), &f->VScroll1(3), &f->VScroll2, &f->VOX,
                            &f->AFGain,      &f->RFGain,      &f->PGain,       &f->Filter,      &f->Knotch};
  auto shown = [&](bool barsShown) {
    for (auto* b : bars) EXPECT_EQ(b->Visible(), barsShown) << b->Name();
    for (int k = 1; k <= 11; ++k) EXPECT_EQ(f->Picture6(k).Visible(), !barsShown) << k;
  };
  EXPECT_EQ(f->SliderSet, 1);
  EXPECT_EQ(f->SliderSL.Caption(), "Slider 1");
  shown(false);
  f->SliderSL.Click();
  EXPECT_EQ(f->SliderSet, 2);
  EXPECT_EQ(f->SliderSL.Caption(), "Slider 2");
  shown(true);
  f->SliderSL.Click();
  EXPECT_EQ(f->SliderSL.Caption(), "Slider 1");
  shown(false);
  // any other number shows the graphic sliders and counts as set 1
  f->SliderSet = 7;
  panel::selslidert(*f);
  EXPECT_EQ(f->SliderSet, 1);
  shown(false);
}

}  // namespace
