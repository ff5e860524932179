// Every shipped rig definition against a fake rig that behaves like the real model (silent
// on set commands, answering queries, a CI-V bus that echoes): the operator presses Power,
// the power lamp lights, polling shows the rig's frequency, mode and S-meter, Power again
// switches off, and the rig's own switches (VOX, break-in, noise blanker ...) are as they
// were. Every symbolic name of a row is a command the model knows, each mode name selects
// the mode (and filter) the model's command reference gives it, a set-up brings the filter
// back, and the pitch and IF shift reach the rig on its own scale.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "platform/files/files.h"
#include "rig/commands.h"
#include "rigwin/engine.h"
#include "main/setup_replay.h"
#include "sound/kvovarif.h"
#include "sound/modem.h"
#include "tests/rig/rig_fixture.h"
#include "tests/support/fake_modem.h"
#include "tests/support/faces.h"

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

// A shipped model on COM1 with a fake of it on the far side.
class ShippedRigLink : public RigLinkFixture {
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
    f->SetRigPort(1);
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

class ShippedRigs : public ShippedRigLink, public ::testing::WithParamInterface<Model> {};

TEST_P(ShippedRigs, PowerOnPollAndPowerOffLeaveTheRigsSwitchesAlone) {
  const Model& m = GetParam();
  ASSERT_NO_FATAL_FAILURE(Connect(m));
  const auto before = Switches(m);

  f->Command1_Click();  // Power
  Run(0.5);
  EXPECT_TRUE(f->MSComm1.PortOpen()) << f->MSComm1.LastError();
  EXPECT_TRUE(ReadFace(f->Shape2).Visible()) << "the power lamp lights";
  EXPECT_EQ(UpColour(f->Command1), f->LitColor);
  EXPECT_TRUE(state->power) << "the rig was switched on";

  f->Polling_Click();
  Run(5.0);
  EXPECT_DOUBLE_EQ(vb::Val(ReadFace(f->FreqDisp).Text()), 7025.5) << ReadFace(f->FreqDisp).Text();
  EXPECT_EQ(vb::Trim(f->Mode.Caption()), "CW");
  EXPECT_EQ(f->Gauge1.Value(), m.gauge);
  f->Polling_Click();

  f->Command1_Click();  // Power again
  Run(0.5);
  EXPECT_FALSE(ReadFace(f->Shape2).Visible());
  EXPECT_EQ(UpColour(f->Command1), f->UnlitColor);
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
    ReadFace(f->FreqDisp).Text = khz;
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

// ---- mode and filter names ------------------------------------------------------------------

// What the fake's state means by each model's command reference: the mode, and the filter
// where the model sets one by command.
std::string Meaning(Family family, const fakerig::RigState& s) {
  auto setting = [&](const char* key) -> std::string {
    auto v = s.settings.find(key);
    return v == s.settings.end() ? std::string() : v->second;
  };
  auto name = [](const std::map<int, const char*>& modes, int code) -> std::string {
    auto m = modes.find(code);
    return m == modes.end() ? "mode " + std::to_string(code) : m->second;
  };
  switch (family) {
    case Family::Kenwood: {
      static const std::map<int, const char*> modes = {{1, "LSB"}, {2, "USB"},  {3, "CW"}, {4, "FM"},
                                                       {5, "AM"},  {6, "FSK"}, {7, "CW-R"}, {9, "FSK-R"}};
      const std::string width = setting("FW");
      return name(modes, s.mode) + (width.empty() ? "" : ", " + std::to_string(std::stoi(width)) + " Hz");
    }
    case Family::FtDx: {
      static const std::map<int, const char*> modes = {
          {1, "LSB"},      {2, "USB"},     {3, "CW"},     {4, "FM"},      {5, "AM"},     {6, "RTTY-LSB"}, {7, "CW-R"},
          {8, "PKT-LSB"}, {9, "RTTY-USB"}, {10, "PKT-FM"}, {11, "FM-N"}, {12, "PKT-USB"}, {13, "AM-N"}};
      const std::string narrow = setting("NA0");
      return name(modes, s.mode) + (narrow.empty() ? "" : narrow == "1" ? ", narrow" : ", normal");
    }
    case Family::Civ: {
      static const std::map<int, const char*> modes = {{0, "LSB"},  {1, "USB"}, {2, "AM"},   {3, "CW"},
                                                       {4, "RTTY"}, {5, "FM"},  {7, "CW-R"}, {8, "RTTY-R"}};
      const std::string filter = setting("FILTER");
      return name(modes, s.mode) + (filter.empty() ? "" : ", FIL" + std::to_string(filter[0]));
    }
    case Family::Yaesu5: {
      static const std::map<int, const char*> modes = {{0x00, "LSB"}, {0x01, "USB"}, {0x02, "CW"},  {0x03, "CW-R"},
                                                       {0x04, "AM"},  {0x08, "FM"},  {0x0A, "DIG"}, {0x0C, "PKT"}};
      return name(modes, s.mode);
    }
    case Family::TenTec: {
      static const std::map<int, const char*> modes = {{'0', "AM"}, {'1', "USB"}, {'2', "LSB"}, {'3', "CW"}, {'4', "FM"}};
      return name(modes, s.mode);
    }
  }
  return "";
}

class ModeNames : public ShippedRigLink {};

// Every mode name of every shipped row: the bytes it sends, what the model makes of them
// by its command reference, and the caption the panel shows when it reads the mode back.
TEST_F(ModeNames, EachNameSelectsWhatTheModelsReferenceSays) {
  struct Case {
    const char* model;
    const char* name;
    const char* bytes;    // spaced hexadecimal pairs for the byte-coded rows; "" sends nothing
    const char* meaning;  // the model's mode (and filter) afterwards
    const char* caption;  // read back; nullptr where the family's replies do not name the mode
  } cases[] = {
      {"TS-2000", "XUSB", "MD2;", "USB", " USB"},
      {"TS-2000", "XLSB", "MD1;", "LSB", " LSB"},
      {"TS-2000", "XCWW", "MD3;FW0600;", "CW, 600 Hz", "  CW"},
      {"TS-2000", "XCWN", "MD3;FW0300;", "CW, 300 Hz", "  CW"},
      {"TS-2000", "XAM", "MD5;", "AM", "  AM"},
      {"TS-2000", "XFMW", "MD4;", "FM", "  FM"},
      {"TS-2000", "XFMN", "MD4;", "FM", "  FM"},
      {"TS-2000", "XRTTY", "MD6;", "FSK", "RTTY"},
      {"FT-DX5000", "XUSB", "MD02;", "USB", " USB"},
      {"FT-DX5000", "XLSB", "MD01;", "LSB", " LSB"},
      {"FT-DX5000", "XCWW", "MD03;NA00;", "CW, normal", "  CW"},
      {"FT-DX5000", "XCWN", "MD03;NA01;", "CW, narrow", "  CW"},
      {"FT-DX5000", "XAM", "MD05;", "AM", "  AM"},
      {"FT-DX5000", "XFMW", "MD04;", "FM", "  FM"},
      {"FT-DX5000", "XFMN", "MD0B;", "FM-N", nullptr},
      {"FT-DX5000", "XRTTY", "MD06;", "RTTY-LSB", "RTTY"},
      {"IC-7300", "XUSB", "FE FE 94 E0 06 01 01 FD", "USB, FIL1", " USB"},
      {"IC-7300", "XLSB", "FE FE 94 E0 06 00 01 FD", "LSB, FIL1", " LSB"},
      {"IC-7300", "XCWW", "FE FE 94 E0 06 03 01 FD", "CW, FIL1", "  CW"},
      {"IC-7300", "XCWN", "FE FE 94 E0 06 03 03 FD", "CW, FIL3", "  CW"},
      {"IC-7300", "XAM", "FE FE 94 E0 06 02 01 FD", "AM, FIL1", "  AM"},
      {"IC-7300", "XFMW", "FE FE 94 E0 06 05 01 FD", "FM, FIL1", "  FM"},
      {"IC-7300", "XFMN", "FE FE 94 E0 06 05 02 FD", "FM, FIL2", "  FM"},
      {"IC-7300", "XRTTY", "FE FE 94 E0 06 04 01 FD", "RTTY, FIL1", "RTTY"},
      {"FT-817", "XUSB", "01 00 00 00 07", "USB", " USB"},
      {"FT-817", "XLSB", "00 00 00 00 07", "LSB", " LSB"},
      {"FT-817", "XCWW", "02 00 00 00 07", "CW", "  CW"},
      {"FT-817", "XCWN", "02 00 00 00 07", "CW", "  CW"},  // no narrow filter command
      {"FT-817", "XAM", "04 00 00 00 07", "AM", "  AM"},
      {"FT-817", "XFMW", "08 00 00 00 07", "FM", "  FM"},
      {"FT-817", "XFMN", "08 00 00 00 07", "FM", "  FM"},
      {"FT-817", "XRTTY", "0A 00 00 00 07", "DIG", "RTTY"},
      {"TT-538", "XUSB", "2A 4D 31 31 0D", "USB", " USB"},
      {"TT-538", "XLSB", "2A 4D 32 32 0D", "LSB", " LSB"},
      {"TT-538", "XCWW", "2A 4D 33 33 0D", "CW", "  CW"},
      {"TT-538", "XCWN", "2A 4D 33 33 0D", "CW", "  CW"},  // no narrow filter command
      {"TT-538", "XAM", "2A 4D 30 30 0D", "AM", "  AM"},
      {"TT-538", "XFMW", "2A 4D 34 34 0D", "FM", "  FM"},
      {"TT-538", "XFMN", "2A 4D 34 34 0D", "FM", "  FM"},
      {"TT-538", "XRTTY", "", "AM", "  AM"},  // no RTTY mode: the rig stays in AM
  };
  std::string loaded;
  const Model* m = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + c.name);
    if (loaded != c.model) {
      rig.reset();
      if (f->MSComm1.PortOpen()) f->MSComm1.PortOpen(false);
      m = &*std::find_if(std::begin(kModels), std::end(kModels),
                         [&](const Model& x) { return std::string(x.name) == c.model; });
      ASSERT_NO_FATAL_FAILURE(LoadOnPty(m->name));
      rig = std::make_unique<FakeRig>(m->family, pty);
      rig->onRequest(fakerig::SimpleRig(m->family, state));
      ASSERT_NO_FATAL_FAILURE(OpenRigPort());
      loaded = c.model;
    }
    // the rig on, in AM, as its reference's codes say
    static const std::map<Family, int> am = {{Family::Kenwood, 5},  {Family::FtDx, 5},  {Family::Civ, 0x02},
                                             {Family::Yaesu5, 0x04}, {Family::TenTec, '0'}};
    *state = fakerig::RigState{};
    state->mode = am.at(m->family);
    Run(0.3);
    rig->clearRecord();

    f->SendData(c.name);
    Run(0.3);
    const bool text = m->family == Family::Kenwood || m->family == Family::FtDx;
    EXPECT_EQ(text ? rig->received() : HexOf(rig->received()), c.bytes);
    EXPECT_EQ(Meaning(m->family, *state), c.meaning);
    EXPECT_EQ(state->notUnderstood, std::vector<std::string>{});

    f->Mode.Caption = "x";
    f->SendData("XREADMODE");
    Run(0.5);
    EXPECT_EQ(f->Mode.Caption(), c.caption ? c.caption : "x");
  }
}

