#include "tuning/band_chart.h"

#include "main/rig_form.h"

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

void ChartLines(mainwin::RigForm& f) {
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

}  // namespace tuning
