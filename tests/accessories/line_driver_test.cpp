// The parallel-port line driver: hexadecimal to binary digits, the lights' text of a port
// byte, and the line operations of both windows' copies on a pretend port library.
#include "tests/accessories/acc_fixture.h"

namespace acctest {
namespace {

using accessories::HexToBin;
using accessories::LightText;

TEST(HexToBin, Table) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"", "0"},        {"00", "0"},        {"0", "0"},        {"05", "101"},  {"0A", "1010"},
               {"0a", "1010"},   {"ff", "11111111"}, {"FF", "11111111"}, {"80", "10000000"},
               {"1g", ""},       {"G", ""},          {" 1", ""},        {"-1", ""},     {"@", ""},
               {"`", ""},        {"100", "100000000"}};
  for (const Case& c : cases) EXPECT_EQ(HexToBin(c.in), c.out) << '"' << c.in << '"';
}

TEST(LightText, EightCharactersFromAPortByte) {
  EXPECT_EQ(LightText(0), "00000000");
  EXPECT_EQ(LightText(5), "00000101");
  EXPECT_EQ(LightText(0x28), "00101000");
  EXPECT_EQ(LightText(255), "11111111");
}

class LineDriver : public AccTest {};

// Every call passes tone 700, 10 units at scale 5000 (3 ms), code 255, line + 2, the set
// value as mode, the window's flag, the paddle port and paddle mode 0.
TEST_F(LineDriver, ArgumentsOfEachCall) {
  f().PADDLECOM = 4;
  auto& d = Direct();
  d.Check1.Value = 1;
  lpt.calls.clear();
  d.SetClearPort(3, 1);
  ASSERT_EQ(lpt.calls.size(), 1u);
  const auto& c = lpt.calls[0];
  EXPECT_EQ(std::vector<int>({c.tone, c.units, c.code, c.port, c.output, c.scale, c.mode, c.flag, c.paddlePort,
                              c.paddleMode}),
            std::vector<int>({700, 10, 255, 1, 5, 5000, 1, 1, 4, 0}));
  EXPECT_EQ(lpt.events, (std::vector<std::string>{"1:D3+", "1:hold 3"}));

  auto& a = Ant();
  a.PPort.Text = "2";
  lpt.calls.clear();
  a.SetClearPort(4, 2);
  ASSERT_EQ(lpt.calls.size(), 1u);
  EXPECT_EQ(lpt.calls[0].port, 2);
  EXPECT_EQ(lpt.calls[0].output, 6);
  EXPECT_EQ(lpt.calls[0].flag, 0);  // the rotator window's copy passes no flag
  EXPECT_EQ(lpt.calls[0].paddlePort, 4);
}

TEST_F(LineDriver, LineOperationsAndLights) {
  struct Step {
    int line, value;
    const char* lights;  // D7..D0 after the step
    uint8_t reg;
  };
  struct Case {
    const char* name;
    uint8_t before;
    std::vector<Step> steps;
  } cases[] = {
      {"line 8 only reads back", 0x81, {{8, 2, "10000001", 0x81}}},
      {"value 2 on a clear line ends clear", 0, {{3, 2, "00000000", 0}}},
      {"value 2 on a set line clears it", 0x08, {{3, 2, "00000000", 0}}},
      {"two lines set stay set", 0, {{3, 1, "00001000", 0x08}, {5, 1, "00101000", 0x28}}},
      {"a pulse ends off", 0x01, {{6, 0, "00000001", 0x01}}},
      {"lines of other code show", 0x40, {{0, 1, "01000001", 0x41}}},
  };
  for (const Case& c : cases) {
    ui::Forms::Reset();
    lpt = {};
    lpt.reg[1] = c.before;
    auto& d = Direct();
    for (const Step& s : c.steps) {
      d.SetClearPort(static_cast<int16_t>(s.line), static_cast<int16_t>(s.value));
      EXPECT_EQ(Lights(d), s.lights) << c.name;
      EXPECT_EQ(lpt.reg[1], s.reg) << c.name;
    }
  }
}

