#include "panel/level_bars.h"

#include <string>

#include "main/rig_form.h"
#include "widgets/sld60mdl.h"

namespace panel {

namespace {

// A bar's change: its slider record takes the value, the value texts show it, and the
// rig gets the bar's command unless the value came from the rig.
void LevelBarChange(mainwin::RigForm& f, const ui::VScrollBar& bar, int record, const std::string& command) {
  f.Sliders[static_cast<size_t>(record)].Value = static_cast<float>(bar.Value());
  widgets::UpdateSliderTexts(record + 1);
  if (!f.SliderEchoLock) f.SendData(command);
}

}  // namespace

void WireLevelBars(mainwin::RigForm& f) {
  struct Bar {
    ui::VScrollBar* bar;
    int record;
    const char* command;
  };
  const Bar bars[] = {
      {&f.AFGain, 5, "XAFGAIN"},         {&f.RFGain, 6, "XRFGAIN"},         {&f.PGain, 7, "XPOWER"},
      {&f.Filter, 8, "XFILTER"},         {&f.Knotch, 9, "XNOTCH"},          {&f.VOX, 4, "XMISC"},
      {&f.VScroll1(1), 2, "XSENDBRAVO"}, {&f.VScroll1(2), 10, "XSENDALPHA"}, {&f.VScroll1(3), 0, "XSENDCHAR"},
      {&f.VScroll2, 3, "XSIDETONE"},
  };
  for (const Bar& b : bars) {
    ui::VScrollBar* bar = b.bar;
    const int record = b.record;
    const std::string command = b.command;
    bar->Change.set([&f, bar, record, command] { LevelBarChange(f, *bar, record, command); });
  }
}

}  // namespace panel
