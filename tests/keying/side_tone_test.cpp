// The local side tone: the sound output device and its window, the side-tone buffer and
// its rate rule, the character player and its timing, rendered through the file device;
// the zero-beat tone on the same output; a station without a sound card.
#include <QImage>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "keying/key_screen.h"
#include "panel/zero_beat.h"
#include "platform/ui/qt/view.h"
#include "sound/sound_devices.h"
#include "tests/keying/send_fixture.h"
#include "tests/support/bounds.h"
#include "tests/support/faces.h"
#include "tests/support/test_card.h"

namespace sendtest {
namespace {

using keying::KeyScreen;

// Waits until the card has been given more than a tenth of a second from now, `loud` of
// the samples loud.
class SideToneTest : public SendTest {
 protected:
  // The output device `entry` chosen in the "Sound Devices" window, as the sound menu opens it;
  // -1: the one chosen before.
  static void Choose(int entry) {
    ui::Forms::Unload<sound::SoundDevices>();
    ui::Forms::Show<sound::SoundDevices>();
    auto& d = ui::Forms::get<sound::SoundDevices>();
    if (entry >= 0) d.cmbDevices.InputSelect(entry);
    d.Command1.InputClick();
  }
  // Local CW off and on: the side tone is loaded again.
  static void Tick() {
    auto& k = ui::Forms::get<KeyScreen>();
    k.LocalCW.Value = 0;
    k.LocalCW.Value = 1;
  }
  // Until the current device says why it fails.
  static bool Fails() {
    for (int i = 0; i < bounds::Ms(bounds::kEvent); ++i) {
      if (devices::SoundDevice() && !devices::SoundDevice()->Problem().empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  std::string wav = (folder.path() / "heard.wav").string();
  // What the file device wrote so far.
  audio::Wave Heard() {
    auto device = devices::SoundDevice();
    EXPECT_TRUE(device);
    if (device) device->Flush();
    std::string why;
    auto w = audio::ReadWave(wav, &why);
    EXPECT_TRUE(w) << why;
    return w.value_or(audio::Wave{});
  }
  // Started on the file device with the tone slider at `slider` and the Audio box ticked.
  KeyScreen& Ticked(float slider = 700) {
    mainwin::RigForm& w = Start("file:" + wav);
    w.Sliders[3].Value = slider;
    auto& k = ui::Forms::get<KeyScreen>();
    k.LocalCW.Value = 1;  // its click loads the side tone at the slider's rate
    clock.yieldStep = 0.0001;
    return k;
  }
};

// The shipped sample is the program's own: whole cycles at the pitch the rate rule needs.
TEST_F(SideToneTest, ShippedSampleIsTheBuiltInOne) {
  const auto shipped = files::ReadAll(std::string(TORVIN_SOURCE_DIR) + "/data/cw.wav");
  ASSERT_TRUE(shipped);
  EXPECT_EQ(*shipped, devices::BuiltInSideToneFile());
  auto w = devices::BuiltInSideTone();
  EXPECT_EQ(w->rate, 22050);
  // 100 cycles: the last sample leads smoothly into the first
  EXPECT_NEAR(audio::ParseWave(*shipped)->samples.front(), 0.0, 1e-6);
  EXPECT_NEAR(Pitch(*w, 0, 1) * 326.5 / 6 / 22050 * 700, 700, 0.5);  // heard pitch at slider 700
}

// The operator's cw.wav is the side tone up to 10 s; a longer one is refused with a
// message (once, though the tone is loaded again at every move of the slider) and the
// program's own tone is used.
TEST_F(SideToneTest, SampleTooLongForASideToneIsRefusedOnce) {
  struct Case {
    double seconds;
    bool refused;
  } cases[] = {{10, false}, {10.5, true}, {600, true}};
  for (const Case& c : cases) {
    ui::Forms::Reset();
    devices::ResetSound();
    dialogs.shown.clear();
    Put("cw.wav", audio::MakeWave(std::vector<int16_t>(static_cast<size_t>(c.seconds * 8000), 1000), 8000));
    mainwin::RigForm& w = Start();
    auto& k = ui::Forms::get<KeyScreen>();
    for (int move = 0; move < 2; ++move) {
      k.LocalCW.Value = 1;
      k.LocalCW_Click();
      k.LocalCW.Value = 0;
    }
    ASSERT_TRUE(w.SideTone) << c.seconds;
    EXPECT_EQ(w.SideTone->File() == "cw.wav", c.refused) << c.seconds << ": " << w.SideTone->File();
    const auto said = dialogs.prompts();
    ASSERT_EQ(said.size(), c.refused ? 1u : 0u) << c.seconds;
    if (c.refused) {
      EXPECT_NE(said[0].find("cw.wav: the sample is longer than 10 seconds; the program's own side tone is used."),
                std::string::npos)
          << said[0];
    }
  }
}

// The rate rule of the Audio box: Int(slider) / 6 as a single, printed, read back, x 326.5,
// rounded; only while the box is ticked and the main window has started. At start-up the
// tone is loaded at 22050 x 1.8.
TEST_F(SideToneTest, RateFollowsTheToneSlider) {
  mainwin::RigForm& w = Start();
  ASSERT_TRUE(devices::SideToneBuffer(1));
  EXPECT_DOUBLE_EQ(devices::SideToneBuffer(1)->Rate(), 39690);
  auto& k = ui::Forms::get<KeyScreen>();
  struct Case {
    float slider;
    bool started, ticked;
    double rate;  // 0: the start-up buffer stays
  } cases[] = {{700, true, true, 38092}, {701.7f, true, true, 38146}, {500, true, true, 27208},
               {0, true, true, -1},      {900, false, true, 0},        {900, true, false, 0}};
  for (const auto& c : cases) {
    devices::ResetSound();
    sound::OpenSoundDevice();
    auto before = devices::LoadWaveBuffer("cw.wav", 1, 39690);
    w.StartedFlag = c.started;
    w.Sliders[3].Value = c.slider;
    k.LocalCW.Value = c.ticked ? 1 : 0;
    k.LocalCW_Click();
    auto now = devices::SideToneBuffer(1);
    ASSERT_TRUE(now);
    if (c.rate == 0) {
      EXPECT_EQ(now, before) << c.slider;
      continue;
    }
    EXPECT_NE(now, before) << c.slider;
    EXPECT_EQ(now, w.SideTone);
    EXPECT_DOUBLE_EQ(now->Rate(), c.rate < 0 ? 0 : c.rate) << c.slider;
    EXPECT_TRUE(now->Playing());
    EXPECT_TRUE(now->Looping());
    EXPECT_EQ(now->Volume(), -10000);
    EXPECT_FALSE(before->Playing());  // the old tone was stopped
  }
  EXPECT_TRUE(dialogs.prompts().empty());
}

// Typed "E" at 20 words a minute with the tone slider at 700: one burst of one dot
// (1000 x 0.00046 x 2.5 / 20 = 57.5 ms) at 700 Hz, then silence; the character is keyed
// as usual.
TEST_F(SideToneTest, TypedCharacterIsHeardAtTheSliderPitch) {
  KeyScreen& k = Ticked();
  EXPECT_DOUBLE_EQ(devices::SideToneBuffer(1)->Rate(), 38092);
  int key = 'e';
  k.CWText_KeyPress(key);
  EXPECT_EQ(Keyed(), "E");
  EXPECT_EQ(devices::LocalCWText, "69");
  k.Timer1_Timer();
  EXPECT_EQ(devices::LocalCWText, "");
  clock.advance(0.1);
  const audio::Wave w = Heard();
  const auto bursts = Bursts(w);
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_NEAR(bursts[0].length, 0.0575, 0.002);
  EXPECT_NEAR(Pitch(w, bursts[0].start + 0.003, bursts[0].length - 0.006), 700, 14);
  // -500 on channel 1: about 0.56 of the sample's half-scale sine
  float peak = 0;
  for (float s : w.samples) peak = std::max(peak, std::fabs(s));
  EXPECT_NEAR(peak, 0.5 * std::pow(10.0, -500 / 2000.0), 0.01);
}

// A dash (172.5 ms) outlasts the looping sample (5442 / 38092 = 143 ms): the loop point
// passes inside it without a click, no step larger than the sine's own largest step.
TEST_F(SideToneTest, LoopPointIsSeamless) {
  KeyScreen& k = Ticked();
  devices::LocalCWText = "84";  // "T"
  k.Timer1_Timer();
  const audio::Wave w = Heard();
  const auto bursts = Bursts(w);
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_NEAR(bursts[0].length, 0.1725, 0.002);
  const double amplitude = 0.5 * std::pow(10.0, -500 / 2000.0);
  const double pitch = Pitch(w, bursts[0].start + 0.003, bursts[0].length - 0.006);
  EXPECT_NEAR(pitch, 700, 14);
  const double sineStep = amplitude * 2 * M_PI * pitch / w.rate;
  EXPECT_LE(LargestStep(w, bursts[0].start + 0.003, bursts[0].length - 0.006), sineStep * 1.01 + 2.0 / 32768);
}

// The character table and its timing (20 words a minute, unit 57.5 ms): tones, gaps and
// the time each character takes, including the end pause.
TEST_F(SideToneTest, PatternsAndTheirTiming) {
  struct Case {
    int code;
    std::vector<int> tones;  // in units
    double units;            // the whole character, end pause included
  } cases[] = {
      {65, {1, 3}, 8},                 // ".-": 1 + 1 + 3 + 1, then 2
      {39, {1, 3, 3, 3, 3, 1}, 22},    // ".----."
      {44, {3, 3, 1, 1, 3, 3}, 22},    // "--..--"
      {48, {3, 3, 3, 3, 3}, 22},       // "0"
      {34, {}, 2},                     // not in the table: only the end pause
      {32, {}, 4},                     // a space: 2 of silence, then the end pause
      {60, {}, 0},                     // "<": nothing at all
  };
  KeyScreen& k = Ticked();
  double at = 0.05;  // after the silent start
  clock.advance(at);
  for (const auto& c : cases) {
    devices::LocalCWText = (c.code < 10 ? "0" : "") + std::to_string(c.code);
    const double t0 = clk::Monotonic();
    k.Timer1_Timer();
    EXPECT_NEAR(clk::Monotonic() - t0, c.units * 0.0575, 0.003) << c.code;  // each wait ends on a 0.1 ms yield
    const audio::Wave w = Heard();
    std::vector<int> tones;
    for (const auto& b : Bursts(w, at)) tones.push_back(static_cast<int>(std::lround(b.length / 0.0575)));
    EXPECT_EQ(tones, c.tones) << c.code;
    at += clk::Monotonic() - t0;
  }
  EXPECT_EQ(keying::Keying::MorsePattern('?'), "..--..");
  EXPECT_EQ(keying::Keying::MorsePattern('/'), "-..-.");
  EXPECT_EQ(keying::Keying::MorsePattern('-'), "-....-");
  EXPECT_EQ(keying::Keying::MorsePattern('.'), ".-.-.-");
}

// The player lights the transmit lamp and the key button while it plays; Esc (SendAbort)
// drops the rest of the queue after the current character; the lamps and flags return to
// idle. A speed of 0 plays without any wait instead of hanging.
TEST_F(SideToneTest, PlayerLampsAbortAndSpeedZero) {
  KeyScreen& k = Ticked();
  mainwin::RigForm& w = f();
  devices::LocalCWText = "838383";  // "SSS"
  bool lit = false;
  clock.after(0.1, [&] {
    lit = ReadFace(w.XmitDot1).Visible() && UpColour(w.TuneIt) == w.LitColor && devices::LocalCWPlaying;
    devices::SendAbort = true;
  });
  const double t0 = clk::Monotonic();
  k.Timer1_Timer();
  EXPECT_TRUE(lit);
  EXPECT_NEAR(clk::Monotonic() - t0, 8 * 0.0575, 0.002);  // "S" only: 3 dots, 3 gaps, 2 more
  EXPECT_EQ(devices::LocalCWText, "");
  EXPECT_FALSE(ReadFace(w.XmitDot1).Visible());
  EXPECT_EQ(UpColour(w.TuneIt), w.UnlitColor);
  EXPECT_FALSE(devices::SendAbort);
  EXPECT_FALSE(devices::LocalCWPlaying);
  EXPECT_EQ(Bursts(Heard()).size(), 3u);

  // a tick while the queue plays does nothing
  devices::LocalCWText = "69";
  devices::LocalCWPlaying = true;
  k.Timer1_Timer();
  EXPECT_EQ(devices::LocalCWText, "69");
  devices::LocalCWPlaying = false;

  w.CWSpeed.Text = "0";
  const double t1 = clk::Monotonic();
  k.Timer1_Timer();
  EXPECT_EQ(devices::LocalCWText, "");
  EXPECT_LT(clk::Monotonic() - t1, 0.01);
  w.CWSpeed.Text = "";
  devices::LocalCWText = "69";
  k.Timer1_Timer();
  EXPECT_EQ(devices::LocalCWText, "");
}

// The player's 1 ms timer does not tick over an empty queue (a thousand idle wake-ups a
// second): its first idle tick stops it, and a typed character or a keyer client's
// character starts it again; nothing restarts it once the program shuts down.
TEST_F(SideToneTest, PlayerTimerSleepsWhileNothingIsQueued) {
  KeyScreen& k = Ticked();
  ASSERT_TRUE(k.Timer1.Running());
  EXPECT_TRUE(k.Timer1.Fire());
  EXPECT_FALSE(k.Timer1.Running()) << "an idle tick stops the timer";
  int key = 'e';
  k.CWText_KeyPress(key);
  EXPECT_TRUE(k.Timer1.Running()) << "a queued character wakes the player";
  EXPECT_TRUE(k.Timer1.Fire());
  EXPECT_EQ(devices::LocalCWText, "");
  EXPECT_TRUE(k.Timer1.Fire());
  EXPECT_FALSE(k.Timer1.Running());

  devices::LocalCWText = "69";
  clk::SetShuttingDown(true);
  keying::KeyScreen::WakePlayer();
  clk::SetShuttingDown(false);
  EXPECT_FALSE(k.Timer1.Running());
}

// The zero-beat tone plays through the side tone's output: its sample at 700 Hz is heard
// at 700 Hz; without a device nothing plays and nothing is said.
TEST_F(SideToneTest, ZeroBeatToneUsesTheSameOutput) {
  Start("file:" + wav);
  panel::ZeroBeatTone tone(700);
  auto playing = devices::PlayPcm(tone.Pcm(), panel::ZeroBeatTone::SampleRate, true);
  ASSERT_TRUE(playing);
  EXPECT_TRUE(playing->Playing());
  clock.advance(0.5);
  playing->Stop();
  const audio::Wave w = Heard();
  const auto bursts = Bursts(w);
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_NEAR(bursts[0].length, 0.5, 0.003);
  EXPECT_NEAR(Pitch(w, 0.01, 0.48), 700, 7);
  devices::ResetSound();
  EXPECT_FALSE(devices::PlayPcm(tone.Pcm(), panel::ZeroBeatTone::SampleRate, true));
  EXPECT_TRUE(dialogs.prompts().empty());
}

// Without a sound card (device 0 cannot be opened) the program starts, says "Error
// accessing sound card" once, and keys Morse as usual; the player still times the queue.
TEST_F(SideToneTest, NoSoundCard) {
  mainwin::RigForm& w = Start("file:" + (folder.path() / "no" / "such" / "dir.wav").string());
  EXPECT_EQ(dialogs.prompts(), std::vector<std::string>{"Error accessing sound card"});
  EXPECT_FALSE(devices::SoundDevice());
  EXPECT_FALSE(w.SideTone);
  auto* devices = ui::Forms::find<sound::SoundDevices>();
  ASSERT_TRUE(devices);  // made hidden to hold the list
  EXPECT_FALSE(devices->Visible());
  EXPECT_GE(devices->cmbDevices.ListCount(), 2);
  EXPECT_EQ(devices->cmbDevices.List(1), "Default sound output");

  w.Sliders[3].Value = 700;
  auto& k = ui::Forms::get<KeyScreen>();
  k.LocalCW.Value = 1;  // the tone cannot load: no second message
  int key = 'e';
  k.CWText_KeyPress(key);
  EXPECT_EQ(Keyed(), "E");
  const double t0 = clk::Monotonic();
  k.Timer1_Timer();
  EXPECT_NEAR(clk::Monotonic() - t0, 4 * 0.0575, 0.005);
  EXPECT_EQ(devices::LocalCWText, "");
  EXPECT_FALSE(ReadFace(w.XmitDot1).Visible());
  EXPECT_EQ(dialogs.prompts().size(), 1u);
  // the program's own null device never fails
  EXPECT_FALSE(devices::PlayPcm({0, 1000}, 8000, true));
}

// The same on this machine's own outputs, when it has no sound card at all (as on CI):
// the system's default output cannot be opened, one message, the program goes on.
TEST_F(SideToneTest, NoSoundCardOnThisMachine) {
  if (audio::Output::Open("default")) GTEST_SKIP() << "this machine has a sound output";
  ::unsetenv("TORVIN_AUDIO_OUT");
  mainwin::RigForm& w = f();
  EXPECT_EQ(dialogs.prompts(), std::vector<std::string>{"Error accessing sound card"});
  EXPECT_FALSE(w.SideTone);
  ASSERT_TRUE(ui::Forms::find<sound::SoundDevices>());
  EXPECT_EQ(ui::Forms::find<sound::SoundDevices>()->cmbDevices.List(0), "Default sound output");
  w.Show();  // first activation
  EXPECT_TRUE(w.StartedFlag);
  EXPECT_EQ(dialogs.prompts().size(), 1u);
}

// The "Sound Devices" window lists the outputs by description with the chosen one
// selected; a pick is kept in SoundOutDevice and, when the window closes, becomes the
// device the side tone is next loaded on. Drawn through the Qt view.
TEST_F(SideToneTest, SoundDevicesWindow) {
  const std::string a = (folder.path() / "a.wav").string(), b = (folder.path() / "b.wav").string();
  mainwin::RigForm& w = Start("file:" + a + ";file:" + b);
  ASSERT_TRUE(devices::SoundDevice());
  EXPECT_EQ(devices::SoundDevice()->Name(), "file:" + a);
  auto before = devices::SideToneBuffer(1);

  ui::qt::InstallView();
  // as the sound menu opens it
  ui::Forms::Unload<sound::SoundDevices>();
  ui::Forms::Show<sound::SoundDevices>();
  auto& d = ui::Forms::get<sound::SoundDevices>();
  EXPECT_EQ(d.Caption(), "Sound Devices");
  EXPECT_EQ(d.Label1.Caption(), "Select output sound driver");
  EXPECT_EQ(d.Command1.Caption(), "Close");
  ASSERT_GE(d.cmbDevices.ListCount(), 3);
  EXPECT_EQ(d.cmbDevices.List(0), "file:" + a);
  EXPECT_EQ(d.cmbDevices.List(1), "file:" + b);
  EXPECT_EQ(d.cmbDevices.ListIndex(), 0);
  d.cmbDevices.InputSelect(1);
  EXPECT_EQ(w.SoundOutDevice, 1);
  const auto png = (std::filesystem::current_path() / "sounddevices.png").string();
  ASSERT_TRUE(ui::qt::RenderToPng(d, QString::fromStdString(png)));
  EXPECT_FALSE(QImage(QString::fromStdString(png)).isNull());
  d.Command1.InputClick();
  EXPECT_FALSE(ui::Forms::Visible<sound::SoundDevices>());
  ASSERT_TRUE(devices::SoundDevice());
  EXPECT_EQ(devices::SoundDevice()->Name(), "file:" + b);
  EXPECT_EQ(devices::SideToneBuffer(1), before);  // not rebuilt by the change
  ui::Forms::Reset();
  ui::qt::RemoveView();
  EXPECT_TRUE(dialogs.prompts().empty());
}

// The side tone on a sound card pulled out while it plays (its handle fails for good): the
// next load of the tone (Local CW ticked) says "Error accessing sound card" once, with the
// card's reason in the note, and makes no buffer, nor does the zero-beat tone (quietly); the
// card chosen again in the "Sound Devices" window once it is back is opened anew and plays.
TEST_F(SideToneTest, CardPulledOutIsSaidOnceAndPlaysWhenChosenAgain) {
  TestCard card;
  mainwin::RigForm& w = Start(TestCard::kDevice);
  ASSERT_TRUE(devices::SoundDevice()) << "the card opens";
  auto& k = ui::Forms::get<KeyScreen>();
  auto tick = [&] {  // Local CW off and on: the tone is loaded again
    k.LocalCW.Value = 0;
    k.LocalCW.Value = 1;
  };
  auto plays = [&] { return card.Plays(4800); };  // the card is given a tenth of a second
  tick();
  ASSERT_TRUE(w.SideTone);
  ASSERT_TRUE(plays());
  EXPECT_TRUE(dialogs.prompts().empty());

  card.Say("pulled");
  testing::internal::CaptureStderr();
  for (int i = 0; i < bounds::Ms(bounds::kEvent) / 10 && dialogs.prompts().empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    tick();
  }
  EXPECT_EQ(dialogs.prompts(), std::vector<std::string>{"Error accessing sound card"});
  EXPECT_FALSE(devices::LoadWaveBuffer("cw.wav", 1, 22050)) << "no buffer on the dead card";
  tick();
  const std::string notes = testing::internal::GetCapturedStderr();
  EXPECT_NE(notes.find(std::string("sound output: ") + TestCard::kDevice + ": No such device"), std::string::npos)
      << notes;
  EXPECT_EQ(dialogs.prompts().size(), 1u) << "said once";
  EXPECT_FALSE(devices::PlayPcm({0, 1000}, 8000, true)) << "the zero-beat tone cannot play either";

  card.Say("");
  ui::Forms::Unload<sound::SoundDevices>();
  ui::Forms::Show<sound::SoundDevices>();
  ui::Forms::get<sound::SoundDevices>().Command1.InputClick();
  ASSERT_TRUE(devices::SoundDevice());
  EXPECT_EQ(devices::SoundDevice()->Name(), TestCard::kDevice);
  tick();
  EXPECT_TRUE(plays()) << "the card chosen again plays";
  EXPECT_TRUE(devices::PlayPcm({0, 1000}, 8000, true));
  EXPECT_EQ(dialogs.prompts().size(), 1u);
  ui::Forms::Reset();
}

// A sound card that opens once at a time (a hw: device), failed for a while (its data not
// taken, a start refused after an underrun, pulled out and back) and chosen again in the
// "Sound Devices" window: its old output lets it go before it opens anew, so it opens with
// no message, and the side tone and the zero-beat tone made before play on it, as does a
// tone loaded after.
TEST_F(SideToneTest, CardThatFailedOpensAnewWhenChosenAgain) {
  TestCard card;
  mainwin::RigForm& w = Start(TestCard::kDevice);
  w.Sliders[3].Value = 700;  // the tone's rate
  struct Case {
    const char* word;
    bool backFirst;  // the card works again before it is chosen, or after
  } cases[] = {{"write-fails", false}, {"underrun start-fails", false}, {"write-fails", true}, {"pulled", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.word) + (c.backFirst ? ", back first" : ""));
    card.Say("exclusive");
    w.SideTone.reset();
    devices::ResetSound();
    sound::OpenSoundDevice();
    ASSERT_TRUE(devices::SoundDevice());
    Tick();
    ASSERT_TRUE(w.SideTone);
    panel::ZeroBeatTone zero(700);
    auto beat = devices::PlayPcm(zero.Pcm(), panel::ZeroBeatTone::SampleRate, true);
    ASSERT_TRUE(beat);
    beat->SetVolume(-10000);
    ASSERT_TRUE(card.Plays(4800, 0));

    card.Say(std::string("exclusive ") + c.word);
    ASSERT_TRUE(Fails());
    if (c.backFirst) card.Say("exclusive");
    Choose(0);
    card.Say("exclusive");
    EXPECT_TRUE(dialogs.prompts().empty()) << dialogs.prompts().front();
    ASSERT_TRUE(devices::SoundDevice());
    beat->SetVolume(0);
    EXPECT_TRUE(card.Plays(4800, 2400)) << "the zero-beat tone made before plays";
    beat->Stop();
    w.SideTone->SetVolume(0);
    EXPECT_TRUE(card.Plays(4800, 2400)) << "the side tone made before plays";
    w.SideTone->SetVolume(-10000);
    Tick();
    ASSERT_TRUE(w.SideTone);
    w.SideTone->SetVolume(0);
    EXPECT_TRUE(card.Plays(4800, 2400)) << "a tone loaded after plays";
    EXPECT_EQ(devices::SoundDevice()->Problem(), "");
    EXPECT_TRUE(dialogs.prompts().empty());
    beat.reset();
  }
  ui::Forms::Reset();
}

// The chosen device cannot be opened: "Error accessing sound card" once, the reason in the
// note. A card left for another device is let go (another program can take it); chosen
// back while another holds it (busy), the device before stays current with the tones on
// it. A card that failed and cannot open anew (unplugged) leaves no device and nothing
// half-open: nothing plays through its old output, the tones and Local CW do nothing, and
// chosen again once it is back, it opens and the tones made before play on it.
TEST_F(SideToneTest, ChosenDeviceThatCannotOpen) {
  TestCard card;
  card.Say("exclusive");
  const std::string file = (folder.path() / "b.wav").string();
  mainwin::RigForm& w = Start(std::string(TestCard::kDevice) + ";file:" + file);
  w.Sliders[3].Value = 700;  // the tone's rate
  ASSERT_TRUE(devices::SoundDevice());
  Tick();
  ASSERT_TRUE(w.SideTone);
  ASSERT_TRUE(card.Plays(4800, 0));

  Choose(1);
  ASSERT_TRUE(devices::SoundDevice());
  EXPECT_EQ(devices::SoundDevice()->Name(), "file:" + file);
  {
    std::string why;
    auto other = audio::Output::Open(TestCard::kDevice, &why);  // another program
    ASSERT_TRUE(other) << why << ": the card was let go";
    testing::internal::CaptureStderr();
    Choose(0);
    const std::string notes = testing::internal::GetCapturedStderr();
    EXPECT_EQ(dialogs.prompts(), std::vector<std::string>{"Error accessing sound card"});
    EXPECT_NE(notes.find(std::string("sound output: ") + TestCard::kDevice + ": Device or resource busy"),
              std::string::npos)
        << notes;
    ASSERT_TRUE(devices::SoundDevice());
    EXPECT_EQ(devices::SoundDevice()->Name(), "file:" + file) << "the device before stays";
    w.SideTone->SetVolume(0);
    clock.advance(0.2);
    devices::SoundDevice()->Flush();
    const auto heard = audio::ReadWave(file);
    ASSERT_TRUE(heard);
    EXPECT_EQ(Bursts(*heard).size(), 1u) << "the side tone plays on it";
    w.SideTone->SetVolume(-10000);
  }
  Choose(0);
  ASSERT_TRUE(devices::SoundDevice());
  EXPECT_EQ(devices::SoundDevice()->Name(), TestCard::kDevice);
  EXPECT_EQ(dialogs.prompts().size(), 1u);
  panel::ZeroBeatTone zero(700);
  auto beat = devices::PlayPcm(zero.Pcm(), panel::ZeroBeatTone::SampleRate, true);
  ASSERT_TRUE(beat);
  beat->SetVolume(-10000);
  w.SideTone->SetVolume(0);
  EXPECT_TRUE(card.Plays(4800, 2400)) << "the side tone follows to the card";
  w.SideTone->SetVolume(-10000);

  card.Say("exclusive write-fails");
  ASSERT_TRUE(Fails());
  card.Say("unplugged");
  testing::internal::CaptureStderr();
  Choose(0);
  std::string notes = testing::internal::GetCapturedStderr();
  EXPECT_EQ(dialogs.prompts().size(), 2u);
  EXPECT_NE(notes.find(std::string("sound output: ") + TestCard::kDevice + ": No such device"), std::string::npos)
      << notes;
  EXPECT_FALSE(devices::SoundDevice()) << "no device";
  Tick();
  Tick();
  EXPECT_FALSE(devices::LoadWaveBuffer("cw.wav", 1, 22050));
  EXPECT_FALSE(devices::PlayPcm({0, 1000}, 8000, true));
  w.SideTone->SetVolume(0);
  beat->SetVolume(0);
  card.Say("exclusive");
  const size_t played = card.PlayedCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(card.PlayedCount(), played) << "nothing plays through the old output";
  EXPECT_EQ(dialogs.prompts().size(), 2u) << "said once";

  Choose(0);
  ASSERT_TRUE(devices::SoundDevice());
  EXPECT_EQ(devices::SoundDevice()->Name(), TestCard::kDevice);
  EXPECT_TRUE(card.Plays(4800, 2400)) << "the zero-beat tone made before plays";
  beat.reset();
  Tick();
  ASSERT_TRUE(w.SideTone);
  w.SideTone->SetVolume(0);
  EXPECT_TRUE(card.Plays(4800, 2400)) << "a tone loaded after plays";
  EXPECT_EQ(dialogs.prompts().size(), 2u);
  ui::Forms::Reset();
}

}  // namespace
}  // namespace sendtest
