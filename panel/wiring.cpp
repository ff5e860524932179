// The event procedures of the front panel's controls.
#include "station_if/hub.h"
#include "panel/panel.h"
#include "panel/level_bars.h"
#include "panel/power_button.h"

namespace panel {

// Each lambda holds the panel by reference and passes the event's arguments on, adding a key
// number or control index where several controls share one method. The panel must therefore
// outlive the handlers set here.
void WirePanel(Panel& f) {
  f.Front.Click.set([&f] { f.Front_Click(); });
  f.Front.MouseMove.set([&f](int b, int s, float x, float y) { f.Front_MouseMove(b, s, x, y); });

  // function keys and the record keys
  widgets::CandyButton* keys[] = {&f.Command2, &f.Command3, &f.Command4,  &f.Command5, &f.Command6,
                                  &f.Command7, &f.Command19, &f.Command20, &f.Command21};
  // n follows the order of the array, not the command names: n = 7 is Command19 and n = 9 is
  // Command21, so reordering the array changes the number a key reports. The lambdas copy n
  // because the loop variable is gone when an event arrives.
  for (int n = 1; n <= 9; ++n) {
    widgets::CandyButton& key = *keys[n - 1];
    key.Click.set([&f, n] { f.FunctionKey_Click(n); });
    key.MouseDown.set([&f, n](int b, int s, float x, float y) { f.FunctionKey_MouseDown(n, b, s, x, y); });
    key.MouseMove.set([&f, n](int b, int s, float x, float y) { f.FunctionKey_MouseMove(n, b, s, x, y); });
  }
  f.Text5.WireEach([&f](ui::TextBox& box) {
    // The index is read once, at wiring time, and kept by value. code goes on by reference, so a
    // change Text5_KeyDown makes to it reaches whoever raised the event.
    box.KeyDown.set([&f, i = box.Index()](int& code, int shift) { f.Text5_KeyDown(i, code, shift); });
  });
  f.Command25.MouseDown.set([&f](int b, int s, float x, float y) { f.Command25_MouseDown(b, s, x, y); });
  f.Command25.MouseMove.set([&f](int b, int s, float x, float y) { f.Command25_MouseMove(b, s, x, y); });
  f.Command30.MouseDown.set([&f](int b, int s, float x, float y) { f.Command30_MouseDown(b, s, x, y); });
  f.Command30.MouseMove.set([&f](int b, int s, float x, float y) { f.Command30_MouseMove(b, s, x, y); });
  f.Command45.Click.set([&f] { f.Command45_Click(); });
  f.Command45.MouseMove.set([&f](int b, int s, float x, float y) { f.Command45_MouseMove(b, s, x, y); });

  // toggle array
  f.CandyButton1.WireEach([&f](widgets::CandyButton& b) {
    const int i = b.Index();
    b.MouseDown.set([&f, i](int bt, int s, float x, float y) { f.CandyButton1_MouseDown(i, bt, s, x, y); });
    b.MouseMove.set([&f, i](int bt, int s, float x, float y) { f.CandyButton1_MouseMove(i, bt, s, x, y); });
  });

  WirePowerButton(f);

  // RIT, XIT and the single keys
  f.Command54.Click.set([&f] { f.Command54_Click(); });
  f.Command58.Click.set([&f] { f.Command58_Click(); });
  widgets::CandyButton* steps[] = {&f.Command59, &f.Command60, &f.Command61, &f.Command62};
  for (int i = 0; i < 4; ++i) {
    // k is the number in the control's name, so the array must stay in that order: i = 0 gives 59
    // for Command59, i = 3 gives 62 for Command62.
    const int k = 59 + i;
    steps[i]->MouseDown.set([&f, k](int b, int s, float x, float y) { f.StepKey_MouseDown(k, b, s, x, y); });
    steps[i]->MouseUp.set([&f, k](int b, int s, float x, float y) { f.StepKey_MouseUp(k, b, s, x, y); });
  }
  f.Command40.Click.set([&f] { f.Command40_Click(); });
  f.Command41.Click.set([&f] { f.Command41_Click(); });
  f.Command42.Click.set([&f] { f.Command42_Click(); });
  f.Command40.MouseMove.set([&f](int b, int s, float x, float y) { f.Command40_MouseMove(b, s, x, y); });
  f.Command41.MouseMove.set([&f](int b, int s, float x, float y) { f.Command41_MouseMove(b, s, x, y); });
  f.Command42.MouseMove.set([&f](int b, int s, float x, float y) { f.Command42_MouseMove(b, s, x, y); });

  WireLevelBars(f);

  // value lines and shortcuts
  f.Label2.MouseDown.set([&f](int b, int s, float x, float y) { f.Label2_MouseDown(b, s, x, y); });
  // Both rows end in ValueLineClick, which finds the column from x; this row steps by 1, Label2 by
  // 10.
  f.Label8.MouseDown.set([&f](int b, int s, float x, float y) { f.Label8_MouseDown(b, s, x, y); });
  f.Label2.MouseMove.set([&f](int b, int s, float x, float y) { f.Label2_MouseMove(b, s, x, y); });
  f.Label8.MouseMove.set([&f](int b, int s, float x, float y) { f.Label8_MouseMove(b, s, x, y); });
  // A right press unloads the form, so nothing may use f after this call.
  f.Label12.MouseDown.set([&f](int b, int s, float x, float y) { f.Label12_MouseDown(b, s, x, y); });
  // This shortcut and the next wrap round: address 7 goes to 1 and port 8 to 0. Address 0, or a
  // port outside 0..8, is left alone.
  f.Label15.Click.set([&f] { f.Label15_Click(); });
  f.Label16.Click.set([&f] { f.Label16_Click(); });
  f.Label21.MouseDown.set([&f](int b, int s, float x, float y) { f.Label21_MouseDown(b, s, x, y); });
  // Label21's number is written by this handler, not by Label21_MouseDown, which only sets the
  // slider's value.
  f.HScroll2.Change.set([&f] { f.HScroll2_Change(); });

  // graphic sliders
  f.Picture6.WireEach([&f](ui::PictureBox& p) {
    // Slider n is Picture6(n) but its record is Sliders[n - 1], so the index passed here is one
    // above the record's.
    const int i = p.Index();
    p.MouseDown.set([&f, i](int b, int s, float x, float y) { f.Picture6_MouseDown(i, b, s, x, y); });
    p.MouseMove.set([&f, i](int b, int s, float x, float y) { f.Picture6_MouseMove(i, b, s, x, y); });
    p.MouseUp.set([&f, i](int b, int s, float x, float y) { f.Picture6_MouseUp(i, b, s, x, y); });
    p.KeyDown.set([&f, i](int& code, int shift) { f.Picture6_KeyDown(i, code, shift); });
    p.LostFocus.set([&f, i] { f.Picture6_LostFocus(i); });
  });
}

}  // namespace panel
