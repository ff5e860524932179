#pragma once
// Program-wide state of the send windows (keyboard window, editor, digital window) and the
// local side-tone player. Flags are plain bools (the original's 16-bit Booleans).
#include <array>
#include <cstdint>
#include <string>

namespace devices {

// The macros: the first three characters are the button title and are never sent.
// 0..11 belong to the macro buttons and F1..F12 (kept in "KeyScreen.pos"); 12 only to F13.
inline std::array<std::string, 13> MacroTexts{};
// A macro started from a button or function key is being sent; MacroIndex names it.
inline bool MacroShowing = false;
inline bool& MacroSending = MacroShowing;  // the name the digital window uses
inline int16_t MacroIndex = 0;
// Set by typing and Esc: a Morse macro stops after its current character.
inline bool StopMacro = false;
inline bool& MacroBreak = StopMacro;  // the name the digital window uses
// Stop request for every sender and the local player (Esc, a keyer client's clear command).
inline bool SendAbort = false;
// Characters waiting for local sound-card playback, each its code as two decimal digits.
inline std::string LocalCWText;
// The local player is draining LocalCWText.
inline bool LocalCWPlaying = false;

// Back to the start state (tests).
inline void ResetSendState() {
  MacroTexts = {};
  MacroShowing = StopMacro = SendAbort = LocalCWPlaying = false;
  MacroIndex = 0;
  LocalCWText.clear();
}

}  // namespace devices
