// Slider dragging, knob placement and the value boxes of the main window.
#include <gtest/gtest.h>

#include "tests/main/main_fixture.h"
#include "widgets/sld60mdl.h"

namespace widgetstest {
namespace {

using widgets::SliderRec;

class SliderDragTest : public maintest::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // level bars as a rig definition with full ranges sets them
    for (ui::ScrollBar* bar : {&f().VScroll1(0), &f().VScroll1(1), &f().VScroll1(2), &f().VScroll1(3), &f().VScroll2,
                               &f().VOX, &f().AFGain, &f().RFGain, &f().PGain, &f().Filter, &f().Knotch}) {
      bar->Max = 0;
      bar->Min = 999;
    }
    f().VScroll1(0).Min = 50;
  }
  SliderRec& Rec(int r) { return f().Sliders[static_cast<size_t>(r)]; }
  ui::PictureBox& Pic(int k) { return f().Picture6(k); }
  // The track of slider k as the drag code works it out.
  float M(int k) {
    const float H = static_cast<float>(Pic(k).ScaleHeight());
    return H - H * Rec(k - 1).TrackFraction;
  }
};

TEST_F(SliderDragTest, SliderPicturesLeaveRoomForTheWholeTrack) {
  // the placement scan starts at 805 twips: the bottom end must lie above it
  for (int k = 1; k <= 11; ++k) {
    const float H = static_cast<float>(Pic(k).ScaleHeight());
    EXPECT_LE(H - M(k), 805) << k;
  }
}

TEST_F(SliderDragTest, ValueTextsAndStatusLine) {
  struct Case {
    float cw, tone, rec4;
    const char *cwText, *toneText, *rec4Text;
  };
  for (const Case& c : {Case{7.6f, 5, 7.9f, "07", "005", "   07"}, Case{12, 45, 42, "12", "045", "   42"},
                        Case{20, 999, 123, "20", "999", "123"}, Case{20, 650, -3, "20", "650", "   -3"},
                        Case{20, 650, -12, "20", "650", "-12"}, Case{20, 650, -3.5f, "20", "650", "   -4"}}) {
    Rec(1).Value = c.cw;
    Rec(3).Value = c.tone;
    Rec(4).Value = c.rec4;
    mainwin::Main().UpdateSliderTexts(1);
    EXPECT_EQ(f().CWSpeed.Text(), c.cwText);
    EXPECT_EQ(f().SliderValueText[1], c.cwText);
    EXPECT_EQ(f().SendTone.Text(), c.toneText);
    EXPECT_EQ(f().SliderValueText[3], c.toneText);
    EXPECT_EQ(f().SliderValueText[4], c.rec4Text) << c.rec4;
  }
  for (int r = 0; r <= 10; ++r) Rec(r).Value = 0;
  Rec(4).TopValue = 255;  // 0 within the range: the knob placement keeps it
  Rec(4).BottomValue = 0;
  Rec(1).Value = 20;
  Rec(3).Value = 700;
  mainwin::Main().UpdateSliderTexts(5);
  std::string expected = "20 700";
  for (int i = 0; i < 9; ++i) expected += "    00";
  EXPECT_EQ(f().Label8.Caption(), expected);

  // the speed box is written twice for a one-digit speed: its change handler runs each time
  int changes = 0;
  f().CWSpeed.Change.connect([&] { ++changes; });
  Rec(1).Value = 9;
  mainwin::Main().UpdateSliderTexts(5);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(f().CWSpeed.Text(), "09");
}

