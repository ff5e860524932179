#pragma once
// The keying library KVO32: one Morse character, element,
// timed data-line pulse or paddle run turned into timed tones and keying-line changes.
// Every call blocks its caller until the work is over; the library makes no thread,
// window or timer of its own, and one caller at a time is assumed (the state is not
// locked).
#include <cstdint>
#include <string>

#include "keyer_lib/backends.h"

namespace kvo32 {

// KeyingPortCode values.
constexpr int16_t kPortLpt1 = 1, kPortLpt2 = 2, kPortLpt1On = 301, kPortLpt2On = 302, kPortLpt1Off = 401,
                  kPortLpt2Off = 402, kPortClearData = 16;
// Outputs.
constexpr int16_t kOutKeyLine = 0, kOutSpeaker = 1, kOutFirstDataLine = 2, kOutSoundCard = 32;
// Character codes with a meaning of their own.
constexpr int16_t kCodeSpace = 32, kCodeDit = 253, kCodeDah = 254, kCodeRaw = 255, kCodeStraightKey = 248,
                  kCodeLpt1Paddle = 249, kCodeLpt2Paddle = 250, kCodeIambic = 251;
// Modem-status bits.
constexpr uint8_t kCts = 0x10, kDsr = 0x20;

// The PC ports an element writes.
constexpr uint16_t kLpt1Data = 0x378, kLpt1Status = 0x379, kLpt1Control = 0x37A;
constexpr uint16_t kLpt2Data = 0x278, kLpt2Status = 0x279, kLpt2Control = 0x27A;
constexpr uint16_t kTimerData2 = 0x42, kTimerMode = 0x43, kSpeakerGate = 0x61;

// The serial straight-key hold: the longest time the key stays down while DSR stays
// closed (elapsed time, however slowly the polls come), and the pause between two polls.
constexpr int64_t kStraightKeyHoldUs = 20000000;
constexpr int64_t kDsrPollUs = 1000;
// How often an element's wait samples the paddle memory while a paddle run is on.
constexpr int64_t kSampleUs = 1000;

// The library's state, one per process; zero except ClearDataNext.
struct KeyerLibState {
  int16_t ElementScale = 0;
  int32_t SendResult = 0;
  uint16_t DataPortValue = 0;
  bool ClearDataNext = true;
  uint16_t SpeakerPortSaved = 0;
  std::string KeyerPortName;  // "" = none
  int KeyerPortHandle = 0;
  std::string PaddlePortName;
  std::string PaddlePortOpenName;
  int PaddlePortHandle = 0;
  bool PaddlePortFailed = false;
  int32_t PaddleSampling = 0;  // 0 none, 1 parallel paddle run, 3 serial iambic run
  int16_t DitPending = 0;
  int16_t DahPending = 0;
  bool MemoryLatched = false;
  int32_t LastElement = 0;  // 1 dah, 2 dit
  int32_t DitRun = 0, DahRun = 0;
  int32_t RoundCount = 0;
  int32_t LptDitImage = 0, LptDahImage = 0;
  int32_t LptSampleDit = 0, LptSampleDah = 0;
  int32_t DsrWaitPolls = 0;  // polls of the last straight-key hold that found DSR closed
  // Whether the keying port now drops its lines on close (see
  // OpenKeyerPort), -1 before the first setting.
  int KeyerPortDropSense = -1;
};

// The dits and dahs of a character code, e.g. "._" for 65; nullptr when the code is not
// a Morse character the library knows (lower case, ":", "=", "+" and the rest).
const char* MorsePattern(int16_t code);

// The serial port name of a KeyingPortCode ("COM1".."COM8"), or "" when it names none.
std::string ComNameOfPortCode(int16_t portCode);

class Keyer {
 public:
  explicit Keyer(const Backends& b);

  // The export SendChar: arguments 1..10 (argument 11 is never read).
  int32_t SendChar(int16_t tone, int16_t speed, int16_t code, int16_t portCode, int16_t output, int16_t scale,
                   int16_t mode, int16_t dtrSense, int16_t paddlePort, int16_t paddleMode);
  // The export SetTone: one element with DTR sense 0, no paddle port and paddle mode 0.
  int32_t SetTone(int16_t tone, int16_t units, int16_t portCode, int16_t output, int16_t mode);

  // One element and its timed wait.
  void KeyElement(int16_t tone, int16_t units, int16_t portCode, int16_t output, int16_t mode, int16_t dtrSense,
                  int16_t paddlePort, int16_t paddleMode);
  void WaitElement(int16_t units, int16_t portCode, int16_t paddlePort);
  // The length of an element in whole milliseconds: units x 0.00007 x ElementScale.
  static int64_t ElementMs(int16_t units, int16_t scale);

  // The keying line of a KeyingPortCode can be keyed now: a serial line is opened (released)
  // when it is not open yet, also again after a failure; a parallel line's port is there.
  // Codes that name no line are ready. The first failure of a line is said as ever.
  bool KeyingLineReady(int16_t portCode, int16_t dtrSense);

  // The keying and paddle ports. A keying port that did not open is tried again by the
  // next call (said only once, when its name changes).
  void OpenKeyerPort(bool release, const std::string& name, int16_t dtrSense);
  void OpenPaddlePort(bool release, const std::string& name);
  uint8_t ReadModemStatus(int handle);

  KeyerLibState& State() { return s_; }
  const KeyerLibState& State() const { return s_; }

 private:
  int32_t StraightKey(int16_t tone, int16_t speed, int16_t portCode, int16_t output, int16_t mode,
                      int16_t dtrSense, int16_t paddlePort, int16_t paddleMode);
  int32_t ParallelPaddle(uint16_t statusPort, int16_t tone, int16_t speed, int16_t portCode, int16_t output,
                         int16_t mode, int16_t dtrSense, int16_t paddlePort, int16_t paddleMode);
  int32_t IambicPaddle(int16_t tone, int16_t speed, int16_t portCode, int16_t output, int16_t mode,
                       int16_t dtrSense, int16_t paddlePort, int16_t paddleMode);
  void ChoosePaddlePort(int16_t paddlePort);
  void ReadLptImages(uint16_t statusPort);
  void SampleParallelMemory(int16_t portCode, bool& released);
  void SampleSerialMemory();
  void KeyLine(int16_t portCode, bool active, int16_t dtrSense);
  // A message with the serial backend's reason for the last failed open on a line below.
  std::string WithReason(const std::string& text) const;

  Backends b_;
  KeyerLibState s_;
};

}  // namespace kvo32
