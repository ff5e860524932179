// The byte-coded rig families end to end: the shipped model on a pseudo-terminal with a
// fake rig of its family on the far side (a CI-V bus echoing every request), a poll cycle
// and a frequency change read back, and the slider set-up at power-on.
#include <memory>

#include "tests/rig/rig_fixture.h"
#include "rig/origin.h"
#include "rig/session.h"
#include "tests/support/faces.h"

namespace {

using fakerig::Family;
using fakerig::FakeRig;
using fakerig::Hex;
using fakerig::Reply;

class ByteRigLink : public RigLinkFixture {
 protected:
  // The fake rig first, so that it hears the port from its opening on.
  void Connect(const std::string& model, Family family, bool powerOn = false) {
    ASSERT_NO_FATAL_FAILURE(LoadOnPty(model));
    rig = std::make_unique<FakeRig>(family, pty);
    rig->civEcho = family == Family::Civ;
    rig->onRequest([this](const std::string& q) { return levels ? levels(q) : std::nullopt; });
    rig->onRequest(fakerig::SimpleRig(family, state));
    f->SetPower(powerOn ? panel::Power::On : panel::Power::Off);
    ASSERT_NO_FATAL_FAILURE(OpenRigPort());
    Display("1000.00");
    f->Mode.Caption = "x";
    f->Gauge1.Value = 100;
  }
  // One poll cycle and the replies that follow it.
  void Poll() {
    f->PollRig("2");
    Run(1.0);
  }
  // The operator types a frequency; then the program asks the rig for it.
  void TuneAndReadBack(const std::string& khz) {
    f->FreqDisp.InputText(khz, 0);
    Run(0.3);
    Display("1000.00");
    f->SendData("XGETFREQ");
    Run(0.5);
  }

  std::shared_ptr<fakerig::RigState> state = std::make_shared<fakerig::RigState>();
  FakeRig::Handler levels;  // answers checked before the simple rig's
};

// ---- CI-V -------------------------------------------------------------------------------

TEST_F(ByteRigLink, CivPollCycleWithTheBusEcho) {
  Connect("IC-7300", Family::Civ);
  Poll();
  EXPECT_EQ(f->Gauge1.Value(), 170) << "S9: 120 + 20 on the needle scale";
  EXPECT_EQ(f->Mode.Caption(), " USB");
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14070.000");
  EXPECT_EQ(rig->requests(), (std::vector<std::string>{Hex("FE FE 94 E0 15 02 FD"), Hex("FE FE 94 E0 04 FD"),
                                                         Hex("FE FE 94 E0 03 FD")}));
  EXPECT_EQ(f->RigSession().RcvBuffer, "");
}

TEST_F(ByteRigLink, CivFrequencyRoundTrip) {
  Connect("IC-7300", Family::Civ);
  TuneAndReadBack("7050.5");
  EXPECT_EQ(state->freqA, 7050500);
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "7050.500");
  TuneAndReadBack("144250");
  EXPECT_EQ(state->freqA, 144250000);
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "144250.000") << "the hundreds of megahertz come back";
  EXPECT_EQ(rig->requests().front(), Hex("FE FE 94 E0 05 00 05 05 07 00 FD"));
}