TEST_F(SliderDragTest, DragSteps) {
  SliderRec& rec = Rec(0);
  ui::PictureBox& pic = Pic(1);
  const float m = M(1), H = static_cast<float>(pic.ScaleHeight());
  const float s = (H - 2 * m) / 4;
  struct Case {
    const char* name;
    float x, y;
    int16_t snap;
    float knob, value, lastY;
  };
  const float keep = -7;
  for (const Case& c : {Case{"outside the band", 200, 500, 0, keep, keep, 500},
                        Case{"above the top", 45, 10, 0, 0, 50, m},
                        Case{"within a pixel below the top", 45, m + 14, 0, 0, 50, m},
                        Case{"a pixel below the top", 45, m + 15, 0, 15 / s, 50 - 11.25f * (15 / s), m + 15},
                        Case{"below the bottom", 45, H - 1, 0, 4, 5, H - m},
                        // a track of 0.75 of the height: margin 228.75, interval 114.375 (exact)
                        Case{"snapped half to even, down", 45, 228.75f + 2.5f * 114.375f, -1, 2, 27.5f, 514.6875f},
                        Case{"snapped half to even, up", 45, 228.75f + 3.5f * 114.375f, -1, 4, 5, 629.0625f}}) {
    rec.TrackFraction = c.snap ? 0.75f : 0.85f;
    rec.KnobPos = keep;
    rec.Value = keep;
    rec.SnapToTicks = c.snap;
    float X = c.x, Y = c.y;
    const long long drawn = pic.DrawSerial();
    widgets::DragSlider(rec, pic, X, Y);
    EXPECT_NEAR(rec.KnobPos, c.knob, 1e-4) << c.name;
    EXPECT_NEAR(rec.Value, c.value, 1e-3) << c.name;
    EXPECT_EQ(Y, c.lastY) << c.name << ": the clamped position goes back to the caller";
    EXPECT_EQ(rec.LastY, c.lastY) << c.name;
    EXPECT_EQ(rec.LastX, c.x) << c.name;
    EXPECT_EQ(pic.DrawSerial() == drawn, c.knob == keep) << c.name << ": the knob is repainted only in the band";
  }
}

TEST_F(SliderDragTest, GrabTakesTheKnobInsideTheFrameOnly) {
  SliderRec& rec = Rec(0);
  const float H = static_cast<float>(Pic(1).ScaleHeight());
  struct Case {
    float x, y;
    bool held;
  };
  for (const Case& c : {Case{45, 30, false}, Case{45, 31, true}, Case{45, H - 30, false}, Case{45, H - 31, true},
                        Case{172.5f, 400, false}, Case{-97.5f, 400, false}, Case{-97, 400, true}}) {
    rec.KnobHeld = 0;
    float X = c.x, Y = c.y;
    widgets::GrabSlider(rec, Pic(1), X, Y);
    EXPECT_EQ(rec.KnobHeld != 0, c.held) << c.x << "," << c.y;
  }
}

TEST_F(SliderDragTest, PlacementMovesTheKnobAndSetsTheBar) {
  SliderRec& rec = Rec(0);
  auto& bar = f().VScroll1(3);
  // above the top: the knob ends at the top with the top value
  rec.Value = 80;
  mainwin::Main().UpdateSliderTexts(1);
  EXPECT_EQ(rec.Value, 50);
  EXPECT_EQ(rec.KnobPos, 0);
  EXPECT_EQ(bar.Value(), 50);
  // 0 on a 0..255 slider reaches the bottom end and gives the bar 0
  rec.TopValue = 255;
  rec.BottomValue = 0;
  rec.Value = 0;
  mainwin::Main().UpdateSliderTexts(1);
  EXPECT_EQ(rec.Value, 0);
  EXPECT_EQ(rec.KnobPos, 4);
  EXPECT_EQ(bar.Value(), 0);
  // the bar takes the value rounded half to even
  struct Case {
    float top;
    int bar;
  };
  for (const Case& c : {Case{6.5f, 6}, Case{7.5f, 8}}) {
    rec.TopValue = c.top;
    rec.Value = 100;
    mainwin::Main().UpdateSliderTexts(1);
    EXPECT_EQ(bar.Value(), c.bar) << c.top;
  }
}

// A placement repeated with the same value ends where the first one did, wherever the knob
// was dragged meanwhile; a changed range places it anew.
TEST_F(SliderDragTest, ARepeatedPlacementEndsWhereTheFirstDid) {
  SliderRec& rec = Rec(5);  // AF gain, slider 6
  rec.TopValue = 255;
  rec.BottomValue = 0;
  struct State {
    float knobPos, value, lastY;
    int bar;
  };
  auto place = [&](float v) {
    rec.Value = v;
    mainwin::Main().UpdateSliderTexts(6);
    return State{rec.KnobPos, rec.Value, rec.LastY, f().AFGain.Value()};
  };
  const State first = place(128);
  float X = 75, Y = M(6) + 40;  // the operator drags the knob elsewhere
  widgets::DragSlider(rec, Pic(6), X, Y);
  ASSERT_NE(rec.KnobPos, first.knobPos);
  const State again = place(128);
  EXPECT_EQ(again.knobPos, first.knobPos);
  EXPECT_EQ(again.value, first.value);
  EXPECT_EQ(again.lastY, first.lastY);
  EXPECT_EQ(again.bar, first.bar);
  rec.TopValue = 127;  // another range: 128 is above the top now
  const State narrower = place(128);
  EXPECT_EQ(narrower.knobPos, 0);
  EXPECT_EQ(narrower.value, 127);
}

