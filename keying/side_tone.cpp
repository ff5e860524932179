// The local side tone's character timing: a character as a pattern of dots and dashes,
// played by switching the volume of a looping tone buffer.
#include "keying/keying.h"
#include "devices/sound_out.h"
#include "station_if/hub.h"
#include "platform/basic/resume.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"

namespace keying {

// Only capitals are looked up, so a small letter falls to the default and gives the empty pattern,
// as any code without an entry does. A space is its own pattern, because DelayTwo times it as a
// pause.
std::string Keying::MorsePattern(int code) {
  static const char* letters[26] = {".-",   "-...", "-.-.", "-..",  ".",   "..-.", "--.",  "....", "..",
                                    ".---", "-.-",  ".-..", "--",   "-.",  "---",  ".--.", "--.-", ".-.",
                                    "...",  "-",    "..-",  "...-", ".--", "-..-", "-.--", "--.."};
  static const char* digits[10] = {"-----", ".----", "..---", "...--", "....-",
                                   ".....", "-....", "--...", "---..", "----."};
  if (code >= 'A' && code <= 'Z') return letters[code - 'A'];
  if (code >= '0' && code <= '9') return digits[code - '0'];
  switch (code) {
    case '?': return "..--..";
    case '.': return ".-.-.-";
    case ',': return "--..--";
    case '/': return "-..-.";
    case '-': return "-....-";
    case '\'': return ".----.";
    case ' ': return " ";
    default: return "";
  }
}

// Val reads the code from text. Code 60 returns before any delay; a fraction or a value outside
// 0..255 becomes -1, whose empty pattern still costs the closing pause in DelayTwo.
void Keying::sendwave(std::string code, double rate, int channel, int volume) {
  const double c = vb::Val(code);
  if (c == 60) return;
  const int whole = c >= 0 && c <= 255 && c == vb::Int(c) ? static_cast<int>(c) : -1;
  DelayTwo(MorsePattern(whole), rate, channel, volume);
}

void Keying::DelayTwo(std::string pattern, double rate, int channel, int volume) {
  auto& f = F();
  ui::FormRef<station::Hub> me(&f);
  if (channel == 1) volume = -500;
  // Holding the shared pointer keeps the buffer alive through the waits even if its slot is
  // refilled. Other channels get no buffer but run through the same timing.
  std::shared_ptr<devices::SoundBuffer> buffer = channel >= 1 && channel <= 4 ? devices::SideToneBuffer(channel) : nullptr;
  auto setVolume = [&](int v) {
    if (buffer) vb::ResumeNext([&] { buffer->SetVolume(v); });
  };
  // t(n) = n x 0.00046 / rate seconds on the monotonic clock; no rate (speed 0): no wait
  auto wait = [&](double n) {
    // At rate 20 a dot of 1000 units lasts 1000 x 0.00046 / 20 = 0.023 s.
    if (rate > 0) clk::Wait(n * 0.00046 / rate);
    return static_cast<bool>(me);
  };
  for (char element : pattern) {
    setVolume(volume);
    if (element == '-') {
      if (!wait(3000)) return;
      setVolume(-10000);
      if (!wait(1000)) return;
    } else if (element == '.') {
      if (!wait(1000)) return;
      setVolume(-10000);
      if (!wait(1000)) return;
    } else if (element == ' ') {
      setVolume(-10000);
      if (!wait(2000)) return;
    }
  }
  setVolume(-10000);
  // With the 1000 units after the last element this makes a letter gap of three dots. A space adds
  // 2000 + 2000, so words stand seven dots apart.
  wait(2000);
}

}  // namespace keying
