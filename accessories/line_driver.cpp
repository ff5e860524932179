/*
 * Carries line operations to the parallel port and turns the returned byte into lights. DriveLine
 * and the antenna pulses both end in PortSendChar, which checks the port, updates its notice, and
 * calls either the function given to SetPortLibrary or the KVO32 library. The last error is shared
 * by all callers, so a window clears it before an action and calls ReportPortLibrary afterwards.
 */
#include "accessories/line_driver.h"

#include <string>
#include <utility>

#include "devices/kvo32.h"
#include "station_if/station.h"
#include "platform/basic/vb.h"
#include "platform/ui/dialogs.h"

namespace accessories {

namespace {

// Empty until SetPortLibrary fills it; while it is empty, calls go to the KVO32 library.
SendCharFn& Library() {
  static SendCharFn fn;
  return fn;
}

std::string& LastError() {
  static std::string error;
  return error;
}

PortCheckFn& Check() {
  static PortCheckFn fn;
  return fn;
}

// What the library said of each parallel port (1, 2) when it first tried it.
std::string& Said(int16_t portCode) {
  static std::string said[2];
  return said[portCode == 2 ? 1 : 0];
}

bool PortThere(int16_t portCode, std::string& why) {
  // A check that was set decides alone, and a replaced library without one counts as present. If
  // the KVO32 library gives no answer, the port also counts as present, and the line operation
  // reports any failure.
  if (Check()) return Check()(portCode, why);
  if (Library()) return true;
  return devices::KeyingLibrary().KeyingLineReady(portCode, 0, &why).value_or(true);
}

// The message area's notice of a parallel port, from whether it is there.
void SayPort(int16_t portCode, bool there) {
  if (there) {
    station::EndParallelPortNotice(portCode);
    return;
  }
  const std::string name = "LPT" + std::to_string(portCode);
  const std::string& why = Said(portCode);
  station::SayParallelPortAway(portCode, name + " not available",
                               why.empty() ? name + " is not available; its lines are not switched." : why);
}

}  // namespace

void SetPortLibrary(SendCharFn fn) { Library() = std::move(fn); }
void SetPortCheck(PortCheckFn fn) { Check() = std::move(fn); }

std::optional<int16_t> PortSendChar(int16_t tone, int16_t units, int16_t code, int16_t portCode, int16_t output,
                                    int16_t scale, int16_t mode, int16_t flag, int16_t paddlePort,
                                    int16_t paddleMode, int32_t handle) {
  if (portCode == 1 || portCode == 2) {
    // asked before the line operation, whose library would say it in a box; the operation
    // still runs (an absent port reads back no line)
    std::string why;
    const bool there = PortThere(portCode, why);
    // An empty reason does not erase the earlier one, so later notices can still show it.
    if (!why.empty()) Said(portCode) = why;
    SayPort(portCode, there);
  }
  std::optional<int16_t> r;
  if (Library()) {
    r = Library()(tone, units, code, portCode, output, scale, mode, flag, paddlePort, paddleMode, handle);
    LastError() = r ? std::string() : std::string("The keying library KVO32 cannot be reached.");
  } else {
    auto& lib = devices::KeyingLibrary();
    r = lib.SendChar(tone, units, code, portCode, output, scale, mode, flag, paddlePort, paddleMode, handle);
    // Each call overwrites the error and a success clears it, so after several calls only the last
    // one's outcome remains.
    LastError() = r ? std::string() : lib.Error();
  }
  return r;
}

void EndPortNotices() {
  station::EndParallelPortNotice(1);
  station::EndParallelPortNotice(2);
}

const std::string& PortLibraryError() { return LastError(); }
void ClearPortLibraryError() { LastError().clear(); }

int16_t PaddlePort() {
  return station::PaddlePort();
}

std::optional<int16_t> DriveLine(int16_t line, int16_t value, int16_t portCode, int16_t flag) {
  // The library's output number is the data line plus 2: D2 is output 4, the same number
  // ChooseAntenna passes for antenna 1.
  return PortSendChar(700, 10, 255, portCode, static_cast<int16_t>(line + 2), 5000, value, flag, PaddlePort(), 0, 0);
}

std::string HexToBin(std::string_view text) {
  long long n = 0;
  for (char ch : text) {
    const int code = static_cast<unsigned char>(ch);
    const int upper = vb::Asc(vb::UCase(std::string(1, ch)));
    // Rejects everything but 0-9, A-F and a-f; the middle test catches the characters between "9"
    // and "A".
    if (code < 48 || (code > 57 && upper < 65) || upper > 70) return {};  // error 1016 "Invalid Input"
    const int digit = upper <= 57 ? upper - 48 : upper - 55;
    n = n * 16 + digit;
    if (n > (1LL << 40)) return {};  // far beyond a port byte; keeps the number in range
  }
  std::string out;
  long long i = 0;
  // Runs at least once, so 0 or an empty text gives "0". "2F" is 47 and gives "101111", without
  // leading zeros.
  do {
    out.insert(out.begin(), ((n >> i) & 1) ? '1' : '0');
    ++i;
  } while ((1LL << i) <= n);
  return out;
}

std::string LightText(int16_t portByte) {
  std::string hex = vb::Hex(portByte);
  if (hex.size() == 1) hex = "0" + hex;
  std::string bits = HexToBin(hex);
  // Pads to eight so that D0 is always the eighth character: a byte of 8 gives "1000" and then
  // "00001000".
  if (!bits.empty() && bits.size() < 8) bits.insert(0, 8 - bits.size(), '0');
  return bits;
}

void ShowLights(std::string_view text, std::initializer_list<LightPos> lights) {
  // Positions count from 1 at the left; one past the end of the text turns its light off.
  for (const LightPos& l : lights) l.light->Visible = vb::Mid(text, l.position, 1) == "1";
}

void ReportPortLibrary(bool& reported) {
  if (reported || PortLibraryError().empty()) return;
  // Set before the box opens, so a further call while it is showing cannot open a second one.
  reported = true;
  ui::MsgBox(PortLibraryError());
}

}  // namespace accessories
