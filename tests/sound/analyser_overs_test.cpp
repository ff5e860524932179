// The decoder left running through a contact, as the operator has it: overs from encoders
// that are no part of the program, each after a pause of silence (a muted input), band
// noise or a standing carrier, through the analyser window (its "file:" capture, "Decode CW"
// then AGC) and through the headless listener. The first word of every over is read,
// whether the decoder has just started or has run through the pauses before it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "main/rig_form.h"
#include "platform/audio/audio.h"
#include "sound/morse_listener.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/cw_generator.h"
#include "tests/support/temp_folder.h"
#include "tests/support/cw_overs.h"
#include "tests/support/test_card.h"

namespace soundtest {
namespace {

namespace fs = std::filesystem;

// The characters of a text without separators.
std::string Letters(const std::string& t) {
  std::string out;
  for (char c : t)
    if (c != ' ' && c != '_') out += c;
  return out;
}

// A recording: the pause, an over (heard by a decoder just started), the pause again and
// an over (heard by the decoder that has run through it all): the same, or a reply at
// another speed.
struct Contact {
  const char* name;
  cwgen::Overs::Pause pause;
  double pauseSeconds;
  bool hand;
  int rate;
  const char* firstText;
  double firstWpm, firstSnr;
  const char* text;  // the second over
  double wpm, snr;   // (and the carrier's)
};

const Contact kContacts[] = {
    {"silence", cwgen::Overs::Silence, 20, false, 8000, "CQ CQ DE G4XYZ K", 20, 25, "CQ CQ DE G4XYZ K", 20, 25},
    {"reply", cwgen::Overs::Silence, 10, false, 22050, "G4XYZ DE DL1ABC K", 20, 25, "G4XYZ DE DL1ABC K", 20, 3},
    {"noise", cwgen::Overs::Noise, 20, false, 48000, "CQ CQ DE G4XYZ K", 20, 10, "CQ CQ DE G4XYZ K", 20, 10},
    {"carrier", cwgen::Overs::Carrier, 40, true, 48000, "DL1ABC DE G4XYZ K", 19, 15, "DL1ABC DE G4XYZ K", 19, 15},
    {"faster", cwgen::Overs::Noise, 12, false, 22050, "CQ CQ DE G4XYZ K", 12, 10, "EI5XY DE OH2BH K", 35, 10},
    {"slower", cwgen::Overs::Noise, 12, false, 48000, "CQ CQ DE OH2BH K", 35, 10, "IE5XY DE G4XYZ K", 12, 10},
};

void PrintTo(const Contact& c, std::ostream* os) { *os << c.name; }

// What the operator presses on the window, and its name in a failure.
struct Action {
  const char* what;
  std::function<void(sound::SpecDisplay&)> press;
};

class AnalyserOvers : public SoundTest {
 protected:
  struct Recording {
    std::string path;
    std::vector<cwgen::Overs::Span> sent;
    double seconds = 0;
  };

  // The contact's recording, made once for the program (nullptr: the encoders did not run).
  static const Recording* Made(const Contact& c) {
    if (auto it = recordings_.find(c.name); it != recordings_.end()) return &it->second;
    if (folder_.empty()) {
      std::string where = (fs::temp_directory_path() / "torvin-overs-XXXXXX").string();
      if (!::mkdtemp(where.data())) return nullptr;
      folder_ = where;
    }
    // (the contact may be a copy: its seed by its place in the list)
    const auto at = std::find_if(std::begin(kContacts), std::end(kContacts),
                                 [&](const Contact& k) { return std::string(k.name) == c.name; });
    const auto seed = static_cast<unsigned>(501 + (at - std::begin(kContacts)));
    const auto first = cwgen::Encoded(c.hand, c.firstText, c.firstWpm, c.rate, seed, folder_);
    const auto second = cwgen::Encoded(c.hand, c.text, c.wpm, c.rate, seed + 100, folder_);
    if (first.empty() || second.empty()) return nullptr;
    cwgen::Overs o(c.rate, cwgen::NoiseSigma(0.3, c.firstSnr, c.rate), seed);
    o.Wait(c.pause, c.pauseSeconds, c.snr);
    o.Send(first, c.firstText, c.firstSnr);
    o.Wait(c.pause, c.pauseSeconds, c.snr);
    o.Send(second, c.text, c.snr);
    const std::string path = folder_ + "/" + c.name + ".wav";
    if (!cwgen::WriteWav(path, o.Samples(), c.rate)) return nullptr;
    return &(recordings_[c.name] = {path, o.Sent(), o.Seconds()});
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
    folder_.clear();
    recordings_.clear();
  }
  void SetUp() override {
    SoundTest::SetUp();
    if (!cwgen::OutsideEncodersThere()) GTEST_SKIP() << "ebook2cw or sox is not installed (Debian packages ebook2cw, sox)";
  }

  // The window decoding the recording as the operator starts it.
  sound::SpecDisplay& Decoding(const std::string& path, bool agc) {
    Inputs("file:" + path);
    auto& w = Shown();
    w.DCW.InputClick();  // the capture opens anew: the recording starts here
    if (agc) w.Command11.InputClick();  // AGC
    return w;
  }
  // The event loop for `seconds` of the clock, or until the window unloads: a pass every
  // 0.1 s, a millisecond apart while a pass has left audio, and the capture's messages
  // after the pass that asked for them.
  void Loop(double seconds) {
    const double end = clock.monotonic() + seconds;
    while (clock.monotonic() < end) {
      auto* w = ui::Forms::find<sound::SpecDisplay>();
      if (!w) return;
      clock.advance(w->AudioWaiting ? 0.001 : 0.1);
      w->Timer1.Fire();
      if ((w = ui::Forms::find<sound::SpecDisplay>()) && w->OverrunNote.Running()) w->OverrunNote.Fire();
    }
  }
  // The window started on the recording as the operator starts it; `during` runs once
  // when the decoder's clock reaches `atMs`. The text of each over.
  std::vector<std::string> Window(const Recording& r, double atMs = -1,
                                  const std::function<void(sound::SpecDisplay&)>& during = {}, bool agc = true) {
    auto& w = Decoding(r.path, agc);
    cwgen::OverTexts texts(r.sent, sound::MorseDecoder::LateMs(agc));
    // (until the recording's end, or "Decode CW" clicked off: the decoder's clock stops)
    while (sound::DecoderClockMs < 1000 * r.seconds + 500 && sound::SpecInputOpen && sound::Morse().DecoderOn) {
      clock.advance(w.AudioWaiting ? 0.001 : 0.1);
      w.Timer1.Fire();
      texts.At(sound::DecoderClockMs, w.RichTextBox1.Text().size());
      if (during && atMs >= 0 && sound::DecoderClockMs >= atMs) {
        during(w);
        atMs = -1;
      }
    }
    return texts.Split(w.RichTextBox1.Text());
  }
  static std::vector<std::string> Listener(const Recording& r) {
    sound::MorseListener l;
    l.State().AgcOn = true;
    auto reader = audio::WaveReader::Open(r.path);
    if (!reader) return {};
    audio::Wave wave{reader->Rate(), std::vector<float>(static_cast<size_t>(reader->Frames()))};
    wave.samples.resize(reader->Read(wave.samples.data(), wave.samples.size()));
    cwgen::OverTexts texts(r.sent);
    const std::string all = l.Decode(wave, [&](double ms, size_t written) { texts.At(ms, written); });
    return texts.Split(all);
  }

