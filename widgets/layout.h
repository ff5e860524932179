#pragma once
// Design-time placement of controls (twips).
#include <string>

#include "platform/basic/colour.h"
#include "platform/ui/controls.h"
#include "widgets/candy_button.h"

namespace widgets {

// Text on the display screen (frequency, mode, clock ...): amber, readable on the dark
// screen of a rig that is off and on the light screen colours.
constexpr vb::Colour ScreenText = 0x30B0FF;

// The text colour for a screen colour: amber on dark screens, black on light ones (by the
// colour's brightness, 0..255 weighted as the eye sees it).
inline vb::Colour ScreenTextOn(vb::Colour screen) {
  if (vb::IsSystemColour(screen)) return ScreenText;
  const vb::Rgb c = vb::ToRgb(screen);
  return 299 * c.r + 587 * c.g + 114 * c.b > 128 * 1000 ? 0 : ScreenText;
}

template <class C>
inline C& Place(C& c, double left, double top, double width, double height) {
  c.Move(left, top, width, height);
  return c;
}

// A round lamp: a filled circle shown while its function is on.
template <class S>  // ui::Shape or ui::Lamp
inline void Lamp(S& s, double left, double top, vb::Colour colour = 65280, double size = 150) {
  s.Shape = ui::vbShapeCircle;
  s.FillStyle = ui::vbFSSolid;
  s.FillColor = colour;
  s.BorderColor = 0;
  s.Move(left, top, size, size);
  s.Visible = false;
}

// A panel button of the standard height.
constexpr double KeyHeight = 255;
inline void Key(widgets::CandyButton& b, double left, double top, const char* caption, double width = 470) {
  Place(b, left, top, width, KeyHeight).Caption = caption;
}

}  // namespace widgets
