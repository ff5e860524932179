// The sound-card modem through "file:" sound devices: text sent by one modem comes back
// from a second one reading its output, on both channels, tuned 20 Hz off with its
// frequency control on; the contract the window relies on, for the fake and the real
// modem alike; a device that does not exist, and a sound card, for input or output, that
// fails at its start or while it runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <vector>
#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include "platform/audio/audio.h"
#include "platform/audio/capture.h"
#include "platform/audio/wave.h"
#include "platform/clock/test_clock.h"
#include "platform/modem/engine.h"
#include "platform/modem/resample.h"
#include "sound/modem_soundcard.h"
#include "tests/support/bounds.h"
#include "tests/support/fake_modem.h"
#include "tests/support/modem_channel.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_card.h"

namespace {

// Serves events until cond() holds or `seconds` of real time passed.
bool RunUntil(const std::function<bool()>& cond, double seconds = bounds::kEvent) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    clk::DoEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class SoundcardModemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    out = (folder.path() / "air.wav").string();
    setenv("TORVIN_AUDIO_OUT", ("file:" + out).c_str(), 1);
    setenv("TORVIN_AUDIO_IN", ("file:" + out).c_str(), 1);
  }
  void TearDown() override {
    unsetenv("TORVIN_AUDIO_OUT");
    unsetenv("TORVIN_AUDIO_IN");
  }

  // Sends the text from a modem whose sound goes to the file; true when it went out.
  bool Send(const std::string& mode, double baud, const std::string& text) {
    sound::SoundcardModem a;
    a.ChannelMode(0, mode);
    a.ChannelSpeed(0, baud);
    a.TxCarrier(1500);
    a.StartOption(true);
    a.DeviceString(",0");
    bool back = false;
    a.TxState.connect([&](int16_t s) { back = s == 0; });
    a.Transmit(true);
    a.SendText(text);
    a.RxRequest(true);
    return RunUntil([&] { return back; }) && RunUntil([&] { return std::filesystem::exists(out); });
  }

  // What a second modem hears on each channel, carriers 20 Hz off.
  std::array<std::string, 2> Hear(const std::string& mode, double baud, size_t expected) {
    sound::SoundcardModem b;
    std::array<std::string, 2> got;
    b.RxChar.connect([&](int16_t ch, std::string c, int32_t) {
      if (c != "\n" && (ch == 0 || ch == 1)) got[static_cast<size_t>(ch)] += c;
    });
    for (int16_t ch = 0; ch < 2; ++ch) {
      b.ChannelMode(ch, mode);
      b.ChannelSpeed(ch, baud);
      b.AfcOn(ch, true);
    }
    b.ChannelOption(1, true);
    b.RxCarrier(0, 1520);
    b.RxCarrier(1, 1480);
    b.StartOption(true);
    b.DeviceString("0,");
    RunUntil([&] { return got[0].size() >= expected && got[1].size() >= expected; });
    return got;
  }

  // A modem hearing RTTY 45.45 on channel 0 from `device` (taken at the start): what it
  // hears and the failure it reports.
  struct Listener {
    sound::SoundcardModem m;
    std::string got, failure;
  };
  std::unique_ptr<Listener> ListenRtty(const std::string& device) {
    setenv("TORVIN_AUDIO_IN", device.c_str(), 1);
    auto l = std::make_unique<Listener>();
    Listener* p = l.get();
    l->m.RxChar.connect([p](int16_t ch, std::string c, int32_t) {
      if (ch == 0) p->got += c;
    });
    l->m.Failure.connect([p](std::string why) { p->failure = why; });
    l->m.ChannelMode(0, "RTTY");
    l->m.ChannelSpeed(0, 45.45);
    l->m.DeviceString("0,");
    l->m.StartOption(true);
    return l;
  }

  TempFolder folder;
  clk::TestClock clock;
  std::string out;
};

TEST_F(SoundcardModemTest, LoopbackThroughFilesOnBothChannelsOffTune) {
  const std::string psk = "CQ CQ de T0RVN T0RVN pse k\rThe quick brown fox 73!";
  ASSERT_TRUE(Send("BPSK", 31.25, psk));
  auto heard = Hear("BPSK", 31.25, psk.size());
  EXPECT_EQ(heard[0], psk);
  EXPECT_EQ(heard[1], psk);

  std::filesystem::remove(out);
  const std::string rtty = "RYRYRY CQ DE T0RVN 599 73 K";
  ASSERT_TRUE(Send("RTTY", 45.45, rtty));
  heard = Hear("RTTY", 45.45, rtty.size());
  EXPECT_EQ(heard[0], rtty);
  EXPECT_EQ(heard[1], rtty);
}

