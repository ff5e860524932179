// The level scroll bars: the operator's move of a bar sets its level (Panel::SetLevel), which
// shows it everywhere and sends it to the rig; a level from the rig is shown and sent
// nowhere. While the panel draws a level the bar only follows it.
#include "panel/level_bars.h"

#include <exception>
#include <string>

#include "station_if/hub.h"
#include "panel/panel.h"
#include "panel/value_text.h"
#include "rig/origin.h"

namespace panel {

std::string BlankForm(long long v) {
  std::string t = std::to_string(v);
  if (t.size() == 2) return "   " + t;
  if (t.size() == 1) return "   0" + t;
  return t;
}

std::string Panel::SliderStatusLine() {
  auto& f = F();
  std::string line;
  for (int r : {1, 3, 10, 2, 0, 4, 5, 6, 7, 8, 9}) {
    if (!line.empty() || r != 1) line += " ";
    line += f.SliderValueText[static_cast<size_t>(r)];
  }
  return line;
}

void Panel::LevelBarChange(int record, bool filter) {
  if (drawingLevels_) return;  // the bar follows its level
  auto& f = F();
  ui::ScrollBar& bar = LevelBar(record);
  const int v = bar.Value();
  // the operator's move (the arrows, the track, the wheel, the end of a drag) is his; a
  // value written by code comes from where the code's change comes from
  const rig::Origin from = bar.ChangedByInput() ? rig::Origin::Operator : f.Changes().Current(rig::Value::Level);
  ui::FormRef<Panel> me(&f);
  if (!SetLevel(record, v, from)) {
    // outside the level's range (the CW speed's bar reaches below 5): the bar goes back
    if (me) DrawLevel(record, Knob::Place);
    return;
  }
  // the filter bar sends its command once more while it is shown
  if (me && filter && f.ScrollBarsShown() && from != rig::Origin::Rig) f.SendData("XFILTER");
}

void Panel::AFGain_Change() { LevelBarChange(5, false); }
void Panel::RFGain_Change() { LevelBarChange(6, false); }
void Panel::PGain_Change() { LevelBarChange(7, false); }
void Panel::Filter_Change() { LevelBarChange(8, true); }
void Panel::Knotch_Change() { LevelBarChange(9, false); }
void Panel::VOX_Change() { LevelBarChange(4, false); }
void Panel::VScroll2_Change() { LevelBarChange(3, false); }

void Panel::VScroll1_Change(int Index) {
  static const int records[] = {1, 2, 10, 0};
  if (Index >= 0 && Index <= 3) LevelBarChange(records[Index], false);
}

void Panel::LevelBar_LostFocus() { F().Text6.Visible = false; }
void Panel::VScroll2_LostFocus() { F().Text6.Text = ""; }

void Panel::VOX_Scroll() {
  auto& f = F();
  if (!f.ScrollBarsShown()) return;
  f.SliderValueText[4] = BlankForm(f.VOX.Value());
  f.Label8.Caption = SliderStatusLine();
}

void WireLevelBars(Panel& f) {
  f.AFGain.Change.set([&f] { f.AFGain_Change(); });
  f.RFGain.Change.set([&f] { f.RFGain_Change(); });
  f.PGain.Change.set([&f] { f.PGain_Change(); });
  f.Filter.Change.set([&f] { f.Filter_Change(); });
  f.Knotch.Change.set([&f] { f.Knotch_Change(); });
  f.VOX.Change.set([&f] { f.VOX_Change(); });
  f.VScroll2.Change.set([&f] { f.VScroll2_Change(); });
  for (int i = 0; i <= 3; ++i) f.VScroll1(i).Change.set([&f, i] { f.VScroll1_Change(i); });

  for (ui::VScrollBar* b : {&f.AFGain, &f.RFGain, &f.PGain, &f.Filter, &f.Knotch, &f.VOX, &f.VScroll1(0),
                            &f.VScroll1(1), &f.VScroll1(2), &f.VScroll1(3)})
    b->LostFocus.set([&f] { f.LevelBar_LostFocus(); });
  f.VScroll2.LostFocus.set([&f] { f.VScroll2_LostFocus(); });
  f.VOX.Scroll.set([&f] { f.VOX_Scroll(); });
  // the boxes that show the CW speed and the tone
  f.CWSpeed.LostFocus.set([&f] { f.LevelBoxLostFocus(1); });
  f.SendTone.LostFocus.set([&f] { f.LevelBoxLostFocus(3); });
}

}  // namespace panel
