// The 10 ms timer (marker, band scan, level stops, reply mute, initialisation text, FT-DX
// meter query) and the 1 s timer (UTC clock, polling trigger, reply-drop countdown, keyer
// status, program watch with its two links).
#include <QProcess>
#include <cmath>
#include <filesystem>
#include <functional>

#include "accessories/set_scan_f.h"
#include "platform/db/db.h"
#include "rig/origin.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "rigwin/debug_form.h"
#include "platform/proc/proc.h"
#include "rigdb/fn_form.h"
#include "sound/meter_input.h"
#include "tests/main/core_fixture.h"
#include "tests/support/faces.h"

namespace coretest {
namespace {

using accessories::ScanSettings;
using mainwin::RigForm;

class TimersTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    ScanSettings() = {};
  }
  void TearDown() override {
    sound::SetMeterPeakSource(nullptr);
    ScanSettings() = {};
    CoreTest::TearDown();
  }
  RigForm& Shown() {
    RigForm& w = f();
    w.Show();
    return w;
  }
  static void Tick(RigForm& w, int n) {
    for (int i = 0; i < n; ++i) w.Timer1.Fire();
  }
  // A second of clock and its tick of the 1 s timer.
  void Second(RigForm& w, int n = 1) {
    for (int i = 0; i < n; ++i) {
      clock.advance(1.0);
      w.Timer2.Fire();
    }
  }
};

TEST_F(TimersTest, MarkerHiddenEveryTenthTick) {
  RigForm& w = Shown();
  w.SetBusyMark(true);
  Tick(w, 9);
  EXPECT_TRUE(ReadFace(w.Shape13).Visible());
  Tick(w, 1);
  EXPECT_FALSE(ReadFace(w.Shape13).Visible());
}

TEST_F(TimersTest, ReplyMuteCountsDown) {
  RigForm& w = Shown();
  w.ReplyMuteTicks = 40;
  Tick(w, 39);
  EXPECT_EQ(w.ReplyMuteTicks, 1);
  Tick(w, 5);
  EXPECT_EQ(w.ReplyMuteTicks, 0);
}