TEST_F(SliderDragTest, AValueSetByCodeStaysWhatWasSet) {
  // side tone 0..999: a twip of track is worth more than one unit
  auto& m = f();
  SliderRec& rec = Rec(3);
  rec.TopValue = 999;
  rec.BottomValue = 0;
  int changes = 0;
  m.VScroll2.Change.connect([&] { ++changes; });
  for (float v : {700.0f, 350.0f, 5.0f, 999.0f}) {
    changes = 0;
    rec.Value = v;
    mainwin::Main().UpdateSliderTexts(4);
    EXPECT_EQ(rec.Value, v);
    EXPECT_EQ(m.VScroll2.Value(), static_cast<int>(v));
    EXPECT_EQ(changes, 1) << v << ": one change of the bar, no drift after it";
  }
  EXPECT_EQ(m.SendTone.Text(), "999");
}

TEST_F(SliderDragTest, CwSpeedBarOnlyWithinItsRange) {
  auto& bar = f().VScroll1(0);
  bar.Value = 20;
  for (float v : {51.0f, 4.0f}) {
    Rec(1).Value = v;
    mainwin::Main().UpdateSliderTexts(2);
    EXPECT_EQ(bar.Value(), 20) << v;
    EXPECT_EQ(f().CWSpeed.Text(), v > 9 ? "51" : "04");
  }
  Rec(1).Value = 30;
  mainwin::Main().UpdateSliderTexts(2);
  EXPECT_EQ(bar.Value(), 30);
}

TEST_F(SliderDragTest, ABarThatRefusesTheValueEndsTheRefreshQuietly) {
  auto& bar = f().VScroll1(3);
  bar.Min = 20;
  bar.Max = 0;
  bar.Value = 10;
  Rec(0).Value = 40;
  EXPECT_NO_THROW(mainwin::Main().UpdateSliderTexts(1));
  EXPECT_EQ(bar.Value(), 10);
  EXPECT_EQ(f().SliderValueText[0], "   40");
  EXPECT_NEAR(Rec(0).Value, 40, 0.1) << "the knob was placed";
  EXPECT_EQ(bar.Value(), 10);
  EXPECT_NO_THROW(mainwin::Main().UpdateSliderTexts(12)) << "not a slider: nothing";
}

TEST_F(SliderDragTest, TwinsScanFromTheLastDragPosition) {
  SliderRec& rec = Rec(2);  // slider 3, 50 at the top, 5 at the bottom
  ui::PictureBox& pic = Pic(3);
  float X = 45, Y = 500;
  widgets::DragSlider(rec, pic, X, Y);
  const float start = rec.KnobPos;
  // raised: upward from 500
  rec.Value = 40;
  mainwin::Main().UpdateSliderTexts2(3);
  EXPECT_LT(rec.KnobPos, start);
  EXPECT_GE(rec.Value, 40);
  EXPECT_LT(rec.Value, 41);
  // lowered: downward from there
  const float up = rec.KnobPos;
  rec.Value = 10;
  mainwin::Main().UpdateSliderTexts3(3);
  EXPECT_GT(rec.KnobPos, up);
  EXPECT_LE(rec.Value, 10.5);
  // a target on the other side of the start: the first step ends it where it was
  const float last = rec.LastY;
  rec.Value = 45;
  mainwin::Main().UpdateSliderTexts3(3);
  EXPECT_EQ(rec.LastY, last);
  EXPECT_EQ(f().VScroll1(1).Value(), static_cast<int>(std::nearbyint(rec.Value)));
}

// The placement serves pending events once before it moves the knob; a refresh of the same
// slider arriving then is done first and the outer placement goes to the newer value.
TEST_F(SliderDragTest, ANestedRefreshOfTheSameSliderDuringAPlacement) {
  SliderRec& rec = Rec(5);  // AF gain, slider 6
  rec.TopValue = 255;
  rec.BottomValue = 0;
  rec.Value = 200;
  bool nested = false;
  clock.after(0.0005, [&] {
    nested = true;
    rec.Value = 30;
    mainwin::Main().UpdateSliderTexts(6);
  });
  mainwin::Main().UpdateSliderTexts(6);
  EXPECT_TRUE(nested);
  EXPECT_EQ(rec.Value, 30) << "the outer placement took the newer value";
  EXPECT_EQ(f().AFGain.Value(), static_cast<int>(std::nearbyint(rec.Value)));
}

}  // namespace
}  // namespace widgetstest
