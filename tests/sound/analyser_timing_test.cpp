// The analyser window on a busy machine: its passes come late and unevenly (the test clock
// jumps between them), and still the decoder reads from a recording exactly what it reads
// when they come in time, because every buffer is taken and time is the audio's.
// Audio lost all the same (the window fell further behind than the capture keeps) is said
// once. A pass shows the graph and the keying strip once, however many buffers it took.
#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "sound/morse_listener.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/cw_generator.h"

namespace soundtest {
namespace {

class AnalyserTiming : public SoundTest {
 protected:
  // A recording from the generator in the working folder; its length in seconds.
  double Recording(const std::string& name, const std::string& text, double wpm, double snrDb, unsigned seed,
                   double leadSeconds = 1.5) {
    cwgen::Params p;
    p.wpm = wpm;
    p.snrDb = snrDb;
    p.seed = seed;
    p.leadSeconds = leadSeconds;
    const std::vector<float> s = cwgen::Render(text, p);
    EXPECT_TRUE(cwgen::WriteWav(files::Resolve(name).string(), s, p.rate));
    return static_cast<double>(s.size()) / p.rate;
  }
  // The decoder started on the recording, AGC as asked.
  sound::SpecDisplay& Decoding(const std::string& name, bool agc) {
    Inputs("file:" + name);
    auto& w = Shown();
    w.DCW.InputClick();  // the capture opens anew: the recording starts here
    if (agc) w.Command11.InputClick();
    return w;
  }
  // Passes `steps` apart, over and over, for `seconds` of the clock (a millisecond apart
  // while a pass has left audio, as its timer asks); then the passes that take what is left.
  void LatePasses(sound::SpecDisplay& w, double seconds, const std::vector<double>& steps) {
    const double end = clock.monotonic() + seconds;
    for (size_t k = 0; clock.monotonic() < end; ++k) {
      clock.advance(w.AudioWaiting ? 0.001 : steps[k % steps.size()]);
      w.Timer1.Fire();
    }
    Pass(w);
  }
  // One pass, and those it asks for at once.
  static void Pass(sound::SpecDisplay& w) {
    w.Timer1.Fire();
    for (int k = 0; k < 100 && w.AudioWaiting; ++k) w.Timer1.Fire();
  }
};

// Passes 1 ms to 1.3 s apart, as a loaded machine gives them: the text is the one read with
// a pass every 5 ms, and it is the text sent.
TEST_F(AnalyserTiming, DecodedTextIsTheSameHoweverLateThePassesCome) {
  const std::vector<double> steps = {0.003, 0.19, 0.041, 0.7, 0.013, 1.3, 0.025, 0.33, 0.001, 0.09};
  struct Case {
    double wpm, snrDb;
    bool agc;
    unsigned seed;
  } cases[] = {{20, 20, false, 3}, {25, 20, true, 5}, {15, 10, true, 9}};
  for (const Case& c : cases) {
    const std::string where = std::to_string(c.wpm) + " wpm, " + std::to_string(c.snrDb) + " dB" + (c.agc ? ", AGC" : "");
    const std::string sent = cwgen::RandomGroups(4, c.seed);
    std::string text[2];
    for (int late = 0; late < 2; ++late) {
      SetUp();
      const double seconds = Recording("late.wav", sent, c.wpm, c.snrDb, c.seed);
      auto& w = Decoding("late.wav", c.agc);
      LatePasses(w, seconds + 0.5, late ? steps : std::vector<double>{0.005});
      text[late] = Words(w.RichTextBox1.Text());
      EXPECT_EQ(sound::SpecInputLost().count, 0) << where;
      EXPECT_TRUE(dialogs.prompts().empty()) << where;
      TearDown();
    }
    EXPECT_EQ(text[1], text[0]) << where << "\nsent: " << sent;
    // the start is the decoder's own matter; what follows is read as sent
    const std::string tail = sent.substr(sent.find(' ') + 1);
    EXPECT_TRUE(text[0].ends_with(tail)) << where << "\nsent: " << sent << "\nread: " << text[0];
  }
}

// A signal already there when "Decode CW" starts: the window hears the settling second once
// it has passed, as the headless listener does, and reads the first group from its first
// character, the same text as the listener's.
TEST_F(AnalyserTiming, WindowReadsASignalThereAtTheStartAsTheListenerDoes) {
  struct Case {
    double wpm, snrDb;
    bool agc;
    unsigned seed;
  } cases[] = {{20, 10, true, 21}, {30, 10, true, 22}, {20, 20, false, 23}, {15, 20, true, 24}};
  for (const Case& c : cases) {
    const std::string where = std::to_string(c.wpm) + " wpm, " + std::to_string(c.snrDb) + " dB" + (c.agc ? ", AGC" : "");
    const std::string sent = "GQ5TB " + cwgen::RandomGroups(3, c.seed);
    SetUp();
    const double seconds = Recording("start.wav", sent, c.wpm, c.snrDb, c.seed, 0);
    sound::MorseListener listener;
    listener.State().AgcOn = c.agc;
    auto reader = audio::WaveReader::Open(files::Resolve("start.wav").string());
    ASSERT_TRUE(reader) << where;
    audio::Wave wave{reader->Rate(), std::vector<float>(static_cast<size_t>(reader->Frames()))};
    wave.samples.resize(reader->Read(wave.samples.data(), wave.samples.size()));
    const std::string heard = Words(listener.Decode(wave));
    auto& w = Decoding("start.wav", c.agc);
    LatePasses(w, seconds + 0.5, {0.005});
    const std::string read = Words(w.RichTextBox1.Text());
    EXPECT_EQ(read, heard) << where << "\nsent: " << sent;
    EXPECT_TRUE(read.starts_with("GQ5TB")) << where << "\nsent: " << sent << "\nread: " << read;
    TearDown();
  }
}

// A pass later than the capture keeps audio (two seconds) loses the oldest; that is said
// once, in a message box that comes after the pass, and not again.
TEST_F(AnalyserTiming, LostAudioIsSaidOnce) {
  const double seconds = Recording("lost.wav", "PARIS PARIS PARIS", 20, 20, 4);
  auto& w = Decoding("lost.wav", false);
  LatePasses(w, 1.0, {0.025});
  ASSERT_EQ(sound::SpecInputLost().count, 0);
  clock.advance(3.0);  // the window stood still for three seconds
  w.Timer1.Fire();
  EXPECT_EQ(sound::SpecInputLost().count, 1);
  EXPECT_NEAR(sound::SpecInputLost().seconds, 1.0, 0.01) << "the third second before the pass";
  EXPECT_TRUE(dialogs.prompts().empty()) << "not inside the analysis pass";
  ASSERT_TRUE(w.OverrunNote.Running());
  w.OverrunNote.Fire();
  ASSERT_EQ(dialogs.prompts().size(), 1u);
  EXPECT_NE(dialogs.prompts()[0].find("lost 1.0 s of audio"), std::string::npos) << dialogs.prompts()[0];
  EXPECT_FALSE(w.OverrunNote.Running());
  clock.advance(3.0);
  w.Timer1.Fire();
  EXPECT_EQ(sound::SpecInputLost().count, 2);
  EXPECT_FALSE(w.OverrunNote.Running()) << "said once";
  LatePasses(w, seconds, {0.025});
  EXPECT_EQ(dialogs.prompts().size(), 1u);
}

// The analyser without the decoder says nothing of lost audio: only the decoded text
// would miss it.
TEST_F(AnalyserTiming, LostAudioOfThePlainAnalyserIsNotSaid) {
  Recording("plain.wav", "PARIS", 20, 20, 4);
  Inputs("file:plain.wav");
  auto& w = Shown();
  LatePasses(w, 0.5, {0.1});
  clock.advance(3.0);
  w.Timer1.Fire();
  EXPECT_EQ(sound::SpecInputLost().count, 1);
  EXPECT_FALSE(w.OverrunNote.Running());
}

// The settling of "Decode CW" comes after a second of audio, however the passes fall.
TEST_F(AnalyserTiming, SettlingComesAfterASecondOfAudio) {
  Recording("settle.wav", "PARIS", 20, 20, 4);
  auto& w = Decoding("settle.wav", false);
  clock.advance(0.9);
  Pass(w);
  EXPECT_TRUE(sound::Morse().AudioHold);
  EXPECT_NEAR(sound::DecoderClockMs, 896, 0.1) << "168 buffers of 256 samples";
  clock.advance(0.2);  // the pass takes the second's last buffers and goes on
  Pass(w);
  EXPECT_FALSE(sound::Morse().AudioHold);
  EXPECT_FALSE(w.Timer2.Enabled());
  EXPECT_NEAR(sound::DecoderClockMs, 1098.7, 0.1) << "206 buffers of 256 samples";
}

// A pass that takes many buffers draws and shows the graph, the keying strip and the
// threshold the automatic level moves once, from the last buffer; the next pass waits at
// least a picture's time.
TEST_F(AnalyserTiming, APassShowsItsPicturesOnce) {
  Recording("pictures.wav", "PARIS PARIS", 20, 20, 4);
  auto& w = Decoding("pictures.wav", true);
  LatePasses(w, 2.0, {0.025});
  const long long graph = w.Picture1.ClearSerial(), strip = w.Picture2.ClearSerial();
  const double before = sound::DecoderClockMs;
  int threshMoves = 0;
  const int counting = w.Thresh.Change.connect([&] { ++threshMoves; });
  clock.advance(0.2);
  w.Timer1.Fire();
  w.Thresh.Change.disconnect(counting);
  EXPECT_NEAR(sound::DecoderClockMs - before, 200, 5.4) << "every buffer of the 200 ms";
  EXPECT_EQ(w.Picture1.ClearSerial(), graph + 1);
  EXPECT_EQ(w.Picture2.ClearSerial(), strip + 1);
  EXPECT_EQ(threshMoves, 1) << "the threshold bar moves once a pass";
  ASSERT_EQ(w.Picture1.DisplayList().size(), 1u);
  EXPECT_EQ(w.Picture1.DisplayList()[0].type, ui::DrawItem::Pixels);
  ASSERT_EQ(w.Picture2.DisplayList().size(), 1u);
  EXPECT_EQ(w.Picture2.DisplayList()[0].type, ui::DrawItem::Pixels);
  // the graph shows the last buffer's trace and threshold
  const auto& g = w.Graph();
  EXPECT_EQ(g.At(g.PixelX(50), g.PixelY(w.Thresh.Value())), sound::SpecDisplay::Red);
  EXPECT_GE(w.Timer1.Interval(), sound::SpecDisplay::kPicturePassMs);
  EXPECT_LE(w.Timer1.Interval(), sound::SpecDisplay::kIdlePassMs);
  // a pass more than kMostPerPass late takes that much and comes back at once for the rest
  clock.advance(1.0);
  w.Timer1.Fire();
  EXPECT_TRUE(w.AudioWaiting);
  EXPECT_EQ(w.Timer1.Interval(), 1);
}

}  // namespace
}  // namespace soundtest
