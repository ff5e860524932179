// The level meter on a WAV file device: the peak of a buffer, its bounded wait, its own
// buffer whatever the analyser set, and the band scan's audio stop driven by the main
// window's 10 ms timer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <thread>

#include "accessories/set_scan_f.h"
#include "rigdb/fn_form.h"
#include "sound/meter_input.h"
#include "tests/main/core_fixture.h"
#include "tests/support/bounds.h"
#include "tests/sound/morse_signal.h"
#include "tests/support/faces.h"
#include "tests/support/test_card.h"

namespace {

using accessories::ScanSettings;

class LevelMeter : public coretest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    ScanSettings() = {};
    sound::CaptureDevice = 0;
    sound::CaptureBytes = 800;
    sound::SetMeterPeakSource(nullptr);
  }
  void TearDown() override {
    sound::CloseMeterInput();
    ::unsetenv("TORVIN_AUDIO_IN");
    ScanSettings() = {};
    CoreTest::TearDown();
  }
  // Device 0 plays the samples (8000 a second).
  static void Input(const std::vector<float>& samples) {
    ASSERT_TRUE(morsesig::WriteWave(files::Resolve("level.wav").string(), samples, 8000));
    ::setenv("TORVIN_AUDIO_IN", "file:level.wav", 1);
  }
  static std::vector<float> Level(double amplitude, double seconds) {
    return morsesig::Tone(1000, seconds, 8000, amplitude);
  }
};

TEST_F(LevelMeter, PeakOfABuffer) {
  struct Case {
    float sample;
    int peak;
  } cases[] = {{0.0f, 0}, {-1.0f, 128}, {1.0f, 127}, {0.25f, 32}, {-0.25f, 32}};
  for (const auto& c : cases) {
    std::vector<float> s(800, 0.0f);
    s[400] = c.sample;
    Input(s);
    ASSERT_TRUE(sound::OpenMeterInput());
    clock.advance(0.1);
    EXPECT_EQ(sound::ReadMeterPeak(), c.peak) << c.sample;
    sound::CloseMeterInput();
  }
}

TEST_F(LevelMeter, WaitIsBoundedAndAClosedMeterReadsZero) {
  EXPECT_EQ(sound::ReadMeterPeak(), 0);
  Input(Level(0.5, 1));
  ASSERT_TRUE(sound::OpenMeterInput());
  // the clock does not move: the buffer never fills; two buffer lengths of waiting, then
  // the read gives up (the upper bound only catches a wait that never ends)
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(sound::ReadMeterPeak(), 0);
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(waited, 0.19);
  EXPECT_LT(waited, bounds::kEvent);
}

TEST_F(LevelMeter, KeepsToItsOwnBufferWhateverTheAnalyserSets) {
  Input(Level(0.5, 2));
  ASSERT_TRUE(sound::OpenMeterInput());
  sound::CaptureBytes = 32768;  // the analyser at 16384 points
  clock.advance(0.1);
  EXPECT_EQ(sound::ReadMeterPeak(), 64);
}

TEST_F(LevelMeter, OpenFailureIsShownOnceAndReadsZero) {
  ::setenv("TORVIN_AUDIO_IN", "file:missing.wav", 1);
  auto& scan = ui::Forms::get<accessories::SetScanF>();
  scan.Show();
  sound::CaptureDevice = 0;
  scan.Command2.InputClick();
  ASSERT_EQ(dialogs.prompts().size(), 1u);
  EXPECT_NE(dialogs.prompts()[0].find("missing.wav"), std::string::npos);
  EXPECT_EQ(sound::ReadMeterPeak(), 0);
}

// A card that opens but does not start is a meter that did not open, from either window's
// VU button: said once in its own words, nothing left open, read as silence at once; the
// scan window's level stop is armed all the same, the record window's stays off, as when
// the device does not open at all.
TEST_F(LevelMeter, CardThatFailsToStartIsAMeterThatDidNotOpen) {
  TestCard card;
  ::setenv("TORVIN_AUDIO_IN", TestCard::kDevice, 1);
  const std::string said = std::string("Sound input ") + TestCard::kDevice + ": Input/output error";
  for (const bool record : {false, true}) {
    SCOPED_TRACE(record ? "record window" : "scan window");
    card.Say("start-fails");
    dialogs.shown.clear();
    if (record) {
      auto& fn = ui::Forms::get<rigdb::FNForm>();
      fn.Command11.InputClick();
      EXPECT_FALSE(ScanSettings().RecordVuStop);
      EXPECT_EQ(ReadFace(fn.Command11).Caption(), "Start VU");
    } else {
      auto& scan = ui::Forms::get<accessories::SetScanF>();
      scan.Show();
      sound::CaptureDevice = 0;
      scan.Command2.InputClick();
      EXPECT_TRUE(ScanSettings().BandVuStop);
      accessories::SetBandLevelStop(false);
    }
    EXPECT_EQ(dialogs.prompts(), std::vector<std::string>{said});
    EXPECT_FALSE(sound::MeterInputOpen());
    EXPECT_EQ(sound::ReadMeterPeak(), 0);
    EXPECT_EQ(dialogs.prompts().size(), 1u);
    card.Say("");
    ASSERT_TRUE(sound::OpenMeterInput()) << "the card starts again";
    sound::CloseMeterInput();
  }
}

