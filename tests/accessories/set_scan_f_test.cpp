// The band-scan settings window: its boxes and ScanSettings, the presets, the band found at
// load, the Close check, the Scan and level buttons, the sound source and its state file,
// and a scan stepped by the main window's fast timer.
#include "accessories/set_scan_f.h"

#include <cstdio>

#include "accessories/window_files.h"
#include "rigdb/fn_form.h"
#include "sound/meter_input.h"
#include "tests/accessories/acc_fixture.h"
#include "tests/support/faces.h"

namespace acctest {
namespace {

using accessories::ScanBand;
using accessories::ScanSettings;
using accessories::SetScanF;
using Strings = std::vector<std::string>;

class SetScan : public AccTest {
 protected:
  void SetUp() override {
    AccTest::SetUp();
    ScanSettings() = {};
    ScanBand = 0;
    sound::CaptureDevice = -1;
    sound::CaptureBytes = 0;
    sound::SetCaptureDeviceNames({});
  }
  void TearDown() override {
    sound::SetMeterPeakSource(nullptr);
    sound::CloseMeterInput();
    ScanSettings() = {};
    AccTest::TearDown();
  }
  SetScanF& Scan() { return ui::Forms::get<SetScanF>(); }
  void Display(const std::string& freq) { ReadFace(f().FreqDisp).Text = freq; }
  // A Kenwood rig on port 1 that takes set-frequency commands, the port open and the
  // display at 14000 kHz.
  void KenwoodOnPort1At14000() {
    AddRig("TEST-KW", {{"RigType", "KENWOOD"}, {"SetFreq", "FA<FREQ11>;"}});
    Put("rig.ini", Crlf({"RIGPORT=1", "XRIG=TEST-KW", "RIG 1=TEST-KW", "SPEED 1=9600", "STOPBIT 1=1"}));
    KenwoodOnPort(1);
    f().Show();
    f().InitComm();
    ASSERT_TRUE(f().MSComm1.PortOpen()) << f().MSComm1.LastError();
    Display("14000");
    clock.wait(0.2);
  }
  static Strings Boxes(SetScanF& w) {
    return {w.StartFreq.Text(), w.EndFreq.Text(), w.Increment.Text(), w.Seconds.Text()};
  }
  static std::vector<double> Fields() {
    auto& s = ScanSettings();
    return {s.StartKHz, s.EndKHz, s.StepKHz, s.DwellSeconds};
  }
};

TEST(NumText, Table) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {{0.5, ".5"}, {0, "0"}, {14000, "14000"}, {14000.5, "14000.5"}, {-0.5, "-.5"},
               {14000.1 + 0.1, "14000.2"}};
  for (const Case& c : cases) EXPECT_EQ(accessories::NumText(c.v), c.text) << c.v;
}

TEST_F(SetScan, LoadSteps) {
  auto& w = f();
  w.Move(6000, 900);
  ScanSettings().StartKHz = 14000;
  ScanSettings().StepKHz = 0.5;
  sound::CaptureDevice = 5;
  auto& s = Scan();
  EXPECT_FALSE(s.Visible());
  EXPECT_TRUE(s.TopMost());
  EXPECT_EQ(s.ProgressBar1.Min(), 0);
  EXPECT_EQ(s.ProgressBar1.Max(), 128);
  EXPECT_EQ(sound::CaptureBytes, 800);
  EXPECT_EQ(s.Slider1.Value(), 90);
  EXPECT_EQ(s.Top(), 900);
  EXPECT_EQ(s.Left(), 6000 - (s.Width() + 100));
  EXPECT_EQ(Boxes(s), (Strings{"14000", "0", ".5", "0"}));
  EXPECT_EQ(Fields(), (std::vector<double>{14000, 0, 0.5, 0}));
  EXPECT_EQ(ReadFace(s.Command4).Caption(), "Scan");
  EXPECT_EQ(ReadFace(s.Command2).Caption(), "Start VU");
  EXPECT_EQ(ReadFace(s.DF).Caption(), "Microsoft Sound Mapper");
  EXPECT_EQ(sound::CaptureDevice, 5);  // no state file: SetSound is not called
}

// No room on the main window's left: on its right, not over it.
TEST_F(SetScan, PlacedOnTheScreen) {
  f().Move(500, 900);
  EXPECT_EQ(Scan().Left(), f().Left() + f().Width());
  EXPECT_EQ(Scan().Top(), 900);
}

TEST_F(SetScan, SoundSourceItemsNameTheDevices) {
  sound::SetCaptureDeviceNames({"USB Audio", "Line In"});
  auto& s = Scan();
  EXPECT_EQ(ReadFace(s.S0).Caption(), "USB Audio");
  EXPECT_EQ(ReadFace(s.S1).Caption(), "Line In");
  EXPECT_EQ(ReadFace(s.S2).Caption(), "");
  EXPECT_FALSE(s.S2.Visible());
}

// Each box sets its field as it is typed while its text is a number (empty: 0); a text that
// is no number ("7060abc", "14,000") leaves the field as it was, and Scan does not start
// then: it says which box holds what.
TEST_F(SetScan, BoxesSetTheirFieldsAtOnce) {
  auto& s = Scan();
  s.StartFreq.Text = "7000";
  s.EndFreq.Text = "7060";
  s.Increment.Text = "-1.5";
  s.Seconds.Text = "";
  EXPECT_EQ(Fields(), (std::vector<double>{7000, 7060, -1.5, 0}));
  s.Seconds.Text = "2.5";
  EXPECT_EQ(ScanSettings().DwellSeconds, 2.5);
  struct Case {
    ui::TextBox& box;
    const char* text;
    const char* said;
  };
  const Case cases[] = {
      {s.EndFreq, "7060abc", "End Freq: \"7060abc\" is not a number"},
      {s.StartFreq, "14,000", "Start Freq: \"14,000\" is not a number"},
      {s.Increment, ".5.", "Increment: \".5.\" is not a number"},
      {s.Seconds, "0.5s", "Seconds: \"0.5s\" is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string was = c.box.Text();
    const std::vector<double> before = Fields();
    c.box.Text = c.text;
    EXPECT_EQ(Fields(), before);
    dialogs.shown.clear();
    s.Command4.InputClick();
    EXPECT_FALSE(ScanSettings().BandScanning);
    EXPECT_EQ(dialogs.prompts(), std::vector<std::string>{c.said});
    c.box.Text = was;
  }
  s.Command4.InputClick();
  EXPECT_TRUE(ScanSettings().BandScanning);
  s.Command4.InputClick();
}

TEST_F(SetScan, FocusSelectsTheWholeText) {
  auto& s = Scan();
  s.Show();
  s.EndFreq.Text = "14060";
  s.EndFreq.SetFocus();
  EXPECT_EQ(s.EndFreq.SelStart(), 0);
  EXPECT_EQ(s.EndFreq.SelLength(), 5);
}

TEST_F(SetScan, ClearWithTheLeftButton) {
  auto& s = Scan();
  s.StartFreq.Text = "14000";
  s.EndFreq.Text = "14060";
  s.Increment.Text = ".5";
  s.Seconds.Text = "1";
  s.Command3.InputMouseDown(ui::vbLeftButton, 0, 10, 10);
  EXPECT_EQ(Boxes(s), (Strings{"", "", "", ""}));
  EXPECT_EQ(Fields(), (std::vector<double>{0, 0, 0, 0}));
}

TEST_F(SetScan, PresetWithAnyOtherButton) {
  struct Case {
    const char* display;
    int bandBefore;
    int button;
    int band;
    Strings boxes;  // start, end, increment, seconds
  } cases[] = {
      {"14200", 0, ui::vbRightButton, 20, {"14000", "14060", ".5", ".5"}},
      {"14200", 0, ui::vbMiddleButton, 20, {"14000", "14060", ".5", ".5"}},
      {"18115", 0, ui::vbRightButton, 17, {"1", "2", ".5", ".5"}},   // no preset: start and end stay
      {"10100", 40, ui::vbRightButton, 40, {"7000", "7060", ".5", ".5"}},  // no hit: the last band
      {"10100", 0, ui::vbRightButton, 0, {"1", "2", ".5", ".5"}},
      {"4400", 0, ui::vbRightButton, 80, {"3500", "3560", ".5", ".5"}},
      {"29700", 0, ui::vbRightButton, 10, {"28000", "28060", ".5", ".5"}},
      {"1800", 0, ui::vbRightButton, 160, {"1800", "1860", ".5", ".5"}},
      {"21450", 0, ui::vbRightButton, 15, {"21000", "21060", ".5", ".5"}},
      {"24890", 0, ui::vbRightButton, 12, {"1", "2", ".5", ".5"}},
      {"52000", 0, ui::vbRightButton, 6, {"1", "2", ".5", ".5"}},
      {"14300.01", 0, ui::vbRightButton, 0, {"1", "2", ".5", ".5"}},
  };
  for (const Case& c : cases) {
    ui::Forms::Reset();
    ScanSettings() = {};
    Display(c.display);
    auto& s = Scan();
    s.StartFreq.Text = "1";
    s.EndFreq.Text = "2";
    ScanBand = static_cast<int16_t>(c.bandBefore);
    s.Command3.InputMouseDown(c.button, 0, 10, 10);
    EXPECT_EQ(ScanBand, c.band) << c.display;
    EXPECT_EQ(Boxes(s), c.boxes) << c.display;
    EXPECT_EQ(Fields(), (std::vector<double>{vb::Val(c.boxes[0]), vb::Val(c.boxes[1]), 0.5, 0.5})) << c.display;
  }
}

TEST_F(SetScan, HoverText) {
  auto& s = Scan();
  s.Command3.InputMouseMove(0, 0, 5, 5);
  EXPECT_EQ(s.Command3.ToolTipText(), "Left click to clear. Right click to set new paramaters");
}

TEST_F(SetScan, BandAtLoad) {
  struct Case {
    const char* display;
    int before, band;
  } cases[] = {{"7150", 0, 40},       {"21200", 0, 15},     {"19000", 0, 10},    {"148000", 3, 3},
               {"14350", 0, 20},      {"3750", 0, 80},      {"1900", 0, 160},    {"55000", 0, 6},
               {"144500", 0, 2},      {"432000", 0, 440},   {"903000", 0, 35},   {"1296000", 0, 23},
               {"224000", 0, 220},    {"10100", 40, 40},    {"200000", 7, 7}};  // the 220 band has both edges
  for (const Case& c : cases) {
    ui::Forms::Reset();
    Display(c.display);
    ScanBand = static_cast<int16_t>(c.before);
    Scan();
    EXPECT_EQ(ScanBand, c.band) << c.display;
  }
}

TEST_F(SetScan, CloseChecksTheEndFrequency) {
  struct Case {
    const char* start;
    const char* end;
    const char* upper;  // ToF
    bool closes;
  } cases[] = {{"14000", "14060", "14350", true},  {"14000", "", "0", true},
               {"14000", "14400", "14350", false}, {"14000", "14000", "14350", false},
               {"", "14350", "14350", true},       {"14000", "14060", "", false}};
  for (const Case& c : cases) {
    ui::Forms::Reset();
    dialogs.shown.clear();
    auto& s = Scan();
    s.Show();
    s.StartFreq.Text = c.start;
    s.EndFreq.Text = c.end;
    f().SetBandEdges(0, vb::Val(c.upper));
    s.Command1.InputClick();
    EXPECT_EQ(ui::Forms::find<SetScanF>() == nullptr, c.closes) << c.start << "-" << c.end << " " << c.upper;
    EXPECT_EQ(dialogs.prompts(), c.closes ? Strings{} : Strings{"Invalid End Frequency"});
  }
}

// The end bound is the band's upper edge the operator chose with a band key, and it stays
// that band's while general coverage is on (which opens the tuning range to 30000 kHz).
TEST_F(SetScan, CloseChecksTheEndAgainstTheBandChosen) {
  auto& w = f();
  w.Command9.InputClick();  // 80 m
  auto closes = [&](const char* end) {
    auto& s = Scan();
    s.Show();
    s.StartFreq.Text = "3500";
    s.EndFreq.Text = end;
    dialogs.shown.clear();
    s.Command1.InputClick();
    const bool closed = ui::Forms::find<SetScanF>() == nullptr;
    if (!closed) ui::Forms::Unload(s);
    return closed;
  };
  EXPECT_EQ(ReadFace(w.ToF).Caption(), " 4000");
  EXPECT_TRUE(closes("3990"));
  EXPECT_FALSE(closes("4010"));
  w.Command35.InputClick();  // general coverage
  ASSERT_TRUE(w.GeneralCoverage);
  EXPECT_EQ(w.BandHigh, 30000);
  EXPECT_FALSE(closes("4010")) << "the band's edge, not the general-coverage range";
  w.Command35.InputClick();
  EXPECT_EQ(w.BandHigh, 4000);
  w.SetBand20();
  EXPECT_TRUE(closes("14300"));
  EXPECT_FALSE(closes("14400"));
}

TEST_F(SetScan, ScanButton) {
  auto& s = Scan();
  s.Command4.InputClick();
  EXPECT_EQ(ReadFace(s.Command4).Caption(), "Stop");
  EXPECT_TRUE(ScanSettings().BandScanning);
  EXPECT_FALSE(ScanSettings().RecordScanning);  // the function-record scan is that window's
  s.Command4.InputClick();
  EXPECT_EQ(ReadFace(s.Command4).Caption(), "Scan");
  EXPECT_FALSE(ScanSettings().BandScanning);
}

TEST_F(SetScan, LevelButton) {
  auto& s = Scan();
  // no input can be opened: the message says why, and the level stop is on all the same,
  // reading silence from the closed meter without waiting for it
  s.Command2.InputClick();
  EXPECT_EQ(dialogs.prompts().size(), 1u);
  EXPECT_FALSE(sound::MeterInputOpen());
  EXPECT_TRUE(ScanSettings().BandVuStop);
  EXPECT_EQ(ReadFace(s.Command2).Caption(), "Stop VU");
  EXPECT_EQ(sound::ReadMeterPeak(), 0);
  s.Command2.InputClick();
  EXPECT_FALSE(ScanSettings().BandVuStop);
  EXPECT_EQ(ReadFace(s.Command2).Caption(), "Start VU");
  sound::SetMeterPeakSource([] { return int16_t{3}; });
  s.Command2.InputClick();
  EXPECT_TRUE(ScanSettings().BandVuStop);
  EXPECT_TRUE(sound::MeterInputOpen());
  EXPECT_EQ(ReadFace(s.Command2).Caption(), "Stop VU");
  s.Command2.InputClick();
  EXPECT_FALSE(ScanSettings().BandVuStop);
  EXPECT_FALSE(sound::MeterInputOpen());
  EXPECT_EQ(ReadFace(s.Command2).Caption(), "Start VU");
}

// Each window's level stop is its own: switching one off leaves the other on, with the
// meter input open until neither is on.
TEST_F(SetScan, LevelStopsAreEachWindowsOwn) {
  auto& s = Scan();
  auto& fn = ui::Forms::get<rigdb::FNForm>();
  sound::SetMeterPeakSource([] { return int16_t{3}; });
  s.Command2.InputClick();
  fn.Command11.InputClick();
  EXPECT_TRUE(ScanSettings().BandVuStop);
  EXPECT_TRUE(ScanSettings().RecordVuStop);
  s.Command2.InputClick();
  EXPECT_FALSE(ScanSettings().BandVuStop);
  EXPECT_TRUE(ScanSettings().RecordVuStop);
  EXPECT_EQ(ReadFace(fn.Command11).Caption(), "Stop VU");
  EXPECT_TRUE(sound::MeterInputOpen());
  s.Command2.InputClick();
  fn.Command11.InputClick();
  EXPECT_TRUE(ScanSettings().BandVuStop);
  EXPECT_FALSE(ScanSettings().RecordVuStop);
  EXPECT_EQ(ReadFace(s.Command2).Caption(), "Stop VU");
  EXPECT_TRUE(sound::MeterInputOpen());
  s.Command2.InputClick();
  EXPECT_FALSE(sound::MeterInputOpen());
}

TEST_F(SetScan, SoundSourceMenu) {
  sound::SetCaptureDeviceNames({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"});
  auto& s = Scan();
  EXPECT_EQ(ReadFace(s.S8).Caption(), "i");  // the ninth device has the last item, the tenth none
  EXPECT_TRUE(s.S8.Visible());
  s.S4.InputClick();
  EXPECT_TRUE(ReadFace(s.S4).Checked());
  EXPECT_EQ(sound::CaptureDevice, 4);
  s.DF.InputClick();
  EXPECT_TRUE(ReadFace(s.DF).Checked());
  EXPECT_FALSE(ReadFace(s.S4).Checked());
  EXPECT_EQ(sound::CaptureDevice, -1);
  s.S8.InputClick();
  EXPECT_EQ(sound::CaptureDevice, 8);
  s.S8.InputClick();  // the ticked item again: none ticked
  for (auto* item : s.SoundItems()) EXPECT_FALSE(ReadFace(*item).Checked());
  EXPECT_EQ(sound::CaptureDevice, -1);
}

TEST_F(SetScan, StateFileRead) {
  struct Case {
    Strings lines;
    int slider1, slider2;
    std::vector<int> ticked;  // 0 DF, 1 S0 ...
    int device;
  } cases[] = {
      {{" 95", " 3", "False", "False", "False", "TRUE", "False", "False", "False", "False", "False", "False"},
       95, 3, {3}, 2},
      {{" 95", " 3", "TRUE", "False", "False", "False", "False", "False", "true", "False", "False", "False"},
       95, 3, {6}, 5},  // one source: the last one ticked
      {{"2.5", "abc"}, 2, 0, {}, -1},         // half to even; no number reads 0
      {{"150", "-1", "yes"}, 90, 0, {}, -1},  // outside the sliders: unchanged
      {{}, 90, 0, {}, -1},
  };
  for (const Case& c : cases) {
    ui::Forms::Reset();
    sound::CaptureDevice = 7;
    std::string text;
    for (const auto& l : c.lines) text += l + "\r\n";
    Put("SetScanF.txt", text);
    auto& s = Scan();
    EXPECT_EQ(s.Slider1.Value(), c.slider1) << text;
    EXPECT_EQ(s.Slider2.Value(), c.slider2) << text;
    std::vector<int> ticked;
    auto items = s.SoundItems();
    for (int i = 0; i < 10; ++i)
      if (ReadFace(*items[static_cast<size_t>(i)]).Checked()) ticked.push_back(i);
    EXPECT_EQ(ticked, c.ticked) << text;
    EXPECT_EQ(sound::CaptureDevice, c.device) << text;
  }
}

TEST_F(SetScan, UnloadWritesTheStateFile) {
  auto& s = Scan();
  sound::SetMeterPeakSource([] { return int16_t{3}; });
  s.Command2.InputClick();
  ASSERT_TRUE(ScanSettings().BandVuStop);
  s.Slider1.Value = 95;
  s.Slider2.Value = 3;
  s.S2.InputClick();
  ScanSettings().BandScanning = true;
  ScanSettings().StartKHz = 7000;
  ui::Forms::Unload(s);
  EXPECT_EQ(Get("SetScanF.txt").value_or(""),
            Crlf({" 95", " 3", "False", "False", "False", "True", "False", "False", "False", "False", "False",
                  "False"}));
  EXPECT_FALSE(ScanSettings().BandVuStop);
  EXPECT_FALSE(sound::MeterInputOpen());
  EXPECT_FALSE(ScanSettings().BandScanning);  // closing ends the scan; the range stays
  EXPECT_EQ(ScanSettings().StartKHz, 7000);
  // loaded again: the kept settings and the file's show
  auto& again = Scan();
  EXPECT_EQ(again.StartFreq.Text(), "7000");
  EXPECT_EQ(again.Slider1.Value(), 95);
  EXPECT_EQ(again.Slider2.Value(), 3);
  EXPECT_TRUE(ReadFace(again.S2).Checked());
  EXPECT_EQ(sound::CaptureDevice, 2);
}

// The scan itself is stepped by the main window's fast timer while the window is shown and
// its button reads "Stop".
TEST_F(SetScan, ScanFromOutsideTheRangeAndWrap) {
  auto& w = f();
  w.Show();
  Display("14200");
  auto& s = Scan();
  s.StartFreq.Text = "14000";
  s.EndFreq.Text = "14001";
  s.Increment.Text = ".5";
  s.Seconds.Text = ".5";
  s.Show();
  s.Command4.InputClick();
  Strings writes;
  w.FreqDisp.Change.connect([&] { writes.push_back(ReadFace(w.FreqDisp).Text()); });
  for (int i = 0; i < 49; ++i) w.Timer1.Fire();
  EXPECT_TRUE(writes.empty());
  w.Timer1.Fire();
  EXPECT_EQ(writes, (Strings{"14000"})) << "from outside the range: the start, which keeps its dwell";
  for (int i = 0; i < 150; ++i) w.Timer1.Fire();
  EXPECT_EQ(writes, (Strings{"14000", "14000.5", "14001", "14000"}));
  // Clear ends the scan on the next tick
  s.Command2.Caption = "Stop VU";
  s.Command3.InputMouseDown(ui::vbLeftButton, 0, 1, 1);
  w.Timer1.Fire();
  EXPECT_EQ(ReadFace(s.Command4).Caption(), "Scan");
  EXPECT_EQ(ReadFace(s.Command2).Caption(), "Start VU");
  EXPECT_FALSE(ScanSettings().BandScanning);
  EXPECT_FALSE(ScanSettings().BandVuStop);
}

// A band scan over a Kenwood rig on a pseudo-terminal: the rig gets the set-frequency
// commands at the dwell's pace from start to end and round again, until Stop.
TEST_F(SetScan, BandScanStepsTheRigUntilStop) {
  ASSERT_NO_FATAL_FAILURE(KenwoodOnPort1At14000());
  clock.yieldStep = 0;  // a tick is its 10 ms: the dwell counts time
  auto& kenwood = *rig;
  auto& w = f();
  kenwood.clearRecord();

  auto& s = Scan();
  s.StartFreq.Text = "14000";
  s.EndFreq.Text = "14001";
  s.Increment.Text = ".5";
  s.Seconds.Text = ".2";  // a step every 20 ticks of 10 ms
  s.Show();
  s.Command4.InputClick();
  ASSERT_EQ(ReadFace(s.Command4).Caption(), "Stop");
  // the frequencies the rig was set to, tick by tick
  auto run = [&](int ticks) {
    Strings got;
    for (int t = 1; t <= ticks; ++t) {
      w.Timer1.Fire();
      clock.wait(0.01);
      for (const auto& r : kenwood.requests())
        if (r.rfind("FA", 0) == 0) got.push_back(std::to_string(t) + ":" + r);
      kenwood.clearRecord();
    }
    return got;
  };
  EXPECT_EQ(run(80), (Strings{"20:FA00014000500;", "40:FA00014001000;", "60:FA00014000000;", "80:FA00014000500;"}));
  EXPECT_EQ(ReadFace(w.FreqDisp).Text(), "14000.5");
  s.Command4.InputClick();  // Stop
  EXPECT_EQ(ReadFace(s.Command4).Caption(), "Scan");
  EXPECT_FALSE(ScanSettings().BandScanning);
  EXPECT_EQ(run(60), Strings{});
  EXPECT_EQ(ReadFace(w.FreqDisp).Text(), "14000.5");
}

// The dwell is time: a tick held up (each level stop waits for a meter read) counts the time
// it stood for, and what it ran past a step counts towards the next, so that the steps keep
// the dwell on average whatever the ticks last; a tick longer than the dwell steps once.
TEST_F(SetScan, StepsKeepTheDwellWhateverTheTicksLast) {
  auto& w = f();
  w.Show();
  clock.yieldStep = 0;
  auto& s = Scan();
  s.StartFreq.Text = "14000";
  s.EndFreq.Text = "15000";
  s.Increment.Text = ".1";
  s.Show();
  int steps = 0;
  w.FreqDisp.Change.connect([&] { ++steps; });
  constexpr double kSeconds = 30;
  // runs the scan for kSeconds with ticks `tick` apart; the number of steps
  auto scan = [&](const std::string& dwell, double tick) {
    Display("14000");
    s.Seconds.Text = dwell;
    s.Command4.InputClick();
    EXPECT_TRUE(ScanSettings().BandScanning);
    w.Timer1.Fire();  // the time since the last run's end is not the scan's
    clock.wait(tick);
    steps = 0;
    for (double t = 0; t < kSeconds - 1e-9; t += tick) {
      const double start = clk::Monotonic();
      w.Timer1.Fire();
      clock.wait(std::max(0.0, tick - (clk::Monotonic() - start)));  // the tick's own waits count
    }
    s.Command4.InputClick();
    return steps;
  };
  for (const char* dwell : {".05", ".2", ".5", "1.3"}) {
    for (double tick : {0.01, 0.03, 0.07, 0.11, 0.21, 0.33}) {
      SCOPED_TRACE(std::string(dwell) + " s dwell, ticks " + std::to_string(tick) + " s apart");
      const double d = std::stod(dwell);
      const int got = scan(dwell, tick);
      if (tick <= d)
        EXPECT_NEAR(got, kSeconds / d, 1.0);
      else
        EXPECT_NEAR(got, kSeconds / tick, 1.0) << "one step a tick, none made up";
    }
  }
  // where it was seen: both level stops on, each meter read waiting a tenth of a second
  sound::SetMeterPeakSource([this] {
    clock.wait(0.1);
    return int16_t{0};
  });
  auto& fn = ui::Forms::get<rigdb::FNForm>();
  fn.Show();
  s.Command2.InputClick();
  fn.Command11.InputClick();
  ASSERT_TRUE(ScanSettings().BandVuStop && ScanSettings().RecordVuStop);
  EXPECT_NEAR(scan(".5", 0.2), kSeconds / 0.5, 1.0);
}

TEST_F(SetScan, ClosingEndsTheScanAndTheNextTickLoadsTheWindow) {
  auto& w = f();
  w.Show();
  w.Timer1.Fire();
  auto& s = Scan();
  s.StartFreq.Text = "7000";
  s.EndFreq.Text = "7060";
  s.Show();
  s.Command4.InputClick();
  ui::Forms::Unload(s);
  ASSERT_EQ(ui::Forms::find<SetScanF>(), nullptr);
  w.Timer1.Fire();
  auto* again = ui::Forms::find<SetScanF>();
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->Visible());
  EXPECT_EQ(ReadFace(again->Command4).Caption(), "Scan");
  EXPECT_EQ(again->StartFreq.Text(), "7000");
  EXPECT_EQ(again->EndFreq.Text(), "7060");
}

// The program's event loop while a modal box is up: the timers keep ticking. These message
// boxes stay open for a while (main window's 10 ms timer and the function-record window's
// one-second timer ticking) before they are answered, as an operator answers them.
class HeldOpenDialogs : public ui::ScriptedDialogs {
 public:
  std::function<void()> whileOpen;
  int MsgBox(std::string_view prompt, int buttons, std::string_view title) override {
    const int answer = ScriptedDialogs::MsgBox(prompt, buttons, title);
    if (whileOpen) whileOpen();
    return answer;
  }
};

// One tick of the program's timers, 10 ms of the test clock: the main window's timer, and
// every 100th tick the function-record window's (loaded, shown or hidden, for most of the
// run), with the set-frequency commands the rig heard collected by tick.
struct Ticks {
  fakerig::FakeRig& rig;
  mainwin::RigForm& main;
  clk::TestClock& clock;
  int tick = 0;
  Strings sets;
  void Collect() {
    for (const auto& r : rig.requests())
      if (r.rfind("FA0", 0) == 0) sets.push_back(std::to_string(tick) + ":" + r);
    rig.clearRecord();
  }
  void Run(int ticks) {
    for (int i = 0; i < ticks; ++i) {
      ++tick;
      main.Timer1.Fire();
      if (tick % 100 == 0)
        if (auto* fn = ui::Forms::find<rigdb::FNForm>()) fn->Timer1.Fire();
      clock.wait(0.01);
      Collect();
    }
  }
};

// The operator opens Function Definitions, closes it, and starts a band scan with the main
// window's scan button and the scan window's Scan: the scan steps the rig at its dwell for
// as long as it runs (the function-record scan was not started, so its step says nothing
// and ends nothing).
TEST_F(SetScan, BandScanRunsOnAfterFunctionDefinitionsWasOpened) {
  ASSERT_TRUE(db::EnsureRigDatabase());  // its function records: none marked
  ASSERT_NO_FATAL_FAILURE(KenwoodOnPort1At14000());
  clock.yieldStep = 0;  // a tick is its 10 ms: the dwell counts time
  auto& w = f();
  w.FND.InputClick();
  ASSERT_TRUE(ui::Forms::Visible<rigdb::FNForm>());
  ui::Forms::get<rigdb::FNForm>().Command1.InputClick();  // Close
  Ticks t{*rig, w, clock, 0, {}};
  t.Run(150);  // the window loaded again, hidden, by the main window's timer
  ASSERT_NE(ui::Forms::find<rigdb::FNForm>(), nullptr);

  w.Command37.InputMouseDown(ui::vbRightButton, 0, 1, 1);  // 14000 to 14060, .5 kHz every .5 s
  auto& s = Scan();
  ASSERT_TRUE(s.Visible());
  s.Command4.InputClick();
  ASSERT_EQ(ReadFace(s.Command4).Caption(), "Stop");
  t.sets.clear();
  const int started = t.tick;
  t.Run(600);  // six seconds
  EXPECT_EQ(dialogs.prompts(), Strings{});
  EXPECT_TRUE(ScanSettings().BandScanning);
  EXPECT_FALSE(ScanSettings().RecordScanning);
  EXPECT_EQ(ReadFace(s.Command4).Caption(), "Stop");
  Strings want;
  for (int k = 1; k <= 12; ++k) {
    char fa[32];
    std::snprintf(fa, sizeof fa, "FA%011lld;", 14000000LL + 500LL * k);
    want.push_back(std::to_string(started + 50 * k) + ":" + fa);
  }
  EXPECT_EQ(t.sets, want);
}

// Both scans run; the function-record scan finds no further marked row. Its message ends
// that scan only: while the box is up neither scan sends (the box takes the operator's
// clicks, Stop's too), and once it is answered the band scan goes on. Stop ends the band
// scan at any moment, also when pressed while a tick of the scan yields.
TEST_F(SetScan, ARecordScanMessageEndsThatScanOnly) {
  ASSERT_TRUE(db::EnsureRigDatabase());
  ASSERT_NO_FATAL_FAILURE(KenwoodOnPort1At14000());
  clock.yieldStep = 0;  // a tick is its 10 ms: the dwell counts time
  auto& w = f();
  auto& fn = ui::Forms::get<rigdb::FNForm>();  // loaded, hidden, as the fast timer loads it
  {
    db::Database base(db::kRigDatabase);
    auto rs = base.OpenTable("rigfn");
    ASSERT_TRUE(rs.AddNew() && rs.SetField("RigName", "OTHER") && rs.SetField("Freq", "7010.00") && rs.Update());
  }
  fn.Text1.Text = "1";
  fn.ScanStartF.Text = "7010.00";
  fn.ScanEndF.Text = "7020.00";
  fn.Command4_Click();
  ASSERT_TRUE(ScanSettings().RecordScanning);

  HeldOpenDialogs boxes;
  Ticks t{*rig, w, clock, 0, {}};
  auto& s = Scan();
  Strings behindTheBox;
  std::string captionWithTheBox;
  boxes.whileOpen = [&] {
    captionWithTheBox = ReadFace(s.Command4).Caption();
    clock.wait(0.05);  // what went out before the box reaches the rig
    t.Collect();
    const size_t before = t.sets.size();
    t.Run(300);  // three seconds until it is answered
    behindTheBox.assign(t.sets.begin() + static_cast<long>(before), t.sets.end());
  };

  s.StartFreq.Text = "14000";
  s.EndFreq.Text = "14010";
  s.Increment.Text = ".5";
  s.Seconds.Text = ".2";  // a step every 20 ticks
  s.Show();
  s.Command4.InputClick();
  ASSERT_TRUE(ScanSettings().BandScanning);
  // the function-record steps: its start row on the 100th tick, the search for the next
  // marked row on the 200th
  t.Run(200);
  ASSERT_EQ(boxes.prompts(), Strings{"Could not find a row that had a 'Y' in the scan field"});
  EXPECT_EQ(captionWithTheBox, "Stop");
  EXPECT_EQ(behindTheBox, Strings{}) << "set behind the open box";
  EXPECT_EQ(t.tick, 500);
  EXPECT_FALSE(ScanSettings().RecordScanning);
  EXPECT_TRUE(ScanSettings().BandScanning);
  EXPECT_EQ(ReadFace(s.Command4).Caption(), "Stop");

  // answered: the band scan goes on at its pace, from the start of its range (the record
  // scan's last recall left the display outside it), which keeps its dwell
  t.sets.clear();
  t.Run(100);
  EXPECT_EQ(t.sets, (Strings{"519:FA00014000000;", "539:FA00014000500;", "559:FA00014001000;", "579:FA00014001500;",
                             "599:FA00014002000;"}));
  EXPECT_EQ(boxes.prompts().size(), 1u);

  // Stop pressed while the step's tick yields ends it at once
  for (int i = 0; i < 40 && ScanSettings().ScanTicks != 19; ++i) t.Run(1);
  ASSERT_EQ(ScanSettings().ScanTicks, 19);
  t.sets.clear();
  clock.after(0, [&] { s.Command4.InputClick(); });
  t.Run(60);
  EXPECT_EQ(ReadFace(s.Command4).Caption(), "Scan");
  EXPECT_FALSE(ScanSettings().BandScanning);
  EXPECT_EQ(t.sets, Strings{}) << "set after Stop";
}

// Stop pressed while a step writes the display (each write tunes the rig): the step writes
// no more.
TEST_F(SetScan, StopDuringAStepEndsItThere) {
  auto& w = f();
  w.Show();
  Display("14200");
  auto& s = Scan();
  s.StartFreq.Text = "14000";
  s.EndFreq.Text = "14001";
  s.Increment.Text = ".5";
  s.Seconds.Text = "0";  // a step on every tick
  s.Show();
  s.Command4.InputClick();
  Strings writes;
  w.FreqDisp.Change.connect([&] {
    writes.push_back(ReadFace(w.FreqDisp).Text());
    if (writes.size() == 1) s.Command4.InputClick();  // Stop, served while the write yields
  });
  for (int i = 0; i < 5; ++i) w.Timer1.Fire();
  EXPECT_EQ(writes, Strings{"14000"});
  EXPECT_EQ(ReadFace(s.Command4).Caption(), "Scan");
}

}  // namespace
}  // namespace acctest