// The IC-7300 polled while the operator works its front panel: the filter it reads back
// sets the narrow state and its lamp, wide as well as narrow, so that the next CW press
// keeps the rig's filter; a Narrow pressed and not yet sent with CW stands against a reply
// that comes in between.
TEST_F(ModeNames, TheRigsFilterReadBackSetsTheNarrowStateBothWays) {
  const Model& m = *std::find_if(std::begin(kModels), std::end(kModels),
                                 [](const Model& x) { return std::string(x.name) == "IC-7300"; });
  ASSERT_NO_FATAL_FAILURE(Connect(m));
  f->Command1_Click();  // Power
  Run(0.5);
  f->Polling_Click();
  auto frontPanel = [&](char filter) {
    state->mode = 0x03;
    state->settings["FILTER"] = std::string(1, filter);
    Run(3.0);
  };
  frontPanel('\x03');
  EXPECT_EQ(f->Mode.Caption(), "  CW");
  EXPECT_TRUE(ReadFace(f->Nar1).Visible()) << "the rig's narrow filter";
  EXPECT_EQ(f->Xnarrow.Value(), 1);
  frontPanel('\x01');
  EXPECT_FALSE(ReadFace(f->Nar1).Visible()) << "the rig's wide filter";
  EXPECT_EQ(f->Xnarrow.Value(), 0);
  f->CW_Click();
  Run(0.5);
  EXPECT_EQ(Meaning(m.family, *state), "CW, FIL1") << "CW went out narrow over the rig's own wide filter";

  f->Command39_Click();  // Narrow, then a poll, then CW
  Run(3.0);
  EXPECT_TRUE(ReadFace(f->Nar1).Visible()) << "the operator's choice was undone before it was sent";
  f->CW_Click();
  Run(3.0);
  EXPECT_EQ(Meaning(m.family, *state), "CW, FIL3");
  EXPECT_TRUE(ReadFace(f->Nar1).Visible());
  f->Polling_Click();
  EXPECT_EQ(state->notUnderstood, std::vector<std::string>{});
}