// A pulse sets, holds and clears; value 1 holds and leaves the line set; value 2 does not hold.
TEST_F(LineDriver, PulseSetAndClearSequences) {
  auto& d = Direct();
  lpt.events.clear();
  d.SetClearPort(2, 0);
  d.SetClearPort(2, 1);
  d.SetClearPort(2, 2);
  EXPECT_EQ(lpt.events,
            (std::vector<std::string>{"1:D2+", "1:hold 3", "1:D2-", "1:D2+", "1:hold 3", "1:D2+", "1:D2-"}));
}

// With neither port chosen no register is touched and no light is lit, although the
// library answers with the byte of its previous call.
TEST_F(LineDriver, NoPortLightsNothing) {
  auto& d = Direct();  // load: reads LPT1, 0
  lpt.reg[1] = 0x05;
  d.SetClearPort(8, 2);
  EXPECT_EQ(Lights(d), "00000101");
  d.Option1.Value = false;
  ASSERT_EQ(d.PortCode(), 0);
  lpt.reg[1] = 0xF0;
  d.SetClearPort(3, 1);
  EXPECT_EQ(Lights(d), "00000000");
  EXPECT_EQ(lpt.reg[1], 0xF0);
}

TEST_F(LineDriver, RotatorMarksAreLinesD2ToD5) {
  auto& a = Ant();
  lpt.reg[1] = 0x14;  // D2 and D4
  a.SetClearPort(8, 2);
  EXPECT_EQ(Marks(a), "1010");
  lpt.reg[1] = 0x23;  // D0, D1, D5
  a.SetClearPort(8, 2);
  EXPECT_EQ(Marks(a), "0001");
}

TEST_F(LineDriver, LightsFromShortOrBadTexts) {
  auto& d = Direct();
  d.SetLights("11111111");
  d.SetLights("1");  // too short: only character 1 (D7) can be "1"
  EXPECT_EQ(Lights(d), "10000000");
  d.SetLights("");
  EXPECT_EQ(Lights(d), "00000000");
  d.SetLights("x1x1x1x1");
  EXPECT_EQ(Lights(d), "01010101");
}

// The rotator window's latched line operations also set the direct-line window's lights
// when that window is shown on the same port.
TEST_F(LineDriver, RotatorRefreshesTheDirectWindow) {
  struct Case {
    const char* msec;
    bool shown;
    int ppport;   // rotator port
    bool option2;  // direct window on port 2
    bool refresh;
  } cases[] = {{"0", true, 1, false, true},   {"", true, 1, false, true},    {"0", true, 2, true, true},
               {"5", true, 1, false, false},  {"0", false, 1, false, false}, {"0", true, 1, true, false},
               {"0", true, 2, false, false}};
  for (const Case& c : cases) {
    ui::Forms::Reset();
    lpt = {};
    auto& d = Direct();
    if (c.option2) d.Option2.Value = true;
    if (c.shown) d.Show();
    d.SetLights("00000000");
    auto& a = Ant();
    a.MSec.Text = c.msec;
    a.PPort.Text = std::to_string(c.ppport);
    lpt.reg[c.ppport] = 0x08;
    a.SetClearPort(8, 2);
    EXPECT_EQ(Lights(d), c.refresh ? "00001000" : "00000000")
        << c.msec << c.shown << c.ppport << c.option2;
  }
}

TEST_F(LineDriver, AskingForTheDirectWindowLoadsItHidden) {
  auto& a = Ant();
  a.MSec.Text = "0";
  ASSERT_EQ(ui::Forms::find<accessories::DirectPF>(), nullptr);
  a.SetClearPort(3, 1);
  ASSERT_NE(ui::Forms::find<accessories::DirectPF>(), nullptr);
  EXPECT_FALSE(Direct().Visible());
  EXPECT_EQ(Lights(Direct()), "00001000");  // its load read the port
}

}  // namespace
}  // namespace acctest
