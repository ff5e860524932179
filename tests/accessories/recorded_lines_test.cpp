// The line driver and the antenna switch on the keying library's own core with its
// recording backend: every port read and write, the holds on the library's clock, and the
// data register each operation leaves.
#include <string>
#include <vector>

#include "keyer_lib/keyer.h"
#include "keyer_lib/recording.h"
#include "tests/accessories/acc_fixture.h"

namespace acctest {
namespace {

using Strings = std::vector<std::string>;

class RecordedLines : public AccTest {
 protected:
  void SetUp() override {
    AccTest::SetUp();
    accessories::SetPortLibrary([this](int16_t tone, int16_t units, int16_t code, int16_t port, int16_t output,
                                       int16_t scale, int16_t mode, int16_t flag, int16_t paddlePort,
                                       int16_t paddleMode, int32_t) -> std::optional<int16_t> {
      return static_cast<int16_t>(
          keyer.SendChar(tone, units, code, port, output, scale, mode, flag, paddlePort, paddleMode));
    });
    // the library's first call clears a data register; done here, before the cases
    keyer.SendChar(0, 10, 255, 0, 10, 0, 2, 0, 0, 0);
    Io();
  }
  // The port events since the last call, with "wait N ms" where the library's clock moved.
  Strings Io() {
    Strings out;
    for (const auto& e : rec.events) {
      if (e.us > at) out.push_back("wait " + std::to_string((e.us - at) / 1000) + " ms");
      at = e.us;
      out.push_back(e.text);
    }
    if (rec.now > at) out.push_back("wait " + std::to_string((rec.now - at) / 1000) + " ms");
    at = rec.now;
    rec.Clear();
    return out;
  }
  uint8_t Reg(uint16_t port) { return rec.regs.count(port) ? rec.regs[port] : 0; }

  kvo32::RecordingBackend rec;
  kvo32::Keyer keyer{rec.backends()};
  int64_t at = 0;
};

// The operations of the line driver: port, line, value, the register before, the exact
// I/O sequence and the register after.
TEST_F(RecordedLines, LineOperationTable) {
  struct Case {
    const char* what;
    bool port2;  // else port 1 (or port 0 with `none`)
    bool none;
    int16_t line, value;
    uint8_t before;
    Strings io;
    uint8_t after;
  };
  const Case cases[] = {
      {"set D3", false, false, 3, 1, 0x00,
       {"in 378 00", "out 378 08", "in 378 08", "wait 3 ms"}, 0x08},
      {"clear D3", false, false, 3, 2, 0x0C,
       {"in 378 0C", "out 378 0C", "in 378 0C", "in 378 0C", "out 378 04", "in 378 04"}, 0x04},
      {"clear D3 that is clear: set and cleared at once", false, false, 3, 2, 0x04,
       {"in 378 04", "out 378 0C", "in 378 0C", "in 378 0C", "out 378 04", "in 378 04"}, 0x04},
      {"pulse D0", false, false, 0, 0, 0x80,
       {"in 378 80", "out 378 81", "in 378 81", "wait 3 ms", "in 378 81", "out 378 80", "in 378 80"}, 0x80},
      {"set D7 on LPT2", true, false, 7, 1, 0x01,
       {"in 278 01", "out 278 81", "in 278 81", "wait 3 ms"}, 0x81},
      {"line 8 rewrites the byte", false, false, 8, 2, 0x5A,
       {"in 378 5A", "out 378 5A", "in 378 5A", "in 378 5A", "out 378 5A", "in 378 5A"}, 0x5A},
      {"port 0 touches nothing, the hold stays", false, true, 3, 1, 0x00, {"wait 3 ms"}, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::Forms::Reset();
    const uint16_t data = c.port2 ? 0x278 : 0x378;
    rec.regs[data] = c.before;
    auto& d = Direct();
    if (c.none) {
      d.Option1.Value = false;
      d.Option2.Value = false;
    } else if (c.port2) {
      d.Option2.Value = true;
    }
    Io();
    d.SetClearPort(c.line, c.value);
    EXPECT_EQ(Io(), c.io);
    EXPECT_EQ(Reg(data), c.after);
    if (!c.none) {
      EXPECT_EQ(Lights(d), accessories::LightText(c.after));
    }
  }
}

// A bearing chooses its antenna: by a pulse on its line (MSec above 0, the pulse lasting
// MSec milliseconds), or latched, the antenna's line set and the other three cleared.
TEST_F(RecordedLines, AntennaByBearingInBothModes) {
  auto& a = Ant();
  Direct();  // loaded now: its load reads its port back
  a.PPort.Text = "2";
  a.Ant1From.Text = "0";
  a.Ant1To.Text = "90";
  a.Ant2From.Text = "91";
  a.Ant2To.Text = "180";
  a.Ant3From.Text = "181";
  a.Ant3To.Text = "270";
  a.Ant4From.Text = "271";
  a.Ant4To.Text = "359";

  a.MSec.Text = "5";
  a.IBearing.Text = "200";
  Io();
  a.Command1.InputClick();
  EXPECT_EQ(Io(), (Strings{"in 278 00", "out 278 10", "in 278 10", "wait 5 ms", "in 278 10", "out 278 00",
                           "in 278 00"}));
  EXPECT_EQ(Marks(a), "0010");
  EXPECT_EQ(Reg(0x278), 0x00);

  a.MSec.Text = "0";
  a.IBearing.Text = "300";
  a.Command1.InputClick();
  const Strings clear2 = {"in 278 00", "out 278 04", "in 278 04", "in 278 04", "out 278 00", "in 278 00"};
  const Strings clear3 = {"in 278 00", "out 278 08", "in 278 08", "in 278 08", "out 278 00", "in 278 00"};
  const Strings clear4 = {"in 278 00", "out 278 10", "in 278 10", "in 278 10", "out 278 00", "in 278 00"};
  const Strings set5 = {"in 278 00", "out 278 20", "in 278 20", "wait 3 ms"};
  Strings want;
  for (const Strings* part : {&clear2, &clear3, &clear4, &set5}) want.insert(want.end(), part->begin(), part->end());
  EXPECT_EQ(Io(), want);
  EXPECT_EQ(Marks(a), "0001");
  EXPECT_EQ(Reg(0x278), 0x20);
  EXPECT_EQ(Reg(0x378), 0x00);  // the other port untouched

  // the next bearing moves the latch: D2 set, D5 cleared
  a.IBearing.Text = "45";
  a.Command1.InputClick();
  EXPECT_EQ(Reg(0x278), 0x04);
  EXPECT_EQ(Marks(a), "1000");
}

}  // namespace
}  // namespace acctest