// A transmission rises from silence and falls back to it without a key click, both when it
// ends by asking for receive and when it is stopped at once: on the "file:" output, no
// window over its edges has more than -40 dBc beyond 100 Hz from the carrier (BPSK31) or
// -32 dBc beyond 500 Hz (RTTY 45.45).
TEST_F(SoundcardModemTest, TransmissionsRiseAndFallWithoutKeyClicks) {
  struct Case {
    const char* mode;
    double baud, half, bound;
    std::string text;
  } cases[] = {{"BPSK", 31.25, 100, -40, "CQ CQ de T0RVN T0RVN pse k"}, {"RTTY", 45.45, 500, -32, "RYRY CQ DE T0RVN K"}};
  for (const Case& c : cases)
    for (bool stop : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.mode << (stop ? ", stopped at once" : ", receive asked"));
      std::filesystem::remove(out);
      if (stop) {
        sound::SoundcardModem a;
        a.ChannelMode(0, c.mode);
        a.ChannelSpeed(0, c.baud);
        a.TxCarrier(1500);
        a.StartOption(true);
        a.DeviceString(",0");
        a.Transmit(true);
        a.SendText(c.text);
        ASSERT_TRUE(RunUntil([&] { return a.TxPending() < static_cast<int32_t>(c.text.size()) / 2; }));
        a.Transmit(false);
        ASSERT_TRUE(RunUntil([&] { return std::filesystem::exists(out); }));
      } else {
        ASSERT_TRUE(Send(c.mode, c.baud, c.text));
      }
      const auto wave = audio::ReadWave(out);
      ASSERT_TRUE(wave);
      const modemtest::Splatter s = modemtest::EdgeSplatter(wave->samples, 1500, c.half);
      EXPECT_LE(s.rise, c.bound);
      EXPECT_LE(s.fall, c.bound);
    }
}

