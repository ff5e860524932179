// The slider set-up after the rig port has opened: slider ranges and the controls the rig
// definition has commands for, then one query per slider, each waiting for its reply.
#include <exception>

#include "station_if/hub.h"
#include "rigwin/engine.h"
#include "rig/session.h"
#include "platform/basic/text.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/ui/dialogs.h"
#include "rig/family.h"
#include "rig/origin.h"
#include "rig/rig_def.h"
#include "rig/toggles.h"

namespace rig {

namespace {

using vb::Contains;

// A command counts as defined when its template is not empty and does not start with a blank.
bool Defined(const std::string& tpl) { return !tpl.empty() && tpl[0] != ' '; }

}  // namespace

void Engine::InitSlides() {
  auto& f = F();
  if (f.PowerState == panel::Power::Off) return;  // the station is off

  ui::FormRef<station::Hub> me(&f);
  // the flags are released on every way out, unless the window went away meanwhile
  struct Release {
    Engine& e;
    ui::FormRef<station::Hub>& me;
    ~Release() {
      if (!me) return;
      e.ReleaseLevels();
      e.SliderQueryActive = false;
      e.SliderSetupActive = false;
    }
  } release{*this, me};

  HoldLevels();
  SliderSetupActive = true;
  try {
    SetUpSliders();
  } catch (const std::exception& e) {
    if (!me) return;
    ReleaseLevels();
    SliderQueryActive = SliderSetupActive = false;
    ui::MsgBox(e.what());
  }
}

void Engine::SetUpSliders() {
  auto& f = F();
  ui::FormRef<station::Hub> me(&f);
  const RigDefinition& d = S().RigDef;
  const RigFamily& family = S().Family();

  // a family of byte levels: every level slider 0..255
  if (family.ByteLevels()) {
    for (int r : {4, 5, 6, 7, 8, 9, 10, 0, 2}) {
      widgets::SliderRec& rec = f.Sliders[static_cast<size_t>(r)];
      rec.TopValue = 255;
      rec.BottomValue = 0;
    }
    // the bars of those nine; the CW speed and the tone keep their ranges on their bars as on
    // their records (a bar that stops short of its record's range cannot show its level)
    for (ui::VScrollBar* bar : {&f.VScroll1(1), &f.VScroll1(2), &f.VScroll1(3), &f.VOX, &f.AFGain, &f.RFGain,
                                &f.PGain, &f.Filter, &f.Knotch}) {
      bar->Max = 0;
      bar->Min = 255;
    }
    // from nothing until the rig reports them
    for (int r : {4, 5, 6, 7, 8, 9, 10, 0, 2}) {
      f.SetLevel(r, 0, Origin::Rig);
      if (!me) return;
    }
  }

  // the rig's start-up text switches its automatic reports on
  if (Contains(d.US7, "AI1;")) f.SetToggle(Toggle::AutoInfo, true);

  // only the controls the rig definition has a command for
  auto any = [](const auto& texts, int from, int to) {
    for (int i = from; i <= to; ++i)
      if (!texts[static_cast<size_t>(i)].empty()) return true;
    return false;
  };
  f.VFOB.Enabled = !d.VFOB.empty();
  f.CandyButton1(14).Enabled = family.VfoCopyKey();
  f.CandyButton1(13).Enabled = Defined(d.GENOFF);
  f.Command42.Enabled = Defined(d.user8);
  f.CandyButton1(4).Enabled = Defined(d.user7);
  f.CandyButton1(6).Enabled = Defined(d.Band);
  f.CandyButton1(12).Enabled = Defined(d.Adesc);
  f.SetToggle(Toggle::Receive, Defined(d.Adesc));
  f.CandyButton1(11).Enabled = Defined(d.Bdesc);
  f.CandyButton1(0).Enabled = Defined(d.user5);
  f.Command35.Enabled = Defined(d.GenON);
  f.CandyButton1(8).Enabled = any(d.AGC, 1, 5);
  f.CandyButton1(7).Enabled = any(d.Meter, 1, 6);
  struct Slider {
    int picture;
    ui::VScrollBar* bar;
    const std::string* command;
  };
  const Slider sliders[] = {
      {5, &f.VOX, &d.USER4},           {6, &f.AFGain, &d.AFGain},         {7, &f.RFGain, &d.RFGain},
      {8, &f.PGain, &d.Power},         {9, &f.Filter, &d.Filter},         {10, &f.Knotch, &d.Notch},
      {11, &f.VScroll1(2), &d.SET_ALPHA}, {3, &f.VScroll1(1), &d.SET_BRAVO}, {1, &f.VScroll1(3), &d.SET_CHAR},
  };
  for (const Slider& s : sliders) {
    const bool on = Defined(*s.command);
    f.Picture6(s.picture).Enabled = on;
    s.bar->Enabled = on;
  }

  // The queries, one at a time: each waits until the reply parser has taken its value
  // (PendingSliderId empty), at most kSliderQueryWait seconds, while other events run.
  auto wait = [&] {
    clk::WaitUntil([&] { return !me || clk::ShuttingDown() || S().PendingSliderId.empty(); }, kSliderQueryWait);
    return me && !clk::ShuttingDown();
  };
  // always: the wait runs even when nothing was sent
  auto query = [&](const char* tag, const char* name, const std::string& tpl, bool always) {
    if (!tpl.empty()) {
      S().PendingSliderId = tag;
      SendData(name);
      if (!me) return false;
    } else if (!always) {
      return true;
    }
    return wait();
  };

  if (family.AsksLevels()) {
    SliderQueryActive = true;
    if (!query("SL6", "XGETMISC", d.USR1, false)) return;
    if (!query("SL4", "XGETFILTER", d.User2, false)) return;
    if (!query("SL3", "XGETPOWER", d.User1, false)) return;
    if (!query("SL2", "XGETRF", d.GetRF, false)) return;
    if (!query("SL1", "XGETAF", d.GetAF, true)) return;
  }
  if (!query("SL11a", "XGETALPHA", d.GET_ALPHA, true)) return;
  if (!query("SL3a", "XGETBRAVO", d.GET_BRAVO, true)) return;
  if (!query("SL1a", "XGETCHAR", d.GET_CHAR, true)) return;
  query("SL5", "XGETNOTCH", d.User3, false);
}

}  // namespace rig
