// The band chart, the spot sweeps and the band-scan presets.
#include "accessories/set_scan_f.h"
#include "tests/tuning/tuning_fixture.h"
#include "tests/support/faces.h"

namespace tuningtest {
namespace {

// Checks the chart's geometry and what moves along it: the ruler ticks, the pointer Label7 that
// follows HScroll1, the sweeps that creep the pointer sideways, and the scan presets filled in
// from the current band. Slider writes run the change handler that places the pointer, while
// dragging the thumb also tunes. The sweeps run on the fixture's clock, whose yields the tests
// count or use to watch the pointer.
class Chart : public TuningTest {
 protected:
  int VisibleTicks() {
    int n = 0;
    // Each visible tick adds 1. The loop runs past the longest ruler, 350 ticks, so ticks left
    // over from a band drawn before are counted too.
    for (int i = 1; i <= 400; ++i) n += f->Label6(i).Visible();
    return n;
  }
};

TEST_F(Chart, RulerByBand) {
  struct Case {
    int band, ticks;
    // The positions fit 200 + i * step: for band 20 the step is 21.85, so tick 1 is at 221.85 and
    // tick 350 at 7847.5. Row order matters, as going from 350 ticks to 200 shows that the surplus
    // is hidden.
    double first, last;
  } cases[] = {{20, 350, 221.85, 7847.5}, {0, 200, 240, 8200}, {440, 200, 240, 8200},
               {30, 50, 353, 7850},       {160, 200, 238.25, 7850}, {6, 200, 238, 7800}};
  for (const Case& c : cases) {
    f->BandCode = c.band;
    f->ChartLines();
    EXPECT_EQ(VisibleTicks(), c.ticks) << c.band;
    EXPECT_DOUBLE_EQ(f->Label6(1).Left(), c.first) << c.band;
    EXPECT_DOUBLE_EQ(f->Label6(c.ticks).Left(), c.last) << c.band;
    EXPECT_EQ(f->Label6(10).Top(), 3450) << c.band;
    EXPECT_EQ(f->Label6(11).Top(), 3550) << c.band;
  }
  f->BandCode = 60;
  f->ChartLines();
  EXPECT_EQ(VisibleTicks(), 5);
  // Band 60 has no even step: its five ticks have fixed places, from right to left, all at the
  // taller height.
  const double at[] = {7850, 6200, 4100, 3600, 240};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(f->Label6(i).Left(), at[i - 1]);
    EXPECT_EQ(f->Label6(i).Top(), 3450);
  }
  f->gh(3).Visible = true;
  f->ChartLines();
  EXPECT_FALSE(f->gh(3).Visible());
}

TEST_F(Chart, PointerFollowsTheSlider) {
  struct Case {
    int left, right, value;
    double pointer;
  } cases[] = {{14350, 14000, 14350, 220}, {14350, 14000, 14000, 7820}, {14350, 14000, 14175, 4020},
               {100, 100, 100, 220},       {30000, -30000, 0, 220}};
  // The pointer is 220 + 7600 * (left - value) / (left - right): 14175 is halfway, so 220 + 3800 =
  // 4020. Equal ends would divide by zero and give 220. The last row also expects 220, although
  // its value lies midway.
  for (const Case& c : cases) {
    f->HScroll1.Min = c.left;
    f->HScroll1.Max = c.right;
    f->HScroll1.Value = c.value;
    f->HScroll1_Change();
    EXPECT_DOUBLE_EQ(f->Label7.Left(), c.pointer) << c.left << " " << c.right << " " << c.value;
  }
}

TEST_F(Chart, DraggingTheThumbTunesClickingOnlyMovesThePointer) {
  struct Case {
    int band;
    const char* freq;
    int value;
    const char* tuned;
  } cases[] = {{20, "14000", 14025, " 14025"}, {2, "144000", 1000, " 144000"}, {23, "1240000", 1000, " 1242000"}};
  // The slider value is not always kHz: 1000 stands for 144000 on band 2 and 1242000 on band 23.
  // The band is therefore asserted before the drag.
  for (const Case& c : cases) {
    ReadFace(f->FreqDisp).Text = c.freq;
    ASSERT_EQ(f->BandCode, c.band);
    Clear();
    f->HScroll1.InputScroll(c.value);
    EXPECT_EQ(ReadFace(f->FreqDisp).Text(), c.tuned);
    EXPECT_EQ(Sends(), 1);
  }
  ReadFace(f->FreqDisp).Text = "14100";
  const double before = f->Label7.Left();
  f->HScroll1.InputValue(14200);
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14100");
  EXPECT_NE(f->Label7.Left(), before);
}

TEST_F(Chart, SweepsCreepToTheEndAndComeBack) {
  Display("14200");
  f->HScroll1.Min = 14350;
  f->HScroll1.Max = 14000;
  f->HScroll1.Value = 14175;
  ASSERT_EQ(f->Label7.Left(), 4020);
  f->SetAutoMode(true);
  f->Mode.Caption = "?";
  long long yieldsBefore = clock.yields;
  f->Command48.InputClick();
  // From 4020 the sweep visits 4019 down to 100, which is 3920 positions and at least 184240
  // yields.
  EXPECT_GE(clock.yields - yieldsBefore, (4019 - 100 + 1) * 47) << "47 yields at every position";
  EXPECT_EQ(f->Label7.Left(), 4020);
  EXPECT_EQ(f->Mode.Caption(), "USB") << "the automatic mode runs at the end";
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14200");
  EXPECT_EQ(f->HScroll1.Value(), 14175);

  f->HScroll1.Value = 14000;
  ASSERT_EQ(f->Label7.Left(), 7820);
  yieldsBefore = clock.yields;
  f->Command50.InputClick();
  EXPECT_LT(clock.yields - yieldsBefore, 47) << "right of 7800: no position to visit";
  EXPECT_EQ(f->Label7.Left(), 7820);
}

TEST_F(Chart, SweepMovesThePointerEvery101Positions) {
  f->HScroll1.Min = 14350;
  f->HScroll1.Max = 14000;
  f->HScroll1.Value = 14175;
  std::vector<double> seen;
  f->Label7.Left = 4020;
  // watch the pointer between yields
  double last = 4020;
  // The watcher runs while the sweep yields, notes each new position and sets itself up again
  // until it has three.
  std::function<void()> watch = [&] {
    if (f->Label7.Left() != last) seen.push_back(last = f->Label7.Left());
    if (seen.size() < 3) clock.after(0.0005, watch);
  };
  clock.after(0.0005, watch);
  f->NXTSpot();
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[0], 4019);
  // The first gap is 100 positions, from 4019 to 3919; the next is the full 101, to 3818.
  EXPECT_EQ(seen[1], 3919);
  EXPECT_EQ(seen[2], 3818);
}

