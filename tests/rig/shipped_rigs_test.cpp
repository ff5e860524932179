// Every shipped rig definition against a fake rig that behaves like the real model (silent
// on set commands, answering queries, a CI-V bus that echoes): the operator presses Power,
// the power lamp lights, polling shows the rig's frequency, mode and S-meter, Power again
// switches off, and the rig's own switches (VOX, break-in, noise blanker ...) are as they
// were. Every symbolic name of a row is a command the model knows.
#include <functional>
#include <memory>

#include "rig/engine.h"
#include "tests/rig/rig_fixture.h"

namespace {

using fakerig::Family;
using fakerig::FakeRig;

struct Model {
  const char* name;
  Family family;
  bool startsOff;                    // the rig is off until the power-on text
  int cwMode;                        // the family's code for CW
  int gauge;                         // the needle for S9
  std::vector<std::string> switches;  // settings the operator keeps on the rig
};

const Model kModels[] = {
    {"TS-2000", Family::Kenwood, true, 3, 171, {"VX", "NB", "PA", "RA", "NR", "PR", "RT", "XT", "BC", "NT", "FT"}},
    {"FT-DX5000", Family::FtDx, true, 3, 162,
     {"BI", "VX", "NB0", "PA0", "RA0", "NR0", "PR", "RT", "XT", "LK", "FT"}},
    {"IC-7300", Family::Civ, false, 0x03, 170,
     {"16 47", "16 46", "16 22", "16 40", "16 02", "11", "16 44", "0F", "21 01", "21 02", "16 45", "16 41"}},
    {"FT-817", Family::Yaesu5, false, 0x02, 180, {"LOCK", "SPLIT", "CLAR", "PTT"}},
    {"TT-538", Family::TenTec, false, '3', 166, {"*J", "*O"}},
};

// A set-frequency command of the family: the rig's frequency read back never goes to it.
bool SetsFrequency(Family family, const std::string& q) {
  switch (family) {
    case Family::Kenwood: return q.size() == 14 && (q.rfind("FA", 0) == 0 || q.rfind("FB", 0) == 0);
    case Family::FtDx: return q.size() == 11 && (q.rfind("FA", 0) == 0 || q.rfind("FB", 0) == 0);
    case Family::Civ: return q.size() > 4 && q[4] == 0x05;
    case Family::Yaesu5: return q.size() == 5 && q[4] == 0x01;
    case Family::TenTec: return q.rfind("*A", 0) == 0 || q.rfind("*B", 0) == 0;
  }
  return false;
}

class ShippedRigs : public RigLinkFixture, public ::testing::WithParamInterface<Model> {
 protected:
  void SetUp() override {
    RigLinkFixture::SetUp();
    monitor->Hide();
    f->StartedFlag = true;
    f->SCREENCOLOR = 8454143;
  }
  void TearDown() override {
    ticking = false;
    RigLinkFixture::TearDown();
  }

  // The model on COM1 with its fake rig on the far side, the window shown and both timers
  // running on the test clock.
  void Connect(const Model& m) {
    ASSERT_NO_FATAL_FAILURE(LoadOnPty(m.name));
    state->power = !m.startsOff;
    state->freqA = 7025500;
    state->mode = m.cwMode;
    rig = std::make_unique<FakeRig>(m.family, pty);
    rig->onRequest(fakerig::SimpleRig(m.family, state));
    f->Rport.Text = "1";
    f->Rspeed.Text = "9600";
    f->Rstop.Text = "1";
    f->Show();
    Display("14000.00");
    f->Mode.Caption = "x";
    f->Gauge1.Value = 60;
    f->Timer1.Enabled = true;
    f->Timer2.Enabled = true;
    ticking = true;
    Tick(0.01, [this] { f->Timer1.Fire(); });
    Tick(1.0, [this] { f->Timer2.Fire(); });
  }
  // Runs fn every `every` seconds of clock time while the test runs.
  void Tick(double every, std::function<void()> fn) {
    clock.after(every, [this, every, fn] {
      if (!ticking || !ui::Forms::find<mainwin::RigForm>()) return;
      fn();
      Tick(every, fn);
    });
  }
  // The settings the operator keeps on the rig, as the fake holds them now.
  std::map<std::string, std::string> Switches(const Model& m) {
    std::map<std::string, std::string> out;
    for (const std::string& key : m.switches) {
      auto v = state->settings.find(key);
      out[key] = v == state->settings.end() ? "(untouched)" : fakerig::ToHex(v->second);
    }
    return out;
  }

