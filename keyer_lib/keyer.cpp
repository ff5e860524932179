/*
 * Turns character codes into timed keying of a transmitter line, with an optional tone on the
 * speaker or sound card, and runs straight keys and paddles. SendChar picks a Morse pattern or a
 * paddle routine, and each dit, dah and gap goes through KeyElement, which switches tone and line
 * on, waits in WaitElement and releases the line. While a paddle run is on, that wait also samples
 * the contacts into s_, so that a press during one element can choose the next. The state in s_
 * outlives a call: open ports, remembered presses and the element scale carry over.
 */
#include "keyer_lib/keyer.h"

#include <algorithm>

namespace kvo32 {

namespace {

// The Morse table: "." dit, "-" dah.
const char* const kLetters[26] = {".-",   "-...", "-.-.", "-..",  ".",   "..-.", "--.",  "....", "..",
                                  ".---", "-.-",  ".-..", "--",   "-.",  "---",  ".--.", "--.-", ".-.",
                                  "...",  "-",    "..-",  "...-", ".--", "-..-", "-.--", "--.."};
const char* const kDigits[10] = {"-----", ".----", "..---", "...--", "....-",
                                 ".....", "-....", "--...", "---..", "----."};

bool IsLpt1Code(int16_t c) { return c == kPortLpt1; }
bool IsLpt2Code(int16_t c) { return c == kPortLpt2; }

}  // namespace

const char* MorsePattern(int16_t code) {
  if (code >= 'A' && code <= 'Z') return kLetters[code - 'A'];
  if (code >= '0' && code <= '9') return kDigits[code - '0'];
  switch (code) {
    case '?': return "..--..";
    case '\'': return ".----.";
    case ',': return "--..--";
    case '-': return "-....-";
    case '.': return ".-.-.-";
    case '/': return "-..-.";
    case '[': return "-...-";
    default: return nullptr;
  }
}

// A serial code is the COM number plus 2, except for COM4. An empty result means no serial line:
// KeyLine then does nothing and KeyingLineReady reports ready.
std::string ComNameOfPortCode(int16_t portCode) {
  switch (portCode) {
    case 3: return "COM1";
    case 4: return "COM2";
    case 5: return "COM3";
    case 26: return "COM4";  // 6 is no line
    case 7: return "COM5";
    case 8: return "COM6";
    case 9: return "COM7";
    case 10: return "COM8";
    default: return {};
  }
}

Keyer::Keyer(const Backends& b) : b_(b) {}

// ---------------------------------------------------------------- characters

int32_t Keyer::SendChar(int16_t tone, int16_t speed, int16_t code, int16_t portCode, int16_t output,
                        int16_t scale, int16_t mode, int16_t dtrSense, int16_t paddlePort, int16_t paddleMode) {
  // Kept in s_ because SetTone has no scale of its own: its elements are timed with the scale of
  // the last SendChar.
  s_.ElementScale = scale;
  s_.SendResult = 0;
  s_.PaddleSampling = 0;

  const bool paddleRun = code >= kCodeStraightKey && code <= kCodeIambic;
  const char* pattern = MorsePattern(code);
  const bool divides = pattern || paddleRun || code == kCodeSpace || code == kCodeDit || code == kCodeDah;
  // Every code but 255 divides by the speed: below 1 the call ends at once with nothing
  // sent (design D7).
  if (divides && speed < 1) return paddleRun ? -1 : s_.SendResult;

  auto element = [&](int16_t t, int units, int16_t pm) {
    KeyElement(t, static_cast<int16_t>(units), portCode, output, mode, dtrSense, paddlePort, pm);
  };

  if (pattern) {
    for (const char* p = pattern; *p; ++p) {
      // Integer division sets the lengths: at speed 20, 'A' (.-) gives 120 units on, 140 off, 400
      // on and 400 off. The longer last gap, chosen when p[1] is the end of the string, separates
      // characters.
      element(tone, *p == '.' ? 2400 / speed : 8000 / speed, paddleMode);
      element(0, p[1] ? 2800 / speed : 8000 / speed, paddleMode);
    }
    return s_.SendResult;
  }
  switch (code) {
    case kCodeSpace:
      element(0, 8000 / speed, paddleMode);
      return s_.SendResult;
    case kCodeDit:
    case kCodeDah:
      element(tone, code == kCodeDit ? 2400 / speed : 8000 / speed, paddleMode);
      element(0, 2800 / speed, paddleMode);
      return s_.SendResult;
    case kCodeRaw:
      // Here speed is itself the number of units, which is why this code is left out of the check
      // for speeds below 1.
      element(0, speed, paddleMode);
      return s_.DataPortValue;
    case kCodeStraightKey:
      return StraightKey(tone, speed, portCode, output, mode, dtrSense, paddlePort, paddleMode);
    case kCodeLpt1Paddle:
      return ParallelPaddle(kLpt1Status, tone, speed, portCode, output, mode, dtrSense, paddlePort, paddleMode);
    case kCodeLpt2Paddle:
      return ParallelPaddle(kLpt2Status, tone, speed, portCode, output, mode, dtrSense, paddlePort, paddleMode);
    case kCodeIambic:
      return IambicPaddle(tone, speed, portCode, output, mode, dtrSense, paddlePort, paddleMode);
    default:
      return s_.SendResult;  // nothing at all
  }
}

int32_t Keyer::SetTone(int16_t tone, int16_t units, int16_t portCode, int16_t output, int16_t mode) {
  KeyElement(tone, units, portCode, output, mode, 0, 0, 0);
  return 0;  // the element's value has no meaning
}

// ---------------------------------------------------------------- elements

int64_t Keyer::ElementMs(int16_t units, int16_t scale) {
  // in double precision, in this order, truncated toward zero
  double ms = static_cast<double>(units) * 0.00007 * static_cast<double>(scale);
  // For example 100 units at scale 1234 give 8.638, so 8 ms; a product below 1 gives 0 and
  // WaitElement then does not sleep.
  return static_cast<int64_t>(ms);
}

void Keyer::KeyLine(int16_t portCode, bool on, int16_t dtrSense) {
  // The "active" level is control 1 / status 0 / DTR set; DTR sense not 0 swaps the levels.
  const bool active = on != (dtrSense != 0);
  // The plain port code matches both calls of an element, while the On code matches only the
  // keying call and the Off code only the release, so with the On code the LPT line stays keyed
  // when the element ends.
  const bool lpt1 = portCode == kPortLpt1 || portCode == (on ? kPortLpt1On : kPortLpt1Off);
  const bool lpt2 = portCode == kPortLpt2 || portCode == (on ? kPortLpt2On : kPortLpt2Off);
  if (lpt1 || lpt2) {
    b_.io->Out(lpt1 ? kLpt1Control : kLpt2Control, active ? 1 : 0);
    b_.io->Out(lpt1 ? kLpt1Status : kLpt2Status, active ? 0 : 0x10);
    return;
  }
  std::string com = ComNameOfPortCode(portCode);
  // Release means DTR clear, not key up: with the inverted sense a key-up call has active true and
  // so sets DTR.
  if (!com.empty()) OpenKeyerPort(/*release=*/!active, com, dtrSense);
}

void Keyer::KeyElement(int16_t tone, int16_t units, int16_t portCode, int16_t output, int16_t mode,
                       int16_t dtrSense, int16_t paddlePort, int16_t paddleMode) {
  IoPorts& io = *b_.io;
  // 1. data-register clearing
  if (s_.ClearDataNext) {
    if (portCode == kPortLpt1 || portCode == kPortLpt1On || portCode == kPortLpt1Off) io.Out(kLpt1Data, 0);
    if (portCode == kPortLpt2 || portCode == kPortLpt2On || portCode == kPortLpt2Off) io.Out(kLpt2Data, 0);
    s_.ClearDataNext = false;
  }
  // Armed after the test above, or this element would use up its own request. The next element
  // consumes the flag whatever its port, and clears a data register only if its own code belongs
  // to that LPT port.
  if (portCode == kPortClearData) s_.ClearDataNext = true;

  // 2. tone on, 3. keying line on
  if (tone == 0) {
    if (output == kOutSoundCard) b_.mixer->SetWaveVolume(0);
  } else {
    if (output == kOutSpeaker) {
      io.Out(kTimerMode, 0xB6);
      // For a tone of 700 the divisor is 1704, or 0x06A8: low byte 0xA8 first, then 0x06.
      int32_t divisor = 1193180 / static_cast<int32_t>(tone);
      io.Out(kTimerData2, static_cast<uint8_t>(divisor & 0xFF));
      io.Out(kTimerData2, static_cast<uint8_t>((divisor >> 8) & 0xFF));
      s_.SpeakerPortSaved = io.In(kSpeakerGate);
      io.Out(kSpeakerGate, static_cast<uint8_t>((s_.SpeakerPortSaved | 3) & 0xFF));
    } else if (output == kOutSoundCard) {
      b_.mixer->SetWaveVolume(0x9000);  // left 0x9000, right 0
    }
    if (output < kOutFirstDataLine && mode != 3) KeyLine(portCode, true, dtrSense);
  }

  // 4. data line set
  const bool lptData = IsLpt1Code(portCode) || IsLpt2Code(portCode);
  const uint16_t dataPort = IsLpt1Code(portCode) ? kLpt1Data : kLpt2Data;
  // bit output - 2; outputs of 10 and above name no line of the 8-bit register
  const int bit = (output >= kOutFirstDataLine && output - kOutFirstDataLine < 8) ? 1 << (output - kOutFirstDataLine)
                                                                                   : 0;
  if (lptData) {
    if (output >= kOutFirstDataLine) {
      // Only the chosen bit is added, so data lines set by earlier elements stay up; output 5
      // gives the mask 0x08. A bit of 0 writes the register back unchanged.
      uint16_t v = io.In(dataPort);
      io.Out(dataPort, static_cast<uint8_t>((v | bit) & 0xFF));
      s_.DataPortValue = io.In(dataPort);
    } else if (mode < 2) {
      uint16_t v = io.In(dataPort);
      io.Out(dataPort, static_cast<uint8_t>(v & 0xFF));
      s_.DataPortValue = io.In(dataPort);
    }
  }

  // 5. serial straight-key hold, while DSR stays closed and at most kStraightKeyHoldUs
  if (paddleMode == 3) {
    // A line keyed in step 3 stays keyed through this loop. The timed wait of step 6 comes after
    // it, so in the modes that wait even a short tap lasts a full element.
    s_.DsrWaitPolls = 0;
    const int64_t bound = b_.clock->NowUs() + kStraightKeyHoldUs;
    for (;;) {
      OpenPaddlePort(false, s_.PaddlePortName);
      uint8_t status = ReadModemStatus(s_.PaddlePortHandle);
      s_.DahPending = static_cast<int16_t>(status & kDsr);
      if (!(status & kDsr)) break;
      ++s_.DsrWaitPolls;
      const int64_t now = b_.clock->NowUs();
      if (now >= bound) break;
      b_.clock->SleepUntilUs(std::min(bound, now + kDsrPollUs));
    }
  }

  // 6. timed wait
  if (mode < 2 || mode == 3) WaitElement(units, portCode, paddlePort);

  // 7. data line clear
  if (lptData && output >= kOutFirstDataLine && (mode == 0 || mode == 2)) {
    // Mode 1 skips this and so leaves the data line set, while mode 2 gets here without a timed
    // wait; the other lines keep their level.
    uint16_t v = io.In(dataPort);
    io.Out(dataPort, static_cast<uint8_t>(v & ~bit & 0xFF));
    s_.DataPortValue = io.In(dataPort);
  }

  // 8. tone off (the wave volume stays until an element with tone 0 on output 32)
  if (tone != 0 && output == kOutSpeaker) io.Out(kSpeakerGate, static_cast<uint8_t>(s_.SpeakerPortSaved & 0xFF));

  // 9. keying line release
  if (output < kOutFirstDataLine) KeyLine(portCode, false, dtrSense);
}

void Keyer::WaitElement(int16_t units, int16_t portCode, int16_t paddlePort) {
  Clock& clock = *b_.clock;
  const int64_t limitMs = ElementMs(units, s_.ElementScale);
  const bool parallel = s_.PaddleSampling == 1 && paddlePort <= 0;
  const bool serial = s_.PaddleSampling == 3 && paddlePort > 0;
  bool released = false;
  const int64_t start = clock.NowUs();
  if (limitMs > 0) {
    const int64_t end = start + limitMs * 1000;
    for (;;) {
      const int64_t now = clock.NowUs();
      if (now >= end) break;
      if (parallel) SampleParallelMemory(portCode, released);
      if (serial) SampleSerialMemory();
      // Sleep to the end, or to the next paddle sample while a paddle run is on.
      clock.SleepUntilUs((parallel || serial) && now + kSampleUs < end ? now + kSampleUs : end);
    }
  }
  // 4. the contacts at the end of every element
  if (!s_.MemoryLatched) {
    // Skipped once SampleSerialMemory has latched its choice, as a paddle still closed here would
    // otherwise put the dropped element back. Contacts are only added here, not cleared.
    uint8_t status = ReadModemStatus(s_.PaddlePortHandle);
    if (status & kCts) s_.DitPending = 1;
    if (status & kDsr) s_.DahPending = 1;
  }
}

// ---------------------------------------------------------------- serial helpers and paddles

bool Keyer::KeyingLineReady(int16_t portCode, int16_t dtrSense) {
  if (portCode == kPortLpt1 || portCode == kPortLpt1On || portCode == kPortLpt1Off) return b_.io->Present(kLpt1Data);
  if (portCode == kPortLpt2 || portCode == kPortLpt2On || portCode == kPortLpt2Off) return b_.io->Present(kLpt2Data);
  const std::string com = ComNameOfPortCode(portCode);
  if (com.empty()) return true;
  // the line at its key-up level: DTR clear, or set with the inverted sense (as KeyLine)
  OpenKeyerPort(/*release=*/dtrSense == 0, com, dtrSense);
  return s_.KeyerPortHandle != 0;
}

void Keyer::OpenKeyerPort(bool release, const std::string& name, int16_t dtrSense) {
  // a port that did not open is tried again: whoever held it may have let it go
  if (name != s_.KeyerPortName || s_.KeyerPortHandle == 0) {
    const bool again = name == s_.KeyerPortName;
    if (s_.KeyerPortHandle != 0) b_.serial->Close(s_.KeyerPortHandle);
    // The backend puts the line to its released level at once (DTR clear, or set with an
    // inverted sense), so that opening never keys the transmitter.
    s_.KeyerPortHandle = b_.serial->Open(name, /*idleDtr=*/dtrSense != 0);
    s_.KeyerPortName = name;  // also after a failure: the message comes once per change
    // -1 equals neither 0 nor 1, so the new handle gets its DropLinesOnClose call below.
    s_.KeyerPortDropSense = -1;
    if (s_.KeyerPortHandle == 0 && !again) b_.messages->Show(WithReason("Unable to open Keyer Port"));
  }
  if (s_.KeyerPortHandle == 0) return;
  // Closing (or the process ending) should leave the released level: drop DTR on close
  // with the normal sense, keep it set with the inverted one.
  const int drop = dtrSense == 0 ? 1 : 0;
  if (drop != s_.KeyerPortDropSense) {
    b_.serial->DropLinesOnClose(s_.KeyerPortHandle, drop != 0);
    s_.KeyerPortDropSense = drop;
  }
  b_.serial->SetDtr(s_.KeyerPortHandle, !release);
}

void Keyer::OpenPaddlePort(bool release, const std::string& name) {
  // Unlike the keyer port, a paddle port that failed is not tried again until another name comes;
  // PaddlePortFailed stays set meanwhile and ends the paddle runs.
  if (name == s_.PaddlePortOpenName) return;
  s_.PaddlePortOpenName = name;
  s_.PaddlePortFailed = false;
  if (s_.PaddlePortHandle != 0) b_.serial->Close(s_.PaddlePortHandle);
  s_.PaddlePortHandle = b_.serial->Open(name, /*idleDtr=*/!release);
  if (s_.PaddlePortHandle == 0) {
    s_.PaddlePortFailed = true;
    b_.messages->Show(WithReason("Unable to open Paddle Port"));
    return;
  }
  b_.serial->SetDtr(s_.PaddlePortHandle, !release);
}

std::string Keyer::WithReason(const std::string& text) const {
  const std::string why = b_.serial->LastOpenFailure();
  return why.empty() ? text : text + "\n" + why;
}

uint8_t Keyer::ReadModemStatus(int handle) { return handle == 0 ? 0 : b_.serial->ModemStatus(handle); }

void Keyer::ChoosePaddlePort(int16_t paddlePort) {
  if (paddlePort >= 1 && paddlePort <= 8) s_.PaddlePortName = "COM" + std::to_string(paddlePort);
}

int32_t Keyer::StraightKey(int16_t tone, int16_t speed, int16_t portCode, int16_t output, int16_t mode,
                           int16_t dtrSense, int16_t paddlePort, int16_t paddleMode) {
  ChoosePaddlePort(paddlePort);
  OpenPaddlePort(false, s_.PaddlePortName);
  uint8_t status = ReadModemStatus(s_.PaddlePortHandle);
  s_.DahPending = static_cast<int16_t>(status & kDsr);
  if (!(status & kDsr) || s_.PaddlePortFailed) return -1;
  s_.SendResult = 99;
  KeyElement(tone, static_cast<int16_t>(2400 / speed), portCode, output, mode, dtrSense, paddlePort, 3);
  KeyElement(0, 1, portCode, output, mode, dtrSense, paddlePort, paddleMode);
  return 99;
}

// A closed contact reads as 0 in its bit. The OR fills the other low bits with ones, so a closed
// dah gives 0xDF and a closed dit 0xEF. A status of 0xD8 gives 0xDF and 0xFF: dah closed, dit
// open.
void Keyer::ReadLptImages(uint16_t statusPort) {
  s_.LptDahImage = b_.io->In(statusPort) | 0xDF;
  s_.LptDitImage = b_.io->In(statusPort) | 0xEF;
}

void Keyer::SampleParallelMemory(int16_t portCode, bool& released) {
  if (portCode == kPortLpt1 || portCode == kPortLpt2) {
    const uint16_t st = portCode == kPortLpt1 ? kLpt1Status : kLpt2Status;
    s_.LptSampleDah = b_.io->In(st) | 0xDF;
    s_.LptSampleDit = b_.io->In(st) | 0xEF;
  }
  const bool ditClosed = s_.LptSampleDit == 0xEF;
  const bool dahClosed = s_.LptSampleDah == 0xDF;
  // The flag lives for one element: a contact held since before it does not count until both were
  // seen open once.
  if (!ditClosed && !dahClosed) released = true;
  // Each such sample replaces the images, so the latest one counts; a dah pressed during a dit and
  // still held is then found by ParallelPaddle.
  if (!ditClosed && released) {
    s_.LptDitImage = s_.LptSampleDit;
    s_.LptDahImage = s_.LptSampleDah;
  }
}

int32_t Keyer::ParallelPaddle(uint16_t statusPort, int16_t tone, int16_t speed, int16_t portCode,
                              int16_t output, int16_t mode, int16_t dtrSense, int16_t paddlePort,
                              int16_t paddleMode) {
  auto element = [&](int16_t t, int units) {
    KeyElement(t, static_cast<int16_t>(units), portCode, output, mode, dtrSense, paddlePort, paddleMode);
  };
  ReadLptImages(statusPort);
  if (s_.LptDitImage != 0xEF && s_.LptDahImage != 0xDF) return -1;
  s_.SendResult = 99;
  int rounds = 0;
  s_.RoundCount = 0;
  for (;;) {
    s_.RoundCount += 1;
    // RoundCount returns to 0 when both contacts read open, so a paddle held down ends the run
    // with -1 after ten rounds, while a run with idle rounds can go on to the limit of 30 and give
    // 99.
    if (s_.RoundCount > 10 || s_.PaddlePortFailed) {
      s_.RoundCount = 0;
      return -1;
    }
    bool dit = s_.LptDitImage == 0xEF;
    if (!dit) {
      ReadLptImages(statusPort);
      if (s_.LptDitImage == 0xEF) dit = true;
      else if (s_.LptDahImage != 0xDF) s_.RoundCount = 0;
    }
    if (dit) {
      s_.PaddleSampling = 1;
      element(tone, 2400 / speed);
      element(0, 2800 / speed);
      // 0 is not the closed value, so the same press is not sent twice; the contact must be found
      // closed in a new reading.
      s_.LptDitImage = 0;
    }
    bool dah = s_.LptDahImage == 0xDF;
    if (!dah) {
      ReadLptImages(statusPort);
      dah = s_.LptDahImage == 0xDF;
    }
    if (dah) {
      s_.PaddleSampling = 1;
      element(tone, 8000 / speed);
      element(0, 2800 / speed);
      s_.LptDahImage = 0;
    }
    if (++rounds >= 30) return 99;
  }
}

void Keyer::SampleSerialMemory() {
  // Looks for the opposite paddle while an element is pending: a dit press (CTS) during a dah, and
  // below a dah press (DSR) during a dit. With both closed LastElement decides, so that a squeeze
  // alternates. The first find is latched, and later samples change nothing until the element and
  // its gap are over.
  if (s_.DahPending && !s_.MemoryLatched) {
    uint8_t st = ReadModemStatus(s_.PaddlePortHandle);
    if (st & kCts) {
      s_.MemoryLatched = true;
      if (st & kDsr) {
        if (s_.LastElement != 1) {
          s_.DahPending = 1;
          s_.DitPending = 0;
        } else {
          s_.DahPending = 0;
          s_.DitPending = 1;
        }
      } else {
        s_.DitPending = 1;
        s_.DahPending = 0;
      }
    }
  }
  if (s_.DitPending && !s_.MemoryLatched) {
    uint8_t st = ReadModemStatus(s_.PaddlePortHandle);
    if (st & kDsr) {
      s_.MemoryLatched = true;
      if (st & kCts) {
        if (s_.LastElement == 1) {
          s_.DahPending = 0;
          s_.DitPending = 1;
        } else {
          s_.DahPending = 1;
          s_.DitPending = 0;
        }
      } else {
        s_.DahPending = 1;
        s_.DitPending = 0;
      }
    }
  }
}

int32_t Keyer::IambicPaddle(int16_t tone, int16_t speed, int16_t portCode, int16_t output, int16_t mode,
                            int16_t dtrSense, int16_t paddlePort, int16_t paddleMode) {
  auto element = [&](int16_t t, int units) {
    KeyElement(t, static_cast<int16_t>(units), portCode, output, mode, dtrSense, paddlePort, paddleMode);
  };
  ChoosePaddlePort(paddlePort);
  OpenPaddlePort(false, s_.PaddlePortName);
  uint8_t status = ReadModemStatus(s_.PaddlePortHandle);
  if (status & kCts) s_.DitPending = 1;
  if (status & kDsr) s_.DahPending = 1;
  if (!s_.DitPending && !s_.DahPending) return -1;
  s_.DitRun = 0;
  s_.DahRun = 0;
  s_.RoundCount = 0;
  int rounds = 0;
  s_.SendResult = 99;

  auto sendDit = [&] {
    s_.DitRun += 1;
    s_.DahRun = 0;
    s_.LastElement = 2;
    rounds = 0;
    s_.RoundCount = 0;
    s_.PaddleSampling = 3;
    element(tone, 2400 / speed);
    // Cleared between tone and gap: what the tone's wait noted for this same paddle is dropped,
    // but the check at the end of the gap can set it again while the paddle is held.
    s_.DitPending = 0;
    element(0, 2800 / speed);
    s_.MemoryLatched = false;
  };
  auto sendDah = [&] {
    s_.DahRun += 1;
    s_.DitRun = 0;
    s_.LastElement = 1;
    rounds = 0;
    s_.RoundCount = 0;
    s_.PaddleSampling = 3;
    element(tone, 8000 / speed);
    s_.DahPending = 0;
    element(0, 2800 / speed);
    s_.MemoryLatched = false;
    if (s_.DitPending) sendDit();  // in the same round
  };

  for (;;) {
    // Sixteen equal elements in a row end the run, so a stuck paddle cannot key without limit; an
    // element of the other kind resets the count.
    if (s_.DitRun > 15 || s_.DahRun > 15) return -1;
    s_.RoundCount += 1;
    // Each element sets RoundCount back to 0, so this ends the run after nine rounds in a row
    // without one.
    if (s_.RoundCount >= 10 || s_.PaddlePortFailed) {
      s_.RoundCount = 0;
      return -1;
    }
    status = ReadModemStatus(s_.PaddlePortHandle);
    // In the first round after an element a closed DSR alone is not taken in; it needs a closed
    // CTS beside it or one more round.
    if (s_.RoundCount > 1 || (status & kCts)) {
      status = ReadModemStatus(s_.PaddlePortHandle);
      if (status & kCts) s_.DitPending = 1;
      if (status & kDsr) s_.DahPending = 1;
    }
    const bool dit = s_.DitPending != 0, dah = s_.DahPending != 0;
    if (dah && !dit) {
      sendDah();
    } else if (dit && !dah) {
      sendDit();
    } else if (dit && dah) {
      // On a squeeze the element that differs from the last one goes out, and the other memory is
      // dropped. Contacts still held set it anew during the element, so after a dit come dah, dit,
      // dah.
      if (s_.LastElement == 1) {
        s_.DahPending = 0;
        sendDit();
      } else {
        s_.DitPending = 0;
        sendDah();
      }
    }
    if (++rounds >= 230) {
      s_.PaddleSampling = 0;
      return 99;
    }
  }
}

}  // namespace kvo32