// A recording made by another program: RTTY from Debian's minimodem, its mark set to the
// lower tone as here (its own default is the upper one), at 8000 samples a second and at
// its own rate of 48000.
TEST_F(SoundcardModemTest, DecodesAnotherProgramsRttyRecording) {
  if (std::system("command -v minimodem >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "minimodem is not installed (Debian package minimodem)";
  const std::string text = "CQ CQ DE T0RVN T0RVN 599 73 12345 ?";
  for (int rate : {8000, 48000}) {
    SCOPED_TRACE(rate);
    std::filesystem::remove(out);
    const std::string command = "minimodem --tx --quiet --mark 1415 --space 1585 --samplerate " + std::to_string(rate) +
                                " --file '" + out + "' rtty";
    FILE* pipe = popen(command.c_str(), "w");
    ASSERT_NE(pipe, nullptr);
    std::fwrite(text.data(), 1, text.size(), pipe);
    ASSERT_EQ(pclose(pipe), 0) << command;
    const auto heard = Hear("RTTY", 45.45, text.size());
    EXPECT_EQ(heard[0], text);
    EXPECT_EQ(heard[1], text);
  }
}

// A recording offered as "loop:" (the way the sound menus list it) plays over and over, as a
// sound card would: its text is heard again after the end of the file.
TEST_F(SoundcardModemTest, LoopedRecordingIsHeardAgain) {
  const std::string text = "RY TEST";
  ASSERT_TRUE(Send("RTTY", 45.45, text));
  auto b = ListenRtty("loop:" + out);
  const std::string& got = b->got;
  const std::string& failure = b->failure;
  auto twice = [&] {
    const size_t first = got.find(text);
    return first != std::string::npos && got.find(text, first + text.size()) != std::string::npos;
  };
  EXPECT_TRUE(RunUntil([&] { return twice() || !failure.empty(); })) << got;
  EXPECT_EQ(failure, "");
}

// A recording far longer than could be held in memory (48 kHz, a gigabyte of samples, most of
// it a hole in the file) is read as it is played: its first words are heard at once.
TEST_F(SoundcardModemTest, RecordingOfHoursIsReadAsItIsPlayed) {
  const std::string text = "RYRY CQ DE T0RVN K";
  ASSERT_TRUE(Send("RTTY", 45.45, text));
  auto sent = audio::ReadWave(out);
  ASSERT_TRUE(sent);
  sndmodem::Resampler up(sent->rate, 48000);
  std::vector<float> at48;
  up.Process(sent->samples.data(), sent->samples.size(), at48);
  std::vector<int16_t> pcm(at48.size());
  for (size_t i = 0; i < at48.size(); ++i) pcm[i] = static_cast<int16_t>(std::lround(at48[i] * 32000));
  std::string bytes = audio::MakeWave(pcm, 48000);
  const uint32_t data = 2000000000u;  // 1e9 samples: over five hours
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
  };
  put32(4, 36 + data);
  put32(40, data);
  const std::string big = (folder.path() / "long.wav").string();
  {
    std::ofstream f(big, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::filesystem::resize_file(big, 44 + static_cast<uintmax_t>(data));  // the rest a hole: silence
  ASSERT_GT(static_cast<long long>(data / 2), audio::kMaxWaveSamples);

  auto b = ListenRtty("file:" + big);
  const std::string& got = b->got;
  const std::string& failure = b->failure;
  EXPECT_TRUE(RunUntil([&] { return got.find(text) != std::string::npos || !failure.empty(); })) << got;
  EXPECT_EQ(failure, "");
}

// Sound cards through ALSA at their own rate, the modem resampling both ways: ALSA's null
// device (which takes 48 kHz, plays at once and records silence) to send and to listen.
TEST_F(SoundcardModemTest, AlsaDevicesAtTheirOwnRate) {
  setenv("TORVIN_AUDIO_OUT", "plug:null", 1);
  setenv("TORVIN_AUDIO_IN", "plug:null", 1);
  sound::SoundcardModem m;
  std::vector<std::string> failures;
  m.Failure.connect([&](std::string why) { failures.push_back(why); });
  bool back = false;
  m.TxState.connect([&](int16_t s) { back = s == 0; });
  m.DeviceString("0,0");  // taken at the start
  m.StartOption(true);
  m.Transmit(true);
  m.SendText("RYRY CQ");
  m.RxRequest(true);
  EXPECT_TRUE(RunUntil([&] { return back; }));
  EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(SoundcardModemTest, ModesSpeedsAndADeviceThatDoesNotExist) {
  sound::SoundcardModem m;
  EXPECT_EQ(m.ModeCount(), 2);
  EXPECT_EQ(m.ModeName(0), "BPSK");
  EXPECT_EQ(m.ModeName(1), "RTTY");
  double speed = 0;
  m.SpeedChange.connect([&](int16_t, double v) { speed = v; });
  m.ChannelMode(0, "RTTY");
  EXPECT_EQ(m.ChannelSpeed(0), 45.45) << "a speed the mode takes";
  RunUntil([&] { return speed != 0; });
  EXPECT_EQ(speed, 45.45);
  m.ChannelSpeed(0, 75.0);
  EXPECT_EQ(m.ChannelSpeed(0), 75.0);
  m.ChannelMode(0, "MFSK16");
  EXPECT_EQ(m.ChannelMode(0), "RTTY") << "unknown modes are not taken";

  std::vector<std::string> failures;
  m.Failure.connect([&](std::string why) { failures.push_back(why); });
  m.StartOption(true);
  // numbers past the machine's devices (a desktop's sound stack adds pulse, jack, oss...)
  const std::string rx = std::to_string(audio::CaptureDevices().size() + 7);
  const std::string tx = std::to_string(audio::OutputDevices().size() + 9);
  m.DeviceString(rx + "," + tx);
  auto told = [&](const std::string& why) { return std::find(failures.begin(), failures.end(), why) != failures.end(); };
  EXPECT_TRUE(RunUntil([&] { return told("Sound RX device " + rx + " does not exist"); }));
  EXPECT_TRUE(told("Sound TX device " + tx + " does not exist"));
  // no transmission without a sound output: the text waits
  m.Transmit(true);
  m.SendText("ab");
  EXPECT_FALSE(m.Transmit());
  EXPECT_EQ(m.TxProblem(), "Sound TX device " + tx + " does not exist");
  EXPECT_EQ(m.TxPending(), 2);
  m.Transmit(false);
  EXPECT_EQ(m.TxPending(), 0) << "a stop drops what waited";
}

// One rule for a Sound TX that cannot be opened (a USB card not there) and one that goes
// while the modem sends: no transmission without a usable output, nothing of the text lost.
// The text is sent to a file, the output then switched to an ALSA device that does not
// open while the modem sends, then to a second file: the transmission ends at once, the
// rest waits and goes to the second file; minimodem reads both.
TEST_F(SoundcardModemTest, OutputThatCannotBeOpenedOrGoesKeepsTheText) {
  if (!modemtest::HaveMinimodem()) GTEST_SKIP() << "minimodem is not installed (Debian package minimodem)";
  const std::string first = (folder.path() / "first.wav").string(), second = (folder.path() / "second.wav").string();
  setenv("TORVIN_AUDIO_OUT", ("file:" + first + ";hw:77,0;file:" + second).c_str(), 1);
  sound::SoundcardModem m;
  std::vector<std::string> failures;
  m.Failure.connect([&](std::string why) { failures.push_back(why); });
  std::vector<int16_t> states;
  m.TxState.connect([&](int16_t s) { states.push_back(s); });
  int ready = 0;
  m.OutputReady.connect([&] { ++ready; });
  m.ChannelMode(0, "RTTY");
  m.StartOption(true);

  // the card is not there when the window opens
  m.DeviceString(",1");
  ASSERT_TRUE(RunUntil([&] { return !failures.empty() && failures.back().rfind("Sound TX hw:77,0: ", 0) == 0; }));
  EXPECT_EQ(m.TxProblem(), failures.back());
  m.Transmit(true);
  EXPECT_FALSE(m.Transmit()) << "no transmission";
  const std::string text = "RYRY CQ CQ DE T0RVN T0RVN T0RVN PSE K ";
  m.SendText(text);
  EXPECT_EQ(m.TxPending(), static_cast<int32_t>(text.size())) << "the text waits";

  // a file opens: the text goes; the output goes while it does
  m.DeviceString(",0");
  ASSERT_TRUE(RunUntil([&] { return ready > 0; }));
  m.Transmit(true);
  ASSERT_TRUE(m.Transmit());
  ASSERT_TRUE(RunUntil([&] { return m.TxPending() < static_cast<int32_t>(text.size()) - 10; }));
  states.clear();
  m.DeviceString(",1");
  ASSERT_TRUE(RunUntil([&] { return !states.empty() && states.back() == 0; })) << "the transmission ends at once";
  EXPECT_FALSE(m.Transmit());
  const int32_t left = m.TxPending();
  EXPECT_GT(left, 0) << "the rest waits";
  EXPECT_FALSE(m.TxProblem().empty());
  m.Transmit(true);
  EXPECT_FALSE(m.Transmit());

  // another output: the rest goes there
  ready = 0;
  m.DeviceString(",2");
  ASSERT_TRUE(RunUntil([&] { return ready > 0; }));
  m.Transmit(true);
  m.RxRequest(true);
  ASSERT_TRUE(RunUntil([&] { return !m.Transmit(); }));
  ASSERT_TRUE(RunUntil([&] { return std::filesystem::exists(second); }));
  auto read = [](const std::string& wav) {
    std::string t = modemtest::MinimodemRx(wav);
    t.erase(std::remove(t.begin(), t.end(), '\n'), t.end());
    return t;
  };
  const std::string a = read(first), b = read(second);
  EXPECT_EQ(b, text.substr(text.size() - static_cast<size_t>(left))) << "the rest, from the character cut off";
  EXPECT_LE(modemtest::EditDistance(text, a + b), 1u) << a << " | " << b;
  unsetenv("TORVIN_AUDIO_OUT");
}

// A sound card for Sound RX that fails at its start or while the modem listens (unplugged,
// its data no longer read, or not prepared or started again after an overrun) is said once,
// in the words of a device that does not open, and the input is no longer open: nothing
// more is heard or said. An overrun it comes back from is no failure: the modem goes on
// hearing it. Chosen again once it works, the card is heard afresh.
TEST(SoundcardModemCard, InputCardFailingIsSaidOnceAsAnOpenFailure) {
  enum When { kAtStart, kRunning };
  struct Case {
    const char* word;
    When when;
    const char* why;  // the reason after the device's name; "" for none
  } cases[] = {
      {"start-fails", kAtStart, "Input/output error"},
      {"unplugged", kAtStart, "No such device"},
      {"unplugged", kRunning, "No such device"},
      {"read-fails", kRunning, "Input/output error"},
      {"overrun unplugged", kRunning, "No such device"},
      {"overrun start-fails", kRunning, "Input/output error"},
      {"overrun", kRunning, ""},
  };
  TestCard card;
  auto run = [&](const Case& c) {
    card.Say(c.when == kAtStart ? c.word : "");
    sndmodem::Engine e;
    std::vector<std::string> failures;
    int levels = 0;  // views of what came in
    auto serve = [&] {
      for (const auto& ev : e.Take()) {
        if (ev.kind == sndmodem::Event::Failure) failures.push_back(ev.text);
        if (ev.kind == sndmodem::Event::Level) ++levels;
      }
    };
    auto until = [&](const std::function<bool()>& cond) { return RunUntil([&] { serve(); return cond(); }); };
    e.SetDevices(TestCard::kDevice, "");
    if (c.when == kRunning) {
      ASSERT_TRUE(until([&] { return levels > 0; })) << "the card is heard";
      card.Say(c.word);
    }
    if (*c.why) {
      ASSERT_TRUE(until([&] { return !failures.empty(); }));
      EXPECT_FALSE(e.Active(true));
      levels = 0;
      RunUntil([] { return false; }, 0.5);
      serve();
      EXPECT_EQ(failures, std::vector<std::string>{std::string("Sound RX ") + TestCard::kDevice + ": " + c.why});
      EXPECT_EQ(levels, 0) << "nothing is heard";
    } else {
      ASSERT_TRUE(until([&] { return card.Heard(); }));
      levels = 0;
      EXPECT_TRUE(until([&] { return levels > 0; })) << "heard again after the overrun";
      EXPECT_TRUE(e.Active(true));
      EXPECT_EQ(failures, std::vector<std::string>{});
    }
    card.Say("exclusive");  // (opens once at a time, as a hw: device)
    failures.clear();
    levels = 0;
    e.SetDevices(TestCard::kDevice, "");
    EXPECT_TRUE(until([&] { return levels > 0; })) << "chosen again";
    EXPECT_TRUE(e.Active(true));
    EXPECT_EQ(failures, std::vector<std::string>{});
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.word) + (c.when == kAtStart ? " at the start" : " while running"));
    run(c);
  }
}

// A sound card for Sound TX that fails while the modem sends on it (unplugged, or its data
// no longer taken), that will not start, or that is unplugged when it is chosen: said once,
// "Sound TX torvin_card: why", the transmission ends and no other starts, and nothing typed
// is lost: chosen again once it works, the card sends the rest, from the character cut off.
// An underrun (the modem wrote too late) is no failure: the modem goes on, and what the card
// played is the text, every character once.
TEST(SoundcardModemCard, OutputCardFailingHoldsTheTextAndAnUnderrunGoesOn) {
  enum When { kChosen, kSending };
  struct Case {
    const char* word;
    When when;
    const char* why;  // the reason after the device's name; "" for none
    int times;        // the word said again as often, once taken
  } cases[] = {
      {"unplugged", kChosen, "No such device", 1},
      {"start-fails", kChosen, "Input/output error", 1},
      {"unplugged", kSending, "No such device", 1},
      {"write-fails", kSending, "Input/output error", 1},
      {"underrun", kSending, "", 3},
  };
  const std::string text = "cq cq de t0rvn pse k";
  TestCard card;
  auto heard = [&](size_t from) {
    const std::vector<int16_t> played = card.Played();
    std::vector<float> audio;
    for (size_t i = std::min(from, played.size()); i < played.size(); ++i) audio.push_back(played[i] / 32768.0f);
    audio.resize(audio.size() + 48000 / 2, 0.0f);  // the receiver's filters emptied
    return modemtest::Receive(sndmodem::Mode::Bpsk, 62.5, modemtest::Resampled(audio, 48000, sndmodem::kRate), 1500);
  };
  auto run = [&](const Case& c) {
    card.Say(c.when == kChosen ? c.word : "");
    const size_t start = card.Played().size();
    sndmodem::Engine e;
    e.Configure(0, sndmodem::Mode::Bpsk, 62.5);
    std::vector<std::string> failures;
    int ready = 0;
    auto serve = [&] {
      for (const auto& ev : e.Take()) {
        if (ev.kind == sndmodem::Event::Failure) failures.push_back(ev.text);
        if (ev.kind == sndmodem::Event::OutputReady) ++ready;
      }
    };
    auto until = [&](const std::function<bool()>& cond) { return RunUntil([&] { serve(); return cond(); }); };
    e.SetDevices("", TestCard::kDevice);
    ASSERT_TRUE(until([&] { return ready > 0 || !failures.empty(); }));
    e.Transmit(true);
    e.Send(text);
    if (c.when == kSending) {
      ASSERT_TRUE(until([&] { return e.Pending() < static_cast<int>(text.size()) - 5; })) << "the text goes";
      for (int i = 0; i < c.times; ++i) {
        card.Say(c.word);
        if (!*c.why) {
          ASSERT_TRUE(until([&] { return card.Heard(); }));
        }
      }
    }
    if (!*c.why) {
      e.RequestReceive();
      ASSERT_TRUE(until([&] { return e.State() == 0; }));
      EXPECT_EQ(failures, std::vector<std::string>{});
      EXPECT_EQ(heard(start), text) << "every character once";
      return;
    }
    const std::string said = std::string("Sound TX ") + TestCard::kDevice + ": " + c.why;
    ASSERT_TRUE(until([&] { return !failures.empty() && e.State() == 0; })) << "the transmission ends";
    RunUntil([] { return false; }, 0.5);
    serve();
    EXPECT_EQ(failures, std::vector<std::string>{said}) << "said once";
    EXPECT_EQ(e.OutputProblem(), said);
    e.Transmit(true);
    EXPECT_EQ(e.State(), 0) << "no transmission without a usable output";
    const int left = e.Pending();
    EXPECT_GT(left, 0) << "the rest waits";
    const size_t cut = card.Played().size();

    card.Say("exclusive");  // (opens once at a time, as a hw: device)
    failures.clear();
    ready = 0;
    e.SetDevices("", TestCard::kDevice);
    ASSERT_TRUE(until([&] { return ready > 0; })) << "chosen again";
    e.Transmit(true);
    ASSERT_NE(e.State(), 0);
    e.RequestReceive();
    ASSERT_TRUE(until([&] { return e.State() == 0; }));
    EXPECT_EQ(failures, std::vector<std::string>{});
    EXPECT_EQ(heard(cut), text.substr(text.size() - static_cast<size_t>(left))) << "the rest, from the character cut off";
    EXPECT_LE(modemtest::EditDistance(text, heard(start)), 1u) << heard(start);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.word) + (c.when == kChosen ? " when chosen" : " while sending"));
    run(c);
  }
}

