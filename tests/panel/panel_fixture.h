#pragma once
// A started main window whose rig definition has a command for every panel name, each a
// short text ending in ";", so that what the panel asked for can be read in order (with
// the time each command went out) from the serial monitor.
#include <string>
#include <utility>
#include <vector>

#include "tests/rig/rig_fixture.h"
#include "rig/rig_def.h"
#include "tests/support/faces.h"

class PanelTest : public RigFixture {
 protected:
  void SetUp() override {
    RigFixture::SetUp();
    monitor->AscSend.Change.connect([this] {
      const std::string& t = monitor->AscSend.Text();
      if (t.size() < seen) seen = 0;  // emptied
      if (!t.empty() && t.back() == ';') {
        times.emplace_back(clk::Monotonic(), t.substr(seen));
        seen = t.size();
      }
    });
    Definition();
  }

  // Every command the panel uses, with on/off halves where the engine toggles.
  rig::RigDefinition& Definition() {
    auto& d = TextRig("TS-X", "KENWOOD");
    d.user5 = "NB1;/NB0;";
    d.user6 = "IP1;/IP0;";
    d.user7 = "RA1;/RA0;";
    d.user8 = "NR1;/NR0;";
    d.Band = "BI1;/BI0;";
    d.Bdesc = "PR1;/PR0;";
    d.Adesc = "RX1;/RX0;";
    d.GENOFF = "AI1;/AI0;";
    for (int n = 1; n <= 6; ++n) d.Meter[static_cast<size_t>(n)] = "RM" + std::to_string(n) + ";";
    for (int n = 1; n <= 5; ++n) d.AGC[static_cast<size_t>(n)] = "GT" + std::to_string(n) + ";";
    for (int n = 1; n <= 9; ++n) d.Function[static_cast<size_t>(n)] = "F" + std::to_string(n) + ";";
    d.RITON = "RT1;/RT0;";
    d.XITON = "XT1;/XT0;";
    d.RITDOWN = "RD;";
    d.RITUP = "RU;";
    d.XITDOWN = "XD;";
    d.XITUP = "XU;";
    d.AFGain = "AG<AFGAIN>;";
    d.RFGain = "RG<RFGAIN>;";
    d.Power = "PC<POWER>;";
    d.Filter = "FL<FILTER>;";
    d.Notch = "BP<NOTCH>;";
    d.USER4 = "MS<MISC>;";
    d.SET_ALPHA = "KA<ALPHA>;";
    d.SET_BRAVO = "KB<BRAVO>;";
    d.SET_CHAR = "KC<CHAR>;";
    d.Memo4 = "PT<TONE>;";
    d.USB = "MD2;";
    d.LSB = "MD1;";
    d.CWw = "MD3;";
    d.CWn = "MD7;";
    d.FMw = "MD4;";
    d.AM = "MD5;";
    d.RTTY = "MD6;";
    d.GetFreq = "FA;";
    return d;
  }

  // What went out since the last call.
  std::string Wire() {
    std::string s = monitor->AscSend.Text();
    monitor->AscSend.Text = "";
    monitor->PacketSend.Text = "";  // the monitor empties both when this one grows long
    times.clear();
    return s;
  }

  bool Lit(widgets::CandyButton& b) { return UpColour(b) == f->LitColor; }

  // The commands that went out, each with the time it went out.
  std::vector<std::pair<double, std::string>> times;
  size_t seen = 0;
};