  std::shared_ptr<fakerig::RigState> state = std::make_shared<fakerig::RigState>();
  bool ticking = false;
};

TEST_P(ShippedRigs, PowerOnPollAndPowerOffLeaveTheRigsSwitchesAlone) {
  const Model& m = GetParam();
  ASSERT_NO_FATAL_FAILURE(Connect(m));
  const auto before = Switches(m);

  f->Command1_Click();  // Power
  Run(0.5);
  EXPECT_TRUE(f->MSComm1.PortOpen()) << f->MSComm1.LastError();
  EXPECT_TRUE(f->Shape2.Visible()) << "the power lamp lights";
  EXPECT_EQ(f->Command1.ColorButtonUp(), f->LitColor);
  EXPECT_TRUE(state->power) << "the rig was switched on";

  f->Polling_Click();
  Run(5.0);
  EXPECT_DOUBLE_EQ(vb::Val(f->FreqDisp.Text()), 7025.5) << f->FreqDisp.Text();
  EXPECT_EQ(vb::Trim(f->Mode.Caption()), "CW");
  EXPECT_EQ(f->Gauge1.Value(), m.gauge);
  f->Polling_Click();

  f->Command1_Click();  // Power again
  Run(0.5);
  EXPECT_FALSE(f->Shape2.Visible());
  EXPECT_EQ(f->Command1.ColorButtonUp(), f->UnlitColor);
  EXPECT_FALSE(f->MSComm1.PortOpen());
  if (m.startsOff) {
    EXPECT_FALSE(state->power) << "the power-off text switched the rig off";
  }

  EXPECT_EQ(Switches(m), before);
  EXPECT_EQ(state->notUnderstood, std::vector<std::string>{}) << "every command is one the model knows";
  EXPECT_EQ(state->freqA, 7025500);
  for (const std::string& q : rig->requests()) EXPECT_FALSE(SetsFrequency(m.family, q)) << fakerig::ToHex(q);
}

// Every command a row holds goes to the model, and the model knows it.
TEST_P(ShippedRigs, EveryNameOfTheRowIsACommandOfItsModel) {
  const Model& m = GetParam();
  ASSERT_NO_FATAL_FAILURE(Connect(m));
  f->Command1_Click();
  Run(0.5);
  ASSERT_TRUE(f->MSComm1.PortOpen());
  for (std::string_view name : rig::SymbolicNames()) {
    // the slider names, not a command; the set-frequency template, filled only by SendFreq
    if (name == "XSSSCAN" || name == "XSETHAM" || name == "XSETFREQ") continue;
    for (int press = 0; press < 2; ++press) {              // an on/off pair both ways
      f->SendData(name);
      Run(0.2);
    }
  }
  // the frequency command, at both ends of the 8 digit form
  for (const char* khz : {"7025.5", "144300", "475"}) {
    f->FreqDisp.Text = khz;
    Run(0.2);
  }
  EXPECT_EQ(state->notUnderstood, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, ShippedRigs, ::testing::ValuesIn(kModels),
                         [](const ::testing::TestParamInfo<Model>& i) {
                           std::string n;
                           for (char c : std::string(i.param.name))
                             if (std::isalnum(static_cast<unsigned char>(c))) n += c;
                           return n;
                         });

}  // namespace