// On a CI-V bus the program takes only whole frames from the rig's address to its own:
// other stations' frames, frames to another controller and bytes whose FD lies across two
// bytes change nothing; the monitor shows them as they came, and the next poll shows the
// rig's own values.
TEST_F(ByteRigLink, CivTakesOnlyWholeFramesFromItsRig) {
  Connect("IC-7300", Family::Civ);
  monitor->Show();
  struct Case {
    const char* name;
    const char* bytes;
  } cases[] = {
      {"another rig's frequency", "FE FE E0 98 03 00 00 50 14 00 FD"},
      {"another rig's mode", "FE FE E0 98 04 03 01 FD"},
      {"another rig's S-meter", "FE FE E0 98 15 02 01 28 FD"},
      {"our rig answering another controller", "FE FE E1 94 03 00 00 50 14 00 FD"},
      {"no preamble, FD across two bytes", "00 34 02 30 12 10 0F D0"},
      {"no preamble", "E0 94 03 00 00 50 14 00 FD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Display("1000.00");
    f->Mode.Caption = "x";
    f->Gauge1.Value = 100;
    monitor->PacketRCV.Text = "";
    rig->send(Hex(c.bytes));
    Run(0.3);
    EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "1000.00");
    EXPECT_EQ(f->Mode.Caption(), "x");
    EXPECT_EQ(f->Gauge1.Value(), 100);
    std::string shown;
    for (char ch : std::string(c.bytes))
      if (ch != ' ') shown += ch;
    EXPECT_EQ(monitor->PacketRCV.Text(), shown) << "the monitor shows what came";

    f->PollRig("2");  // the rig's own replies, each after the echo of its query
    Run(1.0);
    EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14070.000");
    EXPECT_EQ(f->Mode.Caption(), " USB");
    EXPECT_EQ(f->Gauge1.Value(), 170);
  }
}

TEST_F(ByteRigLink, CivSliderSetUpAtPowerOn) {
  levels = [](const std::string& q) -> std::optional<Reply> {
    if (q.size() != 7 || q[4] != '\x14') return std::nullopt;
    const char* value = nullptr;
    switch (q[5]) {
      case 0x01: value = "\x01\x28"; break;  // AF 128
      case 0x02: value = "\x01\x80"; break;  // RF 180
      case 0x0A: value = "\x02\x00"; break;  // power 200
      case 0x07: value = "\x01\x00"; break;  // filter 100
      case 0x0D: value = "\x00\x30"; break;  // notch 30
      case 0x0C: value = "\x00\x50"; break;  // MISC 50
      default: return std::nullopt;
    }
    return Reply(std::string("\xFE\xFE\xE0\x94\x14", 5) + q[5] + std::string(value, 2) + "\xFD");
  };
  Connect("IC-7300", Family::Civ, true);
  // each answer moves its slider's knob twip by twip, letting events run at every step
  EXPECT_LT(initTook, rig::Engine::kSliderQueryWait) << "every query answered at once";
  EXPECT_EQ(f->Sliders[5].Value, 128);
  EXPECT_EQ(f->AFGainValueText, "128");
  EXPECT_EQ(f->SliderValueText[5], "128");
  EXPECT_EQ(f->Sliders[6].Value, 180);
  EXPECT_EQ(f->Sliders[7].Value, 200);
  EXPECT_EQ(f->Sliders[8].Value, 100);
  EXPECT_EQ(f->Sliders[9].Value, 30);
  EXPECT_EQ(f->NotchValueText, "030");
  EXPECT_EQ(f->VOX.Value(), 50);
  EXPECT_EQ(f->Sliders[4].Value, 50);
  // only the queries went out: nothing written into a slider was sent back
  EXPECT_EQ(rig->requests(),
            (std::vector<std::string>{Hex("FE FE 94 E0 14 0C FD"), Hex("FE FE 94 E0 14 07 FD"),
                                      Hex("FE FE 94 E0 14 0A FD"), Hex("FE FE 94 E0 14 02 FD"),
                                      Hex("FE FE 94 E0 14 01 FD"), Hex("FE FE 94 E0 14 0D FD")}));
  EXPECT_FALSE(f->RigSession().Changes.FromRig(rig::Value::Level) || f->SliderQueryActive || f->SliderSetupActive);
  EXPECT_EQ(f->RigSession().PendingSliderId, "");
}

