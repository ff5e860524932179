// Tuning steps, the hold-to-repeat arrows, the knob and the mouse wheel.
#include <cmath>

#include "station_if/hub.h"
#include "tuning/mode_setters.h"
#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "tuning/hover.h"
#include "tuning/tuning.h"

namespace tuning {

// The comparison is strict, so a frequency exactly on the edge does not count as beyond it: that
// step is taken and then pulled back to the edge by the caller.
bool Tuning::BeyondEdge(int sign, double kHz) {
  auto& f = F();
  return sign > 0 ? kHz > f.BandHigh : kHz < f.BandLow;
}

// Takes one step and stops it at the band edge. ShowFrequency runs the change road inside the
// call, so the dial, the band and the limits may have changed when it returns.
void Tuning::Adjust(int sign, std::string_view freq) {
  auto& f = F();
  ui::FormRef<station::Hub> me(&f);
  // A step of zero would leave the frequency where it is, so an unset step becomes 0.05 kHz, as in
  // Repeat.
  if (f.TuneStep == 0) f.TuneStep = 0.05;
  // Ends a Repeat loop that is still waiting: it tests the flag at the start of its next pass.
  TuneHeld = false;
  // A frequency already past the edge the step goes towards (60 m from 5302, below its
  // edge 5332) stays: the edge would put it back over the band, against the step.
  if (BeyondEdge(sign, f.Frequency.KHz())) return;
  const double step = sign * f.TuneStep;
  const double dial = vb::Val(f.VFO.Text()) - step;  // the analog dial turns the other way
  f.VFO.Text = vb::Str(dial);
  f.ShowFrequency(FrequencyValue::Trimmed(f.Frequency.Hz() + FrequencyValue::HzOf(step)));
  // The change road can close the window; me is then empty and f must not be touched again.
  if (!me) return;
  const double now = f.Frequency.KHz();
  // The edge is read after the display has changed, since the change road may set new limits. A
  // step out of all bands gives band code 0, for which DetectAndFollow sets none, so the edges of
  // the band just left still apply.
  const double edge = sign > 0 ? f.BandHigh : f.BandLow;
  if (sign > 0 ? now >= edge : now <= edge) {
    f.ShowFrequency(FrequencyValue::Blank(FrequencyValue::HzOf(edge)));
    if (!me) return;
    // Restores the dial reading from before the step, over whatever the change road wrote: at
    // 14350 with step 1, 5150 became 5149 and returns to 5150.
    f.VFO.Text = vb::Str(vb::Val(vb::Str(dial)) + step);
    return;
  }
  SetPriv("");
  std::string arg(freq);
  f.SendFreq(arg);
}

void Tuning::AdjLeft(std::string_view freq) { Adjust(+1, freq); }
void Tuning::AdjRight(std::string_view freq) { Adjust(-1, freq); }

namespace {

// The text is more than a label: Label17_MouseMove compares it to decide whether a drag keeps the
// step, so the strings passed here must match the ones tested there.
void ChooseStep(station::Hub& f, widgets::CandyButton& pressed, double step, const char* text) {
  f.TuneStep = step;
  f.Channel.Text = text;
  for (widgets::CandyButton* b : {&f.Command16, &f.Command17, &f.Command18, &f.Command14})
    f.Light(*b, b == &pressed);
}

}  // namespace

void Tuning::Command14_Click() {
  SwitchColorOf(F());
  ChooseStep(F(), F().Command14, 100, "100");
}
void Tuning::Command16_Click() { ChooseStep(F(), F().Command16, 0.05, ".05"); }
void Tuning::Command17_Click() { ChooseStep(F(), F().Command17, 1, "1.0"); }
void Tuning::Command18_Click() { ChooseStep(F(), F().Command18, 10, "10"); }

// Runs inside the MouseDown event until the button is released, the edge is reached or the window
// goes away. The release arrives through the MouseUp handlers, which clear TuneHeld.
void Tuning::Repeat(int sign, int Button) {
  auto& f = F();
  ui::FormRef<station::Hub> me(&f);
  if (f.TuneStep == 0) f.TuneStep = 0.05;
  int pause = 500;  // 0.1 ms units
  TuneHeld = true;
  f.PollDivider = -2;
  for (;;) {
    if (!TuneHeld) return;
    if (!(Button & ui::vbLeftButton)) TuneHeld = false;  // another button: this one step only
    if (BeyondEdge(sign, f.Frequency.KHz())) return;  // past the edge: no step back over it
    const double step = sign * f.TuneStep;
    f.VFO.Text = vb::Str(vb::Val(f.VFO.Text()) - step);
    f.ShowFrequency(FrequencyValue::Trimmed(f.Frequency.Hz() + FrequencyValue::HzOf(step)));
    if (!me) return;
    const double now = f.Frequency.KHz();
    const double edge = sign > 0 ? f.BandHigh : f.BandLow;
    if (sign > 0 ? now >= edge : now <= edge) {
      f.ShowFrequency(FrequencyValue::Blank(FrequencyValue::HzOf(edge)));
      if (!me) return;
      f.VFO.Text = vb::Str(vb::Val(f.VFO.Text()) + step);
      return;  // held at the edge until released
    }
    Calculate("");
    if (sign > 0) {
      f.SendFreq("");
      if (!me) return;
      SetPriv("");
    } else {
      SetPriv("");
      f.SendFreq("");
    }
    if (!me) return;
    // The release or the closing of the window can come during this wait, so the window is tested
    // before the next use of f.
    clk::Wait(pause * 0.0001);
    if (!me || clk::ShuttingDown()) return;
    // The first wait is 500 units, 0.05 s. Later ones follow RepeatInterval: with 300, 500 - 500 =
    // 0 lies below 300, so the pause becomes 300, or 0.03 s, and stays there. The cap of 32767
    // limits a wait to about 3.3 s.
    pause -= 500;
    const double floor = vb::Val(f.RepeatInterval);
    if (floor > pause) pause = static_cast<int>(vb::RoundHalfEven(std::fmin(floor, 32767)));
  }
}

void Tuning::RepeatUp(int Button) { Repeat(+1, Button); }
void Tuning::RepeatDown(int Button) { Repeat(-1, Button); }

void Tuning::Label17_MouseMove(int Button, int, float X, float) {
  auto& f = F();
  ui::FormRef<station::Hub> me(&f);
  SwitchColorOf(f);
  KnobDragFlag = true;
  f.PollDivider = -2;
  const std::string ch = f.Channel.Text();
  // A left drag keeps a step chosen by button. The text "1", written by a right drag or the wheel
  // toggle, is not in this list, so a left drag after those goes back to .05.
  if (Button == ui::vbLeftButton && ch != "1.0" && ch != "100" && ch != "10") {
    f.Channel.Text = ".05";
    f.TuneStep = 0.05;
  }
  if (Button == ui::vbRightButton && ch != "100" && ch != "10") {
    f.TuneStep = 1;
    f.Channel.Text = "1";
  }
  auto toLastX = [](float x) {  // a 16-bit position; a pointer far outside stops at the end
    return static_cast<int16_t>(vb::RoundHalfEven(std::fmax(-32768.0, std::fmin(32767.0, x))));
  };
  if (Button == ui::vbLeftButton || Button == ui::vbRightButton) {
    // Direction comes from the position kept at the last step, not from where the button went
    // down, and distance does not count: moving from 100 to 60 is one step up, just as from 100 to
    // 99 is.
    if (X < f.KnobLastX) {
      AdjLeft("");  // to the left: up
      if (!me) return;
      f.KnobLastX = toLastX(X);
    }
    if (X > f.KnobLastX) {
      AdjRight("");
      if (!me) return;
      f.KnobLastX = toLastX(X);
    }
  }
  KnobDragFlag = false;
}

// Runs on every release, so a coarser step chosen by button lasts for one drag or click of the
// knob.
void Tuning::Label17_MouseUp() {
  F().Channel.Text = ".05";
  F().TuneStep = 0.05;
}

// Only the sign counts: a large rotation is still one step, and zero goes down.
void Tuning::MouseWheel1_Wheel(int16_t rotation) {
  if (rotation > 0)
    AdjLeft("");
  else
    AdjRight("");
}

// Any text other than ".05" leads back to .05, so steps of 10 and 100 do too.
void Tuning::MouseWheel1_Toggle() {
  auto& f = F();
  if (f.Channel.Text() == ".05") {
    f.TuneStep = 1;
    f.Channel.Text = "1";
  } else {
    f.TuneStep = 0.05;
    f.Channel.Text = ".05";
  }
}

void Tuning::WireTuningKeys() {
  auto& f = F();
  // step buttons
  f.Command14.Click.set([this] { Command14_Click(); });
  f.Command16.Click.set([this] { Command16_Click(); });
  f.Command17.Click.set([this] { Command17_Click(); });
  f.Command18.Click.set([this] { Command18_Click(); });
  for (widgets::CandyButton* b : {&f.Command14, &f.Command16})
    b->MouseMove.set([this](int, int, float, float) { SwitchColorOf(F()); });

  // the four arrows and their large stand-ins
  for (ui::Control* c : std::initializer_list<ui::Control*>{&f.Command22, &f.BlueLeft})
    c->MouseDown.set([this](int Button, int, float, float) { RepeatUp(Button); });
  for (ui::Control* c : std::initializer_list<ui::Control*>{&f.Command28, &f.BlueRight})
    c->MouseDown.set([this](int Button, int, float, float) { RepeatDown(Button); });
  // These arrows take a single step per click through Adjust; only the two pairs above repeat
  // while held.
  for (ui::Control* c : std::initializer_list<ui::Control*>{&f.Command27, &f.VioletUp})
    c->Click.set([this] {
      F().PollDivider = -2;
      AdjLeft("");
    });
  for (ui::Control* c : std::initializer_list<ui::Control*>{&f.Command26, &f.VioletRight})
    c->Click.set([this] {
      F().PollDivider = -2;
      AdjRight("");
    });
  // Each control wired to Repeat must be in this list, or its loop would not learn of the release.
  for (ui::Control* c : std::initializer_list<ui::Control*>{&f.Command22, &f.BlueLeft, &f.Command28, &f.BlueRight,
                                                             &f.Command27, &f.VioletUp, &f.Command26, &f.VioletRight})
    c->MouseUp.set([this](int, int, float, float) { TuneHeld = false; });
  for (ui::Label* l : {&f.BlueLeft, &f.BlueRight, &f.VioletUp, &f.VioletRight})
    l->MouseMove.set([this, l](int, int, float, float) { LargeLabelHover(F(), *l); });

  // knob
  f.Label17.MouseMove.set([this](int Button, int Shift, float X, float Y) { Label17_MouseMove(Button, Shift, X, Y); });
  f.Label17.MouseUp.set([this](int, int, float, float) { Label17_MouseUp(); });

  // wheel: a notch steps; the middle button on the knob or the window toggles the step
  f.MouseWheel.connect([this](int delta, int, float, float) {
    // Limited before the narrowing so that the sign survives: 40000 would otherwise wrap to -25536
    // and step the wrong way.
    MouseWheel1_Wheel(static_cast<int16_t>(std::fmax(-32768, std::fmin(32767, delta))));
  });
  auto toggle = [this](int Button, int, float, float) {
    if (Button == ui::vbMiddleButton) MouseWheel1_Toggle();
  };
  f.Label17.MouseDown.set(toggle);
  f.MouseDown.connect(toggle);
}

}  // namespace tuning
