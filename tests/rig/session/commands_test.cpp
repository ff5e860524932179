// Commands as values on a session alone: the bytes on a recording port for each rig
// family, toggles kept by the session, the set-frequency command, and the write count.
#include <gtest/gtest.h>

#include "rig/commands.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "rig/toggles.h"
#include "tests/rig/session/recording_port.h"

namespace rig {
namespace {

using testing::RecordingPort;

// "FE FE 94" as bytes.
std::string Bytes(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i < hex.size(); i += 3) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

class Commands : public ::testing::Test {
 protected:
  Session s;
  RecordingPort port;
  CommandInputs in;

  void SetUp() override { s.RigPort = &port; }
  RigDefinition& Rig(const std::string& name, const std::string& family, bool hex = false) {
    s.RigDef = {};
    s.RigType = family;
    s.RigDef.SendAsHex = hex;
    s.KeepModel(name);
    return s.RigDef;
  }
};

TEST_F(Commands, EachFamilyExpandsItsTemplatesFromTheInputs) {
  struct Case {
    const char* name;
    const char* family;
    bool hex;
    std::string RigDefinition::* field;
    const char* tpl;
    const char* command;
    float slider;  // value of the slider record the placeholder reads
    float top;
    std::string want;
  } cases[] = {
      {"TS-2000", "KENWOOD", false, &RigDefinition::USB, "MD2;", "XUSB", 0, 255, "MD2;"},
      {"TS-2000", "KENWOOD", false, &RigDefinition::GetFreq, "FA;[3-11]14", "XGETFREQ", 0, 255, "FA;"},
      {"TS-2000", "KENWOOD", false, &RigDefinition::AFGain, "AG0<AFGAIN>;", "XAFGAIN", 5, 255, "AG0005;"},
      // a range suffix: no third digit below 100
      {"TS-2000", "KENWOOD", false, &RigDefinition::AFGain, "AG0<AFGAIN>;{50-0}", "XAFGAIN", 5, 50, "AG005;"},
      {"TS-2000", "KENWOOD", false, &RigDefinition::AFGain, "AG0<AFGAIN>;{255-0}", "XAFGAIN", 5, 255, "AG0005;"},
      {"FT-DX5000", "KENWOOD", false, &RigDefinition::Notch, "BP01<NOTCH>;", "XNOTCH", 7, 255, "BP01007;"},
      {"IC-7300", "ICOM", true, &RigDefinition::USB, "FE FE <ADDR> E0 06 01 FD", "XUSB", 0, 255,
       Bytes("FE FE 94 E0 06 01 FD")},
      {"IC-7300", "ICOM", true, &RigDefinition::AFGain, "FEFE<ADDR>E01401<AFGAIN>FD", "XAFGAIN", 200, 255,
       Bytes("FE FE 94 E0 14 01 C8 FD")},
      {"FT-817", "YAESU", true, &RigDefinition::LSB, "00 00 00 00 07", "XLSB", 0, 255, Bytes("00 00 00 00 07")},
      {"TT-538", "TEN-TEC", false, &RigDefinition::Power, "*C1<POWER>\r", "XPOWER", 200, 255, "*C1064\r"},
      {"TS-2000", "KENWOOD", false, &RigDefinition::USB, "", "XUSB", 0, 255, ""},
      {"TS-2000", "KENWOOD", false, &RigDefinition::USB, "MD2;", "XUNKNOWN", 0, 255, ""},
  };
  in.RigNumber = "1";
  for (const Case& c : cases) {
    RigDefinition& d = Rig(c.name, c.family, c.hex);
    d.Add[1] = "94";
    d.*(c.field) = c.tpl;
    for (auto& slider : in.Sliders) slider = {c.slider, c.top, 0};
    port.Writes.clear();
    const CommandResult r = s.Command(c.command, in);
    EXPECT_EQ(r.Bytes, c.want) << c.name << " " << c.tpl;
    EXPECT_EQ(r.Written, !c.want.empty()) << c.tpl;
    EXPECT_EQ(port.All(), c.want) << c.tpl;
  }
}

TEST_F(Commands, TogglesFlipTheSessionOrFollowTheStateTheCallerSet) {
  RigDefinition& d = Rig("TS-2000", "KENWOOD");
  d.Band = "BS1;/BS0;";
  d.user6 = "US61;/US60;";
  d.Adesc = "RA01;/RA00;";
  d.RITON = "RT1;/RT0;";
  d.Function[2] = "NB1;/NB0;";

  struct Step {
    const char* command;
    std::string want;
    ToggleButton button;
    int index;
    bool on;
  } steps[] = {
      {"xBand", "BS1;", ToggleButton::Band, 0, true},   {"xBand", "BS0;", ToggleButton::Band, 0, false},
      {"xUSER6", "US61;", ToggleButton::User, 6, true}, {"XFN2", "NB1;", ToggleButton::FunctionKey, 2, true},
      {"XFN2", "NB0;", ToggleButton::FunctionKey, 2, false},
  };
  for (const Step& st : steps) {
    const CommandResult r = s.Command(st.command, in);
    EXPECT_EQ(r.Bytes, st.want) << st.command;
    EXPECT_EQ(r.Toggle, st.button) << st.command;
    EXPECT_EQ(r.ToggleIndex, st.index) << st.command;
    EXPECT_EQ(r.ToggleOn, st.on) << st.command;
  }
  EXPECT_FALSE(s.BandToggleOn);
  EXPECT_TRUE(s.UserToggleOn[6]);

  // "RCV" switches its state and says so, for the window to draw
  CommandResult r = s.Command("XRCV", in);
  EXPECT_EQ(r.Bytes, "RA01;");
  EXPECT_EQ(r.Switched, Toggle::Receive);
  EXPECT_TRUE(s.Toggles.Receive);
  EXPECT_EQ(s.Command("XRCV", in).Bytes, "RA00;");
  EXPECT_FALSE(s.Toggles.Receive);
  // the RIT state is set by the caller: it only chooses the half
  s.Toggles.Rit = true;
  r = s.Command("XRIT", in);
  EXPECT_EQ(r.Bytes, "RT1;");
  EXPECT_EQ(r.Toggle, ToggleButton::None);
  EXPECT_FALSE(r.Switched);
  EXPECT_TRUE(s.Toggles.Rit);
  s.Toggles.Rit = false;
  EXPECT_EQ(s.Command("XRIT", in).Bytes, "RT0;");
}

TEST_F(Commands, RigTogglesSendTheHalfOfTheirState) {
  RigDefinition& d = Rig("TS-2000", "KENWOOD");
  d.GENOFF = "AI1;/AI0;";
  d.Adesc = "RA01;/RA00;";
  d.Bdesc = "PR1;/PR0;";
  d.RITON = "RT1;/RT0;";
  d.XITON = "XT1;/XT0;";
  struct Case {
    const char* command;
    Toggle toggle;
    bool switches;  // the session switches it; otherwise the caller set it
    const char *on, *off;
  } cases[] = {
      {"XAUTOINFO", Toggle::AutoInfo, true, "AI1;", "AI0;"}, {"XRCV", Toggle::Receive, true, "RA01;", "RA00;"},
      {"XPROC", Toggle::Processor, true, "PR1;", "PR0;"},    {"XRIT", Toggle::Rit, false, "RT1;", "RT0;"},
      {"XXIT", Toggle::Xit, false, "XT1;", "XT0;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    for (bool before : {false, true, false}) {
      s.Toggles[c.toggle] = before;
      port.Writes.clear();
      const CommandResult r = s.Command(c.command, in);
      const bool after = c.switches ? !before : before;
      EXPECT_EQ(s.Toggles[c.toggle], after);
      EXPECT_EQ(r.Switched, c.switches ? std::optional(c.toggle) : std::nullopt);
      EXPECT_EQ(port.All(), after ? c.on : c.off);
      EXPECT_EQ(r.Toggle, ToggleButton::None);
      // the others stay as they were
      for (Toggle other : kToggles)
        if (other != c.toggle) {
          EXPECT_FALSE(s.Toggles[other]);
        }
    }
    s.Toggles[c.toggle] = false;
  }
  // a port that is not ready: nothing goes out, the state switches all the same
  port.Open = false;
  port.Writes.clear();
  const CommandResult r = s.Command("XAUTOINFO", in);
  EXPECT_FALSE(r.Written);
  EXPECT_TRUE(port.Writes.empty());
  EXPECT_TRUE(s.Toggles.AutoInfo);
  EXPECT_EQ(s.Sequence, 3u * 5u);
  // a template without both halves goes whole and switches nothing
  port.Open = true;
  d.GENOFF = "AI;";
  EXPECT_EQ(s.Command("XAUTOINFO", in).Bytes, "AI;");
  EXPECT_TRUE(s.Toggles.AutoInfo);
  EXPECT_FALSE(s.Command("XAUTOINFO", in).Switched);
}

TEST_F(Commands, AKeyWithoutItsValueSendsNothing) {
  RigDefinition& d = Rig("TS-2000", "KENWOOD");
  d.Function[3] = "EX0<F3VAL>;";
  CommandResult r = s.Command("XFN3", in);
  EXPECT_FALSE(r.Refusal.empty());
  EXPECT_TRUE(port.Writes.empty());
  EXPECT_EQ(s.Sequence, 0u);
  in.KeyValues[3] = "12";
  r = s.Command("XFN3", in);
  EXPECT_TRUE(r.Refusal.empty());
  EXPECT_EQ(port.All(), "EX012;");
}

TEST_F(Commands, EveryWriteIsCountedAndNothingGoesToAPortNotReady) {
  RigDefinition& d = Rig("FT-DX5000", "KENWOOD");
  d.USB = "MD02;";
  d.VFOB = "SV;";
  EXPECT_TRUE(s.Command("XUSB", in).Written);
  EXPECT_TRUE(s.Command("XUSB", in).Written);
  EXPECT_EQ(s.Sequence, 2u);
  EXPECT_TRUE(s.Command("XVFOB", in).VfoSwap) << "an FT-DX swaps its VFOs";

  port.Open = false;
  const CommandResult r = s.Command("XUSB", in);
  EXPECT_EQ(r.Bytes, "MD02;") << "still expanded, for the serial monitor";
  EXPECT_FALSE(r.Written);
  EXPECT_EQ(s.Sequence, 3u);
  EXPECT_EQ(port.Writes.size(), 3u);

  s.RigPort = nullptr;
  EXPECT_FALSE(s.Command("XUSB", in).Written);

  Rig("TS-2000", "KENWOOD").VFOB = "SV;";
  s.RigPort = &port;
  port.Open = true;
  EXPECT_FALSE(s.Command("XVFOB", in).VfoSwap);
}

TEST_F(Commands, TheSetFrequencyCommandPerFamily) {
  struct Case {
    const char* name;
    const char* family;
    const char* tpl;
    bool hex, rev, vfoB;
    double khz;
    std::string want;
  } cases[] = {
      {"TS-2000", "KENWOOD", "FA<FREQ11>;", false, false, false, 14070.5, "FA00014070500;"},
      {"TS-2000", "KENWOOD", "FA<FREQ11>;", false, false, true, 14070.5, "FB00014070500;"},  // "B = A"
      {"FT-817", "YAESU", "<FREQ8>01", true, false, false, 14070.5, Bytes("01 40 70 50 01")},
      {"FT-1000D", "YAESU", "<FREQ8>01", true, true, false, 14070.5, Bytes("05 07 14 00 01")},
      {"IC-7300", "ICOM", "FE FE <ADDR> E0 05 <FREQ10> FD", true, true, false, 14070.5,
       Bytes("FE FE 94 E0 05 00 05 07 14 00 FD")},
      {"TT-538", "TEN-TEC", "2A41<FREQ10>", true, false, false, 14070.5, Bytes("2A 41 00 D6 B2 E4 0D")},
      {"TS-2000", "KENWOOD", "FA<FREQ11>;", false, false, false, 29.9, ""},
  };
  FreqInputs fi;
  fi.RigNumber = "1";
  fi.VfoAShown = true;  // the blanks leave the template
  for (const Case& c : cases) {
    RigDefinition& d = Rig(c.name, c.family, c.hex);
    d.RevData = c.rev;
    d.Add[1] = "94";
    d.SetFreq = c.tpl;
    fi.VfoB = c.vfoB;
    EXPECT_EQ(s.FreqCommand(c.khz, fi), c.want) << c.name << " " << c.tpl;
  }
  EXPECT_TRUE(port.Writes.empty()) << "the window sends it, waiting for the line";

  Rig("PEGASUS", "TEN-TEC");
  EXPECT_TRUE(s.Quirks.Pegasus);
  std::optional<PegasusCommands> p = s.PegasusBytes(14070.5, " USB");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Transmit, "T" + Bytes("5C 4C 00 0A 6C C6") + "\r");
  EXPECT_EQ(p->Receive.substr(p->Receive.size() - 8), "N" + Bytes("5C 4C 00 0A 6C C6") + "\r");
}

}  // namespace
}  // namespace rig
