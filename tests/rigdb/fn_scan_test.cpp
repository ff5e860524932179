// The scan over the marked function records and the level meter button.
#include <gtest/gtest.h>

#include "accessories/set_scan_f.h"
#include "sound/meter_input.h"
#include "tests/rigdb/fn_fixture.h"

namespace {

using rigdb::FNForm;
using rigdbtest::FnFormTest;
using V = std::vector<std::string>;

class FnScan : public FnFormTest {
 protected:
  void SetUp() override {
    FnFormTest::SetUp();
    accessories::ScanSettings() = {};
  }
  void TearDown() override {
    accessories::ScanSettings() = {};
    sound::SetMeterPeakSource({});
    FnFormTest::TearDown();
  }
  // Rows A..D at 14010 .. 14040 kHz with the given scan marks.
  void Rows(const char* marks) {
    const char* names[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
      std::string mark = marks[i] == '-' ? "" : std::string(1, marks[i]);
      Record(names[i], "140" + std::to_string(i + 1) + "0.00", i == 1 ? "LSB" : "", mark);
    }
  }
  FNForm& Ready(const std::string& dwell, const std::string& start = "14010.00", const std::string& end = "14040.00") {
    auto& w = Open();
    w.Text1.Text = dwell;
    w.ScanStartF.Text = start;
    w.ScanEndF.Text = end;
    return w;
  }
  // The frequencies recalled during n ticks (each recall sends once).
  V Run(FNForm& w, int ticks) {
    V recalled;
    for (int t = 0; t < ticks; ++t) {
      log.clear();
      w.Timer1.Fire();
      V sends;
      for (const auto& e : log)
        if (e.rfind("send ", 0) == 0) sends.push_back(e.substr(5));
      for (const auto& sent : sends) recalled.push_back(std::to_string(t + 1) + ":" + sent.substr(0, sent.find(' ')));
    }
    return recalled;
  }
};

// The first step recalls the start row (marked or not), as every round after the wrap does.
TEST_F(FnScan, StepsThroughTheMarkedRowsFromTheStartRowAndWraps) {
  Rows("-Y-Y");
  auto& w = Ready("3");
  w.Command4_Click();
  EXPECT_TRUE(accessories::ScanSettings().RecordScanning);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(Run(w, 18), (V{"3:14010.00", "6:14020.00", "9:14040.00", "12:14010.00", "15:14020.00", "18:14040.00"}));
  EXPECT_TRUE(accessories::ScanSettings().RecordScanning);
}

TEST_F(FnScan, StopsWhenNoMarkedRowFollows) {
  Rows("-Y--");
  auto& w = Ready("3");
  w.Command4_Click();
  EXPECT_EQ(Run(w, 9), (V{"3:14010.00", "6:14020.00", "9:14020.00"}));  // the current row once more
  EXPECT_FALSE(accessories::ScanSettings().RecordScanning);
  EXPECT_EQ(dialogs.prompts(), (V{"Could not find a row that had a 'Y' in the scan field"}));
  EXPECT_TRUE(Run(w, 6).empty());
}

TEST_F(FnScan, DwellTimes) {
  struct Case {
    const char* dwell;
    V recalled;
  };
  const Case cases[] = {{"2.5", {"3:14010.00", "6:14020.00"}},
                        {"0", {"1:14010.00", "1:14020.00", "2:14040.00", "3:14010.00", "3:14020.00"}},
                        {"", {"1:14010.00", "1:14020.00", "2:14040.00", "3:14010.00", "3:14020.00"}},
                        {"40000", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dwell);
    Clear("rigfn");
    Rows("-Y-Y");
    auto& w = Ready(c.dwell);
    w.StepTicks = 0;
    w.WrapPending = false;
    w.Command4_Click();
    // with no dwell time the wrap and the next search fall on the same tick
    EXPECT_EQ(Run(w, c.dwell == std::string("0") || !*c.dwell ? 3 : 6), c.recalled);
    ui::Forms::Unload(w);
    accessories::ScanSettings() = {};
  }
}

TEST_F(FnScan, MarksAreAYInEitherCase) {
  Record("A", "14010.00");
  Record("B", "14020.00", "", "y");
  Record("C", "14030.00", "", "Yes");
  Record("D", "14040.00", "", "Y");
  auto& w = Ready("1");
  w.Command4_Click();
  EXPECT_EQ(Run(w, 3), (V{"1:14010.00", "2:14020.00", "3:14040.00"}));
}

TEST_F(FnScan, StartMarks) {
  Record("A", "14060.00");
  Record("O'Brien", "O'Brien");
  auto& w = Open();
  // missing marks
  w.Command4_Click();
  EXPECT_EQ(dialogs.prompts().back(), "Please set the start and end frequencies before clicking the scan button.");
  // a mark matching no row
  w.ScanStartF.Text = "14060";
  w.ScanEndF.Text = "14060.00";
  accessories::ScanSettings().RecordScanning = true;
  w.Command4_Click();
  EXPECT_EQ(dialogs.prompts().back(), "Could not find 14060");
  EXPECT_FALSE(accessories::ScanSettings().RecordScanning);
  // every character of a mark is matched as it stands
  w.ScanStartF.Text = "O'Brien";
  w.Command4_Click();
  EXPECT_TRUE(accessories::ScanSettings().RecordScanning);
  EXPECT_EQ(w.DBGrid1.Row(), 1);
}

TEST_F(FnScan, MarkButtonsTakeTheCurrentRow) {
  Record("A", "14010.00");
  Record("B", "14020.00");
  auto& w = Open();
  accessories::ScanSettings().RecordScanning = true;
  Select(w, 1);
  w.Command5_Click();
  EXPECT_EQ(w.ScanStartF.Text(), "14020.00");
  EXPECT_FALSE(accessories::ScanSettings().RecordScanning);
  Select(w, 0);
  accessories::ScanSettings().RecordScanning = true;
  w.Command6_Click();
  EXPECT_EQ(w.ScanEndF.Text(), "14010.00");
  EXPECT_FALSE(accessories::ScanSettings().RecordScanning);
  EXPECT_EQ(dialogs.prompts(), (V{"Start Freq set at 14020.00", "End Freq set at 14010.00"}));
}

TEST_F(FnScan, StopAndContinue) {
  Rows("YY-Y");
  auto& w = Ready("2", "14010.00", "14040.00");
  w.Command4_Click();
  EXPECT_EQ(Run(w, 4), (V{"2:14010.00", "4:14020.00"}));
  w.Command7_Click();
  EXPECT_TRUE(Run(w, 4).empty());
  const double before = clk::Monotonic();
  w.Command10_Click();  // goes on from B, after waiting the dwell time and a second
  EXPECT_NEAR(clk::Monotonic() - before, 3.0, 0.01);
  EXPECT_TRUE(accessories::ScanSettings().RecordScanning);
  EXPECT_EQ(Run(w, 2), (V{"2:14040.00"}));
}

// The scan recalls a row as the grid does: its frequency sent once, then its mode.
TEST_F(FnScan, RecallSendsTheFrequencyOnceThenTheMode) {
  Rows("-Y--");
  auto& w = Ready("1");
  w.Command4_Click();
  w.Timer1.Fire();  // the start row
  ResetLog();
  w.Timer1.Fire();
  EXPECT_EQ(log, (V{"send 14020.00 locked", "mode LSB"}));
}

TEST_F(FnScan, StepsWhileTheWindowIsHidden) {
  Rows("-Y-Y");
  auto& w = Ready("1");
  EXPECT_FALSE(w.Visible());
  w.Command4_Click();
  EXPECT_EQ(Run(w, 2), (V{"1:14010.00", "2:14020.00"}));
}

TEST_F(FnScan, StepsOverTheRowsAsTheyAreNow) {
  Rows("-Y-Y");
  auto& w = Ready("1");
  w.Command4_Click();
  // a record marked and a marked record deleted while the window is hidden
  Change("rigfn", "RigName", "C", "Scan", "Y");
  Remove("rigfn", "RigName", "B");
  EXPECT_EQ(Run(w, 3), (V{"1:14010.00", "2:14030.00", "3:14040.00"}));
}

TEST_F(FnScan, LevelMeterButton) {
  auto& w = Open();
  auto& scan = accessories::ScanSettings();
  // no input can be opened: the level stop stays off
  w.Command11_Click();
  EXPECT_FALSE(scan.RecordVuStop);
  EXPECT_EQ(w.Command11.Caption(), "Start VU");
  EXPECT_EQ(dialogs.shown.size(), 1u);
  sound::SetMeterPeakSource([] { return int16_t{5}; });
  w.Command11_Click();
  EXPECT_TRUE(scan.RecordVuStop);
  EXPECT_TRUE(sound::MeterInputOpen());
  EXPECT_EQ(w.Command11.Caption(), "Stop VU");
  w.Command11_Click();
  EXPECT_FALSE(scan.RecordVuStop);
  EXPECT_FALSE(sound::MeterInputOpen());
  EXPECT_EQ(w.Command11.Caption(), "Start VU");
}

// The level stop of the main window's fast timer on this window's sliders.
TEST_F(FnScan, LevelStop) {
  struct Case {
    int peak, gain, threshold;
    bool stops;
    int level;
  };
  const Case cases[] = {{9, 1, 90, false, 9},  {10, 1, 90, true, 10}, {1, 10, 90, true, 10},
                        {0, 1, 100, true, 0},  {128, 10, 0, false, 99}, {20, 0, 90, true, 20}};
  auto& w = Open();
  w.Show();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.peak << " " << c.gain << " " << c.threshold);
    sound::SetMeterPeakSource([p = c.peak] { return static_cast<int16_t>(p); });
    w.Slider2.Value = c.gain;
    w.Slider1.Value = c.threshold;
    accessories::ScanSettings().RecordVuStop = true;
    accessories::ScanSettings().RecordScanning = true;
    main->Timer1_Timer();
    EXPECT_EQ(w.ProgressBar1.Value(), c.level);
    EXPECT_EQ(accessories::ScanSettings().RecordScanning, !c.stops);
    if (c.gain == 0) {
      EXPECT_EQ(w.Slider2.Value(), 1);
    }
  }
}

}  // namespace