// With nothing to look after the 10 ms ticks come further apart, at most IdleGap; the
// marker, a mute or a shown scan window bring back 10 ms at the next tick.
TEST_F(TimersTest, IdleTicksComeFurtherApart) {
  RigForm& w = Shown();
  Tick(w, 10);
  EXPECT_EQ(w.Timer1.Gap(), RigForm::IdleGap);
  struct Case {
    const char* what;
    std::function<void()> work, done;
  } cases[] = {
      {"marker", [&] { w.SetBusyMark(true); }, [&] { w.SetBusyMark(false); }},
      {"reply mute", [&] { w.ReplyMuteTicks = 40; }, [&] { w.ReplyMuteTicks = 0; }},
      {"scan window", [&] { ui::Forms::Show<accessories::SetScanF>(); }, [&] { ui::Forms::Hide<accessories::SetScanF>(); }},
      {"FT-DX meter", [&] { w.RigName = "FT-DX10"; }, [&] { w.RigName = "TS-2000"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.work();
    Tick(w, 1);
    EXPECT_EQ(w.Timer1.Gap(), 10);
    c.done();
    Tick(w, 10);
    EXPECT_EQ(w.Timer1.Gap(), RigForm::IdleGap);
  }
}

// The visibility tests of the first tick create the scan and function-record windows,
// hidden.
TEST_F(TimersTest, FirstTickCreatesTheScanWindowsHidden) {
  RigForm& w = Shown();
  ASSERT_EQ(ui::Forms::find<accessories::SetScanF>(), nullptr);
  ASSERT_EQ(ui::Forms::find<rigdb::FNForm>(), nullptr);
  Tick(w, 1);
  ASSERT_NE(ui::Forms::find<accessories::SetScanF>(), nullptr);
  ASSERT_NE(ui::Forms::find<rigdb::FNForm>(), nullptr);
  EXPECT_FALSE(ui::Forms::Visible<accessories::SetScanF>());
  EXPECT_FALSE(ui::Forms::Visible<rigdb::FNForm>());
}

// ---- band scan --------------------------------------------------------------------------

struct ScanRun {
  std::vector<std::string> writes;  // every text written to the frequency display
};

class ScanTest : public TimersTest {
 protected:
  accessories::SetScanF& Scanning(RigForm& w, double start, double end, double step, double dwell) {
    auto& s = ScanSettings();
    s.StartKHz = start;
    s.EndKHz = end;
    s.StepKHz = step;
    s.DwellSeconds = dwell;
    auto& window = ui::Forms::get<accessories::SetScanF>();
    window.Show();
    window.Command4.InputClick();  // "Stop": a scan runs
    w.FreqDisp.Change.connect([this, &w] { run.writes.push_back(ReadFace(w.FreqDisp).Text()); });
    return window;
  }
  ScanRun run;
};

// Ticks of 10 ms (the test clock moves only a yield's millisecond): the dwell is counted in
// them; a level stop whose meter read takes no time does not change the count.
TEST_F(ScanTest, StepsAfterTheDwell) {
  struct Case {
    double dwell;
    bool vuStop;
    int ticks;  // until the first step
  } cases[] = {{1, false, 100}, {1, true, 100}, {0, false, 1}, {0.5, false, 50}};
  for (const Case& c : cases) {
    ui::Forms::Reset();
    ScanSettings() = {};
    run = {};
    RigForm& w = Shown();
    ReadFace(w.FreqDisp).Text = "14000.1";
    Scanning(w, 14000, 14010, 0.05, c.dwell);
    ScanSettings().BandVuStop = c.vuStop;
    Tick(w, c.ticks - 1);
    EXPECT_TRUE(run.writes.empty()) << c.dwell << c.vuStop;
    Tick(w, 1);
    EXPECT_EQ(run.writes, std::vector<std::string>{"14000.15"}) << c.dwell << c.vuStop;
  }
}

TEST_F(ScanTest, OutsideTheRangeAndWrapAround) {
  // two steps; from outside the range the first goes to the start, which keeps its dwell
  struct Case {
    std::string display;
    std::vector<std::string> writes;
  } cases[] = {
      {"14020", {"14000", "14000.5"}},  // above the end: to the start, then the step
      {"13990", {"14000", "14000.5"}},  // below the start
      {"14009.8", {"14000", "14000.5"}},  // the step would pass the end: wrap to the start
      {"14009.5", {"14010", "14000"}},
  };
  for (const Case& c : cases) {
    ui::Forms::Reset();
    ScanSettings() = {};
    run = {};
    RigForm& w = Shown();
    ReadFace(w.FreqDisp).Text = c.display;
    Scanning(w, 14000, 14010, 0.5, 0);
    Tick(w, 1);
    ASSERT_EQ(run.writes.size(), 1u) << c.display << ": one tuning a step";
    Tick(w, 1);
    EXPECT_EQ(run.writes, c.writes) << c.display;
  }
}

TEST_F(ScanTest, HiddenWindowPausesTheScan) {
  RigForm& w = Shown();
  ReadFace(w.FreqDisp).Text = "14000";
  auto& window = Scanning(w, 14000, 14010, 1, 0);
  window.Hide();
  Tick(w, 5);
  EXPECT_TRUE(run.writes.empty());
  window.Show();
  Tick(w, 1);
  EXPECT_EQ(run.writes, std::vector<std::string>{"14001"});
}

TEST_F(ScanTest, ScanWithoutARangeIsCancelledEvenHidden) {
  RigForm& w = Shown();
  auto& window = Scanning(w, 14000, 0, 1, 0);
  ScanSettings().BandVuStop = true;
  window.Command2.Caption = "Stop VU";
  window.Hide();
  Tick(w, 1);
  EXPECT_EQ(ReadFace(window.Command4).Caption(), "Scan");
  EXPECT_FALSE(ScanSettings().BandScanning);
  EXPECT_FALSE(ScanSettings().BandVuStop);
  EXPECT_EQ(ReadFace(window.Command2).Caption(), "Start VU");  // drawn from the level stop, off
  EXPECT_TRUE(run.writes.empty());
}

// The level stop: level = peak x gain (a gain of 0 counts as 1), at most 99; the scan
// stops when the level passes 99 minus the threshold.
TEST_F(ScanTest, LevelStop) {
  struct Case {
    int peak, gain, threshold;
    int level;
    bool stops;
  } cases[] = {{64, 1, 50, 64, true}, {10, 0, 50, 10, false}, {10, 5, 50, 50, true},
               {128, 10, 0, 99, false}, {40, 1, 60, 40, true}};
  for (const Case& c : cases) {
    ui::Forms::Reset();
    ScanSettings() = {};
    RigForm& w = Shown();
    sound::SetMeterPeakSource([&] { return static_cast<int16_t>(c.peak); });
    auto& window = Scanning(w, 14000, 14010, 1, 10);
    window.Slider2.Value = c.gain;
    window.Slider1.Value = c.threshold;
    window.Command2.InputClick();  // level stop on
    ASSERT_TRUE(ScanSettings().BandVuStop);
    Tick(w, 1);
    EXPECT_EQ(window.Slider2.Value(), c.gain == 0 ? 1 : c.gain);
    EXPECT_EQ(window.ProgressBar1.Value(), c.level) << c.peak << "x" << c.gain;
    EXPECT_EQ(!ScanSettings().BandScanning, c.stops) << c.peak << "x" << c.gain << " > 99-" << c.threshold;
    EXPECT_EQ(ReadFace(window.Command4).Caption(), c.stops ? "Scan" : "Stop");
    EXPECT_TRUE(ScanSettings().BandVuStop);  // the level stop stays on
  }
}

TEST_F(ScanTest, FunctionRecordScanStopsOnItsOwnLevel) {
  RigForm& w = Shown();
  sound::SetMeterPeakSource([] { return static_cast<int16_t>(90); });
  auto& fn = ui::Forms::get<rigdb::FNForm>();
  fn.Show();
  fn.Slider1.Value = 20;
  fn.Slider2.Value = 1;
  ScanSettings().RecordVuStop = true;
  ScanSettings().RecordScanning = true;
  Tick(w, 1);
  EXPECT_EQ(fn.ProgressBar1.Value(), 90);
  EXPECT_FALSE(ScanSettings().RecordScanning);
  EXPECT_EQ(ReadFace(fn.Command11).Caption(), "Start VU");  // no caption changes
}

// Both scans run, both windows are shown, with each combination of the two level stops (a
// meter read takes a tenth of a second of the tick, as the sound card's buffer does): the
// band scan steps after its dwell of 0.5 s and the record scan after its 2 s, whatever the
// other window's stop costs each tick.
TEST_F(ScanTest, EachScanKeepsItsDwellWhateverStopIsOn) {
  for (const bool bandStop : {false, true})
    for (const bool recordStop : {false, true}) {
      SCOPED_TRACE(std::string("band stop ") + (bandStop ? "on" : "off") + ", record stop " +
                   (recordStop ? "on" : "off"));
      ui::Forms::Reset();
      ScanSettings() = {};
      run = {};
      ASSERT_TRUE(db::EnsureRigDatabase());
      {
        db::Database base(db::kRigDatabase);
        auto rs = base.OpenTable("rigfn");
        while (rs.RecordCount() > 0 && rs.MoveFirst()) ASSERT_TRUE(rs.Delete());
        for (const char* freq : {"7010.00", "7020.00", "7030.00"}) {
          ASSERT_TRUE(rs.AddNew());
          ASSERT_TRUE(rs.SetField("RigName", "TEST") && rs.SetField("Freq", freq) && rs.SetField("Scan", "Y"));
          ASSERT_TRUE(rs.Update()) << rs.Error();
        }
      }
      // silence, read in a tenth of a second
      sound::SetMeterPeakSource([this] {
        clock.advance(0.1);
        return static_cast<int16_t>(0);
      });
      RigForm& w = Shown();
      ReadFace(w.FreqDisp).Text = "14000";
      auto& band = Scanning(w, 14000, 14010, 0.5, 0.5);
      auto& fn = ui::Forms::get<rigdb::FNForm>();
      fn.Show();
      fn.Text1.Text = "2";
      fn.ScanStartF.Text = "7010.00";
      fn.ScanEndF.Text = "7030.00";
      fn.Command4_Click();
      ASSERT_TRUE(ScanSettings().RecordScanning);
      if (bandStop) band.Command2.InputClick();
      if (recordStop) fn.Command11_Click();
      ASSERT_EQ(ScanSettings().BandVuStop, bandStop);
      ASSERT_EQ(ScanSettings().RecordVuStop, recordStop);

      // the event loop: a 10 ms tick as soon as the last has ended, the record window's
      // timer each whole second
      std::vector<double> bandSteps, recordSteps;
      const double start = clock.monotonic();
      double nextSecond = start + 1;
      while (clock.monotonic() < start + 12) {
        clock.advance(0.01);
        run.writes.clear();
        w.Timer1.Fire();
        if (clock.monotonic() >= nextSecond) {
          nextSecond += 1;
          fn.Timer1.Fire();
        }
        bool bandStep = false, recordStep = false;
        for (const std::string& t : run.writes) (t.rfind("140", 0) == 0 ? bandStep : recordStep) = true;
        if (bandStep) bandSteps.push_back(clock.monotonic());
        if (recordStep) recordSteps.push_back(clock.monotonic());
      }
      ASSERT_GE(bandSteps.size(), 10u);
      ASSERT_GE(recordSteps.size(), 4u);
      // within a tick: 10 ms (and the yields of a step), or a tenth of a second more for
      // each meter read (the steps are seen at the end of their ticks); what a tick ran past
      // a step's moment counts towards the next, so the steps keep the dwell on average
      const double tick = 0.02 + 0.1 * (bandStop + recordStop);
      for (size_t i = 2; i < bandSteps.size(); ++i)
        EXPECT_NEAR(bandSteps[i] - bandSteps[i - 1], 0.5, tick) << "band step " << i;
      const double steps = static_cast<double>(bandSteps.size() - 2);
      EXPECT_NEAR((bandSteps.back() - bandSteps[1]) / steps, 0.5, tick / steps + 0.005) << "the dwell on average";
      for (size_t i = 1; i < recordSteps.size(); ++i)
        EXPECT_NEAR(recordSteps[i] - recordSteps[i - 1], 2.0, tick) << "record step " << i;
      sound::SetMeterPeakSource(nullptr);
    }
}

// The fast timer's other counts are time too: the marker goes within a tenth of a second, a
// reply mute lasts 0.4 s and an FT-DX rig is asked for its meter ten times a second, also
// when each tick is held up (a level stop's meter read) or comes late (the idle gap).
TEST_F(TimersTest, TickCountsAreTimeWhateverATickLasts) {
  for (const double tick : {0.01, 0.05, 0.11}) {
    SCOPED_TRACE(tick);
    ui::Forms::Reset();
    RigForm& w = Shown();
    auto ticksFor = [&](double seconds) { return static_cast<int>(std::ceil(seconds / tick - 1e-9)); };
    auto step = [&](int n) {
      for (int i = 0; i < n; ++i) {
        clock.advance(tick);
        w.Timer1.Fire();
      }
    };
    step(1);
    w.SetBusyMark(true);
    step(ticksFor(0.1));
    EXPECT_FALSE(ReadFace(w.Shape13).Visible()) << "the marker stays";

    w.ReplyMuteTicks = 40;
    step(ticksFor(0.4) - 1);
    EXPECT_GT(w.ReplyMuteTicks, 0);
    step(1);
    EXPECT_EQ(w.ReplyMuteTicks, 0) << "replies are dropped for longer than 0.4 s";

    // FT-DX: the meter queries in one second of ticks
    w.RigName = "FT-DX3000";
    auto& monitor = ui::Forms::get<rig::DebugFormF>();
    monitor.Show();
    monitor.AscSend.Text = "";
    step(ticksFor(1.0));
    size_t queries = 0;
    for (size_t at = monitor.AscSend.Text().find("PS;SM0;"); at != std::string::npos;
         at = monitor.AscSend.Text().find("PS;SM0;", at + 1))
      ++queries;
    EXPECT_GE(queries, 9u);
    EXPECT_LE(queries, 11u);
    ui::Forms::Unload(monitor);
  }
}

// ---- initialisation text -----------------------------------------------------------------

class InitTextTest : public TimersTest {
 protected:
  // A powered rig on port 3 with the given definition; what one tick sends.
  std::string SendOnce(RigForm& w, PtyPair& pty, size_t expected = 0) {
    w.Timer1.Fire();
    return Received(pty, expected ? expected : 1, expected ? bounds::kEvent : 0.05);
  }
  RigForm& Rig(PtyPair*& pty, const std::string& type, const std::string& us7, bool hex, bool rev) {
    pty = &Pty(3);
    RigForm& w = Shown();
    w.RigSession().RigType = type;
    w.RigSession().RigDef.US7 = us7;
    w.RigSession().RigDef.SendAsHex = hex;
    w.RigSession().RigDef.RevData = rev;
    w.SetPower(panel::Power::On);
    w.SetRigPort(3);
    EXPECT_TRUE(Open(w.MSComm1, 3));
    return w;
  }
};

TEST_F(InitTextTest, SentOnceInItsForm) {
  struct Case {
    const char* type;
    std::string us7;
    bool hex, rev;
    std::string want;
  } cases[] = {
      {"ICOM", "0102030405060708090A", true, false, fakerig::Hex("01 02 03 04 05 06 07 08 09 0A")},
      {"ICOM", "010203040506070", true, false, fakerig::Hex("01 02 03 04 05")},  // a short group is dropped
      {"ICOM", "0102030405", false, true, fakerig::Hex("05 04 03 02 01")},       // pairs reversed
      {"KENWOOD", "AI1;PS1;FA", false, false, "AI1;PS1;"},                       // no ";": not sent
      {"KENWOOD", "AI1", false, false, ""},
      {"YAESU", "A;B;", false, false, "A;B;"},
  };
  for (const Case& c : cases) {
    ui::Forms::Reset();
    PtyPair* pty = nullptr;
    RigForm& w = Rig(pty, c.type, c.us7, c.hex, c.rev);
    EXPECT_EQ(fakerig::ToHex(SendOnce(w, *pty, c.want.size())), fakerig::ToHex(c.want)) << c.us7;
    EXPECT_TRUE(w.InitStringSent) << c.us7;
    EXPECT_EQ(SendOnce(w, *pty), "") << c.us7;  // once
    w.xRig3_Click();                            // a port selection sends it again
    w.SetPower(panel::Power::On);                    // (its screen set-up shows the rig off)
    w.RigSession().RigType = c.type;
    w.RigSession().RigDef.US7 = c.us7;
    w.RigSession().RigDef.SendAsHex = c.hex;
    w.RigSession().RigDef.RevData = c.rev;
    EXPECT_EQ(fakerig::ToHex(SendOnce(w, *pty, c.want.size())), fakerig::ToHex(c.want)) << c.us7;
  }
}

TEST_F(InitTextTest, NothingWithoutTextPowerOrPort) {
  PtyPair* pty = nullptr;
  RigForm& w = Rig(pty, "KENWOOD", "", false, false);
  EXPECT_EQ(SendOnce(w, *pty), "");
  EXPECT_FALSE(w.InitStringSent);
  w.RigSession().RigDef.US7 = "AI1;";
  w.SetPower(panel::Power::Off);
  EXPECT_EQ(SendOnce(w, *pty), "");
  EXPECT_FALSE(w.InitStringSent);
  w.SetPower(panel::Power::On);
  w.MSComm1.PortOpen(false);
  EXPECT_EQ(SendOnce(w, *pty), "");
  EXPECT_FALSE(w.InitStringSent);
}

// Byte texts are echoed to a shown serial monitor piece by piece with a 0.1 s pause after
// each piece; KENWOOD texts pause 0.02 s after each command and other texts go out in one
// write, neither echoed. A group with a bad pair is not sent.
TEST_F(InitTextTest, EchoAndPauses) {
  struct Case {
    const char* type;
    std::string us7;
    bool hex, rev;
    std::string wire;
    std::string echoed;  // hexadecimal pairs in the monitor's sent box
    double seconds;
  } cases[] = {
      {"ICOM", "0102030405060708090A", true, false, fakerig::Hex("01 02 03 04 05 06 07 08 09 0A"),
       "0102030405060708090A", 0.2},
      {"ICOM", "0102030405", true, true, fakerig::Hex("05 04 03 02 01"), "0504030201", 0.1},
      {"ICOM", "01020304ZZ0607080910", true, false, fakerig::Hex("06 07 08 09 10"), "0607080910", 0.1},
      {"KENWOOD", "AI1;PS1;", false, false, "AI1;PS1;", "", 0.04},
      {"YAESU", "A;B;", false, false, "A;B;", "", 0},
  };
  for (const Case& c : cases) {
    ui::Forms::Reset();
    PtyPair* pty = nullptr;
    RigForm& w = Rig(pty, c.type, c.us7, c.hex, c.rev);
    auto& monitor = ui::Forms::get<rig::DebugFormF>();
    monitor.Show();
    const double start = clock.monotonic();
    w.Timer1.Fire();
    EXPECT_NEAR(clock.monotonic() - start, c.seconds, 0.015) << c.us7;
    EXPECT_EQ(fakerig::ToHex(Received(*pty, c.wire.size())), fakerig::ToHex(c.wire)) << c.us7;
    EXPECT_EQ(monitor.PacketSend.Text(), c.echoed) << c.us7;
  }
}

// After the text went out, the toggles and keys whose on half it holds show lit and their
// flags are set; an empty on half counts as found.
TEST_F(InitTextTest, LightsWhatTheTextSwitchedOn) {
  PtyPair* pty = nullptr;
  RigForm& w = Rig(pty, "KENWOOD", "NB1;AI1;", false, false);
  w.RigSession().RigDef.user5 = "NB1;/NB0;";
  w.RigSession().RigDef.user6 = "RA01;/RA00;";
  w.RigSession().RigDef.user8 = "NR1;";  // no halves: left alone
  w.RigSession().RigDef.Function[1] = "/X;";
  w.RigSession().RigDef.Function[2] = "nb1;/nb0;";  // case counts
  w.RigSession().UserToggleOn[6] = true;
  w.RigSession().UserToggleOn[8] = true;
  w.RigSession().FunctionKeyOn[2] = true;
  SendOnce(w, *pty);
  EXPECT_TRUE(w.RigSession().UserToggleOn[5]);
  EXPECT_EQ(UpColour(w.CandyButton1(0)), w.LitColor);
  EXPECT_FALSE(w.RigSession().UserToggleOn[6]);
  EXPECT_EQ(UpColour(w.CandyButton1(1)), w.UnlitColor);
  EXPECT_TRUE(w.RigSession().UserToggleOn[8]);
  EXPECT_EQ(UpColour(w.Command42), w.UnlitColor);
  EXPECT_TRUE(w.RigSession().FunctionKeyOn[1]);
  EXPECT_EQ(UpColour(w.Command2), w.LitColor);
  EXPECT_FALSE(w.RigSession().FunctionKeyOn[2]);
  EXPECT_EQ(UpColour(w.Command3), w.UnlitColor);
}

TEST_F(InitTextTest, FtDxMeterQueryEveryTenthTick) {
  PtyPair* pty = nullptr;
  RigForm& w = Rig(pty, "YAESU", "", false, false);
  w.RigName = "FT-DX3000";
  w.Timer1.Fire();
  Tick(w, 8);
  EXPECT_EQ(Received(*pty, 7, 0.1), "");
  Tick(w, 1);
  EXPECT_EQ(Received(*pty, 7), "PS;SM0;");
  w.SetTransmitting(true);
  w.RigSession().MeterNumber = "1";
  Tick(w, 10);
  EXPECT_EQ(Received(*pty, 7), "PS;RM1;");
  // shown in the serial monitor also with the port closed
  auto& monitor = ui::Forms::get<rig::DebugFormF>();
  monitor.Show();
  w.MSComm1.PortOpen(false);
  Tick(w, 10);
  EXPECT_NE(monitor.AscSend.Text().find("PS;RM1;"), std::string::npos);
}

// ---- the 1 s timer -----------------------------------------------------------------------

TEST_F(TimersTest, ClockShowsUtcWhileTheWindowIsShown) {
  struct Case {
    clk::UtcTime base;
    const char* want;  // one second later
  } cases[] = {{{2026, 7, 1, 9, 5, 6}, "09:05:07"}, {{2026, 7, 1, 23, 59, 59}, "00:00:00"},
               {{2026, 1, 1, 12, 29, 59}, "12:30:00"}};
  for (const Case& c : cases) {
    ui::Forms::Reset();
    clk::TestClock local;
    local.utcBase = c.base;
    RigForm& w = Shown();
    local.advance(1.0);
    w.Timer2.Fire();
    EXPECT_EQ(w.RIGGMT.Caption(), c.want);
  }
}

TEST_F(TimersTest, HiddenWindowStopsTheHeartbeat) {
  RigForm& w = Shown();
  Second(w);
  const std::string shown = w.RIGGMT.Caption();
  w.DropRepliesFlag = true;
  w.DropRepliesCount = 0;
  w.Hide();
  Second(w, 3);
  EXPECT_EQ(w.RIGGMT.Caption(), shown);
  EXPECT_TRUE(w.DropRepliesFlag);
  w.Show();
  Second(w);
  EXPECT_FALSE(w.DropRepliesFlag);
}

TEST_F(TimersTest, MinimisedWindowKeepsTheHeartbeat) {
  RigForm& w = Shown();
  w.WindowState = ui::vbMinimized;
  w.DropRepliesFlag = true;
  w.DropRepliesCount = 0;
  const std::string before = w.RIGGMT.Caption();
  Second(w);
  EXPECT_NE(w.RIGGMT.Caption(), before);
  EXPECT_FALSE(w.DropRepliesFlag);
}

TEST_F(TimersTest, ReplyDropClearsAtTheThirdChange) {
  RigForm& w = Shown();
  w.DropRepliesFlag = true;
  w.DropRepliesCount = 2;
  Second(w, 2);
  EXPECT_TRUE(w.DropRepliesFlag);
  EXPECT_EQ(w.DropRepliesCount, 0);
  Second(w);
  EXPECT_FALSE(w.DropRepliesFlag);
}

// Polling on: a poll at every second change; a cycle that held back (divider -2) makes the
// next one come four changes later; polling off leaves the divider alone.
TEST_F(TimersTest, PollingTrigger) {
  RigForm& w = Shown();
  auto& monitor = ui::Forms::get<rig::DebugFormF>();
  monitor.Show();
  w.RigSession().RigType = "KENWOOD";
  w.RigSession().RigDef.GetSMeter = "SM0;";
  w.SetRigPort(3);
  auto polls = [&] {
    std::string sent = monitor.AscSend.Text();
    int n = 0;
    for (size_t at = sent.find("SM0;"); at != std::string::npos; at = sent.find("SM0;", at + 1)) ++n;
    return n;
  };
  Second(w, 4);
  EXPECT_EQ(polls(), 0);
  EXPECT_EQ(w.PollDivider, 0);
  w.Polling.InputClick();
  EXPECT_EQ(UpColour(w.Polling), w.LitColor);
  Second(w, 4);
  EXPECT_EQ(polls(), 2);
  w.PollDivider = -2;  // as a cycle held back for tuning leaves it
  Second(w, 3);
  EXPECT_EQ(polls(), 2);
  Second(w);
  EXPECT_EQ(polls(), 3);
  w.Polling.InputClick();
  EXPECT_FALSE(ReadFace(w.PollOn).Visible());
  EXPECT_EQ(UpColour(w.Polling), w.UnlitColor);
  w.PollDivider = 1;
  Second(w, 3);
  EXPECT_EQ(w.PollDivider, 1);
  EXPECT_EQ(polls(), 3);
}

TEST_F(TimersTest, KeyerStatusWhileSending) {
  PtyPair& keyer = Pty(5);
  RigForm& w = Shown();
  ASSERT_TRUE(Open(w.MSComm2, 5, "1200,N,8,1"));
  w.KeyerSending = true;
  w.SetTransmitting(true);
  Second(w);
  EXPECT_EQ(Received(keyer, 1), "\x15");
  EXPECT_TRUE(w.KeyerSending);
  w.KeyerIdle = true;
  Second(w);
  EXPECT_EQ(Received(keyer, 1), "\x15");
  EXPECT_FALSE(w.KeyerSending);
  EXPECT_FALSE(w.KeyerIdle);
  EXPECT_FALSE(ReadFace(w.XmitDot1).Visible());
  Second(w);
  EXPECT_EQ(Received(keyer, 1, 0.1), "");
}

// ---- program watch -----------------------------------------------------------------------

class WatchTest : public TimersTest {
 protected:
  // The station with its emulated-rig link on port 7 (the peer's end in `link`) and the
  // keyer-input link on port 12; 14025 kHz in the display.
  RigForm& Station(bool power) {
    link = &Pty(7);
    Pty(12);
    RigForm& w = Shown();
    w.RigName = "TS-2000";
    w.CWSKIMMER = 7;
    w.WinkeyInPort = 12;
    w.SetPower(power ? panel::Power::On : panel::Power::Off);
    w.StartedFlag = true;
    w.SetRigPort(1);
    {
      rig::OriginScope fromRig(w.Changes(), rig::Value::Frequency, rig::Origin::Rig);
      ReadFace(w.FreqDisp).Text = "14025";
    }
    return w;
  }
  PtyPair* link = nullptr;
};

// Which links a watch step opens, keeps and closes, by the power lamp, what runs and
// whether the link port is already open (Power opens it): the link button is lit while the
// watch opens or keeps the port, and the peer's "FA;" is then answered.
TEST_F(WatchTest, LinksFollowThePrograms) {
  struct Case {
    bool power, logger, skimmer, open;
    bool rigLink, keyerLink;
  } cases[] = {
      {true, true, false, false, true, true},    {true, false, true, false, true, false},
      {true, false, false, false, false, false}, {false, true, false, false, false, false},
      {false, false, false, false, false, false},
      // the port opened by Power while the program already ran
      {true, true, false, true, true, true},     {true, false, true, true, true, false},
      {true, false, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "power " << c.power << " logger " << c.logger << " skimmer " << c.skimmer
                                      << " open " << c.open);
    ui::Forms::Reset();
    RigForm& w = Station(c.power);
    if (c.open) {
      w.InitComm2();
      ASSERT_TRUE(w.MSComm3.PortOpen());
    }
    w.LoggerRunning = c.logger;
    w.SkimmerRunning = c.skimmer;
    w.WatchPhase = 0;
    w.WatchDivider = 1;  // the next tick runs the watch, at phase 1: no process look-up
    w.Label16.Visible = true;
    Second(w);
    EXPECT_FALSE(w.Label16.Visible());
    EXPECT_EQ(w.MSComm3.PortOpen(), c.rigLink);
    EXPECT_EQ(UpColour(w.CandyButton1(9)) == w.LitColor, c.rigLink);
    EXPECT_EQ(w.MSComm4.PortOpen(), c.keyerLink);
    EXPECT_EQ(UpColour(w.CandyButton1(5)) == w.LitColor, c.keyerLink);
    if (c.rigLink) {
      EXPECT_EQ(w.MSComm3.Settings(), "19200,N,8,1");
      EXPECT_EQ(w.MSComm3.CommPortNumber(), 7);
      link->writeMaster("FA;");
      clock.wait(0.3);
      EXPECT_EQ(link->readMaster(14), "FA00014025000;");
    }
  }
}

TEST_F(WatchTest, OpenLinksStayWithThePowerOffUntilNothingRuns) {
  RigForm& w = Station(true);
  w.LoggerRunning = true;
  w.WatchPhase = 0;
  w.WatchDivider = 1;
  Second(w);
  ASSERT_TRUE(w.MSComm3.PortOpen());
  w.SetPower(panel::Power::Off);
  w.WatchDivider = 1;
  Second(w);
  EXPECT_TRUE(w.MSComm3.PortOpen());
  EXPECT_TRUE(w.MSComm4.PortOpen());
  w.LoggerRunning = false;
  w.WatchDivider = 1;
  Second(w);
  EXPECT_FALSE(w.MSComm3.PortOpen());
  EXPECT_FALSE(w.MSComm4.PortOpen());
  EXPECT_EQ(UpColour(w.CandyButton1(9)), w.UnlitColor);
  EXPECT_EQ(UpColour(w.CandyButton1(5)), w.UnlitColor);
  EXPECT_FALSE(w.RigLinkOn || w.KeyerLinkOn);
}

// A logging program that runs as a child process under the configured name: the watch
// finds it 8 s after start and opens the emulated-rig link, and closes the link once the
// program has ended. Without a link port no look-up runs at all.
TEST_F(WatchTest, LoggerProcessOpensAndClosesTheLink) {
  const std::filesystem::path logger = folder.path() / "StationLog.exe";
  std::filesystem::create_symlink("/bin/sleep", logger);
  QProcess child;
  child.start(QString::fromStdString(logger.string()), {"60"});
  ASSERT_TRUE(child.waitForStarted(bounds::Ms(bounds::kProcessStart)));

  RigForm& w = Station(true);
  w.LoggerProgram = "StationLog.exe";
  Second(w, 7);
  EXPECT_FALSE(w.LoggerRunning);
  EXPECT_FALSE(w.MSComm3.PortOpen());
  Second(w);  // 8 s: the logging program is looked for
  EXPECT_TRUE(w.LoggerRunning);
  EXPECT_TRUE(w.MSComm3.PortOpen());
  EXPECT_TRUE(w.MSComm4.PortOpen());

  child.kill();
  ASSERT_TRUE(child.waitForFinished(bounds::Ms(bounds::kProcessEnd)));
  Second(w, 15);
  EXPECT_TRUE(w.MSComm3.PortOpen());  // not looked for again yet
  Second(w);                          // 24 s: looked for, gone
  EXPECT_FALSE(w.LoggerRunning);
  EXPECT_FALSE(w.MSComm3.PortOpen());
  EXPECT_FALSE(w.MSComm4.PortOpen());

  child.start(QString::fromStdString(logger.string()), {"60"});
  ASSERT_TRUE(child.waitForStarted(bounds::Ms(bounds::kProcessStart)));
  w.CWSKIMMER = 19;  // no link port: nobody is looked for
  Second(w, 32);
  EXPECT_FALSE(w.LoggerRunning);
  child.kill();
  child.waitForFinished(bounds::Ms(bounds::kProcessEnd));
}

// The keyer-input link opens only on a port 9 to 18.
TEST_F(WatchTest, KeyerInputLinkNeedsPortNineToEighteen) {
  for (int port : {0, 5, 8, 12, 18, 19}) {
    ui::Forms::Reset();
    RigForm& w = Station(true);
    if (port == 5 || port == 18) Pty(port);
    w.WinkeyInPort = static_cast<int16_t>(port);
    w.LoggerRunning = true;
    w.WatchPhase = 0;
    w.WatchDivider = 1;
    Second(w);
    const bool opens = port >= 9 && port <= 18;
    EXPECT_EQ(w.MSComm4.PortOpen(), opens) << port;
    EXPECT_EQ(UpColour(w.CandyButton1(5)) == w.LitColor, opens) << port;
    EXPECT_TRUE(w.MSComm3.PortOpen()) << port;  // the emulated-rig link follows the logger
  }
}

// Link buttons lit by hand go out at the next watch step when neither program runs.
TEST_F(WatchTest, HandLitLinkButtonsGoOutWhenNothingRuns) {
  RigForm& w = Station(true);
  w.SetRigLink(true);
  w.SetKeyerLink(true);
  w.WatchPhase = 0;
  w.WatchDivider = 1;
  Second(w);
  EXPECT_EQ(UpColour(w.CandyButton1(9)), w.UnlitColor);
  EXPECT_EQ(UpColour(w.CandyButton1(5)), w.UnlitColor);
}

// With a link port the watch looks for the logging program at its 4th step (8 s) and for
// the skimmer at its 8th (16 s), then starts over; without one it looks for neither and
// runs through the steps 1 to 10 and 0.
TEST_F(WatchTest, LookUpsAndSteps) {
  RigForm& w = Station(false);
  w.LoggerProgram = "NoSuchLogger-7f3a.exe";
  w.LoggerRunning = true;
  w.SkimmerRunning = true;  // unless a skimmer really runs here, its look-up clears this
  Second(w, 7);
  EXPECT_TRUE(w.LoggerRunning);
  EXPECT_EQ(w.WatchPhase, 3);
  Second(w);
  EXPECT_FALSE(w.LoggerRunning);
  EXPECT_TRUE(w.SkimmerRunning);
  Second(w, 7);
  EXPECT_TRUE(w.SkimmerRunning);
  Second(w);
  EXPECT_EQ(w.SkimmerRunning, proc::IsProcessRunning("CwSkimmer.exe"));
  EXPECT_EQ(w.WatchPhase, 0);

  w.CWSKIMMER = 0;
  w.LoggerRunning = true;
  std::vector<int> phases;
  for (int i = 0; i < 12; ++i) {
    Second(w, 2);
    phases.push_back(w.WatchPhase);
  }
  EXPECT_EQ(phases, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1}));
  EXPECT_TRUE(w.LoggerRunning);  // not looked for
}

TEST_F(WatchTest, LinksNeedARigAndAShownWindow) {
  RigForm& w = Station(true);
  w.RigName = "NONE";
  w.InitComm2();
  w.InitComm3();
  EXPECT_FALSE(w.MSComm3.PortOpen());
  EXPECT_FALSE(w.MSComm4.PortOpen());
  w.RigName = "TS-2000";
  w.Hide();
  w.InitComm2();
  EXPECT_FALSE(w.MSComm3.PortOpen());
  w.Show();
  w.WinkeyInPort = 8;
  w.InitComm3();
  EXPECT_FALSE(w.MSComm4.PortOpen());
  w.InitComm2();
  EXPECT_TRUE(w.MSComm3.PortOpen());
  EXPECT_TRUE(w.MSComm3.RTSEnable());
  EXPECT_FALSE(w.MSComm3.DTREnable());
}

}  // namespace
}  // namespace coretest
