// The panel toggles CandyButton1(0..14): rig on/off functions, RTTY and AM, meter and AGC
// cycles, the two program links, the zero-beat tone and the VFO B copy.
#include <memory>
#include <string>

#include "station_if/hub.h"
#include "panel/panel.h"
#include "panel/zero_beat.h"
#include "platform/basic/vb.h"
#include "platform/ui/dialogs.h"
#include "rig/rig_def.h"

namespace panel {

namespace {

// A meter template counts when it is not empty and does not begin with a blank.
bool MeterPresent(const std::string& tpl) { return !tpl.empty() && tpl[0] != ' '; }

void MeterCycle(Panel& f) {
  struct Row {
    const char* word;    // shown in Label10 when the rig has the meter
    const char* number;  // shown when it has not
    const char* command;
  };
  // row k follows the row before it; the first follows the last
  static const Row rows[] = {{"ALC", "1", "ALC"}, {"PWR", "2", "PWR"}, {"SWR", "3", "SWR"},
                             {"ID", "4", "ID"},   {"VDD", "5", "VDD"}, {"Comp", "6", "COMP"}};
  f.SetMeterNumber("0");
  const std::string shown = f.MeterWord;
  for (int k = 0; k < 6; ++k) {
    const Row& now = rows[(k + 5) % 6];
    if (shown != now.word && shown != now.number) continue;
    const Row& next = rows[k];
    const bool present = MeterPresent(f.Definition().Meter[static_cast<size_t>(k + 1)]);
    f.SetMeterWord(present ? next.word : next.number);
    // "ID" is asked for with or without a template
    if (present || k == 3) f.SendData(next.command);
    return;
  }
}

void AgcCycle(Panel& f) {
  struct Row {
    const char* from[3];  // what Label14 shows before
    int count;
    const char* word;
    const char* number;
    const char* command;
  };
  static const Row rows[] = {
      {{"5", "Slow", ""}, 3, "Off", "1", "AGCOFF"}, {{"1", "Off"}, 2, "Auto", "2", "AGCAUTO"},
      {{"2", "Auto"}, 2, "Fast", "3", "AGCFAST"},   {{"Fast", "3"}, 2, "Med", "4", "AGCMED"},
      {{"Med", "4"}, 2, "Slow", "5", "AGCSLOW"},
  };
  const std::string shown = f.AgcWord;
  for (int k = 0; k < 5; ++k) {
    const Row& r = rows[k];
    bool match = false;
    for (int i = 0; i < r.count; ++i) match = match || shown == r.from[i];
    if (!match) continue;
    if (!f.Definition().AGC[static_cast<size_t>(k + 1)].empty()) {
      f.SetAgcWord(r.word);
      f.SendData(r.command);
    } else {
      f.SetAgcWord(r.number);
    }
    return;
  }
}

// A program-link button: off and with a port, it lights; on, it unlights; off without a
// port, the operator is told. Ports are opened and closed elsewhere.
// A link that is on goes off; one that is off goes on when it has a port, else the
// message says which port to choose.
bool LinkPress(bool on, bool hasPort, const char* message) {
  if (on) return false;
  if (!hasPort) {
    ui::MsgBox(message, ui::vbOKOnly);
    return false;
  }
  return true;
}

void ZeroBeat(Panel& f) {
  widgets::CandyButton& button = f.CandyButton1(10);
  if (f.ZeroBeatOn) {
    f.Light(button, false);
    f.ZeroBeatOn = false;
    if (f.ZeroBeatBuffer) f.ZeroBeatBuffer->Stop();
    return;
  }
  f.Light(button, true);
  f.ZeroBeatOn = true;
  // the pitch set on its slider (Label21 shows it); a tone that cannot play leaves it off
  auto tone = std::make_shared<ZeroBeatTone>(f.HScroll2.Value());
  if (!tone->PlayLooping()) {
    f.Light(button, false);
    f.ZeroBeatOn = false;
    return;
  }
  f.ZeroBeatBuffer = tone;
}

}  // namespace

void Panel::CandyButton1_MouseDown(int Index, int Button, int, float, float) {
  auto& f = F();
  switch (Index) {
    case 0: f.SendData("xUSER5"); break;
    case 1: {
      ui::FormRef<Panel> me(&f);
      f.SendData("xUSER6");
      if (!me) return;
      // back to receive
      f.SetTransmitting(false);
      f.Light(f.TuneIt, false);
      f.Switch();
      break;
    }
    case 2:
    case 3: {
      ui::FormRef<Panel> me(&f);
      if (Index == 2) f.SetRTTY();
      else f.SetAM();
      if (!me) return;
      for (widgets::CandyButton* b : {&f.USB, &f.LSB, &f.CW, &f.Command32}) f.Light(*b, false);
      f.Light(f.CandyButton1(3), Index == 3);
      f.Light(f.CandyButton1(2), Index == 2);
      break;
    }
    case 4: f.SendData("xUSER7"); break;
    case 5:
      f.SetKeyerLink(LinkPress(f.KeyerLinkOn, f.WinkeyInPort >= 1 && f.WinkeyInPort <= 18 && f.WinkeyInPort != 8,
                               "Please select a comm port for Winkeyin in the config menu."));
      break;
    case 6: f.SendData("xBand"); break;
    case 7: MeterCycle(f); break;
    case 8: AgcCycle(f); break;
    case 9:
      f.SetRigLink(LinkPress(f.RigLinkOn, f.CWSKIMMER != 0 && f.CWSKIMMER != 19,
                             "Please select a comm port for N1MM or CWSkimmer in the config menu."));
      break;
    case 10: ZeroBeat(f); break;
    case 11: f.SendData("XPROC"); break;
    case 12: f.SendData("XRCV"); break;
    case 13: f.SendData("XAUTOINFO"); break;
    case 14: {
      if (Button == ui::vbLeftButton) f.VfoBCopyFlag = true;
      else f.VfoBSplitFlag = true;
      ui::FormRef<Panel> me(&f);
      std::string freq = f.Frequency.Text();
      f.SendFreq(freq);
      // armed for this one command only, also when nothing could be sent
      if (!me) return;
      f.VfoBCopyFlag = false;
      f.VfoBSplitFlag = false;
      break;
    }
    default: break;
  }
}

void Panel::CandyButton1_MouseMove(int Index, int, int, float, float) {
  static const char* tips[15] = {
      "Turn Noise Blanker on and off ",
      "Turn IPO on and off ",
      nullptr,
      nullptr,
      "Turn on RF Attenuation.",
      "Communicate with Winkeyer through a virtual pair of comm ports. ",
      nullptr,
      "Select the meter mode ",
      "Select the AGC mode ",
      "Communicate with N1MM or CWSkimmer through a virtual pair of comm ports. ",
      "Zero beat with the received signal ",
      "Turn Processing on and off ",
      "Turn Receive on and off ",
      "Turn Auto Info on and off",
      "Left click to transfer freq to VFO B. Right click to transfer freq TWO UP",
  };
  if (Index < 0 || Index > 14 || !tips[Index]) return;
  F().CandyButton1(Index).ToolTipText = tips[Index];
}

}  // namespace panel
