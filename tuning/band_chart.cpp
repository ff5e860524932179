// The band chart: ruler, pointer, slider, spot sweeps; and the band-scan presets.
#include "tuning/band_chart.h"

#include "accessories/set_scan_f.h"
#include "station_if/hub.h"
#include "tuning/mode_setters.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "tuning/tuning.h"

namespace tuning {

namespace {

struct Ruler {
  int ticks;
  double spacing;
};

Ruler RulerFor(int band) {
  switch (band) {
    case 160: return {200, 38.25};
    case 80: return {250, 30.55};
    case 40: return {300, 25.47};
    case 30: return {50, 153.0};
    case 20: return {350, 21.85};
    case 17: return {100, 76.5};
    case 15: return {225, 34.0};
    case 12: return {100, 76.5};
    case 10: return {200, 38.25};
    case 2: return {200, 38.2};
    case 6: return {200, 38.0};  // fits the strip like the other rows
    case 60: return {5, 0};
    default: return {200, 40.0};
  }
}

void ShowTick(ui::Label& tick, double left, double top) {
  tick.Visible = true;
  tick.BackColor = 0xFFFFFF;
  tick.ForeColor = 0xFFFFFF;
  tick.BackStyle = 1;
  tick.Height = 150;
  tick.Top = top;
  tick.Left = left;
}

}  // namespace

void ChartLines(station::Hub& f) { f.ChartLines(); }

void Tuning::ChartLines() {
  auto& f = F();
  for (int i = 1; i <= 400; ++i) {
    if (i <= 46) f.gh(i).Visible = false;
    f.Label6(i).Visible = false;
  }
  const Ruler r = RulerFor(f.BandCode);
  if (f.BandCode == 60) {
    const double at[] = {7850, 6200, 4100, 3600, 240};
    for (int i = 1; i <= 5; ++i) ShowTick(f.Label6(i), at[i - 1], 3450);
    return;
  }
  int counter = 0;
  for (int i = 1; i <= r.ticks; ++i) {
    ++counter;
    const bool major = counter == 10;
    if (major) counter = 0;
    ShowTick(f.Label6(i), 200 + i * r.spacing, major ? 3450 : 3550);
  }
}

double Tuning::PointerLeft() {
  auto& f = F();
  const int L = f.HScroll1.Min(), R = f.HScroll1.Max(), V = f.HScroll1.Value();
  // differences of 16-bit values; one that overflows, or equal ends, leave the pointer at 220
  const int span = L - R, part = L - V;
  double P = 0;
  if (span != 0 && span >= -32768 && span <= 32767 && part >= -32768 && part <= 32767)
    P = 100.0 * part / span;
  return 220 + 76 * P;
}

void Tuning::HScroll1_Change() { F().Label7.Left = PointerLeft(); }

void Tuning::HScroll1_Scroll() {
  auto& f = F();
  ui::FormRef<station::Hub> me(&f);
  const double kHz = f.HScroll1.Value() * ScrollFactor(f.BandCode) + ScrollBase(f.BandCode);
  f.ShowFrequency(FrequencyValue::Blank(FrequencyValue::HzOf(kHz)));
  if (!me) return;
  SetPriv("");
}

// A sweep of a position from the pointer towards one end of the strip, looking at the spot
// labels at every position; the pointer follows every 101 positions and goes back to the
// frequency at the end, then the automatic mode runs.
void Tuning::Sweep(int direction) {
  auto& f = F();
  ui::FormRef<station::Hub> me(&f);
  auto alive = [&me] { return me && !clk::ShuttingDown(); };
  f.Label7.Left = f.Label7.Left() + direction;
  double x = f.Label7.Left();
  int counter = 0;
  bool found = false;
  while (!found && x >= 100 && (direction < 0 || x <= 7800)) {
    if (++counter > 100) {
      counter = 0;
      f.Label7.Left = x;
    }
    clk::DoEvents();
    if (!alive()) return;
    for (int i = 1; i <= 46 && !found; ++i) {
      clk::DoEvents();
      if (!alive()) return;
      const ui::Label& spot = f.gh(i);
      found = spot.Visible() && spot.Left() == x;  // a spot shown here ends the sweep
    }
    if (!found) x += direction;
  }
  f.Label7.Left = PointerLeft();
  f.SetMode();
}

void Tuning::NXTSpot() { Sweep(-1); }
void Tuning::Command50_Click() { Sweep(+1); }

void Tuning::Command37_MouseDown(int, int, float, float) {
  auto& f = F();
  const double kHz = f.Frequency.KHz();
  if (const int16_t band = accessories::PresetBand(kHz)) f.BandCode = band;
  const auto [start, end] = accessories::PresetScanRange(f.BandCode);
  auto& scan = ui::Forms::get<accessories::SetScanF>();
  ui::FormRef<accessories::SetScanF> alive(&scan);
  auto& settings = accessories::ScanSettings();
  if (start) {
    scan.StartFreq.Text = start;
    scan.EndFreq.Text = end;
  }
  scan.Seconds.Text = ".5";
  settings.DwellSeconds = vb::Val(scan.Seconds.Text());
  settings.StartKHz = vb::Val(scan.StartFreq.Text());
  settings.EndKHz = vb::Val(scan.EndFreq.Text());
  scan.Increment.Text = ".5";
  settings.StepKHz = vb::Val(scan.Increment.Text());
  if (alive) scan.Show();
}

}  // namespace tuning