TEST_F(ByteRigLink, CivSliderSetUpAgainstASilentRig) {
  rig.reset();
  levels = [](const std::string& q) -> std::optional<Reply> {  // the level queries go unanswered
    if (q.size() == 7 && q[4] == '\x14') return Reply("");
    return std::nullopt;
  };
  int served = 0;
  for (int i = 1; i <= 40; ++i) clock.after(0.5 * i, [&served] { ++served; });
  clock.after(5.0, [this] { f->FreqDisp.InputText("14070.5", 0); });
  Connect("IC-7300", Family::Civ, true);
  // six queries with a wait each, then three waits for the last one's answer
  EXPECT_NEAR(initTook, 9 * rig::Engine::kSliderQueryWait, 0.05);
  EXPECT_GE(served, 40) << "the program went on meanwhile";
  EXPECT_EQ(state->freqA, 14070500) << "the operator's frequency reached the rig during the waits";
  EXPECT_FALSE(f->RigSession().Changes.FromRig(rig::Value::Level) || f->SliderQueryActive || f->SliderSetupActive);
  EXPECT_EQ(f->RigSession().PendingSliderId, "SL5");
  EXPECT_EQ(f->Sliders[5].Value, 0);
  // and the link works as before
  Poll();
  EXPECT_EQ(f->Mode.Caption(), " USB");
}

// ---- Yaesu 5-byte -------------------------------------------------------------------------

TEST_F(ByteRigLink, YaesuPollCycle) {
  Connect("FT-817", Family::Yaesu5);
  Poll();
  EXPECT_EQ(f->Gauge1.Value(), 180) << "S9: one digit, 20 a step";
  EXPECT_EQ(f->Mode.Caption(), " USB");
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "014070.00");
  EXPECT_EQ(rig->requests(), (std::vector<std::string>{Hex("00 00 00 00 E7"), Hex("00 00 00 00 03"),
                                                         Hex("00 00 00 00 03")}));
}

TEST_F(ByteRigLink, YaesuFrequencyRoundTrip) {
  Connect("FT-817", Family::Yaesu5);
  TuneAndReadBack("7050.5");
  EXPECT_EQ(state->freqA, 7050500);
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "007050.50");
  EXPECT_EQ(rig->requests().front(), Hex("00 70 50 50 01"));
}

// ---- Ten-Tec --------------------------------------------------------------------------------

TEST_F(ByteRigLink, TenTecPollCycle) {
  Connect("TT-538", Family::TenTec);
  Poll();
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14070");
  // each reply is read when it comes
  EXPECT_EQ(f->Gauge1.Value(), 166) << "S9: 135 of 255";
  EXPECT_EQ(f->Mode.Caption(), " USB");
  EXPECT_EQ(rig->requests(), (std::vector<std::string>{"?S\r", "?M\r", "?A\r"}));
  // a rig that reports mode and S-meter behind its frequency in one go
  rig->send(Reply("A" + Hex("00 D6 B2 E4 0D") + "M" + Hex("00 33 00 0D") + "S" + Hex("09 05 0D")));
  Run(0.3);
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14070.5");
  EXPECT_EQ(f->Mode.Caption(), "  CW");
  EXPECT_EQ(f->Gauge1.Value(), 171);
}

// A Ten-Tec frequency shows only with its 0D straight behind the four bytes: a reply still on
// its way waits for it, four bytes with something else behind them are no frequency.
TEST_F(ByteRigLink, TenTecFrequencyIsTakenOnlyWhole) {
  Connect("TT-538", Family::TenTec);
  rig->send(Reply("A" + Hex("00 D6 B2 E4")).then(0.2, Hex("0D")));
  Run(0.1);
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "1000.00") << "its 0D has not come";
  Run(0.3);
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "14070.5");
  for (const char* bytes : {"41 00 D7 84 10 00 0D", "41 00 D7 84 10 77 0D"}) {
    Display("1000.00");
    rig->send(Hex(bytes));
    Run(0.3);
    EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "1000.00") << bytes;
    EXPECT_EQ(f->RigSession().RcvBuffer, "") << bytes;
  }
}

TEST_F(ByteRigLink, TenTecFrequencyRoundTrip) {
  Connect("TT-538", Family::TenTec);
  TuneAndReadBack("7050.5");
  EXPECT_EQ(state->freqA, 7050500);
  EXPECT_EQ(ReadFace(f->FreqDisp).Text(), "7050.5");
  EXPECT_EQ(rig->requests().front(), "*A" + Hex("00 6B 95 04 0D"));
}

}  // namespace
