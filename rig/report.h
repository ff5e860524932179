#pragma once
// What the rig said, as values: one report per reply taken, stamped with the request it
// answers. A field without value was not in the reply.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rig {

// An operating mode as the display shows it: its caption (" USB", "  CW", "RTTY" ...) and
// its sideband (neither: a carrier mode).
struct ModeValue {
  std::string Caption;
  bool Usb = false, Lsb = false;
  bool operator==(const ModeValue&) const = default;
};

// A level the rig reported for one of the sliders.
struct LevelValue {
  int Record = 0;  // the slider record (0 ALC .. 10)
  int Slider = 0;  // the slider whose texts follow the value
  // the value; none: the slider keeps its value and only its texts are drawn again
  std::optional<float> Value;
  // true: the answer to a slider query (Kenwood, Yaesu), drawn as a query's answer;
  // false: a CI-V level, whose three-digit text is kept as well
  bool Queried = true;
  bool AtMostTop = false;  // the value stops at the slider's top value
  bool operator==(const LevelValue&) const = default;
};

struct Report {
  uint64_t Request = 0;  // sequence number of the last command written before the reply

  std::optional<std::string> Frequency;      // kHz, as the display shows it ("14250.00")
  std::optional<std::string> VfoBFrequency;  // kHz of VFO B (an "FB" reply)
  std::optional<char> Vfo;                   // 'A' or 'B': the VFO in use
  std::optional<ModeValue> Mode;
  // a CI-V mode: its narrow filter (CWn, FMn) or not (every other mode); none: not said
  std::optional<bool> Narrow;
  std::optional<std::string> Clarifier;  // the clarifier offset, five characters
  std::optional<bool> SplitLamp;  // the split character of an "IF" reply, shown by the SDDe lamp
  std::optional<bool> Rit, Xit;
  std::optional<bool> Split;      // the rig transmits on its other VFO (a Kenwood "IF" reply)
  std::optional<double> Bar;      // the bar display's reading (2 .. <20)
  bool PowerOn = false;           // the rig said it is on
  std::optional<int> Needle;      // the meter needle, on the gauge's scale (60 .. 260)
  bool MeterReply = false;        // the needle shows the meter reply (SWR may warn)
  std::optional<int> Vox;         // the MISC level (CI-V), 0 .. 255
  std::vector<LevelValue> Levels;  // in the order they came

  bool Empty() const {
    return !Frequency && !VfoBFrequency && !Vfo && !Mode && !Narrow && !Clarifier && !SplitLamp && !Rit && !Xit &&
           !Split && !Bar && !PowerOn && !Needle && !Vox && Levels.empty();
  }
};

// What the reply parsers need to know of the station around the session.
struct ReplyContext {
  std::string RigNumber;  // the selected rig number "1".."7" (the CI-V address Add1..Add7)
  bool VfoALit = false;   // VFO A is in use: an FT-DX status reply's frequency is shown only then
  bool Muted = false;     // replies to our own frequency command: thrown away unread
};

}  // namespace rig
