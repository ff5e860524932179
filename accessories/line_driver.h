#pragma once
// The parallel-port line driver of the rotator window and the direct-line window: one data
// line of LPT1 or LPT2 set, cleared or pulsed through the keying library's SendChar with
// character code 255, and the data byte read back afterwards shown on a window's lights.
//
// Line numbers 0..7 are D0..D7; 8 names no data line (the byte is only read back). Set
// values: 0 pulses the line, 1 sets it and leaves it set, 2 sets it and clears it at once.
// Port codes: 1 LPT1, 2 LPT2; any other code reaches no port and the library returns the
// byte of its previous such call.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/controls.h"

namespace accessories {

// SendChar of the keying library: tone, units, character code, port code, output line,
// scale, mode, flag, paddle port, paddle mode, handle. nullopt when the library cannot be
// reached.
using SendCharFn = std::function<std::optional<int16_t>(int16_t tone, int16_t units, int16_t code, int16_t portCode,
                                                        int16_t output, int16_t scale, int16_t mode, int16_t flag,
                                                        int16_t paddlePort, int16_t paddleMode, int32_t handle)>;

// Replaces the library the accessories call (tests); an empty function restores the
// program's keying library.
void SetPortLibrary(SendCharFn fn);

// Whether the parallel port of a port code (1 LPT1, 2 LPT2) is there to be driven, and what
// the library said of it (`why`, when it said something). The program's keying library
// unless replaced; with a replaced library (SetPortLibrary) every port is there.
using PortCheckFn = std::function<bool(int16_t portCode, std::string& why)>;
void SetPortCheck(PortCheckFn fn);

// One call of the library's SendChar. Remembers why a call reached no library. A parallel
// port that is not there is said in the main window's message area (once, while it lasts;
// the library's reason in its tip), never in a box: the window goes on with its lights
// dark.
std::optional<int16_t> PortSendChar(int16_t tone, int16_t units, int16_t code, int16_t portCode, int16_t output,
                                    int16_t scale, int16_t mode, int16_t flag, int16_t paddlePort,
                                    int16_t paddleMode, int32_t handle);
// A window that drove the parallel ports has closed: their notices go (another window
// that drives one says it again at its next operation).
void EndPortNotices();
// Why the last call reached no library ("" after a call that reached it, or cleared).
const std::string& PortLibraryError();
void ClearPortLibraryError();

// The program's paddle port, passed through to the library (the main window's PADDLECOM;
// 0 while there is no main window).
int16_t PaddlePort();

// One line operation of the driver: SendChar(700, 10, 255, port, line + 2, 5000, value,
// flag, paddle port, 0, 0). The byte read back (0..255), or nullopt without a library.
std::optional<int16_t> DriveLine(int16_t line, int16_t value, int16_t portCode, int16_t flag);

// Hexadecimal digits (either case) to binary digits without leading zeros ("0" for 0 and
// for the empty text); the empty text when a character is not a hexadecimal digit.
std::string HexToBin(std::string_view text);

// The lights' text of a port byte: its hexadecimal digits (at least two) through HexToBin,
// zeros in front until it has 8 characters (a longer or empty text stays as it is).
std::string LightText(int16_t portByte);

// A light and the 1-based character of a light text that drives it.
struct LightPos {
  ui::Shape* light;
  int position;
};
// Shows each light whose character is "1" and hides the others (also when the text is too
// short to have that character), in the order given.
void ShowLights(std::string_view text, std::initializer_list<LightPos> lights);

// After an operator's action: shows why the library could not be reached, once per window
// (`reported` is the window's flag). Clear the error before the action.
void ReportPortLibrary(bool& reported);

}  // namespace accessories
