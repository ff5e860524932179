// An over that begins as the decoder's one-second settling after "Decode CW" ends: its
// first mark falls in the block that ends the hold, or just before or after it. Read from
// its first word at every start around that moment, at several pitches, AGC on and off,
// through the headless listener and the analyser window, on ebook2cw's keying.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "sound/morse_listener.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/cw_generator.h"
#include "tests/support/cw_overs.h"

namespace soundtest {
namespace settling {

namespace fs = std::filesystem;

constexpr const char* kText = "CQ DE N4XYZ K";
constexpr int kRate = 22050;

class SettlingEnd : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    if (!cwgen::OutsideEncodersThere()) GTEST_SKIP() << "ebook2cw or sox is not installed (Debian packages ebook2cw, sox)";
    std::string where = (fs::temp_directory_path() / "torvin-settling-XXXXXX").string();
    ASSERT_NE(::mkdtemp(where.data()), nullptr);
    folder_ = where;
  }
  void TearDown() override {
    SoundTest::TearDown();
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
  }

  // The over at `pitch`, its first mark `offsetMs` after the settling's end (the recording
  // starts with "Decode CW"), in band noise at +20 dB.
  std::string Recording(int pitch, double offsetMs, unsigned seed) {
    cwgen::Sending keying;
    keying.toneHz = pitch;
    const auto clean = cwgen::Encoded(false, kText, 22, kRate, seed, folder_, keying);
    if (clean.empty()) return "";
    cwgen::Overs o(kRate, cwgen::NoiseSigma(0.3, 20, kRate), seed);
    // (the encoder's keying starts 50 ms before the first mark, the over 0.3 s of noise
    // before that)
    o.Wait(cwgen::Overs::Noise, (1000 + offsetMs) / 1000 - 0.35);
    o.Send(clean, kText, 20);
    const std::string path = folder_ + "/over" + std::to_string(seed) + ".wav";
    seconds_ = o.Seconds();
    return cwgen::WriteWav(path, o.Samples(), kRate) ? path : "";
  }

  static std::string Listener(const std::string& path, bool agc) {
    sound::MorseListener l;
    l.State().AgcOn = agc;
    auto wave = audio::ReadWave(path);
    return wave ? l.Decode(*wave) : "";
  }
  std::string Window(const std::string& path, bool agc) {
    Inputs("file:" + path);
    auto& w = Shown();
    w.DCW.InputClick();  // the capture opens anew: the recording starts here
    if (agc) w.Command11.InputClick();
    while (sound::DecoderClockMs < 1000 * seconds_ + sound::MorseListener::kTailMs && sound::SpecInputOpen) {
      clock.advance(w.AudioWaiting ? 0.001 : 0.1);
      w.Timer1.Fire();
    }
    const std::string text = w.RichTextBox1.Text();
    SoundTest::TearDown();
    SoundTest::SetUp();
    return text;
  }

  std::string folder_;
  double seconds_ = 0;
};

// Starts drawn around the settling's end (within 15 ms, most within a block of 5.3 ms), at
// pitches from 500 to 900 Hz, through the listener AGC on and off.
TEST_F(SettlingEnd, AnOverStartingAsTheSettlingEndsIsReadFromItsFirstMark) {
  std::mt19937 random(49);
  std::uniform_real_distribution<double> near(-15, 15);
  unsigned seed = 1;
  for (int pitch : {500, 620, 700, 900}) {
    for (int k = 0; k < 4; ++k) {
      const double offset = k < 2 ? (k == 0 ? 0.0 : 2.7) : near(random);
      const std::string path = Recording(pitch, offset, seed++);
      ASSERT_FALSE(path.empty()) << "the encoders did not run";
      for (bool agc : {true, false}) {
        const std::string heard = Listener(path, agc);
        EXPECT_TRUE(cwgen::FirstWordRead(kText, heard))
            << pitch << " Hz, first mark " << offset << " ms after the settling, AGC " << (agc ? "on" : "off")
            << "\nsent:  " << kText << "\nheard: " << heard;
      }
    }
  }
}

// The same through the window, at the settling's end and a few milliseconds either side.
TEST_F(SettlingEnd, TheWindowReadsAnOverStartingAsTheSettlingEnds) {
  unsigned seed = 100;
  for (int pitch : {500, 900}) {
    for (double offset : {-6.0, 0.0, 4.0}) {
      const std::string path = Recording(pitch, offset, seed++);
      ASSERT_FALSE(path.empty()) << "the encoders did not run";
      for (bool agc : {true, false}) {
        const std::string heard = Window(path, agc);
        EXPECT_TRUE(cwgen::FirstWordRead(kText, heard))
            << pitch << " Hz, first mark " << offset << " ms after the settling, AGC " << (agc ? "on" : "off")
            << "\nsent:  " << kText << "\nheard: " << heard;
      }
    }
  }
}

}  // namespace settling
}  // namespace soundtest
