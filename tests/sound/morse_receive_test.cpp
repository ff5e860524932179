// Morse received end to end: generated Morse in a WAV file played through the file input
// device, the analyser window started with "Decode CW", the decoded text in its text box.
#include <gtest/gtest.h>

#include "sound/morse_listener.h"
#include "tests/sound/sound_fixture.h"

namespace soundtest {
namespace {

class MorseReceive : public SoundTest {
 protected:
  // Decodes `text` sent at `wpm` on 700 Hz after a second of silence.
  std::string Receive(const std::string& text, double wpm, int space = 30) {
    ui::Forms::Reset();
    sound::ResetMorse();
    sound::AnalyserActivated = false;
    auto s = morsesig::Silence(1.5, 48000);
    morsesig::Append(s, morsesig::Keyed(morsesig::Keying(text, wpm, 48000), 700, 48000, 0.5));
    morsesig::Append(s, morsesig::Silence(1.0, 48000));
    Wave("cw.wav", s);
    Inputs("file:cw.wav");
    auto& w = Shown();
    w.DCW.InputClick();
    w.VScroll2.Value = space;
    Run(static_cast<double>(s.size()) / 48000);
    return ui::Forms::find<sound::SpecDisplay>() ? w.RichTextBox1.Text() : "";
  }
};

TEST_F(MorseReceive, CallDecodesToItsTextAtEachSpeed) {
  for (double wpm : {15.0, 20.0, 30.0}) {
    const std::string box = Receive("CQ CQ DE TEST K", wpm);
    EXPECT_EQ(Words(box), "CQ CQ DE TEST K") << wpm << " wpm: \"" << box << "\"";
  }
}

// A text that starts with a dot: the first mark after a start seeds the speed and is taken
// as a dash, so the first character is lost ("P" .--. comes out as T T N). The letters
// after it are right. At the designed word-gap setting (3 dots, the length of a character
// gap) characters are also taken for words; with the "Space" bar moved to 6 dots the words
// come out whole.
TEST_F(MorseReceive, TextStartingWithADotLosesItsFirstCharacter) {
  for (double wpm : {15.0, 20.0, 30.0}) {
    std::string box = Receive("PARIS PARIS", wpm);
    std::string letters;
    for (char c : box)
      if (c != ' ' && c != '_') letters += c;
    EXPECT_EQ(letters, "TTNARISPARIS") << wpm << " wpm: \"" << box << "\"";
    box = Receive("PARIS PARIS", wpm, 60);
    EXPECT_EQ(Words(box), "TTNARIS PARIS") << wpm << " wpm: \"" << box << "\"";
  }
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
