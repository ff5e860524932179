// Morse received end to end: generated Morse in a WAV file played through the file input
// device, the analyser window started with "Decode CW", the decoded text in its text box.
#include <gtest/gtest.h>

#include "sound/morse_listener.h"
#include "tests/sound/sound_fixture.h"

namespace soundtest {
namespace {

class MorseReceive : public SoundTest {
 protected:
  // Decodes `text` sent at `wpm` on 700 Hz after a second of silence; with `alt` through
  // the alternative set-up (11025 samples a second, 128 points).
  std::string Receive(const std::string& text, double wpm, int space = 0, bool alt = false) {
    ui::Forms::Reset();
    sound::ResetMorse();
    sound::AnalyserActivated = false;
    const int rate = alt ? 11025 : 48000;
    auto s = morsesig::Silence(1.5, rate);
    morsesig::Append(s, morsesig::Keyed(morsesig::Keying(text, wpm, rate), 700, rate, 0.5));
    morsesig::Append(s, morsesig::Silence(1.0, rate));
    Wave("cw.wav", s, rate);
    Inputs("file:cw.wav");
    auto& w = Shown();
    w.AltSetup.Value = alt ? 1 : 0;
    w.DCW.InputClick();
    if (space) w.VScroll2.Value = space;
    Run(static_cast<double>(s.size()) / rate);
    return ui::Forms::find<sound::SpecDisplay>() ? w.RichTextBox1.Text() : "";
  }
};

// At the settings "Decode CW" leaves, each text comes out whole at each speed: the first
// character is grey (the first decode of the run), the rest black.
TEST_F(MorseReceive, TextsDecodeAtEachSpeed) {
  for (const char* text : {"CQ CQ DE TEST K", "PARIS PARIS"}) {
    for (double wpm : {15.0, 20.0, 30.0}) {
      const std::string box = Receive(text, wpm);
      EXPECT_EQ(Words(box), text) << wpm << " wpm: \"" << box << "\"";
      auto& w = W();
      const size_t first = box.find_first_not_of(' ');
      ASSERT_NE(first, std::string::npos);
      EXPECT_EQ(w.Decoded.ColourAt(first), 0xC0C0C0u) << text << " " << wpm;
      EXPECT_EQ(w.Decoded.ColourAt(first + 1), 0u) << text << " " << wpm;
    }
  }
}

// The alternative set-up has two or three bins in the listening band; the tone is keyed
// while any of them holds it.
TEST_F(MorseReceive, AlternativeSetUpDecodesAtEachSpeed) {
  for (const char* text : {"CQ CQ DE TEST K", "PARIS PARIS"}) {
    for (double wpm : {15.0, 20.0, 30.0}) {
      const std::string box = Receive(text, wpm, 0, true);
      EXPECT_EQ(Words(box), text) << wpm << " wpm: \"" << box << "\"";
    }
  }
}

// The "Space" bar sets the silence that ends a word in tenths of a dot: at 3 dots, the
// length of a character gap, a word may come out in pieces; at 9 dots, more than a word
// gap, the words run together.
TEST_F(MorseReceive, SpaceBarSetsTheWordGap) {
  const std::string wide = Receive("PARIS PARIS", 20, 90);
  EXPECT_EQ(Words(wide), "PARISPARIS") << wide;
  const std::string close = Receive("PARIS PARIS", 20, 30);
  std::string letters;
  for (char c : close)
    if (c != ' ' && c != '_') letters += c;
  EXPECT_EQ(letters, "PARISPARIS") << close;
}

}  // namespace
}  // namespace soundtest

namespace soundtest {
namespace {

// The decoder without its window gives what the window gives.
TEST_F(MorseReceive, HeadlessListenerDecodesAsTheWindowDoes) {
  for (double wpm : {15.0, 30.0}) {
    auto s = morsesig::Silence(1.5, 48000);
    morsesig::Append(s, morsesig::Keyed(morsesig::Keying("CQ CQ DE TEST K", wpm, 48000), 700, 48000, 0.5));
    morsesig::Append(s, morsesig::Silence(1.0, 48000));
    sound::MorseListener listener;
    EXPECT_EQ(Words(listener.Decode(s)), "CQ CQ DE TEST K") << wpm;
  }
}

}  // namespace
}  // namespace soundtest
