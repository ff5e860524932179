// Drawing what the rig reported: the one place a reply writes the panel and the tuning
// display. A reply's values are marked as coming from the rig: nothing goes back.
#include <cmath>

#include "main/rig_form.h"
#include "platform/basic/text.h"
#include "platform/basic/vb.h"
#include "rig/report.h"

namespace rig {

namespace {

// A drawn button paints its face at every write, also of the colour it has: a reply that
// says what the panel already shows paints nothing.
void Light(widgets::CandyButton& b, bool on, const mainwin::RigForm& f) {
  const vb::Colour c = on ? f.LitColor : f.UnlitColor;
  if (b.ColorButtonUp() != c) b.ColorButtonUp = c;
}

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
std::string* LevelText(EngineState& s, int record) {
  switch (record) {
    case 5: return &s.AFGainValueText;
    case 6: return &s.RFGainValueText;
    case 7: return &s.PowerValueText;
    case 8: return &s.FilterValueText;
    case 9: return &s.NotchValueText;
    default: return nullptr;
  }
}

}  // namespace

void Engine::DrawReport(const Report& r) {
  mainwin::RigForm& f = F();
  if (r.Bar) {
    f.Shape13.Left = 75 + 114 * *r.Bar;
    f.Shape13.Visible = true;
  }
  if (r.PowerOn) {
    f.Shape2.Visible = true;
    Light(f.Command1, true, f);
  }
  if (r.Needle) {
    f.Gauge1.Value = *r.Needle;
    if (r.MeterReply && vb::Contains(vb::UCase(f.Label10.Caption()), "SWR") && f.Gauge1.Value() > 128)
      f.Label16.Visible = true;
  }
  if (r.Frequency) ShowRigFrequency(*r.Frequency, r.Request);
  if (r.Clarifier) f.Text4.Text = *r.Clarifier;
  if (r.Mode) ShowRigMode(r.Mode->Caption, r.Mode->Usb, r.Mode->Lsb);
  if (r.Narrow) f.Nar1.Visible = true;
  if (r.Rit) {
    f.Shape33.Visible = *r.Rit;
    Light(f.Command54, *r.Rit, f);
  }
  if (r.Xit) {
    f.Shape34.Visible = *r.Xit;
    Light(f.Command58, *r.Xit, f);
  }
  if (r.Function9) Light(f.Command21, *r.Function9, f);

  for (const LevelValue& l : r.Levels) {
    widgets::SliderRec& rec = f.Sliders[static_cast<size_t>(l.Record)];
    if (l.Queried) {
      SliderQueryActive = true;
      HoldLevels();  // until the reply is parsed
      if (l.Value) rec.Value = l.AtMostTop && *l.Value > rec.TopValue ? rec.TopValue : *l.Value;
      f.UpdateSliderTexts(l.Slider);
      SliderQueryActive = false;
    } else {
      if (l.Value) {
        HoldLevels();
        rec.Value = *l.Value;
      }
      if (std::string* text = LevelText(*this, l.Record)) *text = ThreeDigits(rec.Value);
      f.UpdateSliderTexts(l.Slider);
    }
  }
  if (r.Vox) f.VOX.Value = *r.Vox;

  if (r.Vfo == 'B') {
    f.Shape30.Visible = true;
    Light(f.VFOB, true, f);
    f.Shape29.Visible = false;
    Light(f.VFOA, false, f);
  } else if (r.Vfo == 'A') {
    f.Shape29.Visible = true;
    Light(f.VFOA, true, f);
    f.Shape30.Visible = false;
    Light(f.VFOB, false, f);
  }
  if (r.Split) f.SDDe.Visible = *r.Split;
  if (r.VfoBFrequency) f.MemEnabled.Text = *r.VfoBFrequency;
}

}  // namespace rig
