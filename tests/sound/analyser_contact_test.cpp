// A contact as the operator hears it: each station at its own pitch and speed, after a
// pause or none, hand-sent or keyed, on recordings from encoders that are no part of the
// program (ebook2cw, and bench/cw_hand.sh on sox alone), through the analyser window (its
// "file:" capture, "Decode CW", AGC as the operator sets it) and through the headless
// listener. Every over is read from its first word, with AGC on and off, and AGC on reads
// no worse than AGC off. The full grid of pitches, speed changes, pauses and levels is
// bench/morse_grid; this is a sample of it and the cases the faults were found on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/audio/audio.h"
#include "sound/morse_listener.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/cw_generator.h"
#include "tests/support/temp_folder.h"
#include "tests/support/cw_overs.h"

namespace soundtest {
namespace contact {  // named: its neighbours in a batch have their own Contact

namespace fs = std::filesystem;

// The words of a text (blanks and "_" separate them).
std::vector<std::string> WordsOf(const std::string& t) {
  std::vector<std::string> out;
  std::string word;
  for (char c : t) {
    if (c == ' ' || c == '_') {
      if (!word.empty()) out.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

constexpr int kNoPause = -1;

struct Over {
  const char* text;
  double wpm;
  int pitch = 700;
  double snr = 20;
  bool hand = false;
  double spread = 0.1;       // hand-sent: every length shaken by +-this share
  double effectiveWpm = 0;   // Farnsworth: the spaces stretched to this speed
};

struct Contact {
  const char* name;
  int rate;
  int pause;  // kNoPause, or a cwgen::Overs::Pause before every over
  double pauseSeconds;
  std::vector<Over> overs;
  bool agcOff = true;  // read with AGC off as well (the signal +20 dB, the level as it comes)
  bool words = false;  // every word space read (the over's words, one for one)
  unsigned seed = 0;   // the noise's (0: from the contact's place in the table)
  double margin = 0.3;  // the noise before and after each over (s)
  bool letters = false;  // every letter read (the word spaces aside)
};

void PrintTo(const Contact& c, std::ostream* os) { *os << c.name; }

// The faults of issue 49 and a sample of the grid of bench/morse_grid.
const Contact kContacts[] = {
    // a first word of dots alone after a pause gained a dash ("HU", "IV", "EA"; Farnsworth
    // "OM" as "OO"), AGC on or off
    {"dots_first_noise", 22050, cwgen::Overs::Noise, 10,
     {{"HI DE N4XYZ K", 22}, {"IS UR RST 599 K", 22}, {"EE TNX K", 24}}},
    {"dots_first_silence", 8000, cwgen::Overs::Silence, 10, {{"SIS DE G4XYZ K", 18}, {"5NN TU K", 26}}},
    {"farnsworth_om", 48000, cwgen::Overs::Noise, 10,
     {{"OM UR 599 K", 18, 700, 20, false, 0.1, 11}, {"HI OM K", 20, 700, 20, false, 0.1, 12}}},
    // with AGC on an over 80 Hz or more from the tone held lost its first mark ("CQ" as
    // "RQ", "QRZ" as "KRZ"): from a fresh start, and a caller at 620 Hz after a station at
    // 700 Hz, with no pause and after one
    {"pitch_fresh_500", 48000, cwgen::Overs::Noise, 3, {{"CQ CQ DE N4XYZ K", 20, 500}}},
    {"pitch_fresh_900", 22050, cwgen::Overs::Silence, 10, {{"CQ DE MK1ABC K", 24, 900}}},
    {"pitch_caller_620", 22050, kNoPause, 0,
     {{"CQ DE N4XYZ K", 20, 700}, {"QRZ DE MK1ABC K", 22, 620}, {"MK1ABC 599 K", 20, 700}}},
    {"pitch_caller_after_silence", 8000, cwgen::Overs::Silence, 10,
     {{"CQ DE N4XYZ K", 20, 700}, {"N4XYZ DE MK1ABC K", 22, 560}, {"CQ DE G4XYZ K", 24, 1000}}},
    // with AGC off an over 300 Hz or more from the one before lost its first element: its
    // marks were decided on the bins of the band as it stood, and the centre came to the new
    // pitch after the first mark had passed ("5NN" as "HNN", "MK1ABC" as "AK1ABC")
    {"pitch_jump_400_700",
     22050,
     kNoPause,
     0,
     {{"CQ DE N4XYZ K", 20, 400}, {"5NN TU K", 20, 700}, {"EE TNX K", 20, 400}}},
    {"pitch_jump_1000_600",
     8000,
     cwgen::Overs::Noise,
     10,
     {{"QRZ DE G4XYZ K", 22, 1000}, {"SIS DE MK1ABC K", 22, 600}, {"HI OM K", 18, 1000}}},
    {"pitch_jump_500_900",
     48000,
     cwgen::Overs::Silence,
     10,
     {{"CQ DE G4XYZ K", 24, 500}, {"MK1ABC DE N4XYZ K", 24, 900}, {"ES 599 K", 24, 500}}},
    // with AGC on a station at another pitch 0.1 to 0.25 s after the last mark of the one
    // before: that last mark, not yet decided when the centre moved, was cut ("K" as "D")
    {"pitch_close_800_600",
     22050,
     kNoPause,
     0,
     {{"CQ DE N4XYZ K", 20, 800}, {"N4XYZ DE G4XYZ K", 22, 600}, {"G4XYZ 599 K", 18, 800}},
     true,
     true,
     1701,
     0.1},
    {"pitch_close_500_900",
     48000,
     kNoPause,
     0,
     {{"QRZ DE MK1ABC K", 24, 500}, {"MK1ABC DE OH2BH K", 18, 900}, {"OH2BH TU K", 26, 500}},
     true,
     true,
     1702,
     0.05},
    // with AGC on an over 20-27 % faster than the one before lost every word space
    {"faster_20_25", 22050, cwgen::Overs::Noise, 10,
     {{"CQ DE G4XYZ K", 20}, {"QRZ DE HB9DX HB9DX AR", 25}}, true, true},
    {"faster_28_35", 48000, cwgen::Overs::Silence, 10,
     {{"CQ DE G4XYZ K", 28}, {"G4XYZ DE HB9DX UR 599 K", 35}}, true, true},
    {"slower_30_20", 8000, kNoPause, 0, {{"CQ DE G4XYZ K", 30}, {"G4XYZ DE OH2BH TNX K", 20}}, true, true},
    // hand-sent overs, timing shaken by 5 to 12 %: letter boundaries where the hand put them
    {"hand_5", 48000, cwgen::Overs::Noise, 10,
     {{"CQ CQ DE N4XYZ K", 18, 600, 20, true, 0.05}, {"N4XYZ DE MK1ABC 599 K", 22, 800, 20, true, 0.05}}},
    {"hand_12", 22050, cwgen::Overs::Silence, 10,
     {{"QRZ DE G4XYZ K", 16, 700, 20, true, 0.12}, {"G4XYZ DE N4XYZ TNX OM K", 20, 900, 20, true, 0.12}}},
    // a hand-sent over opening with letters of one dot, the speed not yet known: his
    // letter space of five dots or so ended the first marks before a second told the
    // speed, and a lone dot was read as a dash ("EE ES" as "T TTT")
    {"hand_dots_a", 8000, kNoPause, 0, {{"EE ES K", 17, 910, 20, true}, {"K TNX K", 21, 910, 20, true}}, true, true, 2, 1.575},
    {"hand_dots_b", 48000, cwgen::Overs::Silence, 10,
     {{"EE ES K", 13, 920, 20, true}, {"N4XYZ DE G4XYZ K", 13, 920, 20, true}}, true, true, 4},
    {"hand_dots_c", 22050, cwgen::Overs::Noise, 3, {{"EE ES K", 15, 570, 20, true}, {"IS UR RST K", 15, 570, 20, true}}, true, true, 7},
    // at +6 and 0 dB: AGC on (AGC off at the level as it comes prints the noise)
    // (the held audio's first marks at 0 dB: the noise's short marks beside his dots set his
    // speed three times too fast, "HI" read "TTTT TT")
    {"prime_dots_0", 22050, kNoPause, 0, {{"HI OM TNX K", 27, 810, 0}, {"HI HI K", 27, 820, 0}}, false, false, 8542, 0.31},
    {"weak_6", 22050, cwgen::Overs::Noise, 10,
     {{"HI DE N4XYZ K", 20, 400, 6}, {"CQ DE MK1ABC K", 25, 1000, 6}}, false},
    {"weak_0", 48000, kNoPause, 0, {{"QRZ DE N4XYZ K", 18, 800, 0}, {"IS 599 K", 24, 500, 0}}, false},
    // with AGC on the narrow detector heard each mark longer by a share of its window and
    // each silence as much shorter: the speed taken from those marks kept the letter space
    // too long for a station a quarter or half again as fast that came back with no pause
    // ("ES" as "HE<AR>", "5NN" as "H<AR>")
    {"faster_no_pause_600",
     48000,
     kNoPause,
     0,
     {{"OM DE N4XYZ K", 18, 600}, {"MK1ABC DE G4XYZ 5NN K", 18, 700}, {"ES UR RST 559 NAME BOB K", 27, 600}},
     true,
     true},
    {"faster_no_pause_700",
     48000,
     kNoPause,
     0,
     {{"OM DE N4XYZ K", 16, 700}, {"MK1ABC DE G4XYZ 5NN K", 16, 700}, {"ES UR RST 559 NAME BOB K", 20, 700}},
     true,
     true},
    {"faster_no_pause_800",
     8000,
     kNoPause,
     0,
     {{"OM DE N4XYZ K", 18, 800}, {"MK1ABC DE G4XYZ 5NN K", 18, 700}, {"ES UR RST 559 NAME BOB K", 23, 800}},
     true,
     true},
    {"faster_no_pause_1000",
     22050,
     kNoPause,
     0,
     {{"OM DE N4XYZ K", 16, 1000}, {"MK1ABC DE G4XYZ 5NN K", 16, 700}, {"ES UR RST 559 NAME BOB K", 20, 1000}},
     true,
     true},
    // a slower station, then one half again as fast at another pitch with no pause (the
    // overs 0.7 s apart: under 10 dots of the slower speed, not told from a pause inside an
    // over): with AGC on the detector's window stayed made for the slower dots and the
    // faster station's first dots ran together ("5NN" as "DNN": the recording of grid cell
    // 63 of bench/morse_grid; "SIS" as "IIS")
    {"faster_half_again_500",
     22050,
     kNoPause,
     0,
     {{"TNX DE N4XYZ N4XYZ K", 16, 500},
      {"SIS MK1ABC DE G4XYZ 5NN K", 16, 700},
      {"5NN UR RST 559 NAME BOB K", 24, 500}},
     true,
     true,
     1441},
    {"faster_half_again_800",
     48000,
     kNoPause,
     0,
     {{"CQ DE N4XYZ K", 14, 800}, {"N4XYZ DE G4XYZ K", 14, 600}, {"SIS UR RST 559 K", 21, 800}},
     true,
     true},
    {"faster_half_again_1000",
     8000,
     kNoPause,
     0,
     {{"CQ DE MK1ABC K", 12, 1000}, {"MK1ABC DE G4XYZ K", 12, 700}, {"HI OM UR 599 K", 18, 1000}},
     true,
     true},
    // a third faster: the marks after the word space ran shorter than the dots four in a
    // row, the speed was taken afresh from the last of them, and the word ended on it: alone
    // it was read as a dash ("ES" as "EIT")
    {"faster_third_400",
     22050,
     kNoPause,
     0,
     {{"QRZ DE N4XYZ K", 16, 400}, {"N4XYZ DE OH2BH K", 15, 650}, {"ES TNX UR 599 K", 20, 400}},
     true,
     true},
    // a station a third to a half again as fast about a word space after the one before (no
    // new over): his dashes, two of the old dots long or less, were read as dots until the
    // speed had followed him ("R R" as "SR", "RST" as "SST", "K" as "S")
    {"faster_word_space_r",
     48000,
     kNoPause,
     0,
     {{"CQ DE N4XYZ K", 17, 700}, {"R R 599 K", 25, 700}},
     true,
     true,
     1801,
     0.25},
    {"faster_word_space_rst",
     22050,
     kNoPause,
     0,
     {{"QRZ DE G4XYZ K", 16, 600}, {"RST 599 K", 23, 800}},
     true,
     true,
     1802,
     0.28},
    {"faster_word_space_k",
     8000,
     kNoPause,
     0,
     {{"CQ DE MK1ABC K", 14, 900}, {"K TNX K", 21, 500}},
     true,
     true,
     1803,
     0.32},
    // a slower station after a faster one: 0.7 s after it at another pitch (a new over, its
    // speed taken afresh), and 0.3 s after it (a word space of the faster one: the same over
    // to the decoder) at about half the speed, where his first letter space was read as a
    // word space and his element gaps as letter spaces ("TEST" as "T E EEE T", "MO" as "TTO")
    {"slower_25_15",
     22050,
     kNoPause,
     0,
     {{"CQ DE G4XYZ K", 25, 700}, {"TEST DE OH2BH UR 559 K", 15, 550}},
     true,
     true,
     1601},
    {"slower_30_16_close",
     22050,
     kNoPause,
     0,
     {{"CQ DE G4XYZ K", 30, 700, 30}, {"TEST DE MK1ABC TNX K", 16, 700, 30}},
     true,
     true,
     1602,
     0.1},
    {"slower_26_14_close",
     22050,
     kNoPause,
     0,
     {{"CQ DE G4XYZ K", 26, 700}, {"MO TEST DE MK1ABC TNX K", 14, 700}},
     true,
     true,
     1603,
     0.1},
    // the same, the slower station's over begins with letters of dots alone: no dash of
    // his had come yet to tell his dot, his letter spaces were read as word spaces and from
    // about half the speed his element gaps as letter spaces ("I5F" as "I5 F", "HI" as
    // "EEEE I", "SSB" as "EEE EEE B")
    {"slower_dots_25_15_close",
     22050,
     kNoPause,
     0,
     {{"CQ DE G4XYZ K", 25, 700}, {"I5F DE OH2BH UR 599 K", 15, 700}},
     true,
     true,
     1604,
     0.1},
    {"slower_dots_26_14_close",
     48000,
     kNoPause,
     0,
     {{"CQ DE G4XYZ K", 26, 700}, {"HI 5NN DE MK1ABC TNX K", 14, 700}},
     true,
     true,
     1605,
     0.1},
    {"slower_dots_24_13_close",
     8000,
     kNoPause,
     0,
     {{"QRZ DE N4XYZ K", 24, 700}, {"SSB IS UR TNX K", 13, 700}},
     true,
     true,
     1606,
     0.1},
    // the noise that came back with a muted input keyed a mark, the line followed it down
    // as fast as the last over's strong marks allowed, and it stood as a stray "E" or "T"
    // before the first word (the noise of grid cells 219 and 22 of bench/morse_grid)
    {"stray_after_silence",
     22050,
     cwgen::Overs::Silence,
     10,
     {{"TNX DE N4XYZ N4XYZ K", 16, 1000},
      {"SIS MK1ABC DE G4XYZ 5NN K", 16, 700},
      {"5NN UR RST 559 NAME BOB K", 11, 1000}},
     true,
     true,
     2533},
    {"stray_after_silence_6",
     22050,
     cwgen::Overs::Silence,
     10,
     {{"OM DE N4XYZ N4XYZ K", 26, 400, 6},
      {"MK1ABC MK1ABC DE G4XYZ 5NN K", 26, 700, 6},
      {"ES UR RST 559 NAME BOB K", 33, 400, 6}},
     false,
     false,
     1154},
    // a slow sender (5 to 7 wpm), then seconds of noise that keyed a stray "E": between
    // overs the detector's window narrowed to one for any speed and the line did not rise
    // with the noise through it (a); the line had settled to its idle height within a
    // second, at 5 wpm inside the sender's own word space (c)
    {"slow_pause_a", 48000, kNoPause, 0, {{"QRZ DE MK1ABC K", 6, 830}, {"TEST K", 6, 480}}, true, true, 8243, 2.27},
    {"slow_pause_b", 22050, kNoPause, 0, {{"EE ES K", 7, 800}, {"ES 599 K", 7, 800}}, true, true, 8464, 2.0},
    {"slow_pause_c", 8000, kNoPause, 0, {{"TU 5NN K", 7, 780}, {"ES 599 K", 5, 600}}, true, true, 8334, 1.85},
    {"slow_pause_d", 22050, cwgen::Overs::Noise, 10, {{"EE ES K", 6, 700}, {"TEST K", 7, 550}}, true, true, 4242},
    // the same at +6 dB: the line under a slow sender's marks followed each mark's fall
    // through the detector's long window down to the key-up, and noise in the word spaces
    // and pauses keyed stray letters after it
    {"slow_weak_a", 8000, kNoPause, 0, {{"TU 5NN K", 7, 400, 6}, {"R R 599 K", 7, 510, 6}}, false, true, 8217, 1.7},
    {"slow_weak_b", 48000, kNoPause, 0, {{"EE ES K", 6, 570, 6}, {"IS UR RST K", 6, 570, 6}}, false, true, 8399, 2.375},
    {"slow_weak_c", 8000, kNoPause, 0, {{"CQ DE N4XYZ K", 5, 960, 6}, {"5NN TU K", 6, 530, 6}}, false, true, 8568, 1.87},
    {"slow_weak_d", 48000, kNoPause, 0, {{"TU 5NN K", 5, 970, 6}, {"IS UR RST K", 6, 710, 6}}, false, true, 8594, 1.695},
    // Farnsworth at a third of the speed (code practice): letter spaces of some twenty
    // dots, and a letter of one mark between two of them was taken for a lone mark of the
    // noise in a pause ("DE" read "D", "TNX" read "N X"); his spaces are learnt from his
    // first letters, and his letter spaces read as word spaces (the word space is measured
    // in his dots)
    {"farnsworth_wide",
     22050,
     kNoPause,
     0,
     {{"CQ CQ DE N4XYZ K", 18, 700, 20, false, 0.1, 6}, {"R TNX ES 73 K", 18, 560, 20, false, 0.1, 6}},
     true,
     false,
     6204,
     1.5,
     true},
};

class AnalyserContact : public SoundTest, public ::testing::WithParamInterface<Contact> {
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
      std::string where = (fs::temp_directory_path() / "torvin-contact-XXXXXX").string();
      if (!::mkdtemp(where.data())) return nullptr;
      folder_ = where;
    }
    const auto at = std::find_if(std::begin(kContacts), std::end(kContacts),
                                 [&](const Contact& k) { return std::string(k.name) == c.name; });
    const auto seed = c.seed != 0 ? c.seed : static_cast<unsigned>(701 + 10 * (at - std::begin(kContacts)));
    cwgen::Overs o(c.rate, cwgen::NoiseSigma(0.3, c.overs.front().snr, c.rate), seed);
    unsigned k = 0;
    for (const Over& over : c.overs) {
      cwgen::Sending sending;
      sending.toneHz = over.pitch;
      sending.spread = over.spread;
      sending.effectiveWpm = over.effectiveWpm;
      const auto clean = cwgen::Encoded(over.hand, over.text, over.wpm, c.rate, seed + ++k, folder_, sending);
      if (clean.empty()) return nullptr;
      if (c.pause != kNoPause) o.Wait(static_cast<cwgen::Overs::Pause>(c.pause), c.pauseSeconds);
      o.Send(clean, over.text, over.snr, c.margin);
    }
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

  // The window started on the recording as the operator starts it, AGC as asked; the text
  // of each over.
  std::vector<std::string> Window(const Recording& r, bool agc) {
    Inputs("file:" + r.path);
    auto& w = Shown();
    w.DCW.InputClick();  // the capture opens anew: the recording starts here
    if (agc) w.Command11.InputClick();
    cwgen::OverTexts texts(r.sent, sound::MorseDecoder::LateMs(agc));
    while (sound::DecoderClockMs < 1000 * r.seconds + sound::MorseListener::kTailMs && sound::SpecInputOpen) {
      clock.advance(w.AudioWaiting ? 0.001 : 0.1);
      w.Timer1.Fire();
      texts.At(sound::DecoderClockMs, w.RichTextBox1.Text().size());
    }
    const std::string all = w.RichTextBox1.Text();
    TearDown();
    SoundTest::SetUp();
    return texts.Split(all);
  }
  static std::vector<std::string> Listener(const Recording& r, bool agc) {
    sound::MorseListener l;
    l.State().AgcOn = agc;
    auto wave = audio::ReadWave(r.path);
    if (!wave) return {};
    cwgen::OverTexts texts(r.sent, sound::MorseDecoder::LateMs(agc));
    const std::string all = l.Decode(*wave, [&](double ms, size_t written) { texts.At(ms, written); });
    return texts.Split(all);
  }

  static inline std::string folder_;
  static inline std::map<std::string, Recording> recordings_;
};

// Every over's first word, through the window and the listener, AGC on and (where the
// signal comes in at +20 dB) off; the words of the over one for one where asked; and AGC on
// no worse than AGC off.
TEST_P(AnalyserContact, EveryOverIsReadFromItsFirstWord) {
  const Contact& c = GetParam();
  const Recording* r = Made(c);
  ASSERT_NE(r, nullptr) << "the encoders did not run";
  std::map<std::string, std::vector<std::string>> heard;
  heard["window, AGC on"] = Window(*r, true);
  heard["listener, AGC on"] = Listener(*r, true);
  if (c.agcOff) {
    heard["window, AGC off"] = Window(*r, false);
    heard["listener, AGC off"] = Listener(*r, false);
  }
  for (const auto& [who, texts] : heard) {
    ASSERT_EQ(texts.size(), c.overs.size()) << who;
    for (size_t k = 0; k < texts.size(); ++k) {
      const std::string sent = c.overs[k].text;
      std::ostringstream what;
      what << who << ", over " << k + 1 << " at " << c.overs[k].pitch << " Hz, " << c.overs[k].wpm
           << " wpm\nsent:  " << sent << "\nheard: " << texts[k];
      EXPECT_TRUE(cwgen::FirstWordRead(sent, texts[k])) << what.str();
      if (c.letters) {
        auto letters = [](const std::string& t) {
          std::string out;
          for (const std::string& w : WordsOf(t)) out += w;
          return out;
        };
        EXPECT_EQ(letters(texts[k]), letters(sent)) << what.str();
      }
      if (c.words) {
        EXPECT_EQ(WordsOf(texts[k]), WordsOf(sent)) << what.str();
      }
    }
  }
  // the window reads what the listener reads (a blank between two overs close together
  // may fall on either side of the cut between them)
  auto trimmed = [](std::vector<std::string> texts) {
    for (auto& t : texts) {
      const size_t from = t.find_first_not_of(' ');
      t = from == std::string::npos ? "" : t.substr(from, t.find_last_not_of(' ') + 1 - from);
    }
    return texts;
  };
  EXPECT_EQ(trimmed(heard["window, AGC on"]), trimmed(heard["listener, AGC on"]));
  if (c.agcOff) {
    EXPECT_EQ(trimmed(heard["window, AGC off"]), trimmed(heard["listener, AGC off"]));
    for (size_t k = 0; k < c.overs.size(); ++k)
      EXPECT_LE(cwgen::Cer(c.overs[k].text, heard["window, AGC on"][k]),
                cwgen::Cer(c.overs[k].text, heard["window, AGC off"][k]))
          << "AGC on reads over " << k + 1 << " worse than AGC off\nAGC on:  " << heard["window, AGC on"][k]
          << "\nAGC off: " << heard["window, AGC off"][k];
  }
}

INSTANTIATE_TEST_SUITE_P(Contacts, AnalyserContact, ::testing::ValuesIn(kContacts),
                         [](const ::testing::TestParamInfo<Contact>& i) { return std::string(i.param.name); });

// Two stations' pitches: the first anywhere in 400..1000 Hz, the second 100..600 Hz from
// it, inside the range too (`uniform(lo, hi)`: a whole number drawn from lo..hi).
template <class Uniform>
std::pair<int, int> PitchPair(Uniform& uniform) {
  for (;;) {
    const int jump = uniform(10, 60) * 10;
    const int a = uniform(40, 100) * 10;
    const bool up = a + jump <= 1000 && (a - jump < 400 || uniform(0, 1) == 1);
    if (up || a - jump >= 400) return {a, up ? a + jump : a - jump};
  }
}

// Two overs, each at its own speed and pitch, `gap` s apart in noise at `snr` dB (ebook2cw):
// the recording as read back and what was sent when (nothing: the encoder did not run).
struct TwoOvers {
  audio::Wave wave;
  std::vector<cwgen::Overs::Span> sent;
};
std::optional<TwoOvers> RecordTwo(const std::string& path, int rate, unsigned seed,
                                  const std::array<std::tuple<std::string, double, int>, 2>& overs, double gap,
                                  double snr = 20) {
  cwgen::Overs o(rate, cwgen::NoiseSigma(0.3, 20, rate), seed);
  const std::string folder = fs::path(path).parent_path().string();
  for (const auto& [text, wpm, pitch] : overs) {
    cwgen::Sending sending;
    sending.toneHz = pitch;
    const auto clean = cwgen::Encoded(false, text, wpm, rate, seed + static_cast<unsigned>(pitch), folder, sending);
    if (clean.empty()) return std::nullopt;
    o.Send(clean, text, snr, gap / 2);
  }
  if (!cwgen::WriteWav(path, o.Samples(), rate)) return std::nullopt;
  auto wave = audio::ReadWave(path);
  if (!wave) return std::nullopt;
  return TwoOvers{std::move(*wave), o.Sent()};
}

// With AGC off, a station 100 to 600 Hz from the one before (both between 400 and 1000 Hz) is
// read from its first element: generated contacts of two overs (ebook2cw, +20 dB, no pause
// or a pause of silence or noise, 8000 to 48000 samples a second) through the listener, the
// reply opening with a word whose first element is short or whose first mark may be cut.
TEST(PitchJump, AStationAtAnotherPitchIsReadFromItsFirstElementWithAgcOff) {
  if (!cwgen::OutsideEncodersThere()) GTEST_SKIP() << "ebook2cw or sox is not installed (Debian packages ebook2cw, sox)";
  const ScratchFolder scratch("torvin-jump");
  ASSERT_FALSE(scratch.path().empty());
  const std::string& folder = scratch.path();
  const char* const firsts[] = {"5NN", "EE", "SIS", "HI", "IS", "ES", "MK1ABC", "N4XYZ", "TNX", "R"};
  const int rates[] = {8000, 22050, 48000};
  const int pauses[] = {kNoPause, cwgen::Overs::Silence, cwgen::Overs::Noise};
  std::mt19937 rng(4907);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<std::string> lost;
  constexpr int kCases = 24;
  for (int n = 0; n < kCases; ++n) {
    const int rate = rates[n % 3];
    const int pause = pauses[(n / 3) % 3];
    const auto [a, b] = PitchPair(uniform);
    const double wpmA = uniform(16, 28), wpmB = uniform(16, 28);
    const std::string textA = "DE G4XYZ K";
    const std::string textB = std::string(firsts[uniform(0, static_cast<int>(std::size(firsts)) - 1)]) + " TU K";
    const auto seed = static_cast<unsigned>(5000 + 7 * n);
    cwgen::Overs o(rate, cwgen::NoiseSigma(0.3, 20, rate), seed);
    for (const auto& [text, wpm, pitch] : {std::tuple{textA, wpmA, a}, std::tuple{textB, wpmB, b}}) {
      cwgen::Sending sending;
      sending.toneHz = pitch;
      const auto clean = cwgen::Encoded(false, text, wpm, rate, seed + static_cast<unsigned>(pitch), folder, sending);
      ASSERT_FALSE(clean.empty()) << "ebook2cw did not run";
      if (pause != kNoPause) o.Wait(static_cast<cwgen::Overs::Pause>(pause), 3);
      o.Send(clean, text, 20);
    }
    const std::string path = folder + "/jump" + std::to_string(n) + ".wav";
    ASSERT_TRUE(cwgen::WriteWav(path, o.Samples(), rate));
    const auto wave = audio::ReadWave(path);
    ASSERT_TRUE(wave);
    sound::MorseListener l;
    cwgen::OverTexts texts(o.Sent(), sound::MorseDecoder::LateMs(false));
    const auto heard = texts.Split(l.Decode(*wave, [&](double ms, size_t written) { texts.At(ms, written); }));
    ASSERT_EQ(heard.size(), 2U);
    for (size_t k = 0; k < 2; ++k) {
      const std::string& sent = k == 0 ? textA : textB;
      if (!cwgen::FirstWordRead(sent, heard[k]))
        lost.push_back(std::to_string(a) + " Hz " + std::to_string(static_cast<int>(wpmA)) + " wpm -> " +
                       std::to_string(b) + " Hz " + std::to_string(static_cast<int>(wpmB)) + " wpm, " +
                       std::to_string(rate) + "/s, pause " + std::to_string(pause) + ", over " + std::to_string(k + 1) +
                       ": sent \"" + sent + "\", heard \"" + heard[k] + "\"");
    }
  }
  std::string report;
  for (const auto& line : lost) report += line + "\n";
  EXPECT_TRUE(lost.empty()) << lost.size() << " of " << 2 * kCases << " first words lost:\n" << report;
}

// Two stations at their own pitches (100 to 600 Hz apart, inside 400..1000 Hz), the second
// 0.1 to 0.5 s after the first one's last mark, AGC on and off: generated contacts (ebook2cw,
// +20 dB, 16 to 28 wpm and the second within 2 of the first, 8000 to 48000 samples a second)
// through the listener. Both overs read
// whole: the first one's last mark, still to be decided as the centre moves, and the
// second one's first.
TEST(CloseOvers, EachStationIsReadWholeWhenTheNextFollowsAtOnce) {
  if (!cwgen::OutsideEncodersThere()) GTEST_SKIP() << "ebook2cw or sox is not installed (Debian packages ebook2cw, sox)";
  const ScratchFolder scratch("torvin-close");
  ASSERT_FALSE(scratch.path().empty());
  const std::string& folder = scratch.path();
  const char* const firsts[] = {"CQ DE N4XYZ K", "QRZ DE MK1ABC K", "TU 5NN K", "HI OM TNX K"};
  const char* const replies[] = {"N4XYZ DE G4XYZ K", "EE TNX K", "TEST DE OH2BH K", "R R 599 K"};
  const int rates[] = {8000, 22050, 48000};
  std::mt19937 rng(6113);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto letters = [](const std::string& t) {
    std::string out;
    for (char ch : t)
      if (ch != ' ' && ch != '_') out += ch;
    return out;
  };
  std::vector<std::string> wrong;
  constexpr int kCases = 12;
  for (int n = 0; n < kCases; ++n) {
    const int rate = rates[n % 3];
    const auto [a, b] = PitchPair(uniform);
    const double gap = uniform(10, 50) / 100.0;
    const std::string textA = firsts[uniform(0, 3)], textB = replies[uniform(0, 3)];
    // (a speed of its own, inside the change the speed follows within an over)
    const double wpmA = uniform(16, 28), wpmB = wpmA + uniform(-2, 2);
    const auto r = RecordTwo(folder + "/close" + std::to_string(n) + ".wav", rate, static_cast<unsigned>(6100 + 13 * n),
                             {{{textA, wpmA, a}, {textB, wpmB, b}}}, gap);
    ASSERT_TRUE(r) << "ebook2cw did not run";
    for (const bool agc : {true, false}) {
      sound::MorseListener l;
      l.State().AgcOn = agc;
      cwgen::OverTexts texts(r->sent, sound::MorseDecoder::LateMs(agc));
      const auto heard = texts.Split(l.Decode(r->wave, [&](double ms, size_t written) { texts.At(ms, written); }));
      ASSERT_EQ(heard.size(), 2U);
      if (letters(heard[0]) != letters(textA) || letters(heard[1]) != letters(textB))
        wrong.push_back(std::string(agc ? "AGC on: " : "AGC off: ") + std::to_string(a) + " Hz " +
                        std::to_string(static_cast<int>(wpmA)) + " wpm -> " + std::to_string(b) + " Hz " +
                        std::to_string(static_cast<int>(wpmB)) + " wpm " + std::to_string(gap) + " s later, " +
                        std::to_string(rate) + "/s: heard \"" + heard[0] + "\" and \"" + heard[1] + "\"");
    }
  }
  std::string report;
  for (const auto& line : wrong) report += line + "\n";
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << 2 * kCases << " contacts misread:\n" << report;
}

// Where the reply is sent: at the pitch before, at another every other contact, or at another.
enum class ReplyPitch { kSame, kEveryOther, kOther };

// A station at `speedPct` (from, to) % of the one before, `fromDots` to `toDots` of the old
// dots after it (no new over), at the pitch `pitch` says: generated contacts
// (ebook2cw, +20 dB, 8000 to 48000 samples a second) through the listener. What was lost of
// his first word, one line a contact.
std::vector<std::string> RepliesLost(bool agc, ReplyPitch pitch, std::pair<int, int> speedPct, double fromDots, double toDots,
                                     const std::vector<std::string>& replies, unsigned seed, unsigned recordSeed, int cases) {
  const ScratchFolder scratch("torvin-faster");
  EXPECT_FALSE(scratch.path().empty());
  const std::string& folder = scratch.path();
  const int rates[] = {8000, 22050, 48000};
  std::mt19937 rng(seed);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<std::string> lost;
  for (int n = 0; n < cases; ++n) {
    const int rate = rates[n % 3];
    const auto [a, other] = PitchPair(uniform);
    const int b = pitch == ReplyPitch::kSame || (pitch == ReplyPitch::kEveryOther && n % 2 == 0) ? a : other;
    const double wpmA = uniform(12, 22);
    const double wpmB = std::round(wpmA * uniform(speedPct.first, speedPct.second) / 100.0);
    const double gap = uniform(static_cast<int>(fromDots * 10), static_cast<int>(toDots * 10)) / 10.0 * 1.2 / wpmA;
    const std::string textA = "CQ DE MK1ABC K", textB = replies[static_cast<size_t>(uniform(0, static_cast<int>(replies.size()) - 1))];
    const auto r = RecordTwo(folder + "/faster" + std::to_string(n) + ".wav", rate, recordSeed + 11 * static_cast<unsigned>(n),
                             {{{textA, wpmA, a}, {textB, wpmB, b}}}, gap);
    if (!r) {
      ADD_FAILURE() << "ebook2cw did not run";
      break;
    }
    sound::MorseListener l;
    l.State().AgcOn = agc;
    cwgen::OverTexts texts(r->sent, sound::MorseDecoder::LateMs(agc));
    const auto heard = texts.Split(l.Decode(r->wave, [&](double ms, size_t written) { texts.At(ms, written); }));
    if (heard.size() != 2 || !cwgen::FirstWordRead(textB, heard[1]))
      lost.push_back(std::to_string(a) + " Hz " + std::to_string(static_cast<int>(wpmA)) + " wpm -> " +
                     std::to_string(b) + " Hz " + std::to_string(static_cast<int>(wpmB)) + " wpm " +
                     std::to_string(gap) + " s later, " + std::to_string(rate) + "/s: sent \"" + textB + "\", heard \"" +
                     (heard.size() == 2 ? heard[1] : std::string("(one over)")) + "\"");
  }
  return lost;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string report;
  for (const auto& line : lines) report += line + "\n";
  return report;
}

// A word space to 9 of the old dots later, AGC off, the reply opening with a letter of dots
// and dashes: his first word is read as he sent it.
TEST(FasterReply, AStationHalfAgainAsFastIsReadFromHisFirstLetter) {
  if (!cwgen::OutsideEncodersThere()) GTEST_SKIP() << "ebook2cw or sox is not installed (Debian packages ebook2cw, sox)";
  const auto lost = RepliesLost(
      false, ReplyPitch::kEveryOther, {133, 150}, 7.5, 9, {"R R 599 K", "N4XYZ DE G4XYZ K", "K TNX K", "AGN PSE K", "RST 599 K", "UR 599 K", "WX FB K", "BK"}, 6217, 6200, 12);
  EXPECT_TRUE(lost.empty()) << lost.size() << " of 12 first words lost:\n" << Lines(lost);
}

// Three to six of the old dots later, AGC on: the narrow detector's window is still the
// slower sender's, and the gaps of his first letter are a few of its frames long. They
// part his elements all the same.
TEST(FasterReply, WithAgcOnHisFirstLetterIsNotRunTogether) {
  if (!cwgen::OutsideEncodersThere()) GTEST_SKIP() << "ebook2cw or sox is not installed (Debian packages ebook2cw, sox)";
  const auto lost =
      RepliesLost(true, ReplyPitch::kSame, {133, 155}, 3, 6, {"5NN TU K", "UR 599 K", "WX FB K", "RST 599 K", "BK", "HW CPY K", "SRI QRM K"}, 6311, 6300, 24);
  EXPECT_TRUE(lost.empty()) << lost.size() << " of 24 first words lost:\n" << Lines(lost);
}

// Two to five of the old dots later, at another pitch, a third slower to half again as fast,
// the reply opening with an "E": the centre has not yet moved to him as his one dot is
// decided, and the station before has his last marks still to be decided. Each is heard in
// the band he sent in. AGC on and off.
TEST(CloseOvers, AReplyOpeningWithOneDotAtAnotherPitchIsReadWhole) {
  if (!cwgen::OutsideEncodersThere()) GTEST_SKIP() << "ebook2cw or sox is not installed (Debian packages ebook2cw, sox)";
  const std::vector<std::string> replies = {"EE TNX K", "ES 599 K", "ET TU K", "EL QSL K"};
  for (const bool agc : {false, true}) {
    const auto slower = RepliesLost(agc, ReplyPitch::kOther, {67, 80}, 2, 5, replies, 6401, 6400, 12);
    const auto faster = RepliesLost(agc, ReplyPitch::kOther, {120, 150}, 2, 5, replies, 6403, 6420, 12);
    EXPECT_TRUE(slower.empty() && faster.empty())
        << (agc ? "AGC on: " : "AGC off: ") << slower.size() + faster.size() << " of 24 first words lost:\n"
        << Lines(slower) << Lines(faster);
  }
}

// Half to 0.6 of the speed, after a word space or more, the reply opening with a word of
// dots alone: read at the speed before, his dots are as long as its dashes. The silences
// between them, a letter space of his dots and more than a word space of those dashes, say
// which they are. AGC on and off.
TEST(SlowerReply, AStationAtHalfTheSpeedOpeningWithDotsReadsThemAsDots) {
  if (!cwgen::OutsideEncodersThere()) GTEST_SKIP() << "ebook2cw or sox is not installed (Debian packages ebook2cw, sox)";
  const std::vector<std::string> replies = {"EE TNX K", "HI OM K", "IS UR RST K", "SIS DE OK", "ES 599 K"};
  for (const bool agc : {false, true}) {
    const auto lost = RepliesLost(agc, ReplyPitch::kEveryOther, {50, 62}, 8, 14, replies, 6501, 6500, 12);
    EXPECT_TRUE(lost.empty()) << (agc ? "AGC on: " : "AGC off: ") << lost.size() << " of 12 first words lost:\n" << Lines(lost);
  }
}

// A slow station from a fresh start, AGC on: the narrow detectors are chosen on his first
// marks through a window made for a speed not yet known, and widened once his speed is
// measured. The detector chosen then still hears his tone: no dash of his first letter is
// cut in two ("CQ" read "6Q", "QRZ" read "7RZ").
TEST(SlowStart, HisFirstLetterIsReadWholeOnTheNarrowDetector) {
  if (!cwgen::OutsideEncodersThere()) GTEST_SKIP() << "ebook2cw or sox is not installed (Debian packages ebook2cw, sox)";
  const ScratchFolder scratch("torvin-slow-start");
  ASSERT_FALSE(scratch.path().empty());
  const char* const texts[] = {"CQ DE N4XYZ K", "QRZ DE MK1ABC K", "CQ CQ DE G4XYZ K", "QRL QRL K"};
  std::mt19937 rng(6601);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<std::string> lost;
  constexpr int kCases = 32;
  for (int n = 0; n < kCases; ++n) {
    const int rate = 8000;
    const int pitch = uniform(40, 100) * 10;
    const double wpm = uniform(10, 14);
    const std::string text = texts[uniform(0, static_cast<int>(std::size(texts)) - 1)];
    const auto seed = static_cast<unsigned>(6600 + 13 * n);
    cwgen::Overs o(rate, cwgen::NoiseSigma(0.3, 20, rate), seed);
    cwgen::Sending sending;
    sending.toneHz = pitch;
    const auto clean = cwgen::Encoded(false, text, wpm, rate, seed + static_cast<unsigned>(pitch), scratch.path(), sending);
    ASSERT_FALSE(clean.empty()) << "ebook2cw did not run";
    o.Send(clean, text, 20);
    sound::MorseListener l;
    l.State().AgcOn = true;
    const std::string heard = l.Decode(audio::Wave{rate, o.Samples()});
    if (!cwgen::FirstWordRead(text, heard))
      lost.push_back(std::to_string(pitch) + " Hz " + std::to_string(static_cast<int>(wpm)) + " wpm, " +
                     std::to_string(rate) + "/s: sent \"" + text + "\", heard \"" + heard + "\"");
  }
  EXPECT_TRUE(lost.empty()) << lost.size() << " of " << kCases << " first words lost:\n" << Lines(lost);
}

// A slow sender (5 to 10 wpm) and his reply, a third slower to half again as fast, each at
// its own pitch or the same, 1.5 to 5 s apart, at +6 and +20 dB with AGC on: every word of
// both overs one for one, no stray letter in his word spaces or the pause (generated
// contacts, ebook2cw, through the listener).
TEST(SlowSender, NoStrayLetterInHisSpacesOrThePause) {
  if (!cwgen::OutsideEncodersThere()) GTEST_SKIP() << "ebook2cw or sox is not installed (Debian packages ebook2cw, sox)";
  const ScratchFolder scratch("torvin-slow");
  ASSERT_FALSE(scratch.path().empty());
  const char* const firsts[] = {"CQ DE N4XYZ K", "TU 5NN K", "HI OM TNX K", "EE ES K", "QRZ DE MK1ABC K"};
  const char* const replies[] = {"R R 599 K", "TEST K", "ES 599 K", "IS UR RST K", "5NN TU K", "AGN PSE K"};
  const double ratios[] = {0.67, 1.0, 1.25, 1.5};
  const int rates[] = {8000, 22050, 48000};
  std::mt19937 rng(7707);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<std::string> wrong;
  constexpr int kCases = 16;
  for (int n = 0; n < kCases; ++n) {
    const int rate = rates[n % 3];
    const double snr = n % 2 == 0 ? 6 : 20;
    const int a = uniform(40, 100) * 10;
    const int b = uniform(0, 1) == 1 ? a : uniform(40, 100) * 10;
    const double wpmA = uniform(5, 10);
    const double wpmB = std::max(5.0, std::round(wpmA * ratios[uniform(0, 3)]));
    const double gap = uniform(150, 500) / 100.0;
    const std::string textA = firsts[uniform(0, static_cast<int>(std::size(firsts)) - 1)];
    const std::string textB = replies[uniform(0, static_cast<int>(std::size(replies)) - 1)];
    const auto made = RecordTwo(scratch.path() + "/slow" + std::to_string(n) + ".wav", rate,
                                static_cast<unsigned>(7700 + 13 * n), {{{textA, wpmA, a}, {textB, wpmB, b}}}, gap, snr);
    ASSERT_TRUE(made) << "ebook2cw did not run";
    sound::MorseListener l;
    l.State().AgcOn = true;
    cwgen::OverTexts texts(made->sent, sound::MorseDecoder::LateMs(true));
    const auto heard = texts.Split(l.Decode(made->wave, [&](double ms, size_t written) { texts.At(ms, written); }));
    ASSERT_EQ(heard.size(), 2U);
    if (WordsOf(heard[0]) != WordsOf(textA) || WordsOf(heard[1]) != WordsOf(textB))
      wrong.push_back(std::to_string(a) + " Hz " + std::to_string(static_cast<int>(wpmA)) + " wpm -> " +
                      std::to_string(b) + " Hz " + std::to_string(static_cast<int>(wpmB)) + " wpm, " +
                      std::to_string(static_cast<int>(snr)) + " dB: heard \"" + heard[0] + "\" | \"" + heard[1] + "\"");
  }
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << kCases << " contacts misread:\n" << Lines(wrong);
}

}  // namespace contact
}  // namespace soundtest