TEST_F(Chart, ScanPresets) {
  struct Case {
    const char* freq;
    int bandBefore, band;
    const char* start;
    const char* end;
  } cases[] = {{"14025", 0, 20, "14000", "14060"}, {"14300", 0, 20, "14000", "14060"},
               {"14320", 15, 15, "21000", "21060"}, {"4200", 20, 80, "3500", "3560"},
               {"7900", 20, 40, "7000", "7060"},   {"0", 160, 160, "1800", "1860"}};
  for (const Case& c : cases) {
    Display(c.freq);
    // Set after Display, which works out a band of its own. A frequency that fits no preset keeps
    // this band, as 14320 does with 15, while 4200 and 7900 still count as 80 and 40 although they
    // lie above those bands' edges.
    f->BandCode = c.bandBefore;
    f->Command37.InputMouseDown(ui::vbRightButton, 0, 5, 5);
    auto& scan = ui::Forms::get<accessories::SetScanF>();
    EXPECT_EQ(f->BandCode, c.band) << c.freq;
    EXPECT_EQ(scan.StartFreq.Text(), c.start) << c.freq;
    EXPECT_EQ(scan.EndFreq.Text(), c.end) << c.freq;
    EXPECT_EQ(scan.Seconds.Text(), ".5");
    EXPECT_EQ(scan.Increment.Text(), ".5");
    EXPECT_TRUE(scan.Visible());
    auto& s = accessories::ScanSettings();
    EXPECT_EQ(s.StartKHz, vb::Val(c.start));
    EXPECT_EQ(s.EndKHz, vb::Val(c.end));
    EXPECT_EQ(s.StepKHz, 0.5);
    EXPECT_EQ(s.DwellSeconds, 0.5);
  }
  // 17 m has no preset: start and end stay
  Display("18100");
  f->Command37_MouseDown(1, 0, 0, 0);
  EXPECT_EQ(f->BandCode, 17);
  // The 1800 is left over from the table's last row, so another row added at its end would change
  // this value.
  EXPECT_EQ(ui::Forms::get<accessories::SetScanF>().StartFreq.Text(), "1800");
}

}  // namespace
}  // namespace tuningtest