// The station switched on with the rig in CW; the operator clicks CW, pressing Narrow first
// or not, saves the set-up ("Save Setup"), goes over to USB and restores it: the rig comes
// back to the CW filter the operator had, the narrow lamp with it.
struct NarrowCase {
  const char* model;
  bool pressNarrow;
  const char* meaning;  // the rig after the replay, by its command reference
};

class SetUpReplay : public ShippedRigLink, public ::testing::WithParamInterface<NarrowCase> {
 protected:
  void SetUp() override {
    ShippedRigLink::SetUp();
    sound::SetModemFactory([] { return std::make_unique<FakeModem>(); });  // the digital window's lines
  }
  void TearDown() override {
    ui::Forms::Unload<sound::KVOVARIF>();
    sound::SetModemFactory({});
    ShippedRigLink::TearDown();
  }
};

TEST_P(SetUpReplay, BringsBackTheNarrowFilterTheOperatorHad) {
  const NarrowCase& c = GetParam();
  const Model& m = *std::find_if(std::begin(kModels), std::end(kModels),
                                 [&](const Model& x) { return std::string(x.name) == c.model; });
  ASSERT_NO_FATAL_FAILURE(Connect(m));
  f->Command1_Click();  // Power
  Run(0.5);
  EXPECT_FALSE(ReadFace(f->Nar1).Visible()) << "power-on leaves the filter wide, and the lamp shows it";
  f->Polling_Click();
  Run(3.0);
  f->Polling_Click();
  ASSERT_EQ(f->Mode.Caption(), "  CW");
  if (c.pressNarrow) f->Command39_Click();
  f->CW_Click();
  Run(0.5);
  ASSERT_EQ(Meaning(m.family, *state), c.meaning) << "what the operator had";

  dialogs.inputAnswers.push_back({"cw", false});
  f->SSET.Click();
  ASSERT_TRUE(files::Exists("cw.SST"));
  f->USB_Click();  // the operator goes over to USB: the narrow filter goes with CW
  Run(0.5);
  ASSERT_EQ(Meaning(m.family, *state).substr(0, 3), "USB");
  ASSERT_FALSE(ReadFace(f->Nar1).Visible());

  mainwin::ReplaySetup((folder.path() / "cw.SST").string());
  Run(0.5);
  EXPECT_EQ(Meaning(m.family, *state), c.meaning);
  EXPECT_EQ(ReadFace(f->Nar1).Visible(), c.pressNarrow);
  EXPECT_EQ(f->Xnarrow.Value(), c.pressNarrow ? 1 : 0);
  f->Mode.Caption = "x";
  f->Polling_Click();
  Run(3.0);
  f->Polling_Click();
  EXPECT_EQ(f->Mode.Caption(), "  CW") << "the rig reads back in CW";
  EXPECT_EQ(state->notUnderstood, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(ThreeFamilies, SetUpReplay,
                         ::testing::Values(NarrowCase{"IC-7300", false, "CW, FIL1"},
                                           NarrowCase{"IC-7300", true, "CW, FIL3"},
                                           NarrowCase{"TS-2000", false, "CW, 600 Hz"},
                                           NarrowCase{"TS-2000", true, "CW, 300 Hz"},
                                           NarrowCase{"FT-DX5000", false, "CW, normal"},
                                           NarrowCase{"FT-DX5000", true, "CW, narrow"}),
                         [](const ::testing::TestParamInfo<NarrowCase>& i) {
                           std::string n;
                           for (char ch : std::string(i.param.model))
                             if (std::isalnum(static_cast<unsigned char>(ch))) n += ch;
                           return n + (i.param.pressNarrow ? "Narrow" : "Wide");
                         });

// The pitch and the IF shift the panel shows reach the rig as the rig's own steps: the tone
// slider at 862 Hz gives the FT DX 5000 KP56 (860 Hz) and the TS-2000 PT09 (850 Hz); the
// filter slider's ends give the FT DX 5000's IF shift ends, which it takes.
TEST_F(ModeNames, PitchAndShiftReachTheRigOnItsScale) {
  struct Case {
    const char* model;
    ui::VScrollBar* bar;
    int value;
    const char* key;    // the rig's setting
    const char* after;  // its value afterwards
  } cases[] = {
      {"FT-DX5000", &f->VScroll2, 862, "KP", "56"},  {"FT-DX5000", &f->VScroll2, 300, "KP", "00"},
      {"FT-DX5000", &f->VScroll2, 999, "KP", "70"},  {"FT-DX5000", &f->Filter, 0, "IS0", "-1000"},
      {"FT-DX5000", &f->Filter, 255, "IS0", "+1000"}, {"FT-DX5000", &f->Filter, 127, "IS0", "-0004"},
      {"TS-2000", &f->VScroll2, 862, "PT", "09"},    {"TS-2000", &f->VScroll2, 400, "PT", "00"},
      {"TS-2000", &f->VScroll2, 999, "PT", "12"},    {"TS-2000", &f->VScroll2, 1000, "PT", "12"},
      {"FT-DX5000", &f->VScroll2, 1000, "KP", "70"},
  };
  std::string loaded;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + c.bar->Name() + " at " + std::to_string(c.value));
    if (loaded != c.model) {
      const Model& m = *std::find_if(std::begin(kModels), std::end(kModels),
                                     [&](const Model& x) { return std::string(x.name) == c.model; });
      rig.reset();
      if (f->MSComm1.PortOpen()) f->MSComm1.PortOpen(false);
      ASSERT_NO_FATAL_FAILURE(LoadOnPty(m.name));
      rig = std::make_unique<FakeRig>(m.family, pty);
      rig->onRequest(fakerig::SimpleRig(m.family, state));
      ASSERT_NO_FATAL_FAILURE(OpenRigPort());
      *state = fakerig::RigState{};
      state->power = true;
      loaded = c.model;
    }
    c.bar->Value = c.bar == &f->Filter ? 100 : 650;  // from elsewhere: a real move
    c.bar->Value = c.value;
    Run(0.3);
    EXPECT_EQ(state->settings[c.key], c.after);
    EXPECT_EQ(state->notUnderstood, std::vector<std::string>{});
  }
}
}  // namespace