  // A station's over, a pause of band noise, a reply: keyed by ebook2cw into the noise at
  // `snr` (made in `folder`). `atOnce`: the recording opens on the over, without the noise
  // before it.
  static Recording NoisePause(const std::string& folder, unsigned seed, double snr, double pauseSeconds,
                              bool atOnce = false) {
    cwgen::Overs o(22050, cwgen::NoiseSigma(0.3, snr, 22050), seed);
    const auto a = cwgen::Encoded(false, "CQ DE G4XYZ K", 20, 22050, seed, folder);
    const auto b = cwgen::Encoded(false, "G4XYZ DE N4XYZ K", 22, 22050, seed + 1, folder);
    if (a.empty() || b.empty()) return {};
    if (atOnce) {
      o.Send(a, "CQ DE G4XYZ K", snr, 0);
      o.Wait(cwgen::Overs::Noise, 0.3);
    } else {
      o.Send(a, "CQ DE G4XYZ K", snr);
    }
    o.Wait(cwgen::Overs::Noise, pauseSeconds);
    o.Send(b, "G4XYZ DE N4XYZ K", snr);
    const std::string path = folder + "/noise_pause" + std::to_string(seed) + ".wav";
    if (!cwgen::WriteWav(path, o.Samples(), 22050)) return {};
    return {path, o.Sent(), o.Seconds()};
  }
  static inline std::string folder_;
  static inline std::map<std::string, Recording> recordings_;
};

// The first word of the over heard just after "Decode CW" and of the over after the pause
// of the same kind: 20 s of a muted input (a CQ at +25 dB), 10 s of it before a reply at
// +3 dB, 20 s of band noise, a carrier held for 40 s before a hand-sent call, and 12 s of
// band noise before a reply three times as fast, or as slow, as the call before it.
class AnalyserOversAfter : public AnalyserOvers, public ::testing::WithParamInterface<Contact> {};

TEST_P(AnalyserOversAfter, FirstWordOfEveryOverIsRead) {
  const Contact& c = GetParam();
  const Recording* r = Made(c);
  ASSERT_NE(r, nullptr) << "the encoders did not run";
  const std::vector<std::string> window = Window(*r), listener = Listener(*r);
  ASSERT_EQ(window.size(), 2u);
  ASSERT_EQ(listener.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    const char* who = k == 0 ? "just started" : "after the pause";
    const std::string sent = k == 0 ? c.firstText : c.text;
    for (const auto& [what, heard] : {std::pair{"window", window[k]}, std::pair{"listener", listener[k]}}) {
      EXPECT_TRUE(cwgen::FirstWordRead(sent, heard)) << what << ", " << who << "\nsent:  " << sent << "\nheard: " << heard;
      EXPECT_NE(Letters(heard).find(Letters(sent)), std::string::npos)
          << what << ", " << who << ": the over whole\nsent:  " << sent << "\nheard: " << heard;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pauses, AnalyserOversAfter, ::testing::ValuesIn(kContacts),
                         [](const ::testing::TestParamInfo<Contact>& i) { return std::string(i.param.name); });

// What the operator does in a pause leaves the next over read from its first word: "Sync"
// (the speed and the centre start afresh), "Filter" on and off, "AGC" off and on, "Lock
// Speed" on and off, in the middle of the muted pause before the second over.
TEST_F(AnalyserOvers, OperatorsControlsInAPauseLeaveTheNextOverWhole) {
  const Action actions[] = {
      {"Sync", [](sound::SpecDisplay& w) { w.Command2.InputClick(); }},
      {"Filter on and off",
       [](sound::SpecDisplay& w) {
         w.Command5.InputClick();
         w.Command5.InputClick();
       }},
      {"AGC off and on",
       [](sound::SpecDisplay& w) {
         w.Command11.InputClick();
         w.Command11.InputClick();
       }},
      {"Lock Speed on and off",
       [](sound::SpecDisplay& w) {
         w.Command4.InputClick();
         w.Command4.InputClick();
       }},
  };
  const Contact& c = kContacts[0];  // 20 s of a muted input
  const Recording* made = Made(c);
  ASSERT_NE(made, nullptr) << "the encoders did not run";
  const Recording& r = *made;
  for (const Action& a : actions) {
    SCOPED_TRACE(a.what);
    const std::vector<std::string> texts = Window(r, 1000 * (r.sent[0].end + c.pauseSeconds / 2), a.press);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE(cwgen::FirstWordRead(c.text, texts[1])) << "sent:  " << c.text << "\nheard: " << texts[1];
    TearDown();
    SetUp();
  }
}

// The letters of a text.
size_t LettersIn(const std::string& t) { return Letters(t).size(); }

// Band noise in a pause writes nothing, whatever the operator presses in it: "Lock Speed"
// (a burst of the noise a fifth of a dot long that began an over was a dot at the locked
// speed, where without the lock it had to last 36 ms), "Lock Speed" then "Sync", and
// nothing; AGC off (the level as it comes, the signal +10 dB) and on. The reply after the
// pause is read from its first word.
TEST_F(AnalyserOvers, NoiseInAPauseWritesNothingWhateverIsPressed) {
  const Action actions[] = {
      {"nothing", [](sound::SpecDisplay&) {}},
      {"Lock Speed", [](sound::SpecDisplay& w) { w.Command4.InputClick(); }},
      {"Lock Speed, Sync",
       [](sound::SpecDisplay& w) {
         w.Command4.InputClick();
         w.Command2.InputClick();
       }},
  };
  const ScratchFolder scratch("torvin-noise-pause");
  ASSERT_FALSE(scratch.path().empty());
  const std::string& folder = scratch.path();
  const Recording r = NoisePause(folder, 1, 10, 30);
  ASSERT_FALSE(r.path.empty()) << "the encoders did not run";
  for (bool agc : {false, true}) {
    for (const Action& a : actions) {
      SCOPED_TRACE(std::string(a.what) + (agc ? ", AGC on" : ", AGC off"));
      const std::vector<std::string> texts = Window(r, 1000 * (r.sent[0].end + 3), a.press, agc);
      ASSERT_EQ(texts.size(), 2u);
      EXPECT_EQ(Letters(texts[0]), Letters(r.sent[0].text)) << "the over and the pause after it: " << texts[0];
      EXPECT_TRUE(cwgen::FirstWordRead(r.sent[1].text, texts[1])) << "sent:  " << r.sent[1].text << "\nheard: " << texts[1];
      TearDown();
      SetUp();
    }
  }
}

// Filter pressed on and off, Sync, or Lock Speed on and off in the middle of an over with
// AGC off: what the key had heard and not yet decided (the bins decide a little late) is
// decided once, so the over reads whole, no letter lost or written twice, and the reply
// after it from its first word.
TEST_F(AnalyserOvers, ControlsPressedInTheMiddleOfAnOverLoseAndRepeatNothing) {
  const Action actions[] = {
      {"Filter on and off",
       [](sound::SpecDisplay& w) {
         w.Command5.InputClick();
         w.Command5.InputClick();
       }},
      {"Sync", [](sound::SpecDisplay& w) { w.Command2.InputClick(); }},
      {"Lock Speed on and off",
       [](sound::SpecDisplay& w) {
         w.Command4.InputClick();
         w.Command4.InputClick();
       }},
  };
  const ScratchFolder scratch("torvin-mid-over");
  ASSERT_FALSE(scratch.path().empty());
  const std::string& folder = scratch.path();
  const Recording r = NoisePause(folder, 3, 20, 3);
  ASSERT_FALSE(r.path.empty()) << "the encoders did not run";
  // in the over's third word ("G4XYZ"), between its letters
  const double at = 1000 * (r.sent[0].start + 0.6 * (r.sent[0].end - r.sent[0].start));
  for (const Action& a : actions) {
    SCOPED_TRACE(a.what);
    const std::vector<std::string> texts = Window(r, at, a.press, false);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(Letters(texts[0]), Letters(r.sent[0].text)) << "the over: " << texts[0];
    EXPECT_TRUE(cwgen::FirstWordRead(r.sent[1].text, texts[1])) << "sent:  " << r.sent[1].text << "\nheard: " << texts[1];
    TearDown();
    SetUp();
  }
}

// AGC pressed in the middle of an over, off from on and on from off: the key goes on being
// decided on the other detector from there on (with the threshold the level had found),
// so the over reads whole, no letter lost or written twice, and the reply from its first word.
TEST_F(AnalyserOvers, AgcPressedInTheMiddleOfAnOverLosesAndRepeatsNothing) {
  const ScratchFolder scratch("torvin-mid-agc");
  ASSERT_FALSE(scratch.path().empty());
  const std::string& folder = scratch.path();
  const Recording r = NoisePause(folder, 3, 20, 3);
  ASSERT_FALSE(r.path.empty()) << "the encoders did not run";
  const auto press = [](sound::SpecDisplay& w) { w.Command11.InputClick(); };
  const double span = r.sent[0].end - r.sent[0].start;
  for (const bool agcFirst : {true, false}) {
    // between letters and inside them, from the second word to the last
    for (const double share : {0.3, 0.45, 0.6, 0.75, 0.9}) {
      SCOPED_TRACE(std::string(agcFirst ? "AGC switched off" : "AGC switched on") + " at " + std::to_string(share));
      const std::vector<std::string> texts = Window(r, 1000 * (r.sent[0].start + share * span), press, agcFirst);
      ASSERT_EQ(texts.size(), 2u);
      EXPECT_EQ(Letters(texts[0]), Letters(r.sent[0].text)) << "the over: " << texts[0];
      EXPECT_TRUE(cwgen::FirstWordRead(r.sent[1].text, texts[1]))
          << "sent:  " << r.sent[1].text << "\nheard: " << texts[1];
      TearDown();
      SetUp();
    }
  }
}

// "Decode CW" clicked off a moment after an over's last mark, AGC on and off: the key is
// decided a little late, and what was heard before the click is written all the same.
TEST_F(AnalyserOvers, DecodeCwClickedOffWritesWhatWasHeardBefore) {
  const ScratchFolder scratch("torvin-stop");
  ASSERT_FALSE(scratch.path().empty());
  const std::string& folder = scratch.path();
  const Recording r = NoisePause(folder, 5, 20, 3);
  ASSERT_FALSE(r.path.empty()) << "the encoders did not run";
  for (const bool agc : {true, false}) {
    for (const double after : {0.05, 0.15}) {
      SCOPED_TRACE(std::string(agc ? "AGC on, " : "AGC off, ") + std::to_string(after) + " s after");
      std::string all;
      for (const std::string& t :
           Window(r, 1000 * (r.sent[0].end + after), [](sound::SpecDisplay& w) { w.DCW.InputClick(); }, agc))
        all += t;
      EXPECT_EQ(Letters(all), Letters(r.sent[0].text)) << "heard: " << all;
      TearDown();
      SetUp();
    }
  }
}

// The characters of `text` up to its `letters`-th letter (blanks and "_" are no letters).
size_t AfterLetters(const std::string& text, size_t letters) {
  size_t at = 0;
  for (size_t seen = 0; at < text.size() && seen < letters; ++at)
    if (text[at] != ' ' && text[at] != '_') ++seen;
  return at;
}

// The window's text `all`: the letters `before`, then those of `next` as an over of its own
// (a blank or "_" where it begins: it does not run into the last letter before it).
void ExpectOverAfter(const std::string& all, const std::string& before, const std::string& next, const char* what) {
  EXPECT_EQ(Letters(all), before + next) << what << ": " << all;
  const size_t end = AfterLetters(all, before.size());
  EXPECT_TRUE(end < all.size() && (all[end] == ' ' || all[end] == '_')) << "it runs into the one before: " << all;
}

// The audio stops a moment after an over's last mark while "Decode CW" stays on, AGC on and
// off, each way it can: the over's last letters are written once the time the decoder
// decides late has passed on the event loop (a device that failed unannounced: once it has
// delivered nothing for longer than a late one would), without more audio. When audio
// comes again (the capture opened anew plays the recording from its start, straight into
// the over's first mark; the transmit lamp out, the recording goes on) what comes is
// another over: nothing is written twice, and the next over's first letter does not run
// into the last over's.
TEST_F(AnalyserOvers, AudioStoppingMidOverWritesItsLastLetters) {
  const ScratchFolder scratch("torvin-audio-stop");
  ASSERT_FALSE(scratch.path().empty());
  const std::string& folder = scratch.path();
  const Recording r = NoisePause(folder, 5, 20, 3, true);
  ASSERT_FALSE(r.path.empty()) << "the encoders did not run";
  const std::string full = folder + "/full.wav";
  fs::copy_file(r.path, full);
  const auto& over = r.sent[0];
  const double stopMs = 1000 * (over.end + 0.1);
  // (the main window is shown before the over: its first showing may take seconds of the
  // clock, looking for the logger)
  auto lamp = [](bool on) { ui::Forms::get<mainwin::RigForm>().SetTransmitting(on); };
  struct Stop {
    const char* what;
    std::function<void(sound::SpecDisplay&)> stop, resume;
    bool again;         // the recording starts again
    bool main = false;  // the main window is shown
  };
  const Stop stops[] = {
      {"Freeze, then Start", [](sound::SpecDisplay& w) { w.CmdSwitch.InputClick(); },
       [](sound::SpecDisplay& w) { w.CmdSwitch.InputClick(); }, true},
      {"another rate chosen", [](sound::SpecDisplay& w) { w.cboSRate.InputSelect(2); }, {}, true},
      {"another size chosen", [](sound::SpecDisplay& w) { w.cboBins.InputSelect(5); }, {}, true},
      {"the device chosen", [](sound::SpecDisplay& w) { w.Combo1.InputSelect(1); }, {}, true},
      {"Setup opened", [](sound::SpecDisplay& w) { w.SS.InputClick(); }, {}, true},
      // (the recording is cut at the stop from the start on: the device fails there)
      {"the device failed, then chosen again", {},
       [&](sound::SpecDisplay& w) {
         fs::copy_file(full, r.path, fs::copy_options::overwrite_existing);
         w.Combo1.InputSelect(1);
       },
       true},
      {"the transmit lamp lit, then out", [&](sound::SpecDisplay&) { lamp(true); },
       [&](sound::SpecDisplay&) { lamp(false); }, false, true},
      // (hidden, the window goes on taking its audio: no stop, the over is read as shown)
      {"the window hidden, then shown", [](sound::SpecDisplay& w) { w.Hide(); },
       [](sound::SpecDisplay& w) { w.Show(); }, false},
  };
  for (const bool agc : {true, false}) {
    for (const Stop& s : stops) {
      SCOPED_TRACE(std::string(s.what) + (agc ? ", AGC on" : ", AGC off"));
      if (s.main) ui::Forms::Show<mainwin::RigForm>();
      auto& w = Decoding(r.path, agc);
      if (!s.stop) {
        const auto rate = audio::WaveReader::Open(r.path)->Rate();
        ASSERT_EQ(::truncate(r.path.c_str(), 44 + 2 * static_cast<long long>(stopMs / 1000 * rate)), 0);
      }
      for (const double began = clock.monotonic(); sound::DecoderClockMs < stopMs - 20;) {
        ASSERT_LT(clock.monotonic() - began, over.end + 5) << "the audio came to the stop";
        Loop(0.001);
      }
      if (s.stop) s.stop(w);
      // (a device that fails without a word is waited for longer: a late one delivers sooner)
      Loop((s.stop ? sound::MorseDecoder::LateMs(agc) / 1000 : sound::SpecDisplay::kAudioGoneSeconds) + 0.4);
      const std::string stopped = w.RichTextBox1.Text();
      EXPECT_EQ(Letters(stopped), Letters(over.text)) << "written by the decoder's late time: " << stopped;
      if (s.resume) s.resume(w);
      Loop(s.again ? over.end + 1.5 : r.seconds - stopMs / 1000 + 1);
      const std::string all = w.RichTextBox1.Text();
      const std::string next = s.again ? over.text : r.sent[1].text;
      ExpectOverAfter(all, Letters(over.text), Letters(next), "the over, then the next");
      TearDown();
      SetUp();
      fs::copy_file(full, r.path, fs::copy_options::overwrite_existing);
    }
  }
}

// AGC off, the decoder keeps the last audio it heard for AGC switched on. The audio stops
// (another device chosen, whose recording is 30 dB quieter; Freeze then Start, the same
// device chosen, Setup opened: the recording starts again, band noise before its over; the
// transmit lamp lit after the over, then out: the pause goes on) in the middle of an over
// or after it, and AGC is switched on in the noise after the audio comes back, before the
// next over: what it starts from (its level too) is the audio since, nothing of before the
// stop. The over so far, then the next, each read whole, nothing written twice or joined.
TEST_F(AnalyserOvers, AgcSwitchedOnAfterAStopStartsFromTheAudioSince) {
  const ScratchFolder scratch("torvin-agc-after-stop");
  ASSERT_FALSE(scratch.path().empty());
  const std::string& folder = scratch.path();
  constexpr int kRate = 22050;
  const std::string call = "CQ DE G4XYZ K", reply = "G4XYZ DE N4XYZ K";
  const auto a = cwgen::Encoded(false, call, 20, kRate, 5, folder);
  const auto b = cwgen::Encoded(false, reply, 22, kRate, 6, folder);
  ASSERT_FALSE(a.empty() || b.empty()) << "the encoders did not run";
  cwgen::Overs o(kRate, cwgen::NoiseSigma(0.3, 20, kRate), 5);
  o.Wait(cwgen::Overs::Noise, 1.5);
  o.Send(a, call, 20, 0);
  o.Wait(cwgen::Overs::Noise, 3);
  o.Send(b, reply, 20);
  const std::string loud = folder + "/loud.wav", quiet = folder + "/quiet.wav";
  ASSERT_TRUE(cwgen::WriteWav(loud, o.Samples(), kRate));
  std::vector<float> lower = o.Samples();
  for (float& v : lower) v *= 0.03f;
  ASSERT_TRUE(cwgen::WriteWav(quiet, lower, kRate));
  const auto& over = o.Sent()[0];
  const std::string sent = Letters(call);
  auto lamp = [](bool on) { ui::Forms::get<mainwin::RigForm>().SetTransmitting(on); };
  struct Stop {
    const char* what;
    std::function<void(sound::SpecDisplay&)> stop, resume;
    bool again;         // the recording starts again
    int16_t first = 0;  // the device heard first: 0 the recording, 1 its quieter copy
  };
  const Stop stops[] = {
      {"a quieter device chosen", [](sound::SpecDisplay& w) { w.Combo1.InputSelect(2); }, {}, true},
      {"a louder device chosen", [](sound::SpecDisplay& w) { w.Combo1.InputSelect(1); }, {}, true, 1},
      {"Freeze, then Start", [](sound::SpecDisplay& w) { w.CmdSwitch.InputClick(); },
       [](sound::SpecDisplay& w) { w.CmdSwitch.InputClick(); }, true},
      {"the same device chosen", [](sound::SpecDisplay& w) { w.Combo1.InputSelect(1); }, {}, true},
      {"Setup opened", [](sound::SpecDisplay& w) { w.SS.InputClick(); }, {}, true},
      {"the transmit lamp lit, then out", [&](sound::SpecDisplay&) { lamp(true); },
       [&](sound::SpecDisplay&) { lamp(false); }, false},
  };
  for (const Stop& s : stops) {
    // (the lamp after the over: the pause goes on behind it)
    for (const double share : s.again ? std::vector<double>{0.5, 1.02} : std::vector<double>{1.02}) {
      for (const double after : {0.2, 1.0}) {
        SCOPED_TRACE(std::string(s.what) + " at " + std::to_string(share) + ", AGC on " + std::to_string(after) +
                     " s after");
        if (!s.again) ui::Forms::Show<mainwin::RigForm>();
        Inputs("file:" + loud + ";file:" + quiet);
        sound::CaptureDevice = s.first;
        auto& w = Shown();
        w.DCW.InputClick();
        const double stopMs = 1000 * (over.start + share * (over.end - over.start));
        for (const double began = clock.monotonic(); sound::DecoderClockMs < stopMs;) {
          ASSERT_LT(clock.monotonic() - began, over.end + 5) << "the audio came to the stop";
          Loop(0.001);
        }
        s.stop(w);
        // (a capture closed ends the over at once; the lamp, by the decoder's late time)
        if (!s.again) Loop(sound::MorseDecoder::LateMs(false) / 1000 + 0.4);
        const std::string stopped = Letters(w.RichTextBox1.Text());
        if (s.again) {
          EXPECT_TRUE(sent.starts_with(stopped.substr(0, stopped.empty() ? 0 : stopped.size() - 1)))
              << "the over so far: " << w.RichTextBox1.Text();
        } else {
          EXPECT_EQ(stopped, sent) << "the over: " << w.RichTextBox1.Text();
        }
        if (s.resume) s.resume(w);
        Loop(after);
        w.Command11.InputClick();  // AGC on
        Loop(s.again ? over.end + 1.5 : o.Seconds() - stopMs / 1000 + 1);
        const std::string all = w.RichTextBox1.Text();
        const std::string next = Letters(s.again ? call : reply);
        ExpectOverAfter(all, stopped, next, "the over so far, then the next");
        TearDown();
        SetUp();
      }
    }
  }
}

// The capture delivering late against the clock in the middle of an over, as a reader
// starved on a loaded machine does: nothing for a while, then what it kept meanwhile, in
// bursts. AGC on and off, the hold inside a mark or between two, for up to as long as the
// capture keeps: the over is read whole, its words as sent, as when the audio came on time.
TEST_F(AnalyserOvers, AudioLateAgainstTheClockLeavesTheOverWhole) {
  const ScratchFolder scratch("torvin-late");
  ASSERT_FALSE(scratch.path().empty());
  const std::string& folder = scratch.path();
  const Recording r = NoisePause(folder, 5, 20, 3, true);
  ASSERT_FALSE(r.path.empty()) << "the encoders did not run";
  const auto& over = r.sent[0];
  for (const bool agc : {true, false}) {
    for (const double share : {0.2, 0.37, 0.5, 0.66, 0.83}) {
      for (const double hold : {0.0, 0.7, 1.6}) {
        SCOPED_TRACE(std::string(agc ? "AGC on" : "AGC off") + ", at " + std::to_string(share) + ", held " +
                     std::to_string(hold) + " s");
        auto& w = Decoding(r.path, agc);
        const double holdMs = 1000 * (over.start + share * (over.end - over.start));
        for (const double began = clock.monotonic(); sound::DecoderClockMs < holdMs;) {
          ASSERT_LT(clock.monotonic() - began, over.end + 5) << "the audio came to the hold";
          Loop(0.001);
        }
        // (the passes find no block done: the capture's audio waits in its backlog)
        sound::SpecInputOpen = false;
        Loop(hold);
        sound::SpecInputOpen = true;
        for (const double began = clock.monotonic(); sound::DecoderClockMs < 1000 * (over.end + 1);) {
          ASSERT_LT(clock.monotonic() - began, over.end + 5) << "the audio came after the hold";
          Loop(0.001);
        }
        EXPECT_EQ(sound::SpecInputLost().count, 0) << "the capture kept all it held back";
        EXPECT_EQ(Words(w.RichTextBox1.Text()), over.text);
        TearDown();
        SetUp();
      }
    }
  }
}

// The silences of a clean over at least `seconds` long between its first and last mark:
// its word spaces (start and end, seconds from its start).
std::vector<std::pair<double, double>> Spaces(const std::vector<float>& clean, int rate, double seconds) {
  std::vector<std::pair<double, double>> out;
  long long quiet = -1, first = -1;
  for (size_t i = 0; i < clean.size(); ++i) {
    const auto k = static_cast<long long>(i);
    if (std::abs(clean[i]) >= 0.01f) {
      if (first >= 0 && quiet >= 0 && k - quiet >= seconds * rate)
        out.emplace_back(static_cast<double>(quiet) / rate, static_cast<double>(k) / rate);
      if (first < 0) first = k;
      quiet = -1;
    } else if (quiet < 0) {
      quiet = k;
    }
  }
  return out;
}

// The capture loses audio in the middle of an over (the analysis fell behind by more than
// the capture keeps): the decoder hears a gap where the audio was lost, not the audio on
// either side joined. AGC on and off: 0.15 s lost from the middle of each word space, heard
// as silence, leaves every word whole; 0.3 s ends the over there (as Freeze would: the
// letter before may be read as another) and the words after are whole; a second lost from
// the middle of the third word ends the over there: the words before are whole, what comes
// after the gap is a word of its own, not joined to the part before it, and the last word
// is whole.
TEST_F(AnalyserOvers, AudioLostInAnOverIsAGapNotASplice) {
  const ScratchFolder scratch("torvin-lost");
  ASSERT_FALSE(scratch.path().empty());
  const std::string& folder = scratch.path();
  constexpr int kRate = 22050;
  const std::string call = "CQ DE G4XYZ K";
  const auto a = cwgen::Encoded(false, call, 20, kRate, 5, folder);
  const auto b = cwgen::Encoded(false, "G4XYZ DE N4XYZ K", 22, kRate, 6, folder);
  ASSERT_FALSE(a.empty() || b.empty()) << "the encoders did not run";
  cwgen::Overs o(kRate, cwgen::NoiseSigma(0.3, 20, kRate), 5);
  o.Send(a, call, 20, 0);
  o.Wait(cwgen::Overs::Noise, 3);
  o.Send(b, "G4XYZ DE N4XYZ K", 20);
  const std::string path = folder + "/lost.wav";
  ASSERT_TRUE(cwgen::WriteWav(path, o.Samples(), kRate));
  const auto& over = o.Sent()[0];
  const auto spaces = Spaces(a, kRate, 0.3);
  ASSERT_EQ(spaces.size(), 3u) << "the word spaces of " << call;
  struct Loss {
    double at;       // the middle of the audio lost (seconds into the over)
    double seconds;  // how much
    int space;       // the word space it falls in (-1: none)
  };
  std::vector<Loss> losses;
  for (int k = 0; k < 3; ++k)
    for (const double seconds : {0.15, 0.3})
      losses.push_back({(spaces[static_cast<size_t>(k)].first + spaces[static_cast<size_t>(k)].second) / 2, seconds, k});
  // (from the middle of "G4XYZ")
  losses.push_back({(spaces[1].second + spaces[2].first) / 2 + 0.5, 1.0, -1});
  const std::vector<std::string> words = {"CQ", "DE", "G4XYZ", "K"};
  auto split = [](const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;) out.push_back(word);
    return out;
  };
  constexpr double kKept = 2;  // what the capture keeps for the analysis (256 samples a block)
  for (const bool agc : {true, false}) {
    for (const Loss& l : losses) {
      SCOPED_TRACE(std::string(agc ? "AGC on" : "AGC off") + ", " + std::to_string(l.seconds) + " s lost at " +
                   std::to_string(l.at) + " s");
      auto& w = Decoding(path, agc);
      const double opened = clock.monotonic();  // the recording starts
      const double block = w.FftSize / w.SampleRate;
      // (the buffer queued when the passes stop ends where the audio is lost; the last
      // blocks a pass at a time)
      const double holdMs = 1000 * (over.start + l.at - l.seconds / 2 - block);
      for (const double began = clock.monotonic(); sound::DecoderClockMs < holdMs - 150;) {
        ASSERT_LT(clock.monotonic() - began, over.end + 5) << "the audio came to the loss";
        Loop(0.001);
      }
      while (sound::DecoderClockMs < holdMs) {
        clock.advance(0.001);
        w.Timer1.Fire();
      }
      // (the passes find no block done: the capture keeps what comes, up to its length)
      const double lostFrom = sound::DecoderClockMs / 1000 + block, come = clock.monotonic() - opened;
      sound::SpecInputOpen = false;
      clock.advance(kKept + l.seconds - (come - lostFrom));
      sound::SpecInputOpen = true;
      w.Timer1.Fire();
      Loop(over.end - l.at + 1.5);
      ASSERT_EQ(sound::SpecInputLost().count, 1);
      EXPECT_NEAR(sound::SpecInputLost().seconds, l.seconds, 0.01);
      const std::string heard = Words(w.RichTextBox1.Text());
      if (l.seconds <= sound::SpecDisplay::kLostSilence) {
        EXPECT_EQ(heard, call);
      } else if (l.space >= 0) {
        const auto got = split(heard);
        ASSERT_EQ(got.size(), words.size()) << heard;
        for (size_t k = 0; k < words.size(); ++k) {
          if (k == static_cast<size_t>(l.space)) {
            EXPECT_TRUE(!got[k].empty() && words[k].starts_with(got[k].substr(0, got[k].size() - 1))) << heard;
          } else {
            EXPECT_EQ(got[k], words[k]) << heard;
          }
        }
      } else {
        EXPECT_TRUE(heard.starts_with("CQ DE ")) << heard;
        EXPECT_TRUE(heard.ends_with(" K")) << heard;
        EXPECT_GE(std::count(heard.begin(), heard.end(), ' '), 4) << "the word the gap fell in is two: " << heard;
      }
      TearDown();
      SetUp();
    }
  }
}

// The device fails in the middle of an over (the recording cut there while it plays, as a
// sound card unplugged): the window says so once, in the words it has for a device that
// fails to open, and the over ends at once, its letters written by the time the decoder
// decides late, not after the wait for a device that stops without a word. The device
// chosen again opens and its over is read whole, after the last, not joined to it. The
// plain analyser, without the decoder, says it as well.
TEST_F(AnalyserOvers, DeviceFailingMidOverIsSaidAndEndsTheOver) {
  const ScratchFolder scratch("torvin-failed");
  ASSERT_FALSE(scratch.path().empty());
  const std::string& folder = scratch.path();
  const Recording r = NoisePause(folder, 5, 20, 3, true);
  ASSERT_FALSE(r.path.empty()) << "the encoders did not run";
  const std::string full = folder + "/full.wav";
  fs::copy_file(r.path, full);
  const auto& over = r.sent[0];
  const std::string sent = Letters(over.text);
  const auto rate = audio::WaveReader::Open(r.path)->Rate();
  const std::string said = "Sound input file:" + r.path + ": " + r.path + " cannot be read";
  for (const bool agc : {true, false}) {
    for (const double share : {0.5, 1.02}) {
      SCOPED_TRACE(std::string(agc ? "AGC on" : "AGC off") + ", at " + std::to_string(share));
      auto& w = Decoding(r.path, agc);
      const double stopMs = 1000 * (over.start + share * (over.end - over.start));
      ASSERT_EQ(::truncate(r.path.c_str(), 44 + 2 * static_cast<long long>(stopMs / 1000 * rate)), 0);
      for (const double began = clock.monotonic(); sound::DecoderClockMs < stopMs - 20;) {
        ASSERT_LT(clock.monotonic() - began, over.end + 5) << "the audio came to the failure";
        Loop(0.001);
      }
      Loop(sound::MorseDecoder::LateMs(agc) / 1000 + 0.4);
      const std::string stopped = Letters(w.RichTextBox1.Text());
      if (share > 1) {
        EXPECT_EQ(stopped, sent) << "the over: " << w.RichTextBox1.Text();
      } else {
        EXPECT_FALSE(stopped.empty());
        EXPECT_TRUE(sent.starts_with(stopped.substr(0, stopped.size() - 1)))
            << "the over so far: " << w.RichTextBox1.Text();
      }
      EXPECT_EQ(dialogs.prompts(), std::vector<std::string>{said});
      Loop(sound::SpecDisplay::kAudioGoneSeconds + 1);
      EXPECT_EQ(dialogs.prompts().size(), 1u) << "said once";
      fs::copy_file(full, r.path, fs::copy_options::overwrite_existing);
      w.Combo1.InputSelect(1);
      Loop(over.end + 1.5);
      const std::string all = w.RichTextBox1.Text();
      ExpectOverAfter(all, stopped, sent, "the over so far, then whole");
      EXPECT_EQ(dialogs.prompts().size(), 1u);
      TearDown();
      SetUp();
      dialogs.shown.clear();
    }
  }
  Inputs("file:" + r.path);
  Shown();
  ASSERT_EQ(::truncate(r.path.c_str(), 44 + 2 * static_cast<long long>(rate)), 0);  // a second
  Loop(2);
  EXPECT_EQ(dialogs.prompts(), std::vector<std::string>{said}) << "the plain analyser";
  EXPECT_FALSE(sound::SpecInputOpen);
}

// The plain analyser on a sound card that fails while it runs (unplugged, its data no longer
// read, or not started again after an overrun): said once, in the card's words, as a device
// that fails to open, and the capture closed. (The card runs on the real clock: the loop
// waits for it a little at a time.)
TEST_F(AnalyserOvers, CardFailingWhileItRunsIsSaidOnceAndClosesTheCapture) {
  TestCard card;
  const std::pair<const char*, const char*> failures[] = {
      {"unplugged", "No such device"},
      {"read-fails", "Input/output error"},
      {"overrun start-fails", "Input/output error"},
  };
  for (const auto& [word, why] : failures) {
    SCOPED_TRACE(word);
    card.Say("");
    Inputs(TestCard::kDevice);
    Shown();
    for (int k = 0; k < 20; ++k) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      Loop(0.01);
    }
    ASSERT_TRUE(sound::SpecInputOpen);
    card.Say(word);
    for (int k = 0; k < 500 && sound::SpecInputOpen; ++k) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      Loop(0.01);
    }
    EXPECT_FALSE(sound::SpecInputOpen);
    Loop(1);
    EXPECT_EQ(dialogs.prompts(), std::vector<std::string>{std::string("Sound input ") + TestCard::kDevice + ": " + why});
    TearDown();
    SetUp();
    dialogs.shown.clear();
  }
}

// Freeze clicked anywhere in an over, inside a mark or between two, AGC on and off, and in
// the second after "Decode CW" while the decoder settles on its audio: the letters heard
// before it are written (a mark the audio ended inside was heard only in part: it is no
// element), nothing else, and the over played again after Start is read whole after them,
// not joined to them.
TEST_F(AnalyserOvers, FreezeAnywhereInAnOverEndsItThere) {
  const ScratchFolder scratch("torvin-freeze");
  ASSERT_FALSE(scratch.path().empty());
  const std::string& folder = scratch.path();
  const Recording r = NoisePause(folder, 5, 20, 3, true);
  ASSERT_FALSE(r.path.empty()) << "the encoders did not run";
  const auto& over = r.sent[0];
  const std::string sent = Letters(over.text);
  for (const bool agc : {true, false}) {
    // (the first, 0.9 s in: "C" and the first mark of "Q" heard while the decoder settles)
    for (const double share : {0.9 / (over.end - over.start), 0.2, 0.37, 0.5, 0.66, 0.83}) {
      SCOPED_TRACE(std::string(agc ? "AGC on" : "AGC off") + ", at " + std::to_string(share));
      auto& w = Decoding(r.path, agc);
      const double stopMs = 1000 * (over.start + share * (over.end - over.start));
      for (const double began = clock.monotonic(); sound::DecoderClockMs < stopMs;) {
        ASSERT_LT(clock.monotonic() - began, over.end + 5) << "the audio came to the stop";
        Loop(0.001);
      }
      w.CmdSwitch.InputClick();  // Freeze
      Loop(sound::MorseDecoder::LateMs(agc) / 1000 + 0.4);
      const std::string stopped = Letters(w.RichTextBox1.Text());
      // (the letter the stop fell in may be read as another)
      EXPECT_FALSE(stopped.empty());
      EXPECT_TRUE(sent.starts_with(stopped.substr(0, stopped.size() - 1)))
          << "the over so far: " << w.RichTextBox1.Text();
      w.CmdSwitch.InputClick();  // Start: the recording from its start
      Loop(over.end + 1.5);
      const std::string all = w.RichTextBox1.Text();
      ExpectOverAfter(all, stopped, sent, "the over so far, then whole");
      TearDown();
      SetUp();
    }
  }
}

// The window closed a moment after an over's last mark, before the decoder decided it, and
// opened again: the decoder started there reads the recording from its start with nothing
// of the last window's over before it.
TEST_F(AnalyserOvers, WindowClosedMidOverLeavesNothingForTheNext) {
  const ScratchFolder scratch("torvin-closed");
  ASSERT_FALSE(scratch.path().empty());
  const std::string& folder = scratch.path();
  const Recording r = NoisePause(folder, 5, 20, 3);
  ASSERT_FALSE(r.path.empty()) << "the encoders did not run";
  const Action closes[] = {
      {"Close", [](sound::SpecDisplay& w) { w.Command1.InputClick(); }},
      {"the close box", [](sound::SpecDisplay& w) { w.InputClose(); }},
  };
  for (const bool agc : {true, false}) {
    for (const Action& a : closes) {
      SCOPED_TRACE(std::string(a.what) + (agc ? ", AGC on" : ", AGC off"));
      Window(r, 1000 * (r.sent[0].end + 0.1), a.press, agc);
      Loop(1);
      ASSERT_FALSE(ui::Forms::find<sound::SpecDisplay>()) << "the window unloads";
      auto& again = Decoding(r.path, agc);
      Loop(r.seconds + 1);
      const std::string all = again.RichTextBox1.Text();
      EXPECT_EQ(Letters(all), Letters(r.sent[0].text + r.sent[1].text)) << "heard: " << all;
      TearDown();
      SetUp();
    }
  }
}

// AGC switched off or on anywhere in an over, through the listener: generated calls and
// replies (ebook2cw at +20 and +10 dB, 16 to 30 words a minute, 400 to 1000 Hz, 8000 to
// 48000 samples a second), the switch at a share of the call from 10 to 95 %. Where the
// listener reads the call whole and the reply from its first word with AGC on all the
// while and with it off all the while, it reads them so wherever the switch fell.
TEST_F(AnalyserOvers, AnOverReadsWholeWhereverAgcIsSwitched) {
  const ScratchFolder scratch("torvin-agc-switch");
  ASSERT_FALSE(scratch.path().empty());
  const std::string& folder = scratch.path();
  const char* const calls[] = {"CQ DE G4XYZ K", "DL1ABC DE EI5XY K", "5NN TU DE OH2BH K", "HI ES TNX FER QSO"};
  const std::string reply = "R R DE N4XYZ K";
  const int rates[] = {8000, 22050, 48000};
  std::mt19937 rng(7321);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<std::string> wrong;
  int counted = 0;
  constexpr int kCases = 12;
  for (int n = 0; n < kCases; ++n) {
    const int rate = rates[n % 3];
    const bool agcFirst = (n / 3) % 2 == 0;
    const double snr = (n / 6) % 2 == 0 ? 20 : 10;
    const int pitch = uniform(40, 100) * 10;
    const double wpm = uniform(16, 30);
    const std::string call = calls[uniform(0, static_cast<int>(std::size(calls)) - 1)];
    const double share = uniform(10, 95) / 100.0;
    const auto seed = static_cast<unsigned>(7000 + 11 * n);
    cwgen::Sending sending;
    sending.toneHz = pitch;
    const auto a = cwgen::Encoded(false, call, wpm, rate, seed, folder, sending);
    const auto b = cwgen::Encoded(false, reply, wpm, rate, seed + 1, folder, sending);
    ASSERT_FALSE(a.empty() || b.empty()) << "ebook2cw did not run";
    cwgen::Overs o(rate, cwgen::NoiseSigma(0.3, snr, rate), seed);
    o.Wait(cwgen::Overs::Noise, 2);
    o.Send(a, call, snr);
    o.Wait(cwgen::Overs::Noise, 3);
    o.Send(b, reply, snr);
    const std::string path = folder + "/switch" + std::to_string(n) + ".wav";
    ASSERT_TRUE(cwgen::WriteWav(path, o.Samples(), rate));
    const auto wave = audio::ReadWave(path);
    ASSERT_TRUE(wave);
    const auto& sent = o.Sent();
    const double atMs = 1000 * (sent[0].start + share * (sent[0].end - sent[0].start));
    // the call and the reply heard with AGC as given, switched at `switchMs` (-1: never)
    auto heard = [&](bool agc, double switchMs) {
      sound::MorseListener l;
      l.State().AgcOn = agc;
      cwgen::OverTexts texts(sent, sound::MorseDecoder::LateMs(agc));
      return texts.Split(l.Decode(*wave, [&](double ms, size_t written) {
        texts.At(ms, written);
        if (switchMs >= 0 && ms >= switchMs) {
          l.State().AgcOn = !agc;
          switchMs = -1;
        }
      }));
    };
    auto right = [&](const std::vector<std::string>& h) {
      return h.size() == 2 && Letters(h[0]) == Letters(call) && cwgen::FirstWordRead(reply, h[1]);
    };
    if (!right(heard(true, -1)) || !right(heard(false, -1))) continue;
    ++counted;
    const auto h = heard(agcFirst, atMs);
    if (!right(h))
      wrong.push_back(std::string(agcFirst ? "off" : "on") + " at " + std::to_string(share) + ", " +
                      std::to_string(pitch) + " Hz " + std::to_string(static_cast<int>(wpm)) + " wpm " +
                      std::to_string(rate) + "/s +" + std::to_string(static_cast<int>(snr)) + " dB: \"" + call +
                      "\" heard \"" + (h.empty() ? "" : h[0]) + "\", reply heard \"" + (h.size() < 2 ? "" : h[1]) + "\"");
  }
  std::string report;
  for (const auto& line : wrong) report += line + "\n";
  EXPECT_GE(counted, kCases / 2) << "too few contacts read right without the switch";
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << counted << " contacts misread:\n" << report;
}

// Five minutes of band noise between two overs at +20 dB, through the listener: nothing
// written in the pause (a lone mark between two long silences is the noise; with AGC on a
// burst that stood 5 dB over the line began an over and the next burst within 10 dots was
// taken as its second mark: "E E").
TEST_F(AnalyserOvers, ListenerWritesNothingInFiveMinutesOfNoise) {
  const ScratchFolder scratch("torvin-noise-pause");
  ASSERT_FALSE(scratch.path().empty());
  const std::string& folder = scratch.path();
  const Recording r = NoisePause(folder, 2, 20, 300);
  ASSERT_FALSE(r.path.empty()) << "the encoders did not run";
  auto wave = audio::ReadWave(r.path);
  ASSERT_TRUE(wave);
  for (bool agc : {true, false}) {
    sound::MorseListener l;
    l.State().AgcOn = agc;
    size_t from = 0, to = 0;
    const double pauseFrom = 1000 * r.sent[0].end + 2000, pauseTo = 1000 * r.sent[1].start;
    const std::string all = l.Decode(*wave, [&](double ms, size_t written) {
      if (ms < pauseFrom) from = written;
      if (ms < pauseTo) to = written;
    });
    EXPECT_EQ(LettersIn(all.substr(from, to - from)), 0u) << "AGC " << (agc ? "on" : "off") << ": " << all;
    EXPECT_EQ(Letters(all), Letters(r.sent[0].text + r.sent[1].text)) << "AGC " << (agc ? "on" : "off");
  }
}

}  // namespace
}  // namespace soundtest
