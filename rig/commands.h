#pragma once
// Commands as values: what a symbolic command is expanded from, and what the window has to
// do once it went out.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rig/toggles.h"

namespace rig {

// One slider as the command sees it: its value and the values at its two ends.
struct SliderValues {
  float Value = 0, TopValue = 0, BottomValue = 0;
};

struct CommandInputs {
  std::string RigNumber;                 // "1".."7": the address Add1..Add7 stands for "<ADDR>"
  std::array<SliderValues, 11> Sliders;  // the eleven slider records, from 0
  std::array<std::string, 10> KeyValues;  // [1]..[9]: the values given to F1..F9
};

// The button of a flag toggle whose state a command changed.
enum class ToggleButton { None, Band, User, FunctionKey };

struct CommandResult {
  std::string Bytes;     // the expanded command, as it goes out ("" when there is none)
  bool Written = false;  // it reached the rig port
  // a function key's value marker without a value: nothing was sent; the operator is told
  std::string Refusal;
  // the toggle to light or darken: its button, number (xUSER5..8: 5..8; F1..F9: 1..9) and state
  ToggleButton Toggle = ToggleButton::None;
  int ToggleIndex = 0;
  bool ToggleOn = false;
  // the toggle of Session::Toggles the command switched: the window draws it
  std::optional<rig::Toggle> Switched;
  bool VfoSwap = false;  // "SV;" went to an FT-DX: the VFO lamps follow the swap
};

// A level a command sets: the slider record and its value.
struct LevelSetting {
  int Record = 0;
  double Value = 0;
  bool operator==(const LevelSetting&) const = default;
};

// The set-frequency command's inputs besides the frequency.
struct FreqInputs {
  std::string RigNumber;   // as CommandInputs::RigNumber
  bool VfoAShown = false;  // the VFO A lamp is lit: blanks leave the stored template for good
  bool VfoB = false;       // the VFO B lamp is lit, or a "B = A" copy or split goes into VFO B
};

// The two commands that tune the "PEGASUS" rig: its start-up and receive command, and its
// transmit command.
struct PegasusCommands {
  std::string Receive, Transmit;
};

// What loading a model's definition gave: its name as stored, or why it could not be read
// (for the operator; the session is then as it was).
struct LoadedRig {
  bool Loaded = false;
  std::string Name, Problem;
};

// A slider range given as a suffix "{top-bottom}" of a template.
struct SliderRange {
  bool given = false;  // the text holds "{"
  bool fits = true;    // both bounds are 16-bit numbers
  int16_t top = 255, bottom = 0;
};
SliderRange RangeOf(const std::string& text);
// The slider titles of a definition as one text, "," between them (defaults when it has
// none), and split: lower case, leading blanks gone, first letter capital.
struct RigDefinition;
std::string SliderTitlesTextOf(const RigDefinition& d);
std::vector<std::string> SliderTitlesFrom(const std::string& text);

// The on half of a toggle field (before the first "/") and the off half (behind it, at
// most 255 characters). False when the field holds no "/".
bool Halves(const std::string& field, std::string& on, std::string& off);

// Every symbolic name the session knows, spelt as callers pass it.
const std::vector<std::string_view>& SymbolicNames();
// "XSETALPHA" (transmit: true) and "XSETBRAVO" (receive: false); nothing for other names.
std::optional<bool> TransmitSwitchOf(std::string_view name);
// What a name does to the rig's transmitter: "XSETALPHA" and "XAL" (both the transmit
// command) key it (true), "XSETBRAVO" and "XBR" return it to receive (false); nothing for
// other names.
std::optional<bool> KeySwitchOf(std::string_view name);

}  // namespace rig
