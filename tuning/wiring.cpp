// The event procedures of the tuning controls.
#include "station_if/hub.h"
#include "tuning/mode_setters.h"
#include "tuning/hover.h"
#include "tuning/tuning.h"

namespace tuning {

void Tuning::WireDisplay() {
  // f serves only while wiring; the handlers capture this, and some call F() again when they run,
  // so the Tuning object must outlive the events it is attached to.
  auto& f = F();
  f.FreqDisp.Change.set([this] { FreqDisp_Change(); });
  f.FreqDisp.LostFocus.set([this] { FreqDisp_LostFocus(); });
  // The key arrives by reference and is passed on that way, so FreqDisp_KeyPress can change it for
  // the caller.
  f.FreqDisp.KeyPress.set([this](int& k) { FreqDisp_KeyPress(k); });
  f.FreqDisp.DblClick.set([this] { FreqDisp_DblClick(); });
  f.Command38.Click.set([this] { Command38_Click(); });
  f.Command38.MouseMove.set([this](int, int, float, float) {
    F().Command38.ToolTipText = "Recall freq that was set by double clicking on freq display";
  });
  f.Mode.Change.set([this] { Mode_Change(); });
  f.MsgArea.Change.set([this] { MsgArea_Change(); });

  f.VFOA.Click.set([this] { VFOA_Click(); });
  f.VFOB.Click.set([this] { VFOB_Click(); });
  f.VFOA.MouseMove.set([this](int, int, float, float) { SwitchColorOf(F()); });

  f.HScroll1.Change.set([this] { HScroll1_Change(); });
  f.HScroll1.Scroll.set([this] { HScroll1_Scroll(); });
  f.Command48.Click.set([this] { NXTSpot(); });
  f.Command50.Click.set([this] { Command50_Click(); });

  // Wired to the press, not the click, so the procedure learns which button and shift keys were
  // used. CandyButton raises MouseDown for Enter too, as the left button at 0, 0.
  f.Command37.MouseDown.set([this](int b, int s, float x, float y) { Command37_MouseDown(b, s, x, y); });
  f.Command37.MouseMove.set([this](int, int, float, float) { F().Command37.ToolTipText = "Set up scan mode"; });

  f.Command44.Click.set([this] { DispLarge(); });
  f.Command44.MouseMove.set([this](int, int, float, float) {
    SwitchColorOf(F());
    F().Command44.ToolTipText = "Display frequency zoom screen";
  });
}

void Tuning::WireTuning() {
  WireDisplay();
  WireBandKeys();
  WireTuningKeys();
}

}  // namespace tuning
