#pragma once
// What the keyboard send window and the editor share: the two roads of a typed character
// (the digital window's modem or Morse through SendChar1), the keyer's abort byte, the
// macro edit dialog and the pause after a macro click.
#include <functional>
#include <string>

namespace keying {

// The digital window is shown: the road for text is its modem.
bool DigitalShown();
// The digital road: "XSETALPHA" when the rig is switched by command, then the text to the
// modem while the digital window is active.
void DigitalSend(const std::string& text);
// One character of keyed text through SendChar1 (output SpeakerOn). `startTransmit` runs
// only when the character goes out (KeyedTextGoesOut): before it, or after it when the
// keyer's port opened for it; a character that waits for an absent keyer starts nothing.
// False when the main window went meanwhile.
bool KeyOut(double speed, int code, double tone, const std::function<void()>& startTransmit);
// A typed character k (32..255) on its road: the modem, or Morse (speed from CWSpeed, tone
// 700) with the transmit look when it goes out, and, with the local side tone on, queued
// for it (codes up to 99).
void SendTypedCharacter(int k);
// Esc: the keyer device's clear-buffer byte 0A, when the keyer device is on the current
// keying port and its port is open; the characters still waiting for the keyer are dropped.
void SendKeyerAbort();
// A character typed in the typing box of a send window that sends: the macro under way
// stops, Esc stops the sending, small letters become capitals (in keyAscii too) and
// characters from 32 on go out (SendTypedCharacter). False when `alive` says the window
// went meanwhile.
bool SendWindowKeyPress(int& keyAscii, const std::function<bool()>& alive);
// A key pressed in the typing box of a send window: Esc stops the sending and the macro
// under way (SendAbort, StopMacro, SendKeyerAbort); F1..F13 send macros 0..12 through
// `send`, shown as under way while it runs. `send` returns false when the window went
// meanwhile, and the macro flags are then left as they are.
void SendWindowKeyDown(int keyCode, const std::function<bool(int)>& send);
// The macro dialog ("Enter Function"); true when the macro was changed. Cancel keeps it.
bool EditMacro(int index);
// The pause after a macro click: 6 / speed seconds (none for a speed of 0 or no number).
void MacroPause();
// The transmit state starts: lamp shown, button lit, the split hook told.
void StartTransmitLook();
// The current transmit state ends: lamp hidden, button unlit, the split hook told.
void EndTransmitLook();
// The end of the send windows' keyed text (Return, the window closed, the local tone
// played): EndTransmitLook, unless the text only waits for an absent keyer.
void EndKeyedTransmission();

}  // namespace keying
