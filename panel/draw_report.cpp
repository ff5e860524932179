// Drawing what the rig reported on the panel: the one place a reply writes it. The values
// are marked as coming from the rig: nothing goes back.
#include <cmath>

#include "station_if/hub.h"
#include "panel/panel.h"
#include "platform/basic/text.h"
#include "platform/basic/vb.h"
#include "rig/origin.h"
#include "rig/report.h"
#include "rig/toggles.h"
#include "rig/vfo.h"

namespace panel {

namespace {

// The whole part of a value in three digits with leading zeros ("007", "128"; "-005").
std::string ThreeDigits(float value) {
  const double whole = vb::Int(value);
  if (!std::isfinite(whole) || std::fabs(whole) >= 1e15) return vb::CStr(whole);
  const long long n = static_cast<long long>(whole);
  std::string digits = std::to_string(n < 0 ? -n : n);
  while (digits.size() < 3) digits = "0" + digits;
  return (n < 0 ? "-" : "") + digits;
}

// Where the three-digit text of a CI-V level is kept, by slider record.
std::string* LevelText(Panel& f, int record) {
  switch (record) {
    case 5: return &f.AFGainValueText;
    case 6: return &f.RFGainValueText;
    case 7: return &f.PowerValueText;
    case 8: return &f.FilterValueText;
    case 9: return &f.NotchValueText;
    default: return nullptr;
  }
}

}  // namespace

void Panel::DrawPanelReport(const rig::Report& r) {
  Panel& f = F();
  // a face is painted only when it changes: a reply that says what the panel already shows
  // paints nothing
  if (r.Bar) {
    f.Shape13.Left = 75 + 114 * *r.Bar;
    SetBusyMark(true);
  }
  if (r.PowerOn) SetPower(Power::On);
  if (r.Needle) {
    f.Gauge1.Value = *r.Needle;
    if (r.MeterReply && vb::Contains(vb::UCase(f.MeterWord), "SWR") && f.Gauge1.Value() > 128)
      f.Label16.Visible = true;
  }
  if (r.Rit) SetToggle(rig::Toggle::Rit, *r.Rit);
  if (r.Xit) SetToggle(rig::Toggle::Xit, *r.Xit);
  if (r.Split) f.SetSplit(*r.Split);  // the split keys' state: the next press switches it off

  // the rig's levels are shown, never sent back; one the operator holds stays his, and so
  // does one he set after the query this report answers
  for (const rig::LevelValue& l : r.Levels) {
    if (l.Record < 0 || l.Record > 10 || LevelReportSuperseded(l.Record)) continue;
    widgets::SliderRec& rec = f.Sliders[static_cast<size_t>(l.Record)];
    f.HoldLevels();  // until the reply is parsed
    if (l.Queried) f.SliderQueryActive = true;
    SetLevel(l.Record, l.Value ? *l.Value : rec.Value, rig::Origin::Rig);
    f.SliderQueryActive = false;
    if (!l.Queried)
      if (std::string* text = LevelText(f, l.Record)) *text = ThreeDigits(rec.Value);
  }
  if (r.Vox && !LevelReportSuperseded(4)) {
    f.HoldLevels();
    SetLevel(4, *r.Vox, rig::Origin::Rig);
  }

  // the VFO the rig reports is the one the commands use
  if (r.Vfo == 'B') f.SetVfo(rig::Vfo::B);
  else if (r.Vfo == 'A') f.SetVfo(rig::Vfo::A);
  if (r.SplitLamp) f.SetRigSplit(*r.SplitLamp);
}

}  // namespace panel
