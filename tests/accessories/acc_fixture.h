#pragma once
// The accessory windows in a fresh working folder with the main window, a test clock,
// scripted dialogs and a pretend parallel-port library in place of KVO32.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "accessories/ant_cont_f.h"
#include "accessories/direct_pf.h"
#include "accessories/line_driver.h"
#include "platform/basic/vb.h"
#include "tests/main/core_fixture.h"

namespace acctest {

// The data-line work of the keying library's SendChar with character code 255: read the
// data register, write it back with bit (output - 2) set, hold, clear it again for modes 0
// and 2, return the byte read back. Port codes other than 1 and 2 touch no register and
// return the previous result.
struct FakeLpt {
  struct Call {
    int16_t tone, units, code, port, output, scale, mode, flag, paddlePort, paddleMode;
  };
  std::map<int, uint8_t> reg;       // port code -> data register
  int16_t last = 0;
  std::vector<Call> calls;
  std::vector<std::string> events;  // "1:D3+", "1:D3-" (port, line, set/cleared), "1:hold 3"
  bool absent = false;              // the library cannot be reached

  std::optional<int16_t> operator()(int16_t tone, int16_t units, int16_t code, int16_t port, int16_t output,
                                    int16_t scale, int16_t mode, int16_t flag, int16_t paddlePort,
                                    int16_t paddleMode, int32_t) {
    if (absent) return std::nullopt;
    calls.push_back({tone, units, code, port, output, scale, mode, flag, paddlePort, paddleMode});
    if (code != 255 || output < 2 || (port != 1 && port != 2)) return last;
    const int bitNo = output - 2;
    const uint8_t bit = bitNo < 8 ? static_cast<uint8_t>(1u << bitNo) : 0;
    const std::string p = std::to_string(port) + ":";
    reg[port] = static_cast<uint8_t>(reg[port] | bit);
    if (bit) events.push_back(p + "D" + std::to_string(bitNo) + "+");
    if (mode == 0 || mode == 1 || mode == 3) {
      const long ms = static_cast<long>(units * 0.00007 * scale);
      if (ms > 0) events.push_back(p + "hold " + std::to_string(ms));
    }
    if (mode == 0 || mode == 2) {
      reg[port] = static_cast<uint8_t>(reg[port] & ~bit);
      if (bit) events.push_back(p + "D" + std::to_string(bitNo) + "-");
    }
    last = reg[port];
    return last;
  }
};

class AccTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    accessories::SetPortLibrary([this](int16_t a, int16_t b, int16_t c, int16_t d, int16_t e, int16_t g, int16_t h,
                                       int16_t i, int16_t j, int16_t k, int32_t l) {
      return lpt(a, b, c, d, e, g, h, i, j, k, l);
    });
    accessories::LastBearingText.clear();
  }
  void TearDown() override {
    CoreTest::TearDown();
    accessories::SetPortLibrary(nullptr);
    accessories::SetPortCheck(nullptr);
    accessories::ClearPortLibraryError();
  }

  static accessories::AntContF& Ant() { return ui::Forms::get<accessories::AntContF>(); }
  static accessories::DirectPF& Direct() { return ui::Forms::get<accessories::DirectPF>(); }

  // The direct-line window's lights, D7 first ("00101000"); the rotator window's marks,
  // antenna 1 first.
  static std::string Lights(accessories::DirectPF& w) {
    std::string s;
    for (int line = 7; line >= 0; --line) s += w.Light(line).Visible() ? '1' : '0';
    return s;
  }
  static std::string Marks(accessories::AntContF& w) {
    std::string s;
    for (ui::Shape* m : {&w.Ant1Dot, &w.Ant2Dot, &w.Ant3Dot, &w.Ant4Dot}) s += m->Visible() ? '1' : '0';
    return s;
  }
  FakeLpt lpt;
};

}  // namespace acctest