// A meter whose device fails while the main window's timer reads it (a recording cut, a
// card unplugged or one whose data can no longer be read), for either window's level stop:
// said once, as when it fails to open, and closed; the ticks after read silence and say
// nothing. The scan window's stop stays armed (as on a meter that did not open), the record
// window's goes off (only an open input feeds it).
TEST_F(LevelMeter, DeviceFailingWhileReadIsSaidOnceAndClosesTheMeter) {
  TestCard card;
  const std::string path = files::Resolve("level.wav").string();
  struct Failure {
    const char* name;
    std::function<void()> fail;  // (null: the recording is cut)
    std::string said;
  };
  const std::string device = std::string("Sound input ") + TestCard::kDevice + ": ";
  const Failure failures[] = {
      {"recording cut", nullptr, "Sound input file:level.wav: " + path + " cannot be read"},
      {"card unplugged", [&] { card.Say("unplugged"); }, device + "No such device"},
      {"card read fails", [&] { card.Say("read-fails"); }, device + "Input/output error"},
  };
  auto& w = f();
  w.Show();
  for (const auto& failure : failures) {
    for (const bool record : {false, true}) {
      SCOPED_TRACE(std::string(failure.name) + (record ? ", record window" : ", scan window"));
      dialogs.shown.clear();
      card.Say("");
      if (failure.fail) {
        ::setenv("TORVIN_AUDIO_IN", TestCard::kDevice, 1);
      } else {
        Input(Level(0.0, 5.0));  // read 2 s at a time: the cut is met at the second block
      }
      auto& scan = ui::Forms::get<accessories::SetScanF>();
      auto& fn = ui::Forms::get<rigdb::FNForm>();
      if (record) {
        fn.Show();
        sound::CaptureDevice = 0;
        fn.Command11.InputClick();
        ASSERT_TRUE(ScanSettings().RecordVuStop);
      } else {
        scan.Show();
        sound::CaptureDevice = 0;
        scan.Command2.InputClick();
        ASSERT_TRUE(ScanSettings().BandVuStop);
      }
      ASSERT_TRUE(sound::MeterInputOpen());
      for (int tick = 0; tick < 3; ++tick) {
        clock.advance(0.2);
        w.Timer1.Fire();
      }
      ASSERT_TRUE(dialogs.prompts().empty());
      if (failure.fail) {
        failure.fail();
      } else {
        ASSERT_EQ(::truncate(path.c_str(), 44 + 8000), 0);  // a second
      }
      for (int tick = 0; tick < 40 && sound::MeterInputOpen(); ++tick) {
        clock.advance(0.2);
        w.Timer1.Fire();
      }
      EXPECT_FALSE(sound::MeterInputOpen());
      EXPECT_EQ(dialogs.prompts(), std::vector<std::string>{failure.said});
      for (int tick = 0; tick < 5; ++tick) {
        clock.advance(0.2);
        w.Timer1.Fire();
      }
      EXPECT_EQ(dialogs.prompts().size(), 1u) << "said once";
      EXPECT_EQ(sound::ReadMeterPeak(), 0);
      if (record) {
        EXPECT_FALSE(ScanSettings().RecordVuStop);
        EXPECT_EQ(ReadFace(fn.Command11).Caption(), "Start VU");
        fn.Hide();
      } else {
        EXPECT_TRUE(ScanSettings().BandVuStop);
        accessories::SetBandLevelStop(false);
        scan.Hide();
      }
    }
  }
}

TEST_F(LevelMeter, BandScanStopsOnALoudSegment) {
  auto s = Level(0.0, 1.0);
  morsesig::Append(s, Level(0.04, 1.0));  // peak 5
  morsesig::Append(s, Level(0.5, 1.0));   // peak 64
  Input(s);
  auto& w = f();
  w.Show();
  auto& set = ScanSettings();
  set.StartKHz = 14000;
  set.EndKHz = 14010;
  set.StepKHz = 1;
  set.DwellSeconds = 100;
  auto& scan = ui::Forms::get<accessories::SetScanF>();
  scan.Show();
  sound::CaptureDevice = 0;  // the scan window's load set its own
  scan.Slider1.Value = 90;   // stops above 9
  scan.Slider2.Value = 1;
  scan.Command4.InputClick();
  ASSERT_EQ(ReadFace(scan.Command4).Caption(), "Stop");
  scan.Command2.InputClick();
  ASSERT_TRUE(set.BandVuStop);
  ASSERT_TRUE(sound::MeterInputOpen());
  std::vector<int> levels;
  for (int tick = 0; tick < 15 && set.BandScanning; ++tick) {
    clock.advance(0.2);
    w.Timer1.Fire();
    levels.push_back(scan.ProgressBar1.Value());
  }
  EXPECT_FALSE(set.BandScanning) << "stopped on the loud segment";
  EXPECT_EQ(ReadFace(scan.Command4).Caption(), "Scan");
  ASSERT_GE(levels.size(), 10u);
  EXPECT_EQ(levels[0], 0);
  EXPECT_EQ(levels[3], 0);
  EXPECT_EQ(levels[7], 6) << "the soft segment (peak 5.1) moves the bar without stopping";
  EXPECT_EQ(levels.back(), 64);
}

}  // namespace