// A recording for Sound RX cut while the modem plays it ("file:" at its own speed, "loop:"
// in real time) is an input that failed, as a card's: said once as one that does not open,
// and no longer open.
TEST_F(SoundcardModemTest, InputRecordingCutWhilePlayedIsSaidOnce) {
  auto run = [&](const std::string& prefix) {
    const std::string path = (folder.path() / "cut.wav").string();
    {
      const std::string bytes = audio::MakeWave(std::vector<int16_t>(8000 * 120, 1000), 8000);  // 2 minutes
      std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    sndmodem::Engine e;
    std::vector<std::string> failures;
    int levels = 0;
    auto serve = [&] {
      for (const auto& ev : e.Take()) {
        if (ev.kind == sndmodem::Event::Failure) failures.push_back(ev.text);
        if (ev.kind == sndmodem::Event::Level) ++levels;
      }
    };
    e.SetDevices(prefix + path, "");
    ASSERT_TRUE(RunUntil([&] { serve(); return levels > 0; })) << "heard";
    ASSERT_EQ(::truncate(path.c_str(), 44 + 2 * 800), 0);
    ASSERT_TRUE(RunUntil([&] { serve(); return !failures.empty(); }));
    EXPECT_FALSE(e.Active(true));
    RunUntil([] { return false; }, 0.5);
    serve();
    EXPECT_EQ(failures, std::vector<std::string>{"Sound RX " + prefix + path + ": " + path + " cannot be read"});
  };
  for (const std::string prefix : {"file:", "loop:"}) {
    SCOPED_TRACE(prefix);
    run(prefix);
  }
}

// ---- the contract the window relies on, for both modems

struct Subject {
  const char* name;
  std::function<std::unique_ptr<sound::Modem>()> make;
  std::function<void(sound::Modem&)> run;  // one step of time
};
void PrintTo(const Subject& s, std::ostream* os) { *os << s.name; }

class ModemContract : public ::testing::TestWithParam<Subject> {
 protected:
  void SetUp() override {
    setenv("TORVIN_AUDIO_OUT", "null", 1);
    m = GetParam().make();
    m->TxState.connect([this](int16_t s) { states.push_back(s); });
    m->TxNext.connect([this] { ++asked; });
    m->StartOption(true);
    m->DeviceString(",0");
  }
  void TearDown() override { unsetenv("TORVIN_AUDIO_OUT"); }
  bool Until(const std::function<bool()>& cond) {
    for (int i = 0; i < 200000 && !cond(); ++i) GetParam().run(*m);
    return cond();
  }
  TempFolder folder;
  clk::TestClock clock;
  std::unique_ptr<sound::Modem> m;
  std::vector<int16_t> states;
  int asked = 0;
};

TEST_P(ModemContract, QueueDrainsThenBackToReceive) {
  m->Transmit(true);
  EXPECT_TRUE(m->Transmit());
  m->SendText("abc");
  EXPECT_GT(m->TxPending(), 0);
  EXPECT_TRUE(Until([&] { return m->TxPending() < 1; }));
  EXPECT_TRUE(Until([&] { return asked > 0; })) << "an empty queue asks for more";
  m->RxRequest(true);
  EXPECT_TRUE(Until([&] { return !states.empty() && states.back() == 0; }));
  EXPECT_FALSE(m->Transmit());
  EXPECT_NE(std::find(states.begin(), states.end(), 2), states.end()) << "receive requested on the way";
}

// A program with nothing to give when asked (a typist's pause) is asked again while the
// modem idles, and what it hands over then goes out.
TEST_P(ModemContract, AsksAgainWhileIdle) {
  bool answer = false;
  m->TxNext.connect([&] {
    if (!answer) return;
    answer = false;
    m->SendText("k");
  });
  m->Transmit(true);
  EXPECT_TRUE(Until([&] { return asked >= 3; })) << "asked " << asked << " times";
  answer = true;
  EXPECT_TRUE(Until([&] { return !answer; }));
  EXPECT_TRUE(Until([&] { return m->TxPending() < 1; }));
  m->Transmit(false);
}

TEST_P(ModemContract, TransmitFalseStopsAtOnce) {
  m->Transmit(true);
  m->SendText(std::string(200, 'x'));
  m->Transmit(false);
  EXPECT_FALSE(m->Transmit());
  EXPECT_EQ(m->TxPending(), 0);
  EXPECT_TRUE(Until([&] { return !states.empty() && states.back() == 0; }));
}

// A carrier the program sets, receive (both channels) or transmit, is announced as the modem
// holds it (a value past the band's ends as the end), so the window's boxes show the carrier
// in use, also after an event of the frequency control still on its way.
TEST_P(ModemContract, CarrierSetIsAnnouncedWhereItStands) {
  std::vector<std::pair<int, int>> rx;
  std::vector<int> tx;
  m->RxCarrierChange.connect([&](int16_t ch, int16_t f) { rx.emplace_back(ch, f); });
  m->TxCarrierChange.connect([&](int16_t f) { tx.push_back(f); });
  std::vector<int> hz = {-5, 0, 50, 99, 100, 101, 1500, 2125, 2999, 3000, 3001, 3899, 3900, 3901, 5000, 32767};
  std::mt19937 random(14);
  std::uniform_int_distribution<int> any(-200, 6000);
  for (int i = 0; i < 12; ++i) hz.push_back(any(random));
  auto serve = [&](const std::function<bool()>& cond) {
    for (int i = 0; i < 2000 && !cond(); ++i) GetParam().run(*m);
    return cond();
  };
  for (int f : hz) {
    SCOPED_TRACE(f);
    for (int16_t ch : {0, 1}) {
      rx.clear();
      m->RxCarrier(ch, static_cast<int16_t>(f));
      const int held = m->RxCarrier(ch);
      EXPECT_TRUE(serve([&] { return !rx.empty() && rx.back() == std::pair<int, int>(ch, held); }))
          << "channel " << ch << " holds " << held << ", announced " << (rx.empty() ? -1 : rx.back().second);
    }
    tx.clear();
    m->TxCarrier(static_cast<int16_t>(f));
    const int held = m->TxCarrier();
    EXPECT_TRUE(serve([&] { return !tx.empty() && tx.back() == held; })) << "transmit holds " << held;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modems, ModemContract,
    ::testing::Values(Subject{"Fake", [] { return std::make_unique<FakeModem>(); },
                              [](sound::Modem& m) { static_cast<FakeModem&>(m).Tick(); }},
                      Subject{"Soundcard", [] { return std::make_unique<sound::SoundcardModem>(); },
                              [](sound::Modem&) {
                                clk::DoEvents();
                                std::this_thread::sleep_for(std::chrono::microseconds(200));
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// A WAV file as Sound TX is written when a transmission ends: one that cannot be written is
// no usable output from the moment it is chosen (its folder missing, a FIFO or a folder in
// its place), said once, and nothing is transmitted into it; a file that can be written is
// used as before. One that becomes unwritable is said at the end of its transmission and
// takes no further one.
TEST(SoundcardModemFile, AnOutputFileThatCannotBeWrittenIsNoOutput) {
  TempFolder folder;
  const std::string fifo = (folder.path() / "fifo.wav").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directories(folder.path() / "folder.wav");
  struct Case {
    std::string name, path;
    bool usable;
  } cases[] = {
      {"missing folder", (folder.path() / "no-such-folder" / "tx.wav").string(), false},
      {"FIFO without reader", fifo, false},
      {"folder", (folder.path() / "folder.wav").string(), false},
      {"file", (folder.path() / "tx.wav").string(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sndmodem::Engine e;
    e.Configure(0, sndmodem::Mode::Bpsk, 31.25);
    std::vector<std::string> failures;
    int ready = 0;
    auto serve = [&] {
      for (const auto& ev : e.Take()) {
        if (ev.kind == sndmodem::Event::Failure) failures.push_back(ev.text);
        if (ev.kind == sndmodem::Event::OutputReady) ++ready;
      }
    };
    e.SetDevices("", "file:" + c.path);
    ASSERT_TRUE(RunUntil([&] { serve(); return ready > 0 || !failures.empty(); }));
    e.Transmit(true);
    e.Send("cq");
    if (c.usable) {
      EXPECT_EQ(failures, std::vector<std::string>{});
      EXPECT_NE(e.State(), 0);
      e.RequestReceive();
      ASSERT_TRUE(RunUntil([&] { serve(); return e.State() == 0 && std::filesystem::exists(c.path); }));
      EXPECT_EQ(failures, std::vector<std::string>{});
      // its folder taken away: said when the next transmission ends, and none after it
      std::filesystem::remove(c.path);
      std::filesystem::rename(folder.path(), folder.path().string() + "-gone");
      e.Transmit(true);
      e.Send("de");
      e.RequestReceive();
      ASSERT_TRUE(RunUntil([&] { serve(); return e.State() == 0 && !failures.empty(); }));
      std::filesystem::rename(folder.path().string() + "-gone", folder.path());
      EXPECT_NE(e.OutputProblem().find("cannot be written"), std::string::npos) << e.OutputProblem();
      e.Transmit(true);
      EXPECT_EQ(e.State(), 0) << "no transmission into a file that cannot be written";
      continue;
    }
    ASSERT_EQ(failures.size(), 1u) << "said once";
    EXPECT_EQ(failures[0].rfind("Sound TX file:" + c.path + ": ", 0), 0u) << failures[0];
    EXPECT_EQ(e.OutputProblem(), failures[0]);
    EXPECT_EQ(e.State(), 0) << "no transmission";
    EXPECT_EQ(e.Pending(), 2) << "the text waits";
    EXPECT_FALSE(std::filesystem::is_regular_file(c.path)) << "nothing put in its place";
  }
}
